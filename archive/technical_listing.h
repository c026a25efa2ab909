#pragma once
#include <string_view>
#include <vector>

#include "archive/archive_item.h"

namespace kel {

// The entries of the 7-Zip program's technical listing ("7zz l -slt -ba"): blocks of
// "Key = Value" lines, one block per entry, read for Path, Size, Packed Size, Modified (local
// time), Attributes (Windows letters and the Unix mode, "l" marking a link) and Folder.
// Other lines (a password prompt) are skipped.
std::vector<ArchiveItem> parseTechnicalListing(std::string_view text);

}  // namespace kel
