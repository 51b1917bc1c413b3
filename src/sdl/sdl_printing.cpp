// Printing: the calls the layer offers and the back end under them.

#include "sdl/sdl_printing.h"

#include <SDL.h>

#include <cstring>

namespace mekalo::SDLFuncs {

namespace {

// The back end. These names only look like the window system's; they are
// kept to this file so they can never meet a library symbol of that name.

constexpr std::size_t kMaxTitleLength = 31;

// Up to 31 characters are kept; a 32-character title is refused with -1 and the old title stays.
int SDL_SetPrinterDocTitle(std::string& docTitle, const char* title) {
    if (std::strlen(title) > kMaxTitleLength) {
        SDL_SetError("Length of printerdocument title is too long!");
        return -1;
    }
    docTitle = title;
    return 0;
}

int SDL_GetPageWidth() { return 0; }
int SDL_GetPageHeight() { return 0; }
int SDL_BeginDoc() { return 0; }
int SDL_BeginDocWithResolution(int, int) { return 0; }
int SDL_NewPage() { return 0; }
int SDL_NewPageWithResolution(int, int) { return 0; }
void SDL_EndDoc() {}
void SDL_AbortDoc() {}
// Starting up clears the title.
void SDL_SYS_PrintInit(std::string& docTitle) { docTitle.clear(); }
void SDL_SYS_PrintQuit() {}

}  // namespace

Printer::Printer(Binding& binding, LogFiles logs) : binding_(binding), logs_(logs) {
    SDL_SYS_PrintInit(printerDocTitle_);
}

Printer::~Printer() { SDL_SYS_PrintQuit(); }

// A result of 0 means not begun and writes the log; the back end here always gives 0.
int Printer::logWhenNotBegun(int result, const char* path, const char* message) const {
    if (result == 0) myLogError(logs_, path, message);
    return result;
}

void Printer::mltSDL_SetPrinterDocTitle(const std::string& title) {
    // The -1 of an over-long title is dropped; only the error text is left set.
    SDL_SetPrinterDocTitle(printerDocTitle_, title.c_str());
}

int Printer::mltSDL_GetPageWidth() { return SDL_GetPageWidth(); }

int Printer::mltSDL_GetPageHeight() { return SDL_GetPageHeight(); }

int Printer::mltSDL_BeginDoc() {
    return logWhenNotBegun(SDL_BeginDoc(), "SDL_BeginDoc.log", "Could not begin printing document: ");
}

int Printer::mltSDL_BeginDocWithResolution(int resolutionX, int resolutionY) {
    return logWhenNotBegun(SDL_BeginDocWithResolution(resolutionX, resolutionY), "SDL_BeginDocWithResolution.log",
                           "Could not begin printing document: ");
}

int Printer::mltSDL_NewPage() {
    return logWhenNotBegun(SDL_NewPage(), "SDL_NewPage.log", "Could not get new page while printing document: ");
}

int Printer::mltSDL_NewPageWithResolution(int resolutionX, int resolutionY) {
    return logWhenNotBegun(SDL_NewPageWithResolution(resolutionX, resolutionY), "SDL_NewPageWithResolution.log",
                           "Could not get new page while printing document: ");
}

void Printer::mltSDL_EndDoc() { SDL_EndDoc(); }

void Printer::mltSDL_AbortDoc() { SDL_AbortDoc(); }

int Printer::checkPrinting(int expected) {
    // printing_ starts at 0 and nothing here changes it, so checkPrinting(0) gives 1 and
    // checkPrinting(1) gives 0.
    if (printing_ == expected) return 1;
    SDL_SetError(printing_ ? "Error: Is still printing..." : "Error: Is not printing...");
    return 0;
}

Surface Printer::allocSDLSurfaceForPrint(int w, int h) {
    printerPrevSurfResX_ = w;
    printerPrevSurfResY_ = h;
    // Masks: red 0xFF, green 0xFF00, blue 0xFF0000, alpha mask 0.
    return binding_.mltSDL_CreateRGBSurface(SDL_SRCALPHA, w, h, 32, 0xFF, 0xFF00, 0xFF0000, 0);
}

void Printer::freeSDLSurfaceForPrint() {
    printerPrevSurfResX_ = 0;
    printerPrevSurfResY_ = 0;
}

// Flushing only forgets the remembered size.
void Printer::flushSDLSurfaceToPrinter() { freeSDLSurfaceForPrint(); }

void Printer::setState() {}

int fetchString(char*& cursor, char*& out) {
    out = cursor;
    if (!out) return 0;
    while (*out == ' ') ++out;
    char* end = out;
    while (*end != '\0' && *end != ',') ++end;
    // At the text's end out is the last item and nothing is cut: "a, b" gives "a" with cursor at "
    // b", then "b" with result 0.
    if (*end == '\0') return 0;
    *end = '\0';
    cursor = end + 1;
    return 1;
}

}  // namespace mekalo::SDLFuncs
