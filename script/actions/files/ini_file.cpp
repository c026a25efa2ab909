#include "script/actions/files/ini_file.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_text.h"

namespace script {
namespace {

// Blanks the reader strips around names and values in the file.
constexpr std::string_view fileBlanks = " \t\v";

std::string_view trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The section a header line names: the text between "[" and the first "]" (or the end of the
// line), blanks around it ignored; nothing for a line that is no header.
std::optional<std::string_view> sectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    return trim(line.substr(0, line.find(']')), fileBlanks);
}

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string readIniValue(std::string_view content, std::string_view section, std::string_view key) {
    // The names asked for lose surrounding spaces, but not other blanks.
    section = trim(section, " ");
    key = trim(key, " ");
    // Lines before the first header form a section "", which counts once it holds an entry.
    bool inSection = section.empty();
    bool beforeFirstHeader = true, entriesBeforeFirstHeader = false;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = std::min(content.find_first_of("\r\n", start), content.size());
        const std::string_view line = trim(content.substr(start, end - start), fileBlanks);
        start = end + 1;

        if (const auto name = sectionName(line)) {
            // Only the first section of a name is searched.
            if (inSection && (!beforeFirstHeader || entriesBeforeFirstHeader)) return {};
            beforeFirstHeader = false;
            inSection = platform::equalsIgnoringCase(*name, section);
            continue;
        }
        if (line.empty() || line.front() == ';') continue;
        entriesBeforeFirstHeader = entriesBeforeFirstHeader || beforeFirstHeader;
        if (!inSection) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (!platform::equalsIgnoringCase(trim(line.substr(0, equals), fileBlanks), key)) continue;
        const std::string_view value = withoutQuotes(trim(line.substr(equals + 1), fileBlanks));
        return std::string(value.substr(0, iniValueLimit));
    }
    return {};
}

}  // namespace script
