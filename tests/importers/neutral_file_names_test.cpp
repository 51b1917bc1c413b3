/*
 * Converts file names between platform spellings and a neutral record of an "absolute" flag, a
 * "/"-separated "path" and an optional "volume", then renders them back for "Windows" and "Unix".
 * Each table-driven test builds a fresh Sinks, so the text written through its TargetCells can be
 * compared case by case. anyFileNameToMeklNeutral accepts names of either platform and can write a
 * refusal and a fixed notice. lightWaveFileNameToMeklNeutral makes records with no volume field.
 * neutralToPlatform renders a record, or writes its message and then raises. The extension, split
 * and separator helpers are checked on their edge cases.
 */
#include "importers/neutral_file_names.h"

#include <gtest/gtest.h>

#include <optional>

#include "errors/report.h"

using namespace mekalo;

namespace {

// Expected word for word in the notice sink each time a name is refused; the refusal line itself
// goes to the other sink.
const std::string kNotice =
    "The program have the following limitations on filenames:\n"
    "1) Filenames may not contain '/', '\\' or ':'.\n"
    "2) DOS filenames may not refer to the empty volume (i.e. '').\n"
    "3) DOS filenames may not contain relative paths including a volume name.\n"
    "Please write to support@mekalo.example if this gives you any problems.\n"
    "The program will continue to run, but it may cause problems.\n";

// Report cells over two sinks, so a test sees the refusal and the notice apart.
struct Sinks {
    // Nothing here reads errors back; it only has to outlive the ReportCells that write to it.
    StringOutput refusals, notices, errors;
    TargetCell refusalTarget{target::ToStream{&refusals}};
    TargetCell noticeTarget{target::ToStream{&notices}};
    // Members are built in declaration order: cells needs errors and access needs cells, so these
    // two must stay below what they refer to.
    ReportCells cells{errors};
    FieldAccess access{cells};
};

// An empty volume means the record must hold exactly two fields, absolute and path.
struct Expected {
    bool absolute;
    std::string path;
    std::optional<std::string> volume;
};

// The size is asserted first so that f[2] is never read from a two-field record. Fields are
// compared by position, so the order absolute, path, volume is part of what is checked.
void expectFields(const MeklValue& record, const Expected& e) {
    MeklFields f = record.asRecord();
    ASSERT_EQ(f.size(), e.volume ? 3u : 2u);
    EXPECT_EQ(f[0].name().view(), "absolute");
    EXPECT_EQ(f[0].value().asBool(), e.absolute);
    EXPECT_EQ(f[1].name().view(), "path");
    EXPECT_EQ(f[1].value().asString().view(), e.path);
    if (e.volume) {
        EXPECT_EQ(f[2].name().view(), "volume");
        EXPECT_EQ(f[2].value().asString().view(), *e.volume);
    }
}

}  // namespace

