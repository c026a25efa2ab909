#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File types as the freedesktop shared MIME-info database knows them: a MIME package naming the
// types and their file name patterns, the database rebuilt from the packages, and the default
// application of a type in mimeapps.list.
namespace platform {

// "type/subtype" made of RFC 6838 restricted names (a letter or digit, then up to 126 of letters,
// digits and ! # $ & - ^ _ . +).
bool isMimeType(std::string_view type);
// Letters, digits and ".", not starting with a digit or ".", at most 39 characters.
bool isProgId(std::string_view progId);
// A file name extension without its dot: no glob, path, blank or control characters, not empty.
bool isFileExtension(std::string_view extension);

struct MimeTypeEntry {
    std::string type, comment;
    std::vector<std::string> extensions;  // without their dot
};

// The package's XML: UTF-8 (bytes that start no valid UTF-8 sequence read as Latin-1), markup
// characters as entities, control characters XML cannot hold left out.
std::string mimePackageText(const std::vector<MimeTypeEntry>& types);

// Where one scope's file types go (Windows view): the MIME database folder (its packages in
// "packages\"), the applications folder of handler entries, and the mimeapps.list of defaults.
// Per user below the user's data and config folders, per machine below C:\usr\local\share and
// C:\etc\xdg.
struct MimePlaces {
    std::string mimeFolder, applicationsFolder, mimeAppsList;
};
MimePlaces mimePlaces(bool perMachine);

// "corvanta-<progId>" with characters other than letters, digits, ".", "_" and "-" as "_": the
// name of a ProgId's package (".xml") and handler entry (".desktop").
std::string fileTypeFileName(std::string_view progId);

// Rebuilds the database of a MIME folder (Windows view) from its packages with
// update-mime-database. Nothing when that worked, else why not (not installed, its error output).
// A folder without packages holds only a generated database, which is removed with the folder.
std::optional<std::string> updateMimeDatabase(const std::string& mimeFolder);

// Makes `desktopId` the default application of `type` in the scope's mimeapps.list with
// `xdg-mime default`, the child told that list's folder and no desktop environment. Nothing when
// that worked, else why not.
std::optional<std::string> setDefaultApplication(const MimePlaces& places, const std::string& desktopId,
                                                 const std::string& type);

// A mimeapps.list text without `desktopId` among the default applications: a type whose default
// list held only it loses its line; other sections and lines stay as they are.
std::string withoutDefaultApplication(std::string_view mimeAppsText, std::string_view desktopId);

}  // namespace platform
