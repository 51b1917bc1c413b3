/*
 * Renders Mekl values as indented text, with each printer appending to one output string.
 * printMeklValue and printRecord start the recursive walk through value and record at level 0 and
 * end with a newline. Records, lists, arrays and reference arrays put one element per line,
 * indented two spaces per level. Numeric arrays and points stay on one line, and a sum value wraps
 * its argument in name(...). printFieldNames lists a record's field names for error messages.
 */
#include "values/mekl_print.h"

#include "errors/number_text.h"

namespace mekalo {

// Example: fields x and y give "{x, y}\n", and no fields give "{}\n". Names are printed raw,
// without the quoting that fieldName applies.
std::string printFieldNames(const MeklFields& fields) {
    std::string s("{");
    bool first = true;
    for (const MeklField& f : fields) {
        if (!first) s.append(", ");
        s.append(f.name().view());
        first = false;
    }
    s.append("}\n");
    return s;
}

namespace {

// Example of the \x escape: byte 200 has c >> 4 equal to 12, giving 'C', and c & 15 equal to 8,
// giving '8', so it prints as \xC8 in uppercase hex.
void quoted(std::string& out, std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    out.push_back('"');
    for (char ch : bytes) {
        // The cast makes bytes above 127 compare as 128..255 and index hex in range, not as
        // negative chars.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\t': out.append("\\t"); break;
            case '\r': out.append("\\r"); break;
            default:
                if (c < 32 || c > 126) {
                    out.append("\\x");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

void fieldName(std::string& out, std::string_view name) {
    // A name is bare only when it is non-empty and made of ASCII letters, digits and underscores,
    // so the empty name prints as a pair of quotes and a name with a space is quoted.
    bool bare = !name.empty();
    for (char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok) bare = false;
    }
    if (bare) {
        out.append(name);
    } else {
        quoted(out, name);
    }
}

// realToString, made unmistakable for an integer.
std::string realText(double r) {
    // Example: if realToString gives "3" or "~2", the text becomes "3.0" or "~2.0". The text "2.5"
    // has a character outside digits and '~', so it is left as is.
    std::string s = realToString(r);
    bool digitsOnly = true;
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || ch == '~')) digitsOnly = false;
    if (digitsOnly) s.append(".0");
    return s;
}

// Level is never negative here, since every walk starts at 0 and only adds one per nesting.
void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// Declared ahead because lines, record and refItems recurse into it.
void value(std::string& out, const MeklValue& v, int level);

// Elements one per line between `open` and "]".
void lines(std::string& out, const char* open, const MeklValue* first, std::size_t n, int level) {
    out.append(open);
    // An empty sequence closes on the same line, as in "[]" or "REFLIST []". Otherwise elements
    // sit one level deeper and the closing bracket returns to the caller's level.
    if (n == 0) {
        out.append("]");
        return;
    }
    out.append("\n");
    for (std::size_t i = 0; i < n; ++i) {
        indent(out, level + 1);
        value(out, first[i], level + 1);
        out.append("\n");
    }
    indent(out, level);
    out.append("]");
}

template <class T, class Item>
void inlineItems(std::string& out, const char* form, const T* first, std::size_t n, Item&& item) {
    // Writes form(item, item, ...) on one line with no indentation. Example: bytes 1, 2, 3 give
    // BYTEARRAY(1, 2, 3), and no items give BYTEARRAY().
    out.append(form);
    out.append("(");
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out.append(", ");
        item(first[i]);
    }
    out.append(")");
}

void point(std::string& out, const Point3& p) {
    out.append("POINT(");
    out.append(realText(p.x));
    out.append(", ");
    out.append(realText(p.y));
    out.append(", ");
    out.append(realText(p.z));
    out.append(")");
}

void realArray(std::string& out, const char* form, const MeklRealArray& a) {
    inlineItems(out, form, a.data(), a.size(), [&](double r) { out.append(realText(r)); });
}

void realArrays(std::string& out, const char* form, const MeklRealArrays& a) {
    // Each inner array is printed as REALARRAY(...), under either outer form name.
    inlineItems(out, form, a.data(), a.size(), [&](const MeklRealArray& x) { realArray(out, "REALARRAY", x); });
}

// The referenced values one per line, like a LIST, after the form's name.
void refItems(std::string& out, const char* open, const MeklRefArray& a, int level) {
    lines(out, open, a.data(), a.size(), level);
}

void primitive(std::string& out, const MeklPrimitive& p, int level) {
    switch (p.form()) {
        case PrimForm::INT: out.append(intToString(p.asInt())); return;
        case PrimForm::REAL: out.append(realText(p.asReal())); return;
        case PrimForm::STRING: quoted(out, p.asString().view()); return;
        case PrimForm::BOOL: out.append(p.asBool() ? "true" : "false"); return;
        // The blank and empty array forms print only their length, with no elements.
        case PrimForm::BLANKARRAY: out.append("BLANKARRAY(" + intToString(p.blankArrayLength()) + ")"); return;
        case PrimForm::EMPTYARRAY: out.append("EMPTYARRAY(" + intToString(p.emptyArrayLength()) + ")"); return;
        case PrimForm::REALARRAY: realArray(out, "REALARRAY", p.asRealArray()); return;
        case PrimForm::COLOR: realArray(out, "COLOR", p.asColor()); return;
        case PrimForm::BYTEARRAY: {
            const MeklByteArray a = p.asByteArray();
            inlineItems(out, "BYTEARRAY", a.data(), a.size(), [&](std::uint8_t b) { out.append(intToString(b)); });
            return;
        }
        case PrimForm::INTARRAY: {
            const MeklIntArray a = p.asIntArray();
            inlineItems(out, "INTARRAY", a.data(), a.size(), [&](std::int32_t n) { out.append(intToString(n)); });
            return;
        }
        case PrimForm::POINT: point(out, p.asPoint()); return;
        case PrimForm::POINTLIST: {
            const MeklPointList l = p.asPointList();
            inlineItems(out, "POINTLIST", l.data(), l.size(), [&](const Point3& q) { point(out, q); });
            return;
        }
        case PrimForm::REALARRAYLIST: realArrays(out, "REALARRAYLIST", p.asRealArrayList()); return;
        case PrimForm::REALARRAYARRAY: realArrays(out, "REALARRAYARRAY", p.asRealArrayArray()); return;
        case PrimForm::REFARRAY: refItems(out, "REFARRAY [", p.asRefArray(), level); return;
        case PrimForm::SHAREDARRAY: refItems(out, "SHAREDARRAY [", p.asSharedArray(), level); return;
        case PrimForm::REFLIST: refItems(out, "REFLIST [", p.asRefList(), level); return;
    }
}

void record(std::string& out, const MeklFields& fields, int level) {
    // An empty record is {} on one line; otherwise each field is "name: value" on its own line at
    // level + 1.
    if (fields.empty()) {
        out.append("{}");
        return;
    }
    out.append("{\n");
    for (const MeklField& f : fields) {
        indent(out, level + 1);
        fieldName(out, f.name().view());
        out.append(": ");
        value(out, f.value(), level + 1);
        out.append("\n");
    }
    indent(out, level);
    out.append("}");
}

void value(std::string& out, const MeklValue& v, int level) {
    switch (v.kind()) {
        case MeklKind::Primitive: primitive(out, v.primitive(), level); return;
        case MeklKind::RECORD: record(out, v.asRecord(), level); return;
        case MeklKind::LIST: {
            const MeklSeq l = v.asList();
            lines(out, "[", l.begin(), l.size(), level);
            return;
        }
        case MeklKind::ARRAY: {
            const MeklSeq a = v.asArray();
            lines(out, "#[", a.begin(), a.size(), level);
            return;
        }
        // The argument is printed at the sum value's own level, directly inside the parentheses.
        case MeklKind::SUMVALUE:
            out.append(v.sumName().view());
            out.append("(");
            value(out, v.sumArg(), level);
            out.append(")");
            return;
    }
}

}  // namespace

// Both entry points start at level 0 and add one final newline after the closing text.
std::string printMeklValue(const MeklValue& v) {
    std::string out;
    value(out, v, 0);
    out.append("\n");
    return out;
}

std::string printRecord(const MeklFields& fields) {
    std::string out;
    record(out, fields, 0);
    out.append("\n");
    return out;
}

}  // namespace mekalo