// A refused name is still converted: "C:wood.iff" gives volume "C" and path "wood.iff", and it
// also writes the refusal and the notice.
TEST(NeutralFileNames, PlatformNamesBothWays) {
    struct Case {
        std::string name;
        Expected fields;
        bool refused;
        std::string windows;
        std::string unix;
    };
    // Trace of the last row: the first ':' splits "a\\b" off as the volume, mapped to "a/b"; the
    // leading separator of "\\c\\d" is dropped, giving path "c/d"; Unix joins them as "/a/b/c/d".
    // An empty volume on an absolute name renders on Windows with drive "C:".
    const Case cases[] = {
        {"C:\\Images\\wood.iff", {true, "Images/wood.iff", "C"}, false, "C:\\Images\\wood.iff", "/C/Images/wood.iff"},
        {"/home/u/wood.bmp", {true, "home/u/wood.bmp", ""}, false, "C:\\home\\u\\wood.bmp", "/home/u/wood.bmp"},
        {"textures\\wood.tga", {false, "textures/wood.tga", ""}, false, "textures\\wood.tga", "textures/wood.tga"},
        {"wood.iff", {false, "wood.iff", ""}, false, "wood.iff", "wood.iff"},
        {"\\Images\\wood.iff", {true, "Images/wood.iff", ""}, true, "C:\\Images\\wood.iff", "/Images/wood.iff"},
        {"C:wood.iff", {true, "wood.iff", "C"}, true, "C:\\wood.iff", "/C/wood.iff"},
        {"D:\\\\x\\y", {true, "x/y", "D"}, false, "D:\\x\\y", "/D/x/y"},  // every leading separator dropped
        {"/a:b", {true, "a:b", ""}, false, "C:\\a:b", "/a:b"},            // "/" decides before ":"
        {"//x", {true, "/x", ""}, false, "C:\\\\x", "//x"},               // only one character dropped
        {"", {false, "", ""}, false, "", ""},
        {"E:", {true, "", "E"}, true, "E:\\", "/E/"},
        {"a\\b:\\c\\d", {true, "c/d", "a/b"}, false, "a/b:\\c\\d", "/a/b/c/d"},
    };
    // A fresh Sinks per case keeps one case's refusal or notice from showing up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sinks s;
        MeklValue record = neutralFileNameRecord(anyFileNameToMeklNeutral(s.noticeTarget, s.refusalTarget, c.name));
        expectFields(record, c.fields);
        if (c.refused) {
            EXPECT_EQ(s.refusals.text(), "The filename " + c.name + " is not supported!\n");
            EXPECT_EQ(s.notices.text(), kNotice);
        } else {
            EXPECT_EQ(s.refusals.text(), "");
            EXPECT_EQ(s.notices.text(), "");
        }
        // Rendering starts from the record's fields, not from the original name, so both
        // directions are checked in the same case.
        MeklFields f = record.asRecord();
        EXPECT_EQ(neutralToPlatform(s.access, f, "Windows", s.refusalTarget), c.windows);
        EXPECT_EQ(neutralToPlatform(s.access, f, "Unix", s.refusalTarget), c.unix);
    }
}

// The text before ':' becomes the first path component, with no volume field. Windows gives it
// back its ':' ("Images:\\wood.iff"), while Unix makes it a root directory. Backslashes are not
// mapped, so the last name passes through both renderings unchanged.
TEST(NeutralFileNames, LightWaveNames) {
    struct Case {
        std::string name;
        Expected fields;
        std::string windows;
        std::string unix;
    };
    const Case cases[] = {
        {"Images:wood.iff", {true, "Images/wood.iff", std::nullopt}, "Images:\\wood.iff", "/Images/wood.iff"},
        {"Images:tex/wood.iff",
         {true, "Images/tex/wood.iff", std::nullopt},
         "Images:\\tex\\wood.iff",
         "/Images/tex/wood.iff"},
        {"images/sign/BG.jpg",
         {false, "images/sign/BG.jpg", std::nullopt},
         "images\\sign\\BG.jpg",
         "images/sign/BG.jpg"},
        {"C:Users/x.png", {true, "C/Users/x.png", std::nullopt}, "C:\\Users\\x.png", "/C/Users/x.png"},
        {"X:", {true, "X/", std::nullopt}, "X:\\", "/X/"},
        {"..\\..\\3DS\\m_rifl.bmp",
         {false, "..\\..\\3DS\\m_rifl.bmp", std::nullopt},
         "..\\..\\3DS\\m_rifl.bmp",
         "..\\..\\3DS\\m_rifl.bmp"},  // no separator translation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sinks s;
        MeklValue record = neutralFileNameRecord(lightWaveFileNameToMeklNeutral(c.name));
        expectFields(record, c.fields);
        EXPECT_EQ(neutralToPlatform(s.access, record.asRecord(), "Windows", s.refusalTarget), c.windows);
        EXPECT_EQ(neutralToPlatform(s.access, record.asRecord(), "Unix", s.refusalTarget), c.unix);
    }
}

