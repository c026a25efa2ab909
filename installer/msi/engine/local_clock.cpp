#include "installer/msi/engine/local_clock.h"

#include <mutex>

namespace installer::msi {

std::tm localTimeNow() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return local ? *local : std::tm{};
}

}  // namespace installer::msi
