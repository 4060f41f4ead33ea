#pragma once
// A settings file of the profile kind: "[Section]" lines open sections, "Key=Value" lines give
// values. Names match without regard to case. Writing edits the text in place, as the system's
// profile functions did: every other line, comment and unknown key stays where it was.
//
// The file is indexed once when it is read (sections and the first line of each key), so
// reading, writing and giving the text back all take time in proportion to the file's size,
// however many blank lines or unknown keys it holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Reads a number as the settings file holds it: decimal, or hexadecimal after "0x" or "$".
// Anything else, or nothing, gives `fallback`.
int32_t parseSettingNumber(std::string_view text, int32_t fallback);
// The same, with nothing for what is not such a number.
std::optional<int32_t> readSettingNumber(std::string_view text);

class IniFile {
public:
    IniFile() : IniFile(std::string()) {}
    // Any bytes make a file: lines end with CR LF or LF; nothing is converted.
    explicit IniFile(std::string text);

    // The value of the first `key` in the first `section`, spaces around it removed and one pair
    // of surrounding quotes taken off; nothing when the section or key is missing.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    // Replaces the key's line, or adds the key after the last line of its section that is not
    // blank, or adds the section at the end of the file.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // The whole file, every line ended by CR LF.
    std::string text() const;

private:
    // The first line of a key in a section: where it stands in the file (npos for a key added by
    // a write) and, once written, its new text.
    struct KeyLine {
        size_t begin = std::string::npos, end = std::string::npos;
        std::optional<std::string> written;
    };
    struct Section {
        std::optional<std::string> newHeader; // the "[Name]" line of a section added by a write
        size_t headerBegin = 0, headerEnd = 0;  // the header line in the file, unless added
        size_t bodyBegin = 0, bodyEnd = 0;      // the lines after the header, up to the next section
        size_t addAt = 0;                       // where added keys go: after the last line not blank
        std::unordered_map<std::string, KeyLine> keys; // by lower-case name
        std::vector<std::string> added;                // lower-case names of added keys, in order
    };

    void indexLines();
    std::string_view lineText(const KeyLine& line) const;
    void appendBody(std::string& out, const Section& section) const;

    std::string text_;
    std::vector<Section> sections_; // the lines before the first section are section 0, with no header
    std::unordered_map<std::string, size_t> sectionIndex_; // lower-case name → its first section
};
