#pragma once
#include <optional>
#include <string>
#include <string_view>

// Editing the text of an INI file as the Windows profile functions do: sections "[name]" and
// entries "key=value", names compared without regard to ASCII letter case, ";" comment lines kept.
// New lines end with CR LF unless the file already uses LF alone.
namespace installer::msi {

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);
// Sets an entry, adding the section and the entry when missing.
std::string setIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);
// Removes an entry; a section left without entries goes as well.
std::string removeIniValue(std::string_view text, std::string_view section, std::string_view key);
// Whether the text holds no entry (only blank lines, comments or empty sections).
bool iniHasNoEntries(std::string_view text);

// Comma lists of tags ("a,b,c"): add a tag when missing, remove it when present.
std::string addTag(std::string_view list, std::string_view tag);
std::string removeTag(std::string_view list, std::string_view tag);

}  // namespace installer::msi
