/*
 * Parses key=value lines into a map and fails the whole text on any line without "=" or any
 * repeated key. It also resolves resource folder prefixes, falling back to "./".
 */
#include "controls/app_config.h"

#include <exception>
#include <utility>

#include "errors/exceptions.h"
#include "importers/binary_input.h"

namespace mekalo {

void AppConfig::insert(std::string key, std::string value) {
    // On a duplicate key try_emplace leaves the map unchanged, and Insert is raised for it.
    if (!entries_.try_emplace(std::move(key), std::move(value)).second) throw Insert();
}

const std::string* AppConfig::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<AppConfig> parseAppConfig(std::string_view text) {
    AppConfig config;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without "\n" is still read. A trailing "\n" ends the loop, so "a=b\n" gives
        // one entry, while "a=b\n\n" fails on the empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        try {
            config.insert(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        } catch (const Insert&) {
            return std::nullopt;
        }
    }
    return config;
}

std::optional<AppConfig> readAppConfig(const std::filesystem::path& file) {
    try {
        return parseAppConfig(readWholeFile(file.string()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string directoryPrefix(const std::optional<AppConfig>& config, std::string_view key) {
    if (config) {
        if (const std::string* value = config->find(key)) return *value;
    }
    return "./";
}

}  // namespace mekalo
