/*
 * Splits a parameter text into a fixed number of fields at each "^|^" and joins fields back with
 * it. Nothing is escaped, so a field that holds the separator splits into two when it is read
 * again.
 */
#include "plugins/common/parameter_fields.h"

namespace plugins {

std::vector<std::string> takeFields(std::string_view text, std::size_t count) {
    std::vector<std::string> fields;
    fields.reserve(count);
    std::size_t position = 0;
    bool textLeft = true;
    while (fields.size() < count) {
        if (!textLeft) {
            fields.emplace_back();
            continue;
        }
        const std::size_t separator = text.find(fieldSeparator, position);
        // Once no separator is left, the rest of the text is the last real field and later fields
        // are padded empty. "a^|^b" with count 3 gives a, b and an empty third; with count 1 it
        // gives a, and b is dropped.
        if (separator == std::string_view::npos) {
            fields.emplace_back(text.substr(position));
            textLeft = false;
        } else {
            fields.emplace_back(text.substr(position, separator - position));
            position = separator + fieldSeparator.size();
        }
    }
    return fields;
}

std::string joinFields(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += fieldSeparator;
        text += fields[i];
    }
    return text;
}

}  // namespace plugins
