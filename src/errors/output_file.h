#pragma once
// The one opener of every file the program writes: converted objects, RIB
// files and their shaders, and the UI file it saves.
//
// A file is written whole or not at all. Its bytes go to a temporary file in
// the same folder, which takes the file's name only when it is complete and
// closed (OutStream::close); a failure half-way (a full disk, a scene a
// writer refuses late, a bug) removes the temporary file, so an older file of
// that name stays as it was, byte for byte.
//
// Usage:
//   std::unique_ptr<OutStream> out = openOutputFile(name, sourceName, errorTarget);
//   ... write ...
//   out->close();   // the file takes its name here; without it, nothing changes

#include <memory>
#include <string>

#include "errors/out_stream.h"
#include "errors/report.h"

namespace mekalo {

// A name with a NUL byte is refused with Io (the system would take the name
// up to the NUL, another file than the one named). A name that leads to a
// regular file through a symbolic link replaces the file the link leads to,
// and the link stays. A name that leads to something other than a regular
// file (a device such as /dev/null, a pipe) is opened and written directly,
// as there is nothing to keep; a folder fails with Io ("Is a directory").
// Every other failure to open is Io with the system's reason.
std::unique_ptr<OutStream> openOutputFile(const std::string& name);

// The same for an output converted from the file `sourceName`, which it must
// never replace: an output name that leads to the source file (by another
// spelling, a hard or a symbolic link) is refused before anything is opened,
// as refuseSourceAsOutput does.
std::unique_ptr<OutStream> openOutputFile(const std::string& name, const std::string& sourceName,
                                          TargetCell& errorTarget);

// Reports "Output file is the same as the source file " + outputName + "!\n"
// through errorTarget (reportFailure, severity 1.0) when both names lead to
// the same file on disk; a name that does not exist is no file at all.
void refuseSourceAsOutput(const std::string& outputName, const std::string& sourceName, TargetCell& errorTarget);

}  // namespace mekalo
