#pragma once
// The main window: the controls the converter needs, found by name in the
// window the UI description file built, and tied to the program.
//
// wireMainWindow, once per run, on the newest top-level window:
//   1. no window: EGeneric (bug form) "No GUI was created!";
//   2. "messages": the progress route appends to its "text" from now on;
//   3. the window's "caption" becomes "Mekalo Converter 0.4.9";
//   4. the settings controls and their attributes, in this order:
//      "sourcefiles" (strings, selectableitems), "outputformats" (strings,
//      selectedindex), "destfilename", "coordtransformslh", "scale",
//      "toostype" (strings, selectedindex), "autodetecttextureres",
//      "texturewidth", "textureheight", "fromtextureroot", "totextureroot",
//      "replacetextureextension", "textureextension" (visible, text),
//      "textureextensionlabel" (visible);
//   5. "textureextension" and "textureextensionlabel" are shown exactly while
//      "replacetextureextension" is checked (now, and on every change);
//   6. "convert": its click runs convertAction (convert_action.h) with the
//      window's state record;
//   7. "messages" is emptied (the UI file keeps the last run's messages);
//   8. "volumes" must exist; typing into "currentdirectory" sets
//      "sourcefiles"."directory" (one way only), and the browser lists the
//      directory it holds once now.
// A control missing from the window's tree raises Error(1.0) "Could not find
// expected user interface control: " + name (the steps before it stay done);
// an attribute of another type raises the TYPECAST error, a missing one the
// "UIAttributes" error.
//
// MainWindowState holds handles on the live attribute cells, never values:
// the convert action reads what the window shows at the moment of the click.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_window_state.h"
#include "app/message_area_output.h"
#include "converter/conversion_run.h"
#include "errors/text_output.h"
#include "toolkit/control_id.h"
#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"
#include "toolkit/window_system.h"

namespace mekalo {

class Application;
class EventSystem;

inline constexpr std::string_view kMainWindowCaption = "Mekalo Converter 0.4.9";

// The control named `name` in the window's tree (the window included).
UIControlID requireControl(Application& app, const UIControlID& window, const std::string& name);

// Ties the newest top-level window to the converter (above); returns its
// state record, which the convert button's callback carries.
std::shared_ptr<MainWindowState> wireMainWindow(Application& app);

// Points the progress route away from a main window about to go.
void unwireMainWindow(Application& app);

}  // namespace mekalo
