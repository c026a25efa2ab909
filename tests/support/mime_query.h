#pragma once
#include <optional>
#include <string>

#include "tests/support/sandbox.h"

// xdg-mime's answers inside a sandbox: both scopes' places searched (the user's below the
// sandbox's home, the machine's below its root) and no desktop environment, so that xdg-mime
// reads the MIME database and mimeapps.list files an installation wrote there.
namespace testsupport {

// Why the MIME tools cannot answer here (xdg-mime, mimetype or update-mime-database missing).
std::optional<std::string> missingMimeTools();

// `xdg-mime query filetype <file>`; `xdg-mime query default <type>` (trimmed, empty: none).
std::string mimeFiletype(const Sandbox& sandbox, const std::string& nativeFile);
std::string mimeDefault(const Sandbox& sandbox, const std::string& type);

}  // namespace testsupport
