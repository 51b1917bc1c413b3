#pragma once
// The small log files the binding writes when a window-system call fails.

#include <string>

namespace mekalo::SDLFuncs {

// Whether failed calls write their log file in the working directory. The
// program always does; a test that only wants drawing may leave them out.
enum class LogFiles { Write, Skip };

// Replaces the file at path (no directory part: the working directory) with
// message, the window system's error text and a line end. When the file
// cannot be written nothing happens: the failed call still reports its own
// failure to its caller.
void myLogError(const char* path, const char* message);

// The same, only when logs is LogFiles::Write.
void myLogError(LogFiles logs, const char* path, const char* message);

// Replaces the file at path with line and a line end, when logs is
// LogFiles::Write; for logs that name their own reason.
void writeLogLine(LogFiles logs, const char* path, const std::string& line);

}  // namespace mekalo::SDLFuncs
