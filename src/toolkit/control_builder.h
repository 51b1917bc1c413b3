#pragma once
// ControlBuilder: the one way a control comes into being. Every control
// class's creation function follows the same steps:
//
//   ControlBuilder b(toolkit, args);          // 1. handle, standard cells, empty lists
//   auto text = b.addString("text", "");       // 2. the class's own attributes,
//   text->addAfterObserver(...);               //    its observers and resources
//   b.setBehaviour(std::make_shared<MyBehaviour>(...));   // 3. drawing and cleanup
//   UIControlID id = b.finish();               // 4. stored, standard attributes,
//                                              //    child of the parent, created requests
//
// The standard cells exist from the start: "boundingbox" holds the creation
// rectangle, "visible" the creation flag, "transparent" false, "name" and
// "class" "". They are registered as attributes after the class's own ones,
// in the order boundingbox, visible, transparent, name, class, all state
// attributes. "NString" and "NStrings" attributes are always state
// attributes; the other add functions take the flag from the caller.
//
// A parent handle that names no live control fails at once (getControl),
// before an index is taken. A failure after that (a duplicate attribute name,
// a failing control-created request) leaves the index allocated and what was
// built in place, as a failed creation does everywhere in the toolkit.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/control_table.h"
#include "toolkit/irect2d.h"
#include "toolkit/toolkit.h"
#include "toolkit/ui_value.h"

namespace mekalo {

// What every control class is applied to.
struct ControlArgs {
    bool visible = true;
    UIControlID parent;  // no control: a top-level window
    IRect2D rect;
};

class ControlBuilder {
public:
    ControlBuilder(Toolkit& toolkit, const ControlArgs& args);
    ControlBuilder(const ControlBuilder&) = delete;
    ControlBuilder& operator=(const ControlBuilder&) = delete;

    const UIControlID& id() const { return id_; }
    // The record being built; after finish, the stored record.
    UIControl& control() { return *control_; }

    std::shared_ptr<StringCell> addString(std::string_view name, std::string initial);
    std::shared_ptr<StringsCell> addStrings(std::string_view name);
    std::shared_ptr<IntCell> addInt(std::string_view name, std::int32_t initial, bool isState);
    std::shared_ptr<BoolCell> addBool(std::string_view name, bool initial, bool isState);
    std::shared_ptr<BoolsCell> addBools(std::string_view name, bool isState);
    std::shared_ptr<ControlIDCell> addControlID(std::string_view name, UIControlID initial, bool isState);
    std::shared_ptr<ControlNotifyCell> addNotify(std::string_view name, bool isState);

    // The class's drawing and cleanup; a control without one draws nothing.
    void setBehaviour(std::shared_ptr<ControlBehaviour> behaviour);

    // Stores the record, registers the standard attributes, appends the
    // control to its parent's children and runs the control-created requests.
    UIControlID finish();

private:
    template <class Cell, class Case, class... Init>
    std::shared_ptr<Cell> add(std::string_view name, bool isState, Init&&... init);

    Toolkit& toolkit_;
    UIControlID id_;
    std::unique_ptr<UIControl> pending_;  // until finish stores it
    UIControl* control_;
};

}  // namespace mekalo
