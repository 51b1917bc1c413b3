#pragma once
// Printing through the binding. The window system offers no printer, so the
// back end under these calls prints nothing: a document or a page never
// begins (each attempt writes its log), page sizes are 0, and only the
// title's length check has an effect. The program itself prints nothing.

#include <string>

#include "sdl/binding.h"
#include "sdl/sdl_logs.h"

namespace mekalo::SDLFuncs {

class Printer {
public:
    // Surfaces for printing are made through binding.
    explicit Printer(Binding& binding, LogFiles logs = LogFiles::Write);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Keeps a title of at most 31 characters; a longer one is not kept and
    // sets the window system's error text to "Length of printerdocument title
    // is too long!".
    void mltSDL_SetPrinterDocTitle(const std::string& title);
    int mltSDL_GetPageWidth();
    int mltSDL_GetPageHeight();
    // Each gives 0 (not begun) and writes its log: "SDL_BeginDoc.log",
    // "SDL_BeginDocWithResolution.log", "SDL_NewPage.log",
    // "SDL_NewPageWithResolution.log". The resolutions are not used.
    int mltSDL_BeginDoc();
    int mltSDL_BeginDocWithResolution(int resolutionX, int resolutionY);
    int mltSDL_NewPage();
    int mltSDL_NewPageWithResolution(int resolutionX, int resolutionY);
    void mltSDL_EndDoc();
    void mltSDL_AbortDoc();

    // 1 when the printing state is expected (1: printing, 0: not); otherwise
    // 0, with the error text "Error: Is still printing..." or "Error: Is not
    // printing...".
    int checkPrinting(int expected);
    // A 32-bit surface (red in the low byte, no alpha channel) for a page of
    // w x h; the size is remembered until the surface is freed.
    Surface allocSDLSurfaceForPrint(int w, int h);
    // Both forget the remembered size.
    void freeSDLSurfaceForPrint();
    void flushSDLSurfaceToPrinter();
    // Does nothing.
    void setState();

    const std::string& printerDocTitle() const { return printerDocTitle_; }
    int printerPrevSurfResX() const { return printerPrevSurfResX_; }
    int printerPrevSurfResY() const { return printerPrevSurfResY_; }

private:
    int logWhenNotBegun(int result, const char* path, const char* message) const;

    Binding& binding_;
    LogFiles logs_;
    int printing_ = 0;
    int printerPrevSurfResX_ = 0, printerPrevSurfResY_ = 0;
    std::string printerDocTitle_;
};

// Cuts the next item off a comma-separated list, in place. out becomes the
// item with leading spaces skipped. At a comma the comma becomes the item's
// end, cursor moves past it and the result is 1 (also for an empty item); at
// the end of the text out is the last item, cursor stays and the result is 0.
// A null cursor gives 0 and a null out.
int fetchString(char*& cursor, char*& out);

}  // namespace mekalo::SDLFuncs
