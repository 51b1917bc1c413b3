#include "app/convert_action.h"

#include <cstdint>

namespace mekalo {

std::string nameInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name.front() == '/') return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

MekaloConverter::ConversionControls conversionControlsOf(const MainWindowState& s) {
    MekaloConverter::ConversionControls c;
    const std::string folder = s.sourceDirectory ? s.sourceDirectory->get() : std::string();
    const std::int32_t names = s.sourceNames->count();
    std::int32_t selected = 0;
    for (std::int32_t i = 0; i < names; ++i) {
        const bool flag = s.sourceSelected->readAt(i);
        c.sourcefiles.strings.push_back(nameInFolder(folder, s.sourceNames->readAt(i)));
        c.sourcefiles.selectableitems.push_back(flag);
        if (flag) ++selected;
    }
    // With several sources the check refuses any destination, and shows it as
    // the user typed it.
    c.destfilename.text = selected == 1 ? nameInFolder(folder, s.destFileName->get()) : s.destFileName->get();
    c.outputformats.strings = s.formatNames->elements();
    c.outputformats.selectedindex = s.formatIndex->get();
    c.scale.text = s.scaleText->get();
    c.coordtransformslh.text = s.coordTransformText->get();
    c.texturewidth.text = s.textureWidthText->get();
    c.textureheight.text = s.textureHeightText->get();
    c.autodetecttextureres.ischecked = s.autoDetectTextureRes->get();
    c.toostype.strings = s.osTypeNames->elements();
    c.toostype.selectedindex = s.osTypeIndex->get();
    c.fromtextureroot.text = s.fromTextureRoot->get();
    c.totextureroot.text = s.toTextureRoot->get();
    c.replacetextureextension.ischecked = s.replaceTextureExtension->get();
    c.textureextension.text = s.textureExtensionText->get();
    return c;
}

void convertAction(MainWindowState& state) {
    state.messagesText->set("");
    // A settings problem has been shown in a dialog and ends the run quietly;
    // every other failure leaves the action for the event loop to show.
    MekaloConverter::runConversion(conversionControlsOf(state), state.conversionContext);
}

}  // namespace mekalo
