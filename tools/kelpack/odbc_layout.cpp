// "Install ODBC Driver" and "Create ODBC DSN": no rows yet; their properties are recorded and
// nothing is installed for them.
#include "tools/kelpack/layout_parts.h"

namespace kelpack {

void addOdbcChange(LayoutParts&, const DeferredChange&) {}

}  // namespace kelpack
