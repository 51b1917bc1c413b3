#pragma once
// QorFileBrowseListBox: a framed list box (list_box.h) that lists the
// entries of a directory. The handle is the frame's; it shares the list's
// attributes and adds:
//   "directory"  NString  "" (the working directory, ".")  state
// Every setting of "directory" lists it again: every entry but "." and "..",
// whatever its kind, sorted by byte order. A directory that cannot be opened
// shows the one line "Could not open directory " + its name; nothing is
// raised. Entries that could be read before a read error are listed.
//
// A new listing keeps the choice on names: an item that was selected (or
// chosen, in single-select mode) stays so when its name is listed again,
// every other flag is cleared, the selection anchor is forgotten and the
// keyboard highlight is kept inside the new items. So the stored selection
// of the last run picks the same files when the directory is listed at the
// next start, never whatever now stands at their old positions.

#include <string>
#include <vector>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createFileBrowseListBox(ControlServices& services, const ControlArgs& args);

// Lists the browser's "directory" again, as setting it does (setting it to
// the text it holds already changes nothing, so lists nothing).
void relistDirectory(ControlServices& services, const UIControlID& browser);

// The names listing a directory shows ("" stands for "."), or the one line
// of a directory that cannot be opened.
std::vector<std::string> directoryListing(const std::string& directory);

}  // namespace mekalo
