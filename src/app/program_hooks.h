#pragma once
// The program's steps that the outermost frame (errors/program_frame.h)
// leaves to the layers above it:
//   initModules  makes the Application (application.h): every owner object
//                of the GUI and the engine, in the program's start-up order;
//   sdlInit, sdlQuit  through the binding;
//   dialogRoute  the route the report cells' dialog targets hold: the GUI's
//                OK dialogs once the GUI has started, standard error before;
//   guiMain      the GUI (gui_session.h: start, event loop, end), then the
//                program's end;
//   drainPools   both image pools drained, what is still alive reported on
//                standard output.

#include <cstdint>
#include <memory>

#include "app/application.h"
#include "app/gui_session.h"
#include "errors/program_frame.h"
#include "sdl/binding.h"

namespace mekalo {

// The dialog route of the report cells. Until the GUI has started a dialog's
// message goes to standard error, ended by a line end; then to the GUI.
class ProgramDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string& message) override;

    OutStream* standardError = nullptr;  // set when the program starts
    DialogRoute* gui = nullptr;          // set when the GUI starts
};

class ApplicationHooks final : public ProgramHooks {
public:
    explicit ApplicationHooks(SDLFuncs::Binding& sdl, GuiFiles files = uixmlGuiFiles())
        : sdl_(sdl), files_(std::move(files)) {}

    void initModules(ProgramContext& program) override;
    int sdlInit(std::uint32_t flags) override { return sdl_.mltSDL_Init(flags); }
    void sdlQuit() override { sdl_.mltSDL_Quit(); }
    DialogRoute& dialogRoute() override { return dialogs_; }
    void guiMain(ProgramContext& program) override;
    void drainPools() override;

    // The owner objects, once initModules has made them.
    Application* application() { return app_.get(); }

private:
    SDLFuncs::Binding& sdl_;
    GuiFiles files_;
    ProgramDialogs dialogs_;
    TextOutput* standardOutput_ = nullptr;
    std::unique_ptr<Application> app_;
};

}  // namespace mekalo
