/*
 * Translates a TMaskEdit edit mask into Qt's input mask syntax. maskFields splits the mask on
 * unescaped ";" and keeps escape pairs intact. qtInputMask walks the first field one character at
 * a time, maps mask characters, and escapes literals Qt would read as mask characters through
 * appendLiteral. It then appends ";" and the blank character.
 */
#include "dialogs/controls/edit_mask.h"

#include <string>
#include <vector>

#include "dialogs/ansi_text.h"

namespace dialogs {
namespace {

// Characters that Qt treats as mask syntax; a literal among them must be preceded by a backslash.
constexpr std::string_view qtMaskCharacters = "AaNnXx90Dd#HhBb><!\\[]{};";

// The fields of a mask separated by ";" that is not escaped with "\".
std::vector<std::string> maskFields(std::string_view editMask) {
    // Starts with one empty field, so "" gives {""} and "a;" gives {"a",""}.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == '\\' && i + 1 < editMask.size()) {
            // An escaped ";" stays in the current field with its backslash and is read later as a
            // literal.
            fields.back() += editMask.substr(i, 2);
            ++i;
        } else if (editMask[i] == ';') {
            fields.emplace_back();
        } else {
            fields.back() += editMask[i];
        }
    }
    return fields;
}

void appendLiteral(std::string& mask, char c) {
    if (qtMaskCharacters.find(c) != std::string_view::npos) mask += '\\';
    mask += c;
}

}  // namespace

QString qtInputMask(std::string_view editMask) {
    std::vector<std::string> fields = maskFields(editMask);
    // The last field is the blank character only when there are three fields or more.
    char blank = '_';
    std::string pattern = fields.front();
    // "99;1;*" takes '*' as the blank; "99;1" has only two fields, and an empty third field also
    // falls back to '_'.
    if (fields.size() >= 3 && !fields.back().empty()) blank = fields.back().front();
    if (pattern.empty()) return {};

    std::string mask;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        switch (c) {
        case '\\':
            // A lone backslash at the end is dropped.
            if (i + 1 < pattern.size()) appendLiteral(mask, pattern[++i]);
            break;
        case '!': break;
        case '<':
            // "<>" turns case conversion off, which Qt writes as '!'.
            if (i + 1 < pattern.size() && pattern[i + 1] == '>') {
                mask += '!';
                ++i;
            } else {
                mask += '<';
            }
            break;
        case '>': mask += '>'; break;
        case 'L': mask += 'A'; break;
        case 'l': mask += 'a'; break;
        case 'A': mask += 'N'; break;
        case 'a': mask += 'n'; break;
        case 'C': mask += 'X'; break;
        case 'c': mask += 'x'; break;
        // The digit meanings are swapped in Qt: "!99/99/0000;1;_" becomes "00/00/9999;_".
        case '0': mask += '9'; break;
        case '9': mask += '0'; break;
        case '#': mask += '#'; break;
        // A space is not in qtMaskCharacters, so Qt reads it as a literal.
        case '_': mask += ' '; break;
        default: appendLiteral(mask, c); break;
        }
    }
    mask += ';';
    mask += blank;
    return fromAnsi(mask);
}

}  // namespace dialogs
