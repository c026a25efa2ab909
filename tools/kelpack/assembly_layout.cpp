// "Install Assembly": no rows yet; its properties are recorded and nothing is installed for it.
#include "tools/kelpack/layout_parts.h"

namespace kelpack {

void addAssemblyChange(LayoutParts&, const DeferredChange&) {}

}  // namespace kelpack
