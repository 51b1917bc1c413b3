#pragma once
// The control classes of the GUI, found by name.
//
// A control class is a creation function: applied to the creation arguments
// (the visible flag, the parent, the rectangle) it makes one control, a child
// of the parent, and returns its handle. A top-level class makes a window,
// which has no parent. The UI file builder looks a class up by the name an
// element gives as its "class"; the error reporter looks up "QorOKDialog" and,
// when no window is open, "QorNoBackgroundWindow".
//
// Two registries, one per kind of class, disjoint: "QorWindow" is found only
// among the top-level classes, "QorPushButton" only among the control
// classes. Names are exact, case-sensitive byte strings; registering a name
// again replaces its class. Both are filled once at start-up
// (registerControlClasses, control_classes.h) and only read afterwards.
//
// Every class ends in createControl, the common creation procedure: a class
// that is one control hands it its kind (the class's own attributes,
// resources, observers and behaviour); a composite class calls other classes,
// which each end there. createFramed (frames.h) builds the framed variant: a
// QorFrameForChild around one control of an inner class.
//
// How a class is written (one header and source pair per class):
//   // check_box.h: what the control shows, its attributes, what it answers
//   UIControlID createCheckBoxView(ControlServices& s, const ControlArgs& args);
//
//   // check_box.cpp
//   UIControlID createCheckBoxView(ControlServices& s, const ControlArgs& args) {
//       return createControl(s.toolkit, args, [&](ControlBuilder& b) {
//           auto text = b.addString("text", "");           // the attributes
//           auto checked = b.addBool("ischecked", false, true);
//           ...                                             // images, fonts, observers
//           return std::make_shared<CheckBoxBehaviour>(...); // drawing and cleanup
//       });
//   }
//
// and it is added to the program by one line of registerControlClasses:
//   registerControlClass(r, "QorCheckBoxView", controlClass(s, createCheckBoxView));

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"
#include "toolkit/control_id.h"
#include "toolkit/control_table.h"
#include "toolkit/irect2d.h"
#include "toolkit/toolkit.h"
#include "values/string_map.h"

namespace mekalo {

using ControlClass = std::function<UIControlID(const ControlArgs& args)>;
using TopLevelClass = std::function<UIControlID(bool visible, const IRect2D& rect)>;

// Classes by name, and the names in the order they were first registered.
template <class Class>
class ClassRegistry {
public:
    void insert(std::string_view name, Class c) {
        if (!map_.find(name)) names_.emplace_back(name);
        map_ = map_.insert(name, std::move(c));
    }
    // The class of exactly that name, or null.
    const Class* find(std::string_view name) const { return map_.find(name); }
    const std::vector<std::string>& names() const { return names_; }

private:
    TernaryStringMap<Class> map_;
    std::vector<std::string> names_;
};

using ControlClassRegistry = ClassRegistry<ControlClass>;
using TopLevelClassRegistry = ClassRegistry<TopLevelClass>;

// The two registries of the program, owned by the GUI start-up.
struct ControlClasses {
    ControlClassRegistry controls;   // controlClassRegistry
    TopLevelClassRegistry topLevel;  // topLevelClassRegistry
};

inline void registerControlClass(ControlClassRegistry& registry, std::string_view name, ControlClass c) {
    registry.insert(name, std::move(c));
}
inline void registerTopLevelClass(TopLevelClassRegistry& registry, std::string_view name, TopLevelClass c) {
    registry.insert(name, std::move(c));
}

// The class or null; nothing is reported: the caller says what a missing
// class means.
inline const ControlClass* findControlClass(const ControlClassRegistry& registry, std::string_view name) {
    return registry.find(name);
}
inline const TopLevelClass* findTopLevelClass(const TopLevelClassRegistry& registry, std::string_view name) {
    return registry.find(name);
}

// The common creation procedure. `kind` is the class's own part, run on the
// builder after the handle and the standard cells exist: it registers the
// class's attributes, takes its images and fonts, adds its observers and
// returns the behaviour (drawing and cleanup; null for none). Then the record
// is stored, the standard attributes registered, the control appended to its
// parent's children and the control-created requests run (control_builder.h).
// A failure propagates; what was made before it stays.
template <class Kind>
UIControlID createControl(Toolkit& toolkit, const ControlArgs& args, Kind&& kind) {
    ControlBuilder builder(toolkit, args);
    std::shared_ptr<ControlBehaviour> behaviour = std::forward<Kind>(kind)(builder);
    if (behaviour) builder.setBehaviour(std::move(behaviour));
    return builder.finish();
}


// A class value of a creation function over the services.
using CreationFunction = UIControlID (*)(ControlServices&, const ControlArgs&);
inline ControlClass controlClass(ControlServices& services, CreationFunction create) {
    return [&services, create](const ControlArgs& args) { return create(services, args); };
}
}  // namespace mekalo
