#pragma once
// "app.config": the optional file in the working directory that tells the
// program where its resource folders are, one key=value entry per line.
// It is read once at the start of the GUI and never written. The key of a
// line is everything before its first "=", the value everything after it
// without the line's final "\n"; nothing is trimmed, so a "\r" or a space
// stays where it stands.
//
// The look-and-feel bitmaps and the font sheets are looked up as
// directoryPrefix(config, key) followed directly by the bare file name.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mekalo {

inline constexpr std::string_view kAppConfigFile = "app.config";
inline constexpr std::string_view kLookAndFeelKey = "ui/lf/qor/";
inline constexpr std::string_view kFontsKey = "ui/fonts/";

class AppConfig {
public:
    // Raises Insert when the key is already there.
    void insert(std::string key, std::string value);
    // The value stored under the key, or null.
    const std::string* find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

// The map the text of a file describes. Absent when any line has no "="
// (an empty line included) or a key occurs twice: a bad line spoils the
// whole file, not only itself. An empty text gives an empty map.
std::optional<AppConfig> parseAppConfig(std::string_view text);

// The file's map; absent when the file cannot be opened or read or its text
// is malformed. Never raises and never reports: a missing or bad file only
// means every resource is looked for in the working directory.
std::optional<AppConfig> readAppConfig(const std::filesystem::path& file = kAppConfigFile);

// The value stored under the key, exactly as written, or "./" when there is
// no configuration or no such key. The caller appends the file name with no
// separator, so a configured folder must end with "/" (or be empty).
std::string directoryPrefix(const std::optional<AppConfig>& config, std::string_view key);

}  // namespace mekalo
