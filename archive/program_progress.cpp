/*
 * Splits one piece of the 7-Zip program's progress output into an optional percentage and an
 * optional entry name; a piece with neither gives an empty result.
 */
#include "archive/program_progress.h"

namespace kel {
namespace {

std::string_view withoutLeadingSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

}  // namespace

ProgramProgress parseProgressPiece(std::string_view piece) {
    ProgramProgress result;
    std::string_view text = withoutLeadingSpaces(piece);
    int percent = 0;
    std::size_t digits = 0;
    // At most three digits are read and a '%' must follow them, so "1234%" gives no percentage,
    // and, lacking a leading "- ", no name either.
    while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9')
        percent = percent * 10 + (text[digits++] - '0');
    if (digits > 0 && digits < text.size() && text[digits] == '%') {
        result.percent = percent > 100 ? 100 : percent;
        // "45% 12 - folder/name": the count of entries done, then the entry being extracted.
        text = withoutLeadingSpaces(text.substr(digits + 1));
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
        text = withoutLeadingSpaces(text);
    }
    // There must be text after "- ": " 45% 12 - docs/a.txt" gives 45 and "docs/a.txt", while a
    // bare "- " gives no name.
    if (text.size() > 2 && text.substr(0, 2) == "- ") result.entryName = std::string(text.substr(2));
    return result;
}

}  // namespace kel
