// "Create File Type", "Advertised File Type" and "Advertised Shortcut": no rows yet; their
// properties are recorded and nothing is installed for them.
#include "tools/kelpack/layout_parts.h"

namespace kelpack {

void addFileTypeChange(LayoutParts&, const DeferredChange&) {}

void addAdvertisedShortcut(LayoutParts&, const DeferredChange&) {}

}  // namespace kelpack
