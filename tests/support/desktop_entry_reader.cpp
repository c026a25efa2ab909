#include "tests/support/desktop_entry_reader.h"

#include <fstream>

namespace testsupport {
namespace {

std::string unescapeString(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': text += ' '; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            default: text += value[i];
        }
    }
    return text;
}

}  // namespace

std::map<std::string, std::string> readDesktopEntry(const std::string& nativePath) {
    std::map<std::string, std::string> keys;
    std::ifstream in(nativePath);
    bool inEntryGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inEntryGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = unescapeString(std::string_view(line).substr(equals + 1));
    }
    return keys;
}

std::vector<std::string> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            ++i;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

}  // namespace testsupport
