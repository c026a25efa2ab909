#include "script/executor/variable_store.h"

#include "platform/ascii_text.h"
#include "platform/quoted_text.h"

// Text conventions of the script language: references, booleans, line breaks, case-insensitive
// replacement and the comma-list text form.
namespace script {
namespace {

constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view lineBreakName = "$NEWLINE$";

bool isLetter(char c) {
    const char upper = platform::asciiUpper(c);
    return upper >= 'A' && upper <= 'Z';
}

// The next occurrence of pattern at or after pos, letter case ignored; npos when there is none or
// the pattern is empty.
std::size_t findIgnoringCase(std::string_view text, std::string_view pattern, std::size_t pos) {
    if (pattern.empty() || pattern.size() > text.size()) return std::string_view::npos;
    const char first = pattern.front();
    const bool firstIsLetter = isLetter(first);
    const std::size_t last = text.size() - pattern.size();
    for (; pos <= last; ++pos) {
        if (!firstIsLetter) {
            // Jump straight to the next byte that can start a match.
            pos = text.find(first, pos);
            if (pos == std::string_view::npos || pos > last) break;
        }
        if (platform::equalsIgnoringCase(text.substr(pos, pattern.size()), pattern)) return pos;
    }
    return std::string_view::npos;
}

// Code 32 or below (blank, control character, NUL): separates unquoted entries of a comma list.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool needsQuotes(std::string_view entry) {
    for (char c : entry)
        if (isBlank(c) || c == '"' || c == ',') return true;
    return false;
}

void appendQuoted(std::string& out, std::string_view entry) {
    out += '"';
    for (char c : entry) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A quoted entry starting at text[pos] == '"'; doubled quotes stand for one. Without a closing
// quote the entry runs to the end of the text. pos ends after the closing quote.
std::string readQuoted(std::string_view text, std::size_t& pos) {
    std::string entry;
    platform::readQuotedText(text, pos, entry);
    return entry;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
}

}  // namespace

std::string stripReference(std::string_view text) {
    if (text.size() < 2 || text.front() != '$') return {};
    if (text.find('$', 1) != text.size() - 1) return {};
    return std::string(text.substr(1, text.size() - 2));
}

bool textToBoolean(std::string_view text) { return platform::equalsIgnoringCase(text, "TRUE") || text == "-1"; }

std::string booleanToText(bool flag) { return flag ? "TRUE" : "FALSE"; }

// A lone CR or LF counts as a line break too, so that the encoded text is always one line of the
// line-based files that store values.
std::string encodeLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found; (found = text.find_first_of("\r\n", start)) != std::string_view::npos;) {
        result.append(text.substr(start, found - start));
        result.append(lineBreakName);
        start = found + (text.substr(found, lineBreak.size()) == lineBreak ? lineBreak.size() : 1);
    }
    result.append(text.substr(start));
    return result;
}

std::string decodeLineBreaks(std::string_view text) {
    return replaceAllIgnoringCase(text, lineBreakName, lineBreak);
}

std::size_t countIgnoringCase(std::string_view text, std::string_view pattern) {
    std::size_t count = 0;
    for (std::size_t pos = findIgnoringCase(text, pattern, 0); pos != std::string_view::npos;
         pos = findIgnoringCase(text, pattern, pos + pattern.size()))
        ++count;
    return count;
}

std::string replaceAllIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t pos = findIgnoringCase(text, pattern, 0); pos != std::string_view::npos;
         pos = findIgnoringCase(text, pattern, start)) {
        result.append(text.substr(start, pos - start));
        result.append(replacement);
        start = pos + pattern.size();
    }
    if (start == 0) return std::string(text);
    result.append(text.substr(start));
    return result;
}

std::string listToCommaText(const std::vector<std::string>& entries) {
    if (entries.size() == 1 && entries.front().empty()) return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ',';
        if (needsQuotes(entries[i])) appendQuoted(text, entries[i]);
        else text += entries[i];
    }
    return text;
}

std::vector<std::string> commaTextToList(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        if (text[pos] == '"') {
            entries.push_back(readQuoted(text, pos));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != ',') ++pos;
            entries.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ',') {
            if (pos + 1 == text.size()) entries.emplace_back();
            ++pos;
            skipBlanks(text, pos);
        }
    }
    return entries;
}

}  // namespace script