// Absolute records with only absolute and path; an empty path renders as "C:\\" on Windows and "/"
// on Unix.
TEST(NeutralFileNames, AbsoluteNamesWithoutAVolumeField) {
    // Records made by hand, as LightWave names are: no "volume".
    struct Case {
        std::string path;
        std::string windows;
        std::string unix;
    };
    const Case cases[] = {
        {"X", "X:\\", "/X"},
        {"wood.iff", "C:\\wood.iff", "/wood.iff"},
        {"", "C:\\", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Sinks s;
        MeklFields f({MeklField("absolute", MeklValue::BOOL(true)), MeklField("path", MeklValue::STRING(c.path))});
        EXPECT_EQ(neutralToPlatform(s.access, f, "Windows", s.refusalTarget), c.windows);
        EXPECT_EQ(neutralToPlatform(s.access, f, "Unix", s.refusalTarget), c.unix);
    }
    // An explicit empty volume renders the same as a missing one.
    Sinks s;
    MeklFields emptyVolume({MeklField("absolute", MeklValue::BOOL(true)), MeklField("path", MeklValue::STRING("")),
                            MeklField("volume", MeklValue::STRING(""))});
    EXPECT_EQ(neutralToPlatform(s.access, emptyVolume, "Unix", s.refusalTarget), "/");
    EXPECT_EQ(neutralToPlatform(s.access, emptyVolume, "Windows", s.refusalTarget), "C:\\");
}

// Each failure both writes its message to the refusal sink and raises an Error of severity 1.0.
// Platform names are matched case-sensitively, so "windows" is unknown. Only the platform messages
// end in a newline.
TEST(NeutralFileNames, RenderingFailures) {
    struct Case {
        const char* what;
        MeklFields fields;
        const char* platform;
        std::string message;
    };
    MeklFields good({MeklField("absolute", MeklValue::BOOL(false)), MeklField("path", MeklValue::STRING("a"))});
    const Case cases[] = {
        {"lower-case platform", good, "windows", "Unknown platform windows in neutralToPlatform\n"},
        {"empty platform", good, "", "Unknown platform  in neutralToPlatform\n"},
        {"no absolute", MeklFields({MeklField("path", MeklValue::STRING("a"))}), "Unix",
         "Field absolute not found in getFileNameAbsolute"},
        {"no path", MeklFields({MeklField("absolute", MeklValue::BOOL(true))}), "Unix",
         "Field path not found in getFileNamePath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sinks s;
        try {
            neutralToPlatform(s.access, c.fields, c.platform, s.refusalTarget);
            // Reached only if the call returned, which counts as a failure here.
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.severity, 1.0);
        }
        EXPECT_EQ(s.refusals.text(), c.message);  // reported, then raised
    }
}

// The extension is the text after the last "." of the last component, with both "/" and "\\"
// ending a component. "tex.d/wood" and "tex.d\\wood" therefore gain ".tga" rather than lose
// "d/wood". A leading "." as in ".profile" is kept, and an empty extension leaves the name as it
// was.
TEST(NeutralFileNames, ReplaceFileExtension) {
    struct Case {
        const char* extension;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"tga", "tex/wood.iff", "tex/wood.tga"},
        {"tga", ".profile", ".profile.tga"},
        {"tga", "wood.", "wood..tga"},
        {"tga", "tex.d/wood", "tex.d/wood.tga"},
        {"tga", "wood", "wood.tga"},
        {"tga", "a.b.c", "a.b.tga"},
        {"tga", "a.b.", "a.b.tga"},  // a "." inside, then the text after the last one
        {"tga", "", ".tga"},
        {"", "tex/wood.iff", "tex/wood.iff"},
        // Backslashes separate components too.
        {"tga", "tex.d\\wood", "tex.d\\wood.tga"},
        {"tga", "C:\\tex.d\\wood.bmp", "C:\\tex.d\\wood.tga"},
        {"tga", "a.b/c\\d", "a.b/c\\d.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceFileExtension(c.extension, c.name), c.expected);
    }
    EXPECT_EQ(removeFileExtension("tex/wood.iff"), "tex/wood");
}

// splitAtFirst splits at the first occurrence only, and gives an empty second part when the
// character is absent. In mapPathSeparators the first flag maps both separators to "/", the second
// maps both to "\\", and with neither set the text is unchanged.
TEST(NeutralFileNames, SplitAndMap) {
    EXPECT_EQ(splitAtFirst(':', "a:b:c"), std::make_pair(std::string("a"), std::string("b:c")));
    EXPECT_EQ(splitAtFirst(':', "abc"), std::make_pair(std::string("abc"), std::string()));
    EXPECT_EQ(splitAtFirst(':', ":"), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(mapPathSeparators(true, false, "a\\b/c"), "a/b/c");
    EXPECT_EQ(mapPathSeparators(false, true, "a\\b/c"), "a\\b\\c");
    EXPECT_EQ(mapPathSeparators(false, false, "a\\b/c"), "a\\b/c");
}
