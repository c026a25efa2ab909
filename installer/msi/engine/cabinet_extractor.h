#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "installer/msi/engine/package_database.h"

// Files out of a cabinet (libgcab). The cabinet is decompressed file by file and each wanted
// file is handed over as soon as it is complete, so only one file's bytes are held at a time.
namespace installer::msi {

using CabinetDelivery = std::function<void(const std::string& name, std::string_view bytes)>;

// A cabinet held in memory (a cabinet file read whole), as a stream.
PackageStream memoryStream(const std::string& bytes);

// Hands each file of `wanted` (names as stored in the cabinet: the File table keys) to `deliver`,
// in cabinet order. An exception thrown by `deliver` stops the extraction and is passed on.
// Throws InstallError for a damaged cabinet or a wanted file that it does not hold;
// `displayName` names the cabinet in the message.
void extractCabinet(const PackageStream& cabinet, const std::string& displayName, const std::set<std::string>& wanted,
                    const CabinetDelivery& deliver);

}  // namespace installer::msi
