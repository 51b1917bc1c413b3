/*
 * Builds a control record in stages. The constructor checks the parent, allocates the control's
 * index and creates its standard cells. The add functions register the class's attributes while
 * the builder still owns the record. finish hands the record to the control table and links the
 * control into the tree. Calls must come in that order, and finish may run only once.
 */
#include "toolkit/control_builder.h"

#include <utility>

#include "errors/exceptions.h"

namespace mekalo {

ControlBuilder::ControlBuilder(Toolkit& toolkit, const ControlArgs& args) : toolkit_(toolkit) {
    // The looked-up control is discarded; the call only makes a parent that names no live control
    // fail before an index is allocated.
    if (!args.parent.isNone()) toolkit.getControl(args.parent);
    id_ = toolkit.controls().allocateControlID();
    // pending_ owns the record until finish, and control_ points at the same object. Moving the
    // unique_ptr later leaves the record at its address, so control_ stays usable after finish.
    pending_ = std::make_unique<UIControl>();
    control_ = pending_.get();
    UIControl& c = *control_;
    c.id = id_;
    c.parent = args.parent;
    c.boundingbox = std::make_shared<RectCell>(args.rect, id_);
    c.children = std::make_shared<ControlList>(toolkit.requests(), id_);
    c.className = std::make_shared<StringCell>("", id_);
    c.auxiliaryList = std::make_shared<ControlList>(toolkit.requests(), id_);
    c.name = std::make_shared<StringCell>("", id_);
    c.transparent = std::make_shared<BoolCell>(false, id_);
    c.visible = std::make_shared<BoolCell>(args.visible, id_);
}

template <class Cell, class Case, class... Init>
std::shared_ptr<Cell> ControlBuilder::add(std::string_view name, bool isState, Init&&... init) {
    auto cell = std::make_shared<Cell>(std::forward<Init>(init)...);
    // The attribute holds the cell through the Case wrapper, and the caller receives the same
    // shared cell to attach observers to.
    control_->attributes.registerEntry(name, Case{cell}, isState);
    return cell;
}

std::shared_ptr<StringCell> ControlBuilder::addString(std::string_view name, std::string initial) {
    return add<StringCell, NString>(name, true, std::move(initial), id_);
}

std::shared_ptr<StringsCell> ControlBuilder::addStrings(std::string_view name) {
    return add<StringsCell, NStrings>(name, true, toolkit_.requests(), id_);
}

std::shared_ptr<IntCell> ControlBuilder::addInt(std::string_view name, std::int32_t initial, bool isState) {
    return add<IntCell, NInt>(name, isState, initial, id_);
}

std::shared_ptr<BoolCell> ControlBuilder::addBool(std::string_view name, bool initial, bool isState) {
    return add<BoolCell, NBool>(name, isState, initial, id_);
}

std::shared_ptr<BoolsCell> ControlBuilder::addBools(std::string_view name, bool isState) {
    return add<BoolsCell, NBools>(name, isState, toolkit_.requests(), id_);
}

std::shared_ptr<ControlIDCell> ControlBuilder::addControlID(std::string_view name, UIControlID initial, bool isState) {
    return add<ControlIDCell, NUIControlID>(name, isState, std::move(initial), id_);
}

std::shared_ptr<ControlNotifyCell> ControlBuilder::addNotify(std::string_view name, bool isState) {
    return add<ControlNotifyCell, ControlNotify>(name, isState);
}

void ControlBuilder::setBehaviour(std::shared_ptr<ControlBehaviour> behaviour) {
    control_->behaviour = std::move(behaviour);
}

UIControlID ControlBuilder::finish() {
    // Once finish has moved pending_ into the table it is empty, so a second call is reported as a
    // bug.
    if (!pending_) throw EGeneric::bug("ControlBuilder.finish: the control is already stored!");
    UIControl& c = *control_;
    if (!c.behaviour) c.behaviour = std::make_shared<ControlBehaviour>();
    toolkit_.controls().storeControl(std::move(pending_));
    // The standard attributes are registered only now, so they follow every class attribute.
    c.attributes.registerEntry("boundingbox", NIRect2D{c.boundingbox}, true);
    c.attributes.registerEntry("visible", NBool{c.visible}, true);
    c.attributes.registerEntry("transparent", NBool{c.transparent}, true);
    c.attributes.registerEntry("name", NString{c.name}, true);
    c.attributes.registerEntry("class", NString{c.className}, true);
    // Done after the record is stored, so the id appended to the parent's children already names a
    // stored control.
    if (!c.parent.isNone()) toolkit_.getControl(c.parent).children->append(id_);
    toolkit_.requests().executeExtended(toolkit_.controlCreatedRequests(), id_);
    return id_;
}

}  // namespace mekalo
