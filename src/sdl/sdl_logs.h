#pragma once
// The small log files the binding writes when a window-system call fails.

namespace mekalo::SDLFuncs {

// Replaces the file at path (no directory part: the working directory) with
// message, the window system's error text and a line end. When the file
// cannot be written nothing happens: the failed call still reports its own
// failure to its caller.
void myLogError(const char* path, const char* message);

}  // namespace mekalo::SDLFuncs
