/*
 * Implements the tab book and its pages. The book draws nothing and is recognised by its behaviour
 * type; a change of its "selectedtabindex" shows the children whose "tabindex" matches and hides
 * the rest, and a resize or a change of its child list runs a FillChildren request so the pages
 * cover it.
 */
#include "controls/tab_book.h"

#include <memory>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "toolkit/painter.h"
#include "toolkit/ui_request.h"
#include "toolkit/ui_value.h"

namespace mekalo {

namespace {

// Adds nothing; its type alone is what isTabBook detects.
class TabBookBehaviour : public ControlBehaviour {};

class PageBehaviour : public ControlBehaviour {
public:
    void draw(const Painter& painter, UIControl& self) override { painter.fillRectRGB(ownArea(self), colourGrey30); }
};

// Shows the children whose "tabindex" is the selected index, hides the others.
void selectPage(Toolkit& t, const UIControlID& book, std::int32_t selected) {
    for (const UIControlID& child : t.getControl(book).children->elements()) {
        UIControl& c = t.getControl(child);
        const AttributeEntry* tab = c.attributes.find("tabindex");
        // A child without the attribute counts as -1, so it shows only when -1 is selected.
        const std::int32_t index = tab ? castNInt(tab->value)->get() : -1;
        c.visible->set(index == selected);
    }
}

}  // namespace

UIControlID createTabBook(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    return createControl(t, args, [&](ControlBuilder& b) {
        auto selected = b.addInt("selectedtabindex", 0, true);
        selected->addAfterObserver(
            [&t](const std::int32_t& index, const UIControlID& book) { selectPage(t, book, index); });
        // A resize executes the fill request directly, while a child joining or leaving runs it as
        // an after-change request of the child list.
        b.control().boundingbox->addAfterObserver([&t](const IRect2D&, const UIControlID& book) {
            t.requests().executeUIRequests({request::FillChildren{book}}, book);
        });
        b.control().children->addAfterChange(request::FillChildren{b.id()});
        startTransparent(b);
        return std::make_shared<TabBookBehaviour>();
    });
}

UIControlID createTabBookPage(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [](ControlBuilder& b) {
        b.addInt("tabindex", 0, true);
        return std::make_shared<PageBehaviour>();
    });
}

bool isTabBook(const UIControl& control) {
    return dynamic_cast<const TabBookBehaviour*>(control.behaviour.get()) != nullptr;
}

}  // namespace mekalo
