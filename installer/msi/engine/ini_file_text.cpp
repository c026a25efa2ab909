/*
 * Edits INI text as a list of lines. splitLines keeps the file's line-break style and whether the
 * text ends in a break, the edit works on the line vector, and joinLines rebuilds the text.
 * Sections and keys are found by their first match, compared without case. Tag lists are comma
 * lists that are trimmed and rejoined without spaces.
 */
#include "installer/msi/engine/ini_file_text.h"

#include <vector>

#include "platform/ascii_text.h"

namespace installer::msi {
namespace {

struct Lines {
    std::vector<std::string> lines;
    // CRLF is the default, so new files and text with CRLF breaks use it.
    std::string lineBreak = "\r\n";
    bool finalBreak = true;
};

Lines splitLines(std::string_view text) {
    Lines result;
    // "\n" is kept only when the text has a line feed and no CRLF at all; mixed text is written
    // back entirely with CRLF.
    if (text.find('\n') != std::string_view::npos && text.find("\r\n") == std::string_view::npos)
        result.lineBreak = "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.lines.push_back(std::move(line));
        start = end + 1;
        // "a\nb" gives two lines with no final break; "a\n" gives one line with a final break;
        // empty text gives no lines.
        if (last) result.finalBreak = false;
    }
    return result;
}

std::string joinLines(const Lines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        text += lines.lines[i];
        // Each line gets a break except the last, which gets one only when the text ended with
        // one.
        if (i + 1 < lines.lines.size() || lines.finalBreak) text += lines.lineBreak;
    }
    return text;
}

std::string_view trim(std::string_view text) {
    // Only spaces and tabs are trimmed.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::string> sectionName(std::string_view line) {
    const std::string_view trimmed = trim(line);
    // "  [ Main ] x" names the section "Main"; a line with no "]" is not a header.
    if (trimmed.size() < 2 || trimmed.front() != '[') return std::nullopt;
    const auto close = trimmed.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(trim(trimmed.substr(1, close - 1)));
}

std::optional<std::string> entryKey(std::string_view line) {
    const std::string_view trimmed = trim(line);
    // Lines starting with ";" are comments, and lines without "=" are not entries.
    if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::string(trim(trimmed.substr(0, equals)));
}

// The line range [begin, end) of a section's body, or nothing when the section is missing.
std::optional<std::pair<std::size_t, std::size_t>> sectionBody(const Lines& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const auto name = sectionName(lines.lines[i]);
        if (!name || !platform::equalsIgnoringCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.lines.size() && !sectionName(lines.lines[end])) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<std::size_t> entryLine(const Lines& lines, std::pair<std::size_t, std::size_t> body,
                                     std::string_view key) {
    for (std::size_t i = body.first; i < body.second; ++i) {
        const auto name = entryKey(lines.lines[i]);
        if (name && platform::equalsIgnoringCase(*name, key)) return i;
    }
    return std::nullopt;
}

std::vector<std::string> splitTags(std::string_view list) {
    std::vector<std::string> tags;
    std::size_t start = 0;
    // Empty text gives no tags, and empty pieces are dropped: "a,,b" gives a and b.
    while (start <= list.size() && !list.empty()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view tag = trim(list.substr(start, end - start));
        if (!tag.empty()) tags.emplace_back(tag);
        start = end + 1;
    }
    return tags;
}

std::string joinTags(const std::vector<std::string>& tags) {
    std::string list;
    // The tags are joined without spaces, so "a, b" is rewritten as "a,b".
    for (const std::string& tag : tags) list += (list.empty() ? "" : ",") + tag;
    return list;
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
    const Lines lines = splitLines(text);
    const auto body = sectionBody(lines, section);
    if (!body) return std::nullopt;
    const auto line = entryLine(lines, *body, key);
    if (!line) return std::nullopt;
    const std::string& entry = lines.lines[*line];
    // The value is everything after the first "=", trimmed: "Key = a=b" gives "a=b".
    return std::string(trim(std::string_view(entry).substr(entry.find('=') + 1)));
}

std::string setIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    Lines lines = splitLines(text);
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto body = sectionBody(lines, section);
    // A missing section is appended at the end of the text with its entry, and the text then ends
    // in a break.
    if (!body) {
        if (!lines.lines.empty() && !lines.finalBreak) lines.finalBreak = true;
        lines.lines.push_back("[" + std::string(section) + "]");
        lines.lines.push_back(entry);
        lines.finalBreak = true;
        return joinLines(lines);
    }
    if (const auto line = entryLine(lines, *body, key)) {
        // The replaced line loses its old spacing and key case and becomes key=value.
        lines.lines[*line] = entry;
    } else {
        // After the section's last entry, before the blank lines that end it.
        std::size_t at = body->second;
        while (at > body->first && trim(lines.lines[at - 1]).empty()) --at;
        lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
    return joinLines(lines);
}

std::string removeIniValue(std::string_view text, std::string_view section, std::string_view key) {
    Lines lines = splitLines(text);
    const auto body = sectionBody(lines, section);
    // Text without the section or key comes back unchanged, so editIni does no write.
    if (!body) return std::string(text);
    const auto line = entryLine(lines, *body, key);
    if (!line) return std::string(text);
    lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(*line));
    // After the erase, the body ends one line earlier.
    const std::size_t end = body->second - 1;
    bool empty = true;
    for (std::size_t i = body->first; i < end && empty; ++i) empty = trim(lines.lines[i]).empty();
    // When the body holds only blank lines, the header goes with it: "[S]\nk=v\n" minus k becomes
    // "". A comment line keeps the section.
    if (empty)
        lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(body->first - 1),
                          lines.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return joinLines(lines);
}

bool iniHasNoEntries(std::string_view text) {
    const Lines lines = splitLines(text);
    for (const std::string& line : lines.lines)
        if (entryKey(line)) return false;
    return true;
}

std::string addTag(std::string_view list, std::string_view tag) {
    std::vector<std::string> tags = splitTags(list);
    for (const std::string& existing : tags)
        if (platform::equalsIgnoringCase(existing, tag)) return joinTags(tags);
    tags.emplace_back(tag);
    return joinTags(tags);
}

std::string removeTag(std::string_view list, std::string_view tag) {
    std::vector<std::string> tags = splitTags(list);
    std::vector<std::string> kept;
    for (const std::string& existing : tags)
        if (!platform::equalsIgnoringCase(existing, tag)) kept.push_back(existing);
    return joinTags(kept);
}

}  // namespace installer::msi
