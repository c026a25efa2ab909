// The host services that plug-ins find in the process that loaded them (include/corvanta/plugin.h).
// Linked into the setup program and kelplug, which export these two symbols.
#include <QCoreApplication>
#include <QThread>

#include <iostream>

#include "include/corvanta/plugin.h"
#include "platform/message_box.h"
#include "pluginhost/progress_relay.h"

extern "C" {

CORVANTA_PLUGIN_EXPORT std::int32_t CorvantaMessageBox(CorvantaWindow owner, const char* text, const char* caption,
                                                       std::uint32_t flags) {
    try {
        const std::string boxText = text ? text : "";
        const std::string boxCaption = caption ? caption : "";
        if (pluginhost::silentPluginRun()) {
            // A silent setup shows no box: the default button answers, the text goes to the log.
            std::cerr << boxCaption << ": " << boxText << '\n';
            return platform::unattendedAnswer(flags);
        }
        return platform::showMessageBox(static_cast<unsigned long long>(owner), boxText, boxCaption, flags);
    } catch (...) {
        return platform::unattendedAnswer(flags);
    }
}

CORVANTA_PLUGIN_EXPORT std::int32_t CorvantaRunOnGuiThread(void (*function)(void* context), void* context) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!function || !application || pluginhost::silentPluginRun()) return 0;
    // An error escaping the plug-in's function must not end the host.
    const auto guarded = [function, context] {
        try {
            function(context);
        } catch (...) {
        }
    };
    if (QThread::currentThread() == application->thread()) guarded();
    else QMetaObject::invokeMethod(application, guarded, Qt::BlockingQueuedConnection);
    return 1;
}

}  // extern "C"
