#pragma once
// The program's steps that the outermost frame (errors/program_frame.h)
// leaves to the layers above it. For now the window system starts and stops
// through the binding; the module initialisations, the dialogs, the GUI and
// the image pools join as their layers are built.

#include <cstdint>

#include "errors/program_frame.h"
#include "sdl/binding.h"

namespace mekalo {

// Until the GUI's dialogs exist, a dialog's message goes to standard error,
// ended by a line end.
class StandardErrorDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string& message) override;
    OutStream* standardError = nullptr;  // set when the program starts
};

class ApplicationHooks final : public ProgramHooks {
public:
    explicit ApplicationHooks(SDLFuncs::Binding& sdl) : sdl_(sdl) {}

    void initModules(ProgramContext& program) override;
    int sdlInit(std::uint32_t flags) override { return sdl_.mltSDL_Init(flags); }
    void sdlQuit() override { sdl_.mltSDL_Quit(); }
    DialogRoute& dialogRoute() override { return dialogs_; }
    void guiMain(ProgramContext& program) override;
    void drainPools() override {}

private:
    SDLFuncs::Binding& sdl_;
    StandardErrorDialogs dialogs_;
};

}  // namespace mekalo
