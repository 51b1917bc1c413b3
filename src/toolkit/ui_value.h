#pragma once
// UIValue: an attribute's value handed around without its static type.
//
// Every attribute holds a value of one of eight types. Each case of UIValue
// refers to the attribute's cell (shared, never a copy), so what a cast gives
// reads and writes the attribute itself:
//
//   type name       case            cell                           cast
//   "NString"       NString         StringCell (a string)          castNString
//   "NStrings"      NStrings        StringsCell (array of strings) castNStrings
//   "NInt"          NInt            IntCell (32-bit integer)       castNInt
//   "NBool"         NBool           BoolCell                       castNBool
//   "NBools"        NBools          BoolsCell (array of booleans)  castNBools
//   "NUIControlID"  NUIControlID    ControlIDCell (a handle)       castNUIControlID
//   "NIRect2D"      NIRect2D        the control's rectangle        none
//   "ControlNotify" ControlNotify   ControlNotifyCell              castControlNotify
//
// The rectangle case exists so that "boundingbox" has a type; no cast reaches
// its cell: the rectangle is read and written through its text form and the
// control's own `boundingbox` member.
//
// A cast of a value of another type raises EGeneric {kind "TYPECAST",
// "Cannot typecast an object of type " + the value's type + " into type " +
// the cast's type}, and changes nothing.
//
// Usage:
//   auto text = castNString(control.attributes.get("text"));
//   text->set("hello");

#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"
#include "toolkit/ui_request.h"

namespace mekalo {

// The content of a "ControlNotify" attribute ("onclick"): callbacks that a
// click runs, newest first; each yields requests that are carried out on the
// clicked control's behalf.
class ControlNotifyCell {
public:
    using Callback = std::function<RequestList()>;

    void addCallback(Callback c) { callbacks_.insert(callbacks_.begin(), std::move(c)); }
    bool empty() const { return callbacks_.empty(); }

    // Runs every callback, front first, and joins the requests they yield.
    RequestList notify() const {
        const std::vector<Callback> walk = callbacks_;
        RequestList out;
        for (const Callback& c : walk) {
            RequestList more = c();
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }

private:
    std::vector<Callback> callbacks_;
};

// Every case holds its cell; the cells' types all differ, so the cell type
// alone tells the cases apart.
template <class Cell>
struct CellValue {
    std::shared_ptr<Cell> cell;
};

using NString = CellValue<StringCell>;
using NStrings = CellValue<StringsCell>;
using NInt = CellValue<IntCell>;
using NBool = CellValue<BoolCell>;
using NBools = CellValue<BoolsCell>;
using NUIControlID = CellValue<ControlIDCell>;
using NIRect2D = CellValue<RectCell>;  // read only by the text forms
using ControlNotify = CellValue<ControlNotifyCell>;

using UIValue = std::variant<NString, NStrings, NInt, NBool, NBools, NUIControlID, NIRect2D, ControlNotify>;

// "NString", "NStrings", ... for the value's case.
std::string_view typeName(const UIValue& v);

const std::shared_ptr<StringCell>& castNString(const UIValue& v);
const std::shared_ptr<StringsCell>& castNStrings(const UIValue& v);
const std::shared_ptr<IntCell>& castNInt(const UIValue& v);
const std::shared_ptr<BoolCell>& castNBool(const UIValue& v);
const std::shared_ptr<BoolsCell>& castNBools(const UIValue& v);
const std::shared_ptr<ControlIDCell>& castNUIControlID(const UIValue& v);
const std::shared_ptr<ControlNotifyCell>& castControlNotify(const UIValue& v);

}  // namespace mekalo
