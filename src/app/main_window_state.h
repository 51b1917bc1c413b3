#pragma once
// The record of a wired main window (main_window.h): handles on the live
// attribute cells the converter reads, never values, so that the convert
// action reads what the window shows at the moment of the click.

#include <memory>

#include "converter/conversion_run.h"
#include "toolkit/control_id.h"
#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"

namespace mekalo {

struct MainWindowState {
    std::shared_ptr<StringCell> messagesText;
    UIControlID mainWindow;
    std::shared_ptr<StringCell> destFileName;
    std::shared_ptr<BoolsCell> sourceSelected;
    std::shared_ptr<StringsCell> sourceNames;
    // The folder the browser lists: the names it shows are relative to it.
    std::shared_ptr<StringCell> sourceDirectory;
    std::shared_ptr<StringsCell> formatNames;
    std::shared_ptr<IntCell> formatIndex;
    std::shared_ptr<StringCell> scaleText;
    std::shared_ptr<StringCell> coordTransformText;
    std::shared_ptr<StringCell> textureWidthText;
    std::shared_ptr<StringCell> textureHeightText;
    std::shared_ptr<BoolCell> autoDetectTextureRes;
    std::shared_ptr<StringsCell> osTypeNames;
    std::shared_ptr<IntCell> osTypeIndex;
    std::shared_ptr<StringCell> fromTextureRoot;
    std::shared_ptr<StringCell> toTextureRoot;
    std::shared_ptr<BoolCell> replaceTextureExtension;
    std::shared_ptr<StringCell> textureExtensionText;
    // The report cells, the engine's tables and routes, standard output.
    MekaloConverter::ConversionEnvironment conversionContext;
};

}  // namespace mekalo
