#include "installer/msi/engine/service_settings.h"

#include <mutex>

namespace installer::msi {
namespace {

struct Settings {
    std::mutex lock;
    HandlerSettings handler;
    LogSettings log;
    int uiLevel = 1;  // INSTALLUILEVEL_DEFAULT until a caller sets another
};

Settings& settings() {
    static Settings instance;
    return instance;
}

}  // namespace

HandlerSettings exchangeHandlerSettings(const HandlerSettings& next) {
    Settings& all = settings();
    const std::lock_guard<std::mutex> guard(all.lock);
    const HandlerSettings previous = all.handler;
    all.handler = next;
    return previous;
}

HandlerSettings handlerSettings() {
    Settings& all = settings();
    const std::lock_guard<std::mutex> guard(all.lock);
    return all.handler;
}

int exchangeUiLevel(int level) {
    Settings& all = settings();
    const std::lock_guard<std::mutex> guard(all.lock);
    const int previous = all.uiLevel;
    if (level != 0) all.uiLevel = level;
    return previous;
}

void setLogSettings(const LogSettings& next) {
    Settings& all = settings();
    const std::lock_guard<std::mutex> guard(all.lock);
    all.log = next;
}

LogSettings logSettings() {
    Settings& all = settings();
    const std::lock_guard<std::mutex> guard(all.lock);
    return all.log;
}

}  // namespace installer::msi
