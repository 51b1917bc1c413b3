/*
 * Lists directories into a framed list box. directoryListing reads the entries with opendir and
 * readdir, drops "." and "..", and sorts the rest. createFileBrowseListBox builds the framed list
 * box and remembers its inner list. It adds a "directory" cell on the frame whose observer lists
 * the new directory into that list. relistDirectory finds the list again through the frame's
 * children and lists the stored directory.
 */
#include "controls/file_browser.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "controls/control_registry.h"
#include "controls/frames.h"
#include "controls/list_box.h"
#include "controls/selection_strings.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

namespace {

// Closes the directory however the reading ends.
struct DirCloser {
    // unique_ptr never calls its deleter on null, so closedir only sees a directory that opened.
    void operator()(DIR* d) const { closedir(d); }
};

void listInto(ControlServices& s, const UIControlID& list, const std::string& directory) {
    // A none handle lists nothing.
    if (!list.isNone()) replaceItems(s, list, directoryListing(directory));
}

}  // namespace

std::vector<std::string> directoryListing(const std::string& directory) {
    // "" becomes ".", so an empty setting lists the working directory.
    const std::string d = directory.empty() ? "." : directory;
    std::unique_ptr<DIR, DirCloser> dir(opendir(d.c_str()));
    // A failed open becomes one line of text, not an exception; for "" the line names ".".
    if (!dir) return {"Could not open directory " + d};
    std::vector<std::string> names;
    // A read error ends the listing with what was read before it.
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // std::string compares bytes, so "B" sorts before "a".
    std::sort(names.begin(), names.end());
    return names;
}

void relistDirectory(ControlServices& s, const UIControlID& browser) {
    Toolkit& t = s.toolkit;
    const UIControl& frame = t.getControl(browser);
    const std::string directory = castNString(frame.attributes.get("directory"))->get();
    // frame -> list box (its first child) -> the list, after the bar
    const UIControlID list = t.getControl(frame.children->readAt(0)).children->readAt(1);
    listCellsOf(t, list);
    listInto(s, list, directory);
}

UIControlID createFileBrowseListBox(ControlServices& s, const ControlArgs& args) {
    UIControlID list;
    // list is filled while the inner class runs, before the observer below copies it.
    const UIControlID frame = createFramed(s, args, [&s, &list](const ControlArgs& inner) {
        const ListBoxParts parts = createListBoxParts(s, inner);
        list = parts.list;
        return parts.area;
    });
    // The cell belongs to the frame and is registered as state.
    auto directory = std::make_shared<StringCell>("", frame);
    s.toolkit.getControl(frame).attributes.registerEntry("directory", NString{directory}, true);
    // The observer runs after each change. Setting the text the cell already holds is no change,
    // so nothing is listed again.
    directory->addAfterObserver([&s, list](const std::string& d, const UIControlID&) { listInto(s, list, d); });
    return frame;
}

}  // namespace mekalo
