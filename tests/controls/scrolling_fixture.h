#pragma once
// The fixture of the scroll bar, scroll area, list box and file browser
// tests: the control classes fixture, with helpers to fill lists and read
// their cells and the grey levels of their drawing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/classes_fixture.h"
#include "controls/file_browser.h"
#include "controls/list_box.h"
#include "controls/scroll_area.h"
#include "controls/scroll_bar.h"
#include "controls/selection_strings.h"
#include "toolkit/ui_value.h"

namespace mekalo::test {

class ScrollingTest : public ControlClassesTest {
protected:
    std::int32_t intAttr(const UIControlID& id, const std::string& name) {
        return castNInt(control(id).attributes.get(name))->get();
    }
    void setInt(const UIControlID& id, const std::string& name, std::int32_t v) {
        castNInt(control(id).attributes.get(name))->set(v);
    }
    std::vector<std::string> items(const UIControlID& id) {
        return castNStrings(control(id).attributes.get("strings"))->elements();
    }
    std::vector<bool> flags(const UIControlID& id) {
        return castNBools(control(id).attributes.get("selectableitems"))->elements();
    }
    // Items "item 0", "item 1", ... through the attribute's cell.
    void fillItems(const UIControlID& id, std::int32_t n) {
        StringsCell& s = *castNStrings(control(id).attributes.get("strings"));
        for (std::int32_t i = 0; i < n; ++i) s.append("item " + std::to_string(i));
    }
    // The list inside a list box: the area's child after the bar.
    UIControlID listOf(const UIControlID& listBox) { return child(listBox, 1); }
    // The bar of a scroll area as its frame, which shares the bar's cells.
    UIControlID frameOf(const UIControlID& area) { return child(area, 0); }
    // The inner bar of a scroll area.
    UIControlID barOf(const UIControlID& area) { return child(child(area, 0), 0); }
};

// The greys of the scroll bars and lists, and the colours of their text.
inline const std::map<std::uint32_t, char> kScrollLegend = {
    {rgb(colourGrey20), 'd'},    {rgb(grey(0.35 + 0.3)), 'L'}, {rgb(grey(0.35 - 0.3)), 'D'}, {rgb(colourGrey35), 'c'},
    {rgb(grey(0.5 + 0.3)), 'l'}, {rgb(colourGrey50), 'm'},     {rgb(grey(0.25)), 'o'},       {rgb(colourGrey30), 'w'},
    {rgb(grey(0.75)), 'e'},      {rgb(colourBlack), 'b'},
};

}  // namespace mekalo::test
