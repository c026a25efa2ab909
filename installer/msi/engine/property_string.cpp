#include "installer/msi/engine/property_string.h"

#include "installer/msi/engine/install_errors.h"

namespace installer::msi {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

PropertyAssignments parsePropertyString(std::string_view text) {
    PropertyAssignments assignments;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != '=' && !isSeparator(text[i]) && text[i] != '"') ++i;
        if (i >= text.size() || text[i] != '=')
            throw CommandLineError("Invalid command line syntax: \"" + std::string(text.substr(start, i - start + 1)) +
                                   "\" at position " + std::to_string(start + 1) + " is not a NAME=value assignment.");
        if (i == start)
            throw CommandLineError("Invalid command line syntax: an assignment at position " +
                                   std::to_string(start + 1) + " has no property name.");
        std::string name(text.substr(start, i - start));
        ++i;  // the "="
        std::string value;
        bool quoted = false;
        std::size_t quoteStart = 0;
        while (i < text.size() && (quoted || !isSeparator(text[i]))) {
            if (text[i] == '"') {
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    value += '"';
                    i += 2;
                    continue;
                }
                if (!quoted) quoteStart = i;
                quoted = !quoted;
                ++i;
                continue;
            }
            value += text[i++];
        }
        if (quoted)
            throw CommandLineError("Invalid command line syntax: the quote at position " +
                                   std::to_string(quoteStart + 1) + " in the value of " + name + " is not closed.");
        assignments.emplace_back(std::move(name), std::move(value));
    }
    return assignments;
}

}  // namespace installer::msi
