#pragma once
// The main window's controls at their default values, as the converter tests
// and the convert_file measuring tool start from them: the three formats (the
// given one selected), the two operating systems ("Unix" selected), scale
// "0", texture size "512", no coordinate transformation, no resolution
// detection, no texture roots, no extension replacement, no destination.

#include <cstdint>
#include <string>
#include <vector>

#include "converter/conversion_settings.h"

namespace mekalo::test {

// `format` is a format key ("RIB", "LWO2", "Unreal.T3D"); any other text is
// added to the list and selected as it stands, which the settings check
// refuses as an unsupported format.
inline MekaloConverter::ConversionControls defaultControls(const std::vector<std::string>& sources,
                                                           const std::string& format) {
    MekaloConverter::ConversionControls c;
    c.sourcefiles.strings = sources;
    c.sourcefiles.selectableitems.assign(sources.size(), true);
    c.outputformats.strings = {"RenderMan RIB", "LightWave 6 and above", "Unreal Brush T3D"};
    std::int32_t index = 0;
    for (const std::string& name : c.outputformats.strings) {
        if (MekaloConverter::formatKeyOfDisplayName(name) == format) break;
        ++index;
    }
    if (index == static_cast<std::int32_t>(c.outputformats.strings.size())) c.outputformats.strings.push_back(format);
    c.outputformats.selectedindex = index;
    c.scale.text = "0";
    c.texturewidth.text = "512";
    c.textureheight.text = "512";
    c.toostype.strings = {"Windows", "Unix"};
    c.toostype.selectedindex = 1;
    return c;
}

}  // namespace mekalo::test
