/*
 * Writes one-line log files: each write truncates the file at path and writes the message, then
 * the window system's error text or nothing, then a line end, and LogFiles::Skip suppresses
 * writing.
 */
#include "sdl/sdl_logs.h"

#include <SDL.h>

#include <cstdio>

namespace mekalo::SDLFuncs {

namespace {

void replaceFile(const char* path, const char* text, const char* more) {
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    std::fprintf(file, "%s%s\n", text, more);
    std::fclose(file);
}

}  // namespace

void myLogError(const char* path, const char* message) { replaceFile(path, message, SDL_GetError()); }

void myLogError(LogFiles logs, const char* path, const char* message) {
    if (logs == LogFiles::Write) myLogError(path, message);
}

void writeLogLine(LogFiles logs, const char* path, const std::string& line) {
    if (logs == LogFiles::Write) replaceFile(path, line.c_str(), "");
}

}  // namespace mekalo::SDLFuncs
