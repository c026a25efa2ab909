// "Install Assembly": p1 the source (a file, or folder\pattern without sub-folders), p2 the
// assembly name as .NET writes it ("Name, Version=1.2.0.0, Culture=neutral, PublicKeyToken=...";
// empty: the first file's name, 0.0.0.0, neutral), p3 the assembly folder (PK_1). The files go into
// directory PK_1 in component C<key>, whose key path is the file named after the assembly (else
// the first one); an MsiAssembly row names that file as File_Application, which makes it a
// private assembly installed in the component's folder (Linux has no global assembly cache), and
// the name's parts become MsiAssemblyName rows.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "tools/kelpack/install_file_sources.h"
#include "tools/kelpack/layout_parts.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/source_text.h"

namespace kelpack {
namespace {

// The rows of an assembly name: ("Name", name) first, then each "key=value" after it in order.
std::vector<std::pair<std::string, std::string>> assemblyNameParts(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> parts;
    std::set<std::string> seen;
    const std::string_view whole(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string part(trimBlanks(whole.substr(start, comma == std::string::npos ? comma : comma - start)));
        if (parts.empty()) {
            if (part.empty() || part.find('=') != std::string::npos)
                throw PackError("the assembly name \"" + text + "\" does not start with the name");
            parts.emplace_back("Name", part);
        } else {
            const std::string_view keyAndValue(part);
            const auto equals = keyAndValue.find('=');
            const std::string key(trimBlanks(keyAndValue.substr(0, equals)));
            const std::string value(equals == std::string::npos ? std::string_view()
                                                                : trimBlanks(keyAndValue.substr(equals + 1)));
            if (key.empty() || value.empty())
                throw PackError("the part \"" + part + "\" of the assembly name \"" + text + "\" is no Key=Value");
            parts.emplace_back(key, value);
        }
        if (!seen.insert(platform::asciiUpperCase(parts.back().first)).second)
            throw PackError("the assembly name \"" + text + "\" gives " + parts.back().first + " twice");
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

void addAssemblyChange(LayoutParts& parts, const DeferredChange& change) {
    const std::string& name = LayoutParts::staticParameter(change, 2, "assembly name");
    const std::vector<SourceFolder> folders = installFileSources(change.parameter(1), false, parts.projectFolder());
    if (folders.empty() || folders.front().files.empty())
        throw PackError("the source path " + change.parameter(1) + " holds no file");

    std::vector<std::filesystem::path> files = folders.front().files;
    const auto nameParts = name.empty()
        ? std::vector<std::pair<std::string, std::string>>{{"Name", files.front().stem().string()},
                                                           {"Version", "0.0.0.0"},
                                                           {"Culture", "neutral"}}
        : assemblyNameParts(name);
    // The assembly's manifest is in the file named after it: that file is the key path.
    const auto named = std::find_if(files.begin(), files.end(), [&](const std::filesystem::path& file) {
        return platform::equalsIgnoringCase(file.stem().string(), nameParts.front().second);
    });
    if (named != files.end()) std::rotate(files.begin(), named, named + 1);

    PackageComponent& owner = parts.component(change, parts.propertyDirectory(change, 1));
    std::size_t fileNumber = 0;
    for (const std::filesystem::path& file : files)
        owner.files.push_back({"F" + change.key + "_" + std::to_string(++fileNumber), file.filename().string(), file});
    const std::string component = owner.id, keyFile = owner.files.front().id;

    parts.row("MsiAssembly", {"Component_", "Feature_", "File_Manifest", "File_Application", "Attributes"},
              {component, "Complete", keyFile, keyFile, 0});
    for (const auto& [key, value] : nameParts)
        parts.row("MsiAssemblyName", {"Component_", "Name", "Value"}, {component, key, value});
}

}  // namespace kelpack
