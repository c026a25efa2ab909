/*
 * Reads one double-quoted entry, appending to the caller's value and turning each doubled quote
 * into a single one.
 */
#include "plugins/common/quoted_text.h"

namespace plugins {

bool readQuotedText(std::string_view text, std::size_t& position, std::string& value) {
    ++position;
    while (position < text.size()) {
        const char c = text[position++];
        if (c != '"') {
            value += c;
        } else if (position < text.size() && text[position] == '"') {
            value += '"';
            ++position;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace plugins
