// "Install Service" and "Control Service": no rows yet; their properties are recorded and nothing
// is installed for them.
#include "tools/kelpack/layout_parts.h"

namespace kelpack {

void addServiceChange(LayoutParts&, const DeferredChange&) {}

}  // namespace kelpack
