/*
 * Finds the converter's controls by name in the first top-level window and gathers their attribute
 * cells into a shared MainWindowState. wireMainWindow routes progress to the "messages" text, sets
 * the caption, ties the texture-extension controls' visibility to a checkbox, attaches the convert
 * request to the button and links the directory field to the file browser. unwireMainWindow undoes
 * the progress routing. Every lookup goes through requireControl, so a missing control stops the
 * wiring partway, with the earlier steps left in place.
 */
#include "app/main_window.h"

#include <utility>

#include "app/application.h"
#include "app/convert_action.h"
#include "controls/file_browser.h"
#include "errors/exceptions.h"
#include "errors/report.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"

namespace mekalo {

UIControlID requireControl(Application& app, const UIControlID& window, const std::string& name) {
    const UIControlID found = app.events.findByName(window, name);
    // A none ID means the name is not in the window's tree; the failure goes to the error target
    // with the name appended.
    if (found.isNone())
        reportFailure(kSeverityError, app.cells.errorTarget, "Could not find expected user interface control: " + name);
    return found;
}

namespace {

// The typed handles of one control, fetched by attribute name.
class Attributes {
public:
    // Holds a reference to the control's attribute table, so an Attributes must not outlive the
    // control it was made for.
    Attributes(Application& app, const UIControlID& control)
        : attributes_(app.toolkit.getControl(control).attributes) {}

    // Each accessor fetches the named attribute and casts it to one cell type; the results are
    // shared handles on the live cells, not copies of their values.
    std::shared_ptr<StringCell> text(std::string_view name = "text") const {
        return castNString(attributes_.get(name));
    }
    std::shared_ptr<StringsCell> strings(std::string_view name) const { return castNStrings(attributes_.get(name)); }
    std::shared_ptr<BoolsCell> bools(std::string_view name) const { return castNBools(attributes_.get(name)); }
    std::shared_ptr<IntCell> integer(std::string_view name) const { return castNInt(attributes_.get(name)); }
    std::shared_ptr<BoolCell> flag(std::string_view name) const { return castNBool(attributes_.get(name)); }
    std::shared_ptr<ControlNotifyCell> notify(std::string_view name) const {
        return castControlNotify(attributes_.get(name));
    }

private:
    const UIAttributes& attributes_;
};

}  // namespace

std::shared_ptr<MainWindowState> wireMainWindow(Application& app) {
    const std::vector<UIControlID> windows = app.windows.topLevelWindows();
    // With no window there is nothing to wire, and this is reported as a program bug rather than
    // as a user error.
    if (windows.empty()) throw EGeneric::bug("No GUI was created!");
    const UIControlID window = windows.front();
    auto control = [&](const std::string& name) { return Attributes(app, requireControl(app, window, name)); };

    const std::shared_ptr<StringCell> messages = control("messages").text();
    // The route is cleared before make_unique replaces app.messageArea, so it never points at the
    // old MessageAreaOutput while that object is destroyed.
    app.progress.setRoute(nullptr);
    app.messageArea = std::make_unique<MessageAreaOutput>(app.windows, messages);
    app.progress.setRoute(app.messageArea.get());

    Attributes(app, window).text("caption")->set(std::string(kMainWindowCaption));

    const Attributes sources = control("sourcefiles");
    const std::shared_ptr<StringsCell> sourceNames = sources.strings("strings");
    const std::shared_ptr<BoolsCell> sourceSelected = sources.bools("selectableitems");
    const Attributes formats = control("outputformats");
    const std::shared_ptr<StringsCell> formatNames = formats.strings("strings");
    const std::shared_ptr<IntCell> formatIndex = formats.integer("selectedindex");
    const std::shared_ptr<StringCell> destFileName = control("destfilename").text();
    const std::shared_ptr<StringCell> coordTransformText = control("coordtransformslh").text();
    const std::shared_ptr<StringCell> scaleText = control("scale").text();
    const Attributes osTypes = control("toostype");
    const std::shared_ptr<StringsCell> osTypeNames = osTypes.strings("strings");
    const std::shared_ptr<IntCell> osTypeIndex = osTypes.integer("selectedindex");
    const std::shared_ptr<BoolCell> autoDetect = control("autodetecttextureres").flag("ischecked");
    const std::shared_ptr<StringCell> textureWidthText = control("texturewidth").text();
    const std::shared_ptr<StringCell> textureHeightText = control("textureheight").text();
    const std::shared_ptr<StringCell> fromTextureRoot = control("fromtextureroot").text();
    const std::shared_ptr<StringCell> toTextureRoot = control("totextureroot").text();
    const std::shared_ptr<BoolCell> replaceExtension = control("replacetextureextension").flag("ischecked");
    const Attributes extension = control("textureextension");
    const std::shared_ptr<BoolCell> extensionVisible = extension.flag("visible");
    const std::shared_ptr<StringCell> extensionText = extension.text();
    const std::shared_ptr<BoolCell> extensionLabelVisible = control("textureextensionlabel").flag("visible");

    // The observer holds its own copies of both visibility handles. The two sets below apply the
    // checkbox's current state once, because the observer reacts only to later changes.
    replaceExtension->addAfterObserver(
        [extensionVisible, extensionLabelVisible](const bool& checked, const UIControlID&) {
            extensionVisible->set(checked);
            extensionLabelVisible->set(checked);
        });
    extensionVisible->set(replaceExtension->get());
    extensionLabelVisible->set(replaceExtension->get());

    const std::shared_ptr<ControlNotifyCell> onclick = control("convert").notify("onclick");
    // sourceDirectory is left null here and filled in further down; conversionControlsOf reads a
    // null directory as the working directory.
    auto state = std::make_shared<MainWindowState>(MainWindowState{messages,         window,
                                                                   destFileName,     sourceSelected,
                                                                   sourceNames,      nullptr,
                                                                   formatNames,      formatIndex,
                                                                   scaleText,        coordTransformText,
                                                                   textureWidthText, textureHeightText,
                                                                   autoDetect,       osTypeNames,
                                                                   osTypeIndex,      fromTextureRoot,
                                                                   toTextureRoot,    replaceExtension,
                                                                   extensionText,    app.conversionEnvironment()});
    // The callback holds the state's shared pointer, which keeps the record alive. A click only
    // returns a Convert request, and the handler that Application installed runs the conversion
    // with it.
    onclick->addCallback([state]() -> RequestList { return {request::Convert{state}}; });

    messages->set("");

    // The browser is looked up again to get its ID, which both its directory attribute and
    // relistDirectory need.
    const UIControlID browser = requireControl(app, window, "sourcefiles");
    const std::shared_ptr<StringCell> directory = Attributes(app, browser).text("directory");
    state->sourceDirectory = directory;
    // Only the control's presence is checked; its ID is not used.
    requireControl(app, window, "volumes");
    const std::shared_ptr<StringCell> currentDirectory = control("currentdirectory").text();
    // Changes flow one way only, from currentdirectory into the browser's directory; a change to
    // directory leaves the text field as it is.
    currentDirectory->addAfterObserver(
        [directory](const std::string& text, const UIControlID&) { directory->set(text); });
    // The browser lists its directory once here, since the observer above acts only on later
    // edits.
    relistDirectory(app.services, browser);
    return state;
}

void unwireMainWindow(Application& app) {
    // The same order as in wireMainWindow: the route is cleared first, so no progress line can
    // reach the message area while it is being destroyed.
    app.progress.setRoute(nullptr);
    app.messageArea.reset();
}

}  // namespace mekalo
