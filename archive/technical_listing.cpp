/*
 * Parses the 7-Zip program's technical listing, blocks of "key = value" lines, into ArchiveItem
 * records. Each Path line starts a new item, which the Size, Packed Size, Modified, Attributes and
 * Folder lines after it fill in. finish appends an item when the next Path line or the end of the
 * text arrives. The helpers convert decimal numbers, local time stamps and attribute text.
 */
#include "archive/technical_listing.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>

#include "archive/entry_path.h"
#include "archive/file_time.h"

namespace kel {
namespace {

std::uint64_t number(std::string_view text) {
    std::uint64_t value = 0;
    // A value that does not start with a digit, or that overflows 64 bits, stays 0. Digits are
    // read up to the first other character, so "12 B" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "2024-05-01 13:45:10.1234567" in local time, as the program prints it; 0 when unreadable.
std::uint64_t localTimeToFileTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string copy(text);
    int consumed = 0;
    // %n records where the seconds end, so the fraction can be read from there.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6)
        return 0;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return 0;
    std::int64_t units = 0;  // the fraction, in 100 ns units
    std::string_view rest = text.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty() && rest.front() == '.') {
        int digits = 0;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9' || digits == 7) break;
            units = units * 10 + (c - '0');
            ++digits;
        }
        // Up to seven fraction digits are read, and shorter fractions are padded: ".5" gives
        // 5000000 units, which is 500000000 ns. Digits past the seventh are ignored.
        for (; digits < 7; ++digits) units *= 10;
    }
    return fileTimeFromUnix(seconds, units * 100);
}

bool isUnixMode(std::string_view token) {
    return token.size() == 10 && std::string_view("-dlcbps").find(token[0]) != std::string_view::npos;
}

unsigned permissionsOf(std::string_view mode) {
    unsigned bits = 0;
    for (std::size_t i = 1; i < 10; ++i) {
        char c = mode[i];
        // Every third position is an execute slot, where 's' and 't' also count. Elsewhere, any
        // character but '-' sets the bit, so "-rwxr-x---" gives octal 750.
        bool set = (i % 3 == 0) ? (c == 'x' || c == 's' || c == 't') : c != '-';
        if (set) bits |= 1u << (9 - i);
    }
    return bits;
}

void applyAttributes(ArchiveItem& item, std::string_view text) {
    // A letter at position n of this table sets bit 1 << n. Letters outside the table are ignored.
    static constexpr std::string_view letters = "RHS8DAdNTsLCOIEV";
    while (!text.empty()) {
        auto space = text.find(' ');
        std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (token.empty()) continue;
        if (isUnixMode(token)) {
            // A mode token sets isLink outright and replaces the permissions, but it can only turn
            // the folder flag on.
            item.isLink = token[0] == 'l';
            item.isFolder = item.isFolder || token[0] == 'd';
            item.permissions = permissionsOf(token);
            continue;
        }
        for (char c : token) {
            auto bit = letters.find(c);
            if (bit != std::string_view::npos) item.attributes |= 1u << bit;
        }
    }
    if (item.attributes & attributeFolder) item.isFolder = true;
}

void finish(std::vector<ArchiveItem>& items, std::optional<ArchiveItem>& item) {
    if (!item) return;
    // Sets the folder attribute bit for every item marked as a folder, whichever line marked it.
    if (item->isFolder) item->attributes |= attributeFolder;
    items.push_back(std::move(*item));
    item.reset();
}

}  // namespace

std::vector<ArchiveItem> parseTechnicalListing(std::string_view text) {
    std::vector<ArchiveItem> items;
    std::optional<ArchiveItem> item;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto separator = line.find(" = ");
        std::string_view key = separator == std::string_view::npos ? line : line.substr(0, separator);
        std::string_view value = separator == std::string_view::npos ? std::string_view() : line.substr(separator + 3);
        if (separator == std::string_view::npos) {
            // A line ending in " =" is a key with an empty value. Other lines without " = " are
            // skipped.
            if (line.size() > 2 && line.substr(line.size() - 2) == " =") key = line.substr(0, line.size() - 2);
            else continue;
        }
        if (key == "Path") {
            finish(items, item);
            item.emplace();
            item->name = value;
            item->path = listingPath(value);
        } else if (!item) {
            continue;
        } else if (key == "Size") {
            item->size = number(value);
        } else if (key == "Packed Size") {
            item->packedSize = number(value);
        } else if (key == "Modified") {
            item->fileTime = localTimeToFileTime(value);
        } else if (key == "Attributes") {
            applyAttributes(*item, value);
        } else if (key == "Folder") {
            // This assigns outright, so a later Folder line decides isFolder even after Attributes
            // set it; the attribute bit stays.
            item->isFolder = value == "+";
        }
    }
    // The last item is appended here, because no Path line follows it.
    finish(items, item);
    return items;
}

}  // namespace kel
