// The file browser: what it lists, what it shows for a directory it cannot
// open, and the selection it keeps when it lists again.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

using Flags = std::vector<bool>;
using Items = std::vector<std::string>;

// Each test gets a file browser that fills a 200 x 200 window. The directories the tests list are
// made under a temporary directory of the test's own.
class FileBrowser : public test::ScrollingTest {
protected:
    FileBrowser() {
        const UIControlID w = window({0, 0, 200, 200});
        browser = create("QorFileBrowseListBox", {true, w, {0, 0, 200, 200}});
    }
    // A directory below the test's own with empty files of these names.
    std::string directory(const std::string& name, const Items& files) {
        const std::filesystem::path d = dirs.path() / name;
        std::filesystem::create_directory(d);
        // Each file is written with one byte.
        for (const std::string& f : files) std::ofstream(d / f).put('x');
        return d.string();
    }
    // Writing the directory attribute, in its quoted text form, is what makes the browser list
    // that directory.
    void list(const std::string& d) { setAttr(browser, "directory", "\"" + d + "\""); }
    // The rows live in the browser's inner list, its first child.
    const ListCells& cells() { return listCellsOf(toolkit, listOf(child(browser, 0))); }

    test::TempDir dirs;
    UIControlID browser;
};

TEST_F(FileBrowser, ListsEveryEntryButTheDotsInByteOrder) {
    const std::string d = directory("one", {"b.lwo", "a.t3d", "C.lwo"});
    // A subdirectory is listed among the files, sorted with them.
    std::filesystem::create_directory(std::filesystem::path(d) / "sub");
    list(d);
    // In byte order, the uppercase "C.lwo" comes before the lowercase names.
    EXPECT_EQ(items(browser), (Items{"C.lwo", "a.t3d", "b.lwo", "sub"}));
    EXPECT_EQ(flags(browser), (Flags{false, false, false, false}));
    EXPECT_TRUE(control(browser).attributes.getIsStateAttr("directory"));
    EXPECT_EQ(attr(browser, "directory"), "\"" + d + "\"");
}

TEST_F(FileBrowser, ADirectoryThatCannotBeOpenedIsShownAsOneLine) {
    const std::string missing = (dirs.path() / "missing").string();
    list(missing);
    EXPECT_EQ(items(browser), (Items{"Could not open directory " + missing}));
    // An empty directory text lists the working directory; the expected rows come from the helper
    // directoryListing(".").
    list("");  // the working directory
    EXPECT_EQ(items(browser), directoryListing("."));
    // The working directory holds the installed UI copy, so this listing is never empty.
    EXPECT_FALSE(items(browser).empty());
}

TEST_F(FileBrowser, AnEmptyDirectoryLeavesNoRows) {
    // The empty directory is listed after a full one, which shows that old rows are cleared rather
    // than just left behind.
    list(directory("full", {"a", "b"}));
    list(directory("empty", {}));
    EXPECT_EQ(items(browser), Items{});
    EXPECT_EQ(flags(browser), Flags{});
    EXPECT_EQ(rectOf(listOf(child(browser, 0))).h, 0);
}

TEST_F(FileBrowser, ListingAgainKeepsTheSelectionOfTheNamesStillListed) {
    list(directory("first", {"a", "b", "c"}));
    setAttr(browser, "multiselect", "true");
    // Only "a" and "c" are flagged, so "c" is the one name whose selection can carry over to the
    // second listing.
    setAttr(browser, "selectableitems", "[|true, false, true|]");
    cells().anchor->set(2);
    setAttr(browser, "keyboardHighlightIndex", "2");
    // In the new listing "c" keeps its flag and "d" starts unflagged. The anchor goes back to -1.
    // The highlight values here and in the next test match a highlight limited to the last row.
    list(directory("second", {"c", "d"}));
    EXPECT_EQ(items(browser), (Items{"c", "d"}));
    EXPECT_EQ(flags(browser), (Flags{true, false}));
    EXPECT_EQ(cells().anchor->get(), -1);
    EXPECT_EQ(attr(browser, "keyboardHighlightIndex"), "1");
}

TEST_F(FileBrowser, AStoredSelectionPicksTheSameNamesWhenTheDirectoryIsListedAtTheStart) {
    // What the UI file restores before the directory is listed again: items
    // and flags of the last run, and the chosen item of single mode.
    setAttr(browser, "strings", R"([|"old", "kept", "gone"|])");
    // Five flags are stored for three strings; the listing below uses only the flags of names it
    // finds.
    setAttr(browser, "selectableitems", "[|false, true, true, true, true|]");
    setAttr(browser, "selectedindex", "1");
    setAttr(browser, "keyboardHighlightIndex", "4");
    // "kept" is again at index 1, so its flag and the single-mode selectedindex 1 both survive.
    list(directory("now", {"a", "kept", "new"}));
    EXPECT_EQ(flags(browser), (Flags{false, true, false}));
    EXPECT_EQ(attr(browser, "selectedindex"), "1");
    EXPECT_EQ(attr(browser, "keyboardHighlightIndex"), "2");
    // "kept" is gone from this listing, so selectedindex takes the text "~1" and the highlight
    // becomes 0.
    list(directory("later", {"x"}));
    EXPECT_EQ(attr(browser, "selectedindex"), "~1");
    EXPECT_EQ(attr(browser, "keyboardHighlightIndex"), "0");
}

TEST_F(FileBrowser, RelistingReadsTheDirectoryAgain) {
    const std::string d = directory("grows", {"a"});
    list(d);
    std::ofstream(std::filesystem::path(d) / "b").put('x');
    // Writing the same directory text again does not list again, so the new file "b" is missed.
    list(d);  // the same text: nothing happens
    EXPECT_EQ(items(browser), Items{"a"});
    // relistDirectory reads the directory again whatever the attribute holds.
    relistDirectory(services, browser);
    EXPECT_EQ(items(browser), (Items{"a", "b"}));
}

}  // namespace
}  // namespace mekalo
