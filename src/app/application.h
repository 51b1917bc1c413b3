#pragma once
// Application: the running program's owner objects, made once at start-up
// (ProgramHooks::initModules) and passed down by reference. Nothing of it is
// global; the hooks own the one instance.
//
// The members are made in the program's start-up order: the GUI's control
// state, windows, events, images and every control class registered under
// its name; then the engine's field accessors, the RenderMan token set (its
// predefined names registered), the RIB routes and the shading-language
// tables. The other tables of the start-up (the UI file's character classes
// and keywords, the LightWave texture defaults, the T3D line parsers, the
// LWO2 chunk constants) are constants of their modules, each built once at
// its first use.
// The report cells exist before it and write to standard output until the
// GUI starts and switches them (errors/program_frame.h).
//
// Nothing here calls the window system: a window is first made when the GUI
// is built from its description file (gui_session.h).
//
// The constructor installs the handler of the Convert request (the convert
// button's request runs convertAction with the main window's state record)
// and makes every new control redraw itself when it is made, moved, shown or
// hidden, and the area of every destroyed control drawn again.

#include <memory>
#include <optional>

#include "controls/app_config.h"
#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "controls/image_pools.h"
#include "controls/ok_dialog.h"
#include "converter/conversion_run.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"
#include "sdl/binding.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_system.h"
#include "values/field_access.h"

namespace mekalo {

class MessageAreaOutput;

// The token set with the RenderMan interface's predefined names registered.
class PredefinedRibTokens : public RibTokenSet {
public:
    PredefinedRibTokens() { registerPredefinedRibTokens(*this); }
};

// The two class registries with every class of the program registered.
class RegisteredControlClasses : public ControlClasses {
public:
    explicit RegisteredControlClasses(ControlServices& services);
};

class Application {
public:
    // `dialogRoute` is where the program's dialogs go: the report cells'
    // dialog targets hold it too. It must reach okDialogs once the GUI runs.
    Application(SDLFuncs::Binding& sdl, ReportCells& cells, TextOutput& standardOutput, DialogRoute& dialogRoute);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // What every conversion is handed: the report cells, the engine's tables
    // and routes, standard output for the T3D writer's warnings.
    MekaloConverter::ConversionEnvironment conversionEnvironment();

    SDLFuncs::Binding& sdl;
    ReportCells& cells;
    TextOutput& standardOutput;
    // Failures of window jobs, of event handling and of the idle drains are
    // shown through it.
    DialogRoute& dialogRoute;

    // -- The GUI --------------------------------------------------------------
    // Absent until the GUI start reads "app.config"; the classes that load
    // bitmaps and fonts read it at every use.
    std::optional<AppConfig> appConfig;
    Toolkit toolkit;
    WindowSystem windows;
    EventSystem events;
    ImagePools pools;
    ControlServices services;
    RegisteredControlClasses classes;
    // The GUI's dialogs: an OK dialog in the newest window.
    OKDialogRoute okDialogs;

    // -- The engine -------------------------------------------------------------
    FieldAccess access;
    // Discards until the main window is wired; then appends to "messages".
    ProgressRoute progress;
    PredefinedRibTokens ribTokens;
    RibRoutes ribRoutes;
    const SlTables slTables;

    // The progress route's sink while a main window is wired.
    std::unique_ptr<MessageAreaOutput> messageArea;
};

}  // namespace mekalo
