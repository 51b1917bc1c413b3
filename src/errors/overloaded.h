#pragma once
// Overloaded{[](const A&) {...}, [](const B&) {...}}: one visitor for
// std::visit made of one lambda per case.

namespace mekalo {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace mekalo
