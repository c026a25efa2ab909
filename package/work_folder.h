#pragma once
#include <string>

// The private work folder of one run: temp folder + "kel" + N + "\".
namespace package {

// Creates the work folder for the first N = 1, 2, 3 ... whose name is free, in one step and
// readable only by this user, so that a folder of another run (or anything else of that name) is
// never reused or touched. Returns its path with a trailing backslash; throws
// platform::PlatformError when a folder cannot be created for another reason.
std::string createWorkFolder(const std::string& tempFolder);

// The same for other private folders of a run: parent + prefix + N for the first free N.
std::string createNumberedPrivateFolder(const std::string& parent, const std::string& prefix);

// Deletes the folder's contents three times over (files released late by the last commands go
// on a later pass), then the folder itself. Nothing happens for an empty path or a missing folder.
void removeWorkFolder(const std::string& workFolder);

}  // namespace package
