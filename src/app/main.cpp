// Mekalo Converter. It reads no command line and no environment of its own:
// everything it needs it finds in its working directory.

#include "app/program_hooks.h"
#include "sdl/sdl_binding.h"

int main() {
    mekalo::SDLFuncs::SdlBinding sdl;
    mekalo::ApplicationHooks hooks(sdl);
    mekalo::programMain(hooks);
}
