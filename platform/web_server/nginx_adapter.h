#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/web_server/metabase_store.h"
#include "platform/web_server/server_location.h"

// The site files in the server's configuration folder and the server program that checks and
// reloads them.
namespace platform::web_server {

class ServerAdapter {
public:
    virtual ~ServerAdapter() = default;
    struct Outcome {
        bool accepted = false;
        std::string message;
    };
    // Writes the files (site number -> text; a site without an entry: its file removed), keeping the
    // texts they replace; true when anything changed.
    virtual bool writeSiteFiles(const std::map<int, std::string>& files) = 0;
    // Refuses a listen address the written files add that another program holds, then runs the
    // server's configuration test.
    virtual Outcome validate() = 0;
    virtual void restoreSiteFiles() = 0;  // puts back what the last writeSiteFiles replaced
    virtual void reload() = 0;            // failures ignored: the files are valid
};

std::unique_ptr<ServerAdapter> makeNginxAdapter(const ServerSetup& setup);
// The files the metabase asks for: one per started site.
std::map<int, std::string> renderStartedSites(const MetabaseStore::View& view, const ServerSetup& setup);

}  // namespace platform::web_server
