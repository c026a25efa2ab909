#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/property_writer.h"

// The property queue of the deferred changes: the activation and parameter properties gathered
// while the script runs, written into the installer package before it is installed.
namespace script {

// Appends a property, its value on one line (every CR LF becomes "$NEWLINE$", as in the condition
// list); the queue is created by the first one.
void queueProperty(std::string_view name, std::string_view value);

// The queued properties in order; the queue is discarded. Nothing when no queue was created since
// it was last taken.
std::optional<std::vector<package::PackageProperty>> takeQueuedProperties();

// The property writer: writes the queued properties into the installer package (Windows path) and
// discards the queue; does nothing when no queue was created. The statements' failures are
// ignored (a missing, read-only or locked package keeps its values); a missing installer service
// raises InstallerBindingError.
void writeQueuedProperties(const std::string& packagePath);

}  // namespace script
