#include <cstdint>
#include <variant>

#include "script/actions/ignoring_failures.h"
#include "script/actions/web/admin_objects.h"
#include "script/actions/web/web_action_handlers.h"
#include "script/executor/variable_store.h"

namespace script {

using platform::web_server::MimeEntry;
using web::WebService;

namespace {

// The isolation AppCreate2 takes for the action's application code: 1 in process (0), 2 pooled (2),
// 3 isolated (1); other codes are passed on as they are.
int isolationOf(int application) {
    switch (application) {
    case 1: return 0;
    case 3: return 1;
    default: return application;
    }
}

// One MIME map addition: the extension before the first "=", the type after it.
MimeEntry mimeEntryOf(const std::string& entry) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos) return {entry, ""};
    return {entry.substr(0, equals), entry.substr(equals + 1)};
}

}  // namespace

// Creates or changes a virtual folder, then adds the MIME map entries one commit each, so that the
// entries before a refused one stay.
void runCreateFolder(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (!service) return;
        const int site = command.substitutedNumber(18);
        if (!service->site(site)) return;
        const std::string folderPath = command.path(1);
        auto existing = service->folder(site, folderPath);
        web::AdminObject folder = existing ? std::move(*existing) : service->createFolder(site, folderPath);
        folder.put("Path", command.path(2));
        folder.put("AccessSource", command.substitutedFlag(3));
        folder.put("AccessRead", command.substitutedFlag(4));
        folder.put("AccessWrite", command.substitutedFlag(5));
        folder.put("EnableDirBrowsing", command.substitutedFlag(6));
        folder.put("DontLog", !command.substitutedFlag(7));
        folder.put("ContentIndexed", command.substitutedFlag(8));
        if (const int application = command.substitutedNumber(9); application != 0) {
            folder.appCreate2(isolationOf(application));
            folder.put("AppFriendlyName", folderPath);
        }
        folder.put("AccessScript", false);
        folder.put("AccessExecute", false);
        const int execute = command.substitutedNumber(10);
        if (execute > 0) folder.put("AccessScript", true);
        if (execute > 1) folder.put("AccessExecute", true);
        folder.put("EnableDefaultDoc", command.substitutedFlag(11));
        folder.put("DefaultDoc", command.path(12));
        if (const std::string footer = command.path(13); footer.empty()) {
            folder.put("EnableDocFooter", false);
        } else {
            folder.put("EnableDocFooter", true);
            folder.put("DefaultDocFooter", footer);
        }
        folder.put("AuthAnonymous", command.substitutedFlag(14));
        folder.put("AuthNTLM", command.substitutedFlag(15));
        folder.put("AuthBasic", command.substitutedFlag(16));
        folder.setInfo();

        for (const std::string& entry : commaTextToList(command.path(17))) {
            auto map = std::get<std::vector<MimeEntry>>(folder.get("MimeMap"));
            map.push_back(mimeEntryOf(entry));
            folder.put("MimeMap", std::move(map));
            folder.setInfo();
        }
    });
}

void runDeleteFolder(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (service) service->deleteFolder(command.substitutedNumber(1), command.path(2));
    });
}

}  // namespace script
