/*
 * Reads and writes the comma-list form of the variable store. readEntries splits the text into raw
 * entries, passing quoted ones to platform::readQuotedText, and readVariables pairs them into
 * names and values. writeVariables goes the other way: appendEntry quotes an entry whenever
 * needsQuotes finds a byte at which the reader would stop.
 */
#include "plugins/common/list_text.h"

#include <utility>

#include "platform/quoted_text.h"

namespace plugins {
namespace {

// Codes 1 to 32 are spaces, tabs, line breaks and other control bytes, skipped before an entry and
// around its comma.
bool isBlankOrControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Any byte at which an unquoted entry would end on reading forces quotes; for example, a b is
// written as "a b".
bool needsQuotes(std::string_view entry) {
    for (const char c : entry)
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') return true;
    return false;
}

void appendEntry(std::string& text, std::string_view entry) {
    if (!needsQuotes(entry)) {
        text += entry;
        return;
    }
    text += '"';
    for (const char c : entry) {
        // An inner quote is written twice, so a"b becomes "a""b" and reads back as a"b.
        if (c == '"') text += '"';
        text += c;
    }
    text += '"';
}

std::vector<std::string> readEntries(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t position = 0;
    while (true) {
        while (position < text.size() && isBlankOrControl(text[position])) ++position;
        if (position >= text.size()) break;
        // A quoted entry may hold commas and blanks; the reader leaves position just past the
        // closing quote, or at the end when there is none.
        if (text[position] == '"') {
            std::string entry;
            platform::readQuotedText(text, position, entry);
            entries.push_back(std::move(entry));
        } else {
            const std::size_t start = position;
            while (position < text.size() && static_cast<unsigned char>(text[position]) > 32 && text[position] != ',')
                ++position;
            entries.emplace_back(text.substr(start, position - start));
        }
        while (position < text.size() && isBlankOrControl(text[position])) ++position;
        if (position < text.size() && text[position] == ',') {
            ++position;
            // Only a comma that is the very last byte adds an empty entry: "a,b," gives a, b and
            // an empty third. "a, " gives just a, because the loop then breaks at the end.
            if (position == text.size()) entries.emplace_back();
        }
    }
    return entries;
}

}  // namespace

std::vector<Variable> readVariables(std::string_view text) {
    const std::vector<std::string> entries = readEntries(text);
    std::vector<Variable> variables;
    // Entries are paired by index: a,1,b gives {a, 1} and {b, ""}.
    for (std::size_t i = 0; i < entries.size(); i += 2)
        variables.push_back({entries[i], i + 1 < entries.size() ? entries[i + 1] : std::string()});
    return variables;
}

std::string writeVariables(const std::vector<Variable>& variables) {
    std::string text;
    for (const Variable& variable : variables) {
        // Commas separate the pairs and also a name from its value, so the output alternates names
        // and values in the order readVariables pairs them.
        if (!text.empty()) text += ',';
        appendEntry(text, variable.name);
        text += ',';
        appendEntry(text, variable.value);
    }
    return text;
}

}  // namespace plugins
