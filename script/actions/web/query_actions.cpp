#include "platform/ascii_text.h"
#include "script/actions/ignoring_failures.h"
#include "script/actions/web/admin_objects.h"
#include "script/actions/web/web_action_handlers.h"
#include "script/web_server_operations.h"

namespace script {

using web::AdminObject;
using web::WebService;

namespace {

// The object "Get/Set IIS Property" address: the site itself, or one of its virtual folders.
std::optional<AdminObject> addressedObject(WebService& service, const ActionContext& command, int site) {
    if (command.substitutedFlag(1)) return service.site(site);
    return service.folder(site, command.path(4));
}

}  // namespace

// The number of the first site, in ascending order, whose description is exactly the text given.
void runGetSiteIndex(ActionContext& command) {
    const std::string result = command.resultReference(2);
    std::string index = "0";
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (!service) return;
        const std::string description = command.path(1);
        for (const int number : service->sites()) {
            auto site = service->site(number);
            if (!site) continue;
            const auto className = web::automationText(site->get("Class"));
            if (!className || !platform::equalsIgnoringCase(*className, "IIsWebServer")) continue;
            if (web::automationText(site->get("ServerComment")) == description) {
                index = std::to_string(number);
                return;
            }
        }
    });
    command.setResult(result, index);
}

// A site number that is no integer ends the action with no result; every later failure stores
// "!ERROR!".
void runGetProperty(ActionContext& command) {
    ignoringFailures([&] {
        const int site = command.substitutedNumber(3);
        const std::string result = command.resultReference(6);
        std::string text = "!ERROR!";
        ignoringFailures([&] {
            auto service = WebService::connect();
            if (!service) return;
            auto object = addressedObject(*service, command, site);
            if (!object) return;
            if (auto value = web::automationText(object->get(command.path(5)))) text = std::move(*value);
        });
        command.setResult(result, text);
    });
}

void runSetProperty(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (!service) return;
        auto object = addressedObject(*service, command, command.substitutedNumber(3));
        if (!object) return;
        object->putText(command.path(5), command.path(6));
        object->setInfo();
    });
}

// An empty line does nothing at all; otherwise the variable receives the name, "" on any failure.
void runAnonymousUser(ActionContext& command) {
    if (command.text(1).empty()) return;
    const std::string result = command.resultVariable(1);
    command.setResult(result, anonymousUserName());
}

}  // namespace script
