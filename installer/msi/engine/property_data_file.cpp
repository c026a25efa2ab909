/*
 * Finds and parses the property data file. parsePropertyData first cuts the text into lines,
 * accepting LF or CR LF endings, then groups the lines into name, value and "$ex" records.
 * readPropertyDataFile returns no records unless the path is an existing file.
 */
#include "installer/msi/engine/property_data_file.h"

#include <vector>

#include "platform/file_utils.h"
#include "platform/temp_folder.h"

namespace installer::msi {

std::string propertyDataFilePath(std::string_view productCode) {
    return platform::addTrailingBackslash(platform::tempFolder()) + std::string(productCode);
}

PropertyAssignments parsePropertyData(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A CR is stripped only when it ends a line, so "A\r\nB" and "A\nB" give the same lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    PropertyAssignments records;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view name = lines[i++];
        std::string value;
        bool ended = false;
        // Example: lines "A", "1", "2", "$ex", "B" give A = "1\r\n2", and B is dropped because no
        // "$ex" follows it. A name directly followed by "$ex" gives an empty value.
        for (bool first = true; i < lines.size(); first = false) {
            const std::string_view line = lines[i++];
            if (line == "$ex") {
                ended = true;
                break;
            }
            if (!first) value += "\r\n";
            value += line;
        }
        // Records with an empty name line are discarded, but their lines up to "$ex" are still
        // consumed.
        if (ended && !name.empty()) records.emplace_back(std::string(name), std::move(value));
    }
    return records;
}

PropertyAssignments readPropertyDataFile(std::string_view windowsPath) {
    // A folder at that path also gives no records.
    if (!platform::fileExists(windowsPath) || platform::folderExists(windowsPath)) return {};
    return parsePropertyData(platform::readFile(windowsPath));
}

}  // namespace installer::msi
