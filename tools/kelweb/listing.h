#pragma once
#include <ostream>
#include <string_view>

#include "platform/web_server/metabase_store.h"

// The text kelweb prints for the metabase's sites and objects.
namespace kelweb {

// One line per site: number, state, description, bindings.
void listSites(const platform::web_server::MetabaseStore::View& view, std::ostream& out);
// Every property the object or its ancestors hold, with the value the object sees and where it comes
// from; for the service also the web service extensions. NotFound when the object does not exist.
void showObject(const platform::web_server::MetabaseStore::View& view, std::string_view path, std::ostream& out);

}  // namespace kelweb
