#pragma once
// A settings file of the profile kind: "[Section]" lines open sections, "Key=Value" lines give
// values. Names match without regard to case. Writing edits the text in place, as the system's
// profile functions did: every other line, comment and unknown key stays where it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a number as the settings file holds it: decimal, or hexadecimal after "0x" or "$".
// Anything else, or nothing, gives `fallback`.
int32_t parseSettingNumber(std::string_view text, int32_t fallback);

class IniFile {
public:
    IniFile() = default;
    // Any bytes make a file: lines end with CR LF or LF; nothing is converted.
    explicit IniFile(std::string_view text);

    // The value of the first `key` in the first `section`, spaces around it removed and one pair
    // of surrounding quotes taken off; nothing when the section or key is missing.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    // Replaces the key's line, or adds the key at the end of its section, or adds the section at
    // the end of the file.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // The whole file, every line ended by CR LF.
    std::string text() const;

private:
    struct Span {
        size_t begin, end; // the section's lines after its header: [begin, end)
    };
    std::optional<Span> findSection(std::string_view section) const;
    std::optional<size_t> findKey(const Span& span, std::string_view key) const;

    std::vector<std::string> lines_;
};
