/*
 * Parses a profile-style text once into sections and the first line of each key, then serves reads
 * and writes from that index without scanning again. Writes never touch text_. They store the new
 * line in the key's KeyLine or queue the key in the section's added list. text() rebuilds the file
 * by walking the original lines, swapping in written lines and inserting added keys at each
 * section's addAt. readSettingNumber and parseSettingNumber are separate parsers for setting
 * values.
 */
#include "IniFile.h"

#include <charconv>

namespace {
std::string_view trim(std::string_view text)
{
    // A CR counts as space, so a stray CR anywhere at the ends is trimmed; LF is not, since lines
    // are already split on it.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names compare ignoring the case of ASCII letters, as the profile functions did.
std::string lowerCase(std::string_view name)
{
    // Only A-Z change; other bytes, non-ASCII letters included, compare as they are.
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The name of a "[Section]" line, or nothing for another line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the first ']' is ignored, so "[Main] ; note" names Main.
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Spaces inside the brackets are dropped: "[ Main ]" gives Main.
    return trim(line.substr(1, close - 1));
}

// The lower-case key of a "Key=Value" line, or nothing for another line.
std::optional<std::string> keyName(std::string_view line)
{
    // The line splits at the first '=', so "a=b=c" has key a, and "=x" gives an empty key.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return lowerCase(trim(line.substr(0, equals)));
}

// One line of a text: [begin, end) without its line end, and where the next line begins.
struct Line {
    size_t begin, end, next;
};

Line lineAt(const std::string& text, size_t begin)
{
    const size_t newline = text.find('\n', begin);
    const size_t next = newline == std::string::npos ? text.size() : newline + 1;
    size_t end = newline == std::string::npos ? text.size() : newline;
    // Only a CR directly before the LF or the end is dropped, so CR LF and LF files give the same
    // line content.
    if (end > begin && text[end - 1] == '\r')
        --end;
    return {begin, end, next};
}
} // namespace

IniFile::IniFile(std::string text) : text_(std::move(text)) { indexLines(); }

void IniFile::indexLines()
{
    // Section 0 holds the lines before the first header and is never in sectionIndex_, so no name
    // reaches it.
    sections_.emplace_back(); // the lines before the first section
    for (size_t at = 0; at < text_.size();) {
        const Line line = lineAt(text_, at);
        const std::string_view content(text_.data() + line.begin, line.end - line.begin);
        if (const auto name = sectionName(content)) {
            // The previous section's body ends where this header begins.
            sections_.back().bodyEnd = line.begin;
            Section& section = sections_.emplace_back();
            section.headerBegin = line.begin;
            section.headerEnd = line.end;
            section.bodyBegin = section.addAt = line.next;
            // try_emplace keeps the first of duplicate section names; later ones are still indexed
            // and written back, but read and write never reach them.
            sectionIndex_.try_emplace(lowerCase(*name), sections_.size() - 1);
        } else {
            Section& section = sections_.back();
            // addAt moves past every non-blank line, so keys added later land before any blank
            // lines that end the section.
            if (!trim(content).empty())
                section.addAt = line.next;
            if (auto key = keyName(content))
                section.keys.try_emplace(std::move(*key), KeyLine{line.begin, line.end, std::nullopt});
        }
        at = line.next;
    }
    sections_.back().bodyEnd = text_.size();
}

std::string_view IniFile::lineText(const KeyLine& line) const
{
    if (line.written)
        return *line.written;
    return std::string_view(text_).substr(line.begin, line.end - line.begin);
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const
{
    const auto found = sectionIndex_.find(lowerCase(section));
    if (found == sectionIndex_.end())
        return std::nullopt;
    const auto& keys = sections_[found->second].keys;
    const auto line = keys.find(lowerCase(key));
    if (line == keys.end())
        return std::nullopt;
    const std::string_view text = lineText(line->second);
    // The value is everything after the first '=': "k = 'a b' " gives a b.
    std::string_view value = trim(text.substr(text.find('=') + 1));
    // Quotes come off only when both ends carry the same mark, so 'x" keeps both.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + std::string(value);
    // A new section gets the next index before it is pushed, which keeps sectionIndex_ and
    // sections_ in step.
    auto [found, isNew] = sectionIndex_.try_emplace(lowerCase(section), sections_.size());
    if (isNew) {
        Section& added = sections_.emplace_back();
        added.newHeader = "[" + std::string(section) + "]";
        // An added section has an empty body at the end of the text, so appendBody writes only its
        // added keys after the new header.
        added.bodyBegin = added.bodyEnd = added.addAt = text_.size();
    }
    Section& target = sections_[found->second];
    std::string name = lowerCase(key);
    // An existing key keeps its place in the file. Only a key new to the section goes into added,
    // and only once, however often it is written.
    auto [existing, isNewKey] = target.keys.try_emplace(name);
    if (isNewKey)
        target.added.push_back(std::move(name));
    existing->second.written = std::move(line);
}

void IniFile::appendBody(std::string& out, const Section& section) const
{
    const auto appendAdded = [&] {
        for (const std::string& name : section.added) {
            out += *section.keys.at(name).written;
            out += "\r\n";
        }
    };
    bool addedWritten = false;
    // Added keys go just before the line at addAt; when addAt is bodyEnd no line matches, and they
    // follow after the loop.
    for (size_t at = section.bodyBegin; at < section.bodyEnd;) {
        const Line line = lineAt(text_, at);
        if (line.begin == section.addAt && !addedWritten) {
            appendAdded();
            addedWritten = true;
        }
        std::string_view content(text_.data() + line.begin, line.end - line.begin);
        if (const auto name = keyName(content)) {
            const KeyLine& key = section.keys.at(*name);
            // Only the first line of a key is replaced; later duplicates are copied unchanged.
            if (key.begin == line.begin)
                content = lineText(key);
        }
        out += content;
        out += "\r\n";
        at = line.next;
    }
    if (!addedWritten)
        appendAdded();
}

std::string IniFile::text() const
{
    std::string out;
    out.reserve(text_.size() + 4096);
    // Sections come out in file order, the headerless section 0 first, then those added by write
    // in the order they were created.
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        if (section.newHeader)
            out += *section.newHeader + "\r\n";
        else if (i > 0)
            out.append(text_, section.headerBegin, section.headerEnd - section.headerBegin).append("\r\n");
        appendBody(out, section);
    }
    return out;
}

int32_t parseSettingNumber(std::string_view text, int32_t fallback) { return readSettingNumber(text).value_or(fallback); }

std::optional<int32_t> readSettingNumber(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.starts_with("$")) {
        base = 16;
        digits.remove_prefix(1);
    }
    // A second sign, as in "--5" or "0x-5", is refused here.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Trailing characters, as in "12ab" in decimal or "10 ", make the whole text invalid.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Hexadecimal may spell all 32 bits (0xFFFFFFFF is -1); decimal must fit.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (value > limit)
        return std::nullopt;
    const auto bits = static_cast<uint32_t>(value);
    // Negation works on unsigned bits: "-2147483648" gives 0x80000000, the lowest int32_t, and
    // "-0x1" gives -1.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}
