#include "script/actions/changes/web_media_fetch.h"

#include <mutex>
#include <stdexcept>

namespace script {
namespace {

struct InstalledFetcher {
    std::mutex mutex;
    WebMediaFetcher fetcher;
};

InstalledFetcher& installedFetcher() {
    static InstalledFetcher installed;
    return installed;
}

}  // namespace

void fetchWebMedia(ActionContext& command, const WebMediaRequest& request) {
    WebMediaFetcher fetcher;
    {
        InstalledFetcher& installed = installedFetcher();
        const std::lock_guard<std::mutex> lock(installed.mutex);
        fetcher = installed.fetcher;
    }
    if (!fetcher) throw std::runtime_error("web media is not available in this build: " + request.entry);
    fetcher(command, request);
}

void setWebMediaFetcher(WebMediaFetcher fetcher) {
    InstalledFetcher& installed = installedFetcher();
    const std::lock_guard<std::mutex> lock(installed.mutex);
    installed.fetcher = std::move(fetcher);
}

}  // namespace script
