#include "script/actions/ignoring_failures.h"
#include "script/actions/web/admin_objects.h"
#include "script/actions/web/web_action_handlers.h"

namespace script {

using web::WebService;

// Creates or changes a site. Each put is checked as it is made, so an unsafe binding stops the action
// before anything is written; the web service extensions committed in between stay when a later step
// fails.
void runCreateSite(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (!service) return;
        const auto given = textToInteger(command.path(2));
        const int number = given ? *given : service->firstFreeSiteNumber();
        auto existing = service->site(number);
        web::AdminObject site = existing ? std::move(*existing) : service->createSite(number);
        site.put("ServerComment", command.path(1));
        const std::string address = command.path(3), host = command.path(4);
        site.put("ServerBindings", std::vector<std::string>{address + ":" + command.path(5) + ":" + host});
        site.put("SecureBindings", std::vector<std::string>{address + ":" + command.path(6) + ":" + host});
        site.put("ConnectionTimeout", command.substitutedNumber(7));
        site.put("AllowKeepAlive", command.substitutedFlag(8));
        if (command.substitutedFlag(9)) {
            site.put("LogType", std::int32_t{1});
            site.put("DontLog", false);
        } else {
            site.put("LogType", std::int32_t{0});
        }
        const bool asp = command.substitutedFlag(10), executables = command.substitutedFlag(11);
        // Enabling only marks the extension; the service's SetInfo records it.
        if (asp) service->enableServiceExtension("ASP");
        if (executables) service->enableExtensionFile("*.exe");
        if (asp || executables) service->setInfo();
        site.put("MaxConnections", command.substitutedFlag(12) ? -1 : command.substitutedNumber(14));
        site.put("ServerSize", command.substitutedNumber(15));
        site.setInfo();
    });
}

void runDeleteSite(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (service) service->deleteSite(command.substitutedNumber(1));
    });
}

// Code 0 starts, 1 stops, 2 pauses, 3 continues; every code above 1 starts the site first, so codes
// above 3 only start it; negative codes do nothing.
void runControlSite(ActionContext& command) {
    ignoringFailures([&] {
        auto service = WebService::connect();
        if (!service) return;
        const int number = command.substitutedNumber(1);
        const int code = command.number(2);
        if (!service->status(number)) return;
        if (code > 1) service->start(number);
        switch (code) {
        case 0: service->start(number); break;
        case 1: service->stop(number); break;
        case 2: service->pause(number); break;
        case 3: service->resume(number); break;
        default: break;
        }
    });
}

}  // namespace script
