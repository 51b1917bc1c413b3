// "app.config" files written here, read back: which folder each resource key
// gives, and the files that are ignored whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "controls/app_config.h"
#include "errors/exceptions.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

struct PrefixCase {
    const char* label;
    std::optional<std::string> file;  // absent: no "app.config" at all
    std::string key;
    std::string prefix;
};

// Each case goes through readAppConfig and then directoryPrefix. A missing file, a key the file
// lacks, and a file that is rejected whole all give "./". An empty value gives "" instead. Values
// are taken verbatim: no slash is added, a carriage return is kept, and the line splits at its
// first '=' only.
TEST(AppConfig, EachKeyGivesItsFolderOrTheWorkingDirectory) {
    // Two keys, laid out like the installed configuration, shared by the cases that read a
    // well-formed file.
    const std::string shipped = "ui/lf/qor/=lf/qor/\nui/fonts/=fonts/\n";
    const PrefixCase cases[] = {
        {"no file", std::nullopt, "ui/lf/qor/", "./"},
        {"no file, fonts", std::nullopt, "ui/fonts/", "./"},
        {"shipped file, look and feel", shipped, "ui/lf/qor/", "lf/qor/"},
        {"shipped file, fonts", shipped, "ui/fonts/", "fonts/"},
        {"key and value alike", "ui/lf/qor/=ui/lf/qor/\n", "ui/lf/qor/", "ui/lf/qor/"},
        {"value without a final slash", "ui/fonts/=fonts\n", "ui/fonts/", "fonts"},
        {"empty value: the working directory", "ui/fonts/=\n", "ui/fonts/", ""},
        {"key not in the file", "ui/fonts/=fonts/\n", "ui/lf/qor/", "./"},
        {"empty file", "", "ui/fonts/", "./"},
        {"further = belong to the value", "ui/fonts/=a=b/\n", "ui/fonts/", "a=b/"},
        {"last line without a line end", "ui/lf/qor/=x/\nui/fonts/=fonts/", "ui/fonts/", "fonts/"},
        {"a carriage return stays in the value", "ui/fonts/=fonts/\r\n", "ui/fonts/", "fonts/\r"},
        {"a space before = belongs to the key", "ui/fonts/ =fonts/\n", "ui/fonts/", "./"},
        {"the spaced key itself", "ui/fonts/ =fonts/\n", "ui/fonts/ ", "fonts/"},
        {"an empty key is a key", "=x/\n", "", "x/"},
        {"blank line: whole file ignored", "ui/fonts/=fonts/\n\n", "ui/fonts/", "./"},
        {"blank line first", "\nui/fonts/=fonts/\n", "ui/fonts/", "./"},
        {"line without =: whole file ignored", "ui/fonts/=fonts/\nui/lf/qor/\n", "ui/fonts/", "./"},
        {"duplicate key: whole file ignored", "ui/fonts/=a/\nui/lf/qor/=b/\nui/fonts/=a/\n", "ui/lf/qor/", "./"},
    };
    // A fresh TempDir per case keeps one case's "app.config" from leaking into the next. When the
    // case has no file, nothing is written, so readAppConfig sees no file at all.
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        const auto file = dir / "app.config";
        if (c.file) test::writeFileBytes(file, *c.file);
        EXPECT_EQ(directoryPrefix(readAppConfig(file), c.key), c.prefix);
    }
}

// A missing file gives no configuration at all, while an empty file gives a present but empty map.
// An absent result is what makes directoryPrefix fall back to "./".
TEST(AppConfig, AMissingFileGivesNoConfigurationAnEmptyOneAnEmptyMap) {
    test::TempDir dir;
    const auto file = dir / "app.config";
    EXPECT_FALSE(readAppConfig(file).has_value());

    test::writeFileBytes(file, "");
    const auto empty = readAppConfig(file);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->size(), 0u);

    test::writeFileBytes(file, "a=1/\nb=2/\n");
    const auto two = readAppConfig(file);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->size(), 2u);
}

// A directory named "app.config" yields the same empty optional as no file, not a read failure.
TEST(AppConfig, AFolderInPlaceOfTheFileIsIgnoredLikeAMissingFile) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "app.config");
    EXPECT_FALSE(readAppConfig(dir / "app.config").has_value());
}

// insert refuses a second value for a key and keeps the first. This matches a duplicated key
// making the whole file ignored.
TEST(AppConfig, InsertingAKeyTwiceRaisesInsert) {
    AppConfig config;
    config.insert("ui/fonts/", "a/");
    EXPECT_THROW(config.insert("ui/fonts/", "b/"), Insert);
    ASSERT_NE(config.find("ui/fonts/"), nullptr);
    EXPECT_EQ(*config.find("ui/fonts/"), "a/");
}

}  // namespace
}  // namespace mekalo
