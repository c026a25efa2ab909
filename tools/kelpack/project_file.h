#pragma once
#include <string>
#include <string_view>
#include <vector>

// The project file (project.ini): the product's values and the lists of the setup database that
// are not part of the script.
//
//   [Product]
//   Name = hello-setup                       (the program <Name>.exe, beside it <Name>.res, <Name>.msi)
//   Title = Hello Example
//   ProductCode = {...}
//   RevisionCode = {...}
//   Publisher, Contact, HelpLink, UpdateLink, Comments (optional texts), MediaMode (1, 2 or 3)
//   [Plug-in Actions]
//   Eval                                     (one action name per line)
//   [Component Sizes]
//   Program Files = 1048576                  (component name = size in bytes)
//
// Section and key names ignore letter case; values are trimmed; lines starting with ";" or "#"
// are comments.
namespace kelpack {

struct ProductSettings {
    std::string name;  // program base name
    std::string title;
    std::string productCode;   // GUID in braces, upper case
    std::string revisionCode;  // GUID in braces, upper case
    std::string publisher, contact, helpLink, updateLink, comments;
    int mediaMode = 1;
};

struct ProjectFile {
    ProductSettings product;
    std::vector<std::string> pluginActions;
    std::vector<std::string> componentSizes;  // name, size, name, size ...
};

// Which keys the project file may hold: with a script every product value; with a raw setup
// database only the program name, since the database carries everything else.
enum class ProjectKind { script, rawDatabase };

// Reads the project file's text; a missing, unknown, repeated or malformed entry raises
// PackError naming `fileName` and the line.
ProjectFile parseProjectFile(std::string_view text, const std::string& fileName, ProjectKind kind);

}  // namespace kelpack
