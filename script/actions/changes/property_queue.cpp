#include "script/actions/changes/property_queue.h"

#include <mutex>
#include <utility>

#include "script/executor/variable_store.h"

namespace script {
namespace {

struct PropertyQueue {
    std::mutex mutex;
    std::optional<std::vector<package::PackageProperty>> properties;
};

PropertyQueue& propertyQueue() {
    static PropertyQueue queue;
    return queue;
}

}  // namespace

void queueProperty(std::string_view name, std::string_view value) {
    PropertyQueue& queue = propertyQueue();
    const std::lock_guard<std::mutex> lock(queue.mutex);
    if (!queue.properties) queue.properties.emplace();
    queue.properties->push_back({std::string(name), encodeLineBreaks(value)});
}

std::optional<std::vector<package::PackageProperty>> takeQueuedProperties() {
    PropertyQueue& queue = propertyQueue();
    const std::lock_guard<std::mutex> lock(queue.mutex);
    return std::exchange(queue.properties, std::nullopt);
}

// The queue is discarded whatever the writer achieves: a package that could not be written keeps
// its own values, and a later Apply Changes writes only what is queued after this one.
void writeQueuedProperties(const std::string& packagePath) {
    const auto properties = takeQueuedProperties();
    if (!properties) return;
    package::writePackageProperties(packagePath, *properties);
}

}  // namespace script
