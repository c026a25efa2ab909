#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dialogs {

// What the host does with a link the user clicked in an HTML viewer.
struct HotSpotAction {
    enum class Kind {
        LeaveToViewer,   // not handled: the viewer follows the link itself
        PlayWave,        // play file asynchronously; handled
        RunProgram,      // start file with parameters; handled
        OpenWithSystem,  // open the link text with the system's default handler; handled
    };
    Kind kind = Kind::LeaveToViewer;
    std::string file;        // PlayWave, RunProgram: the file, expanded relative to the current page;
                             // OpenWithSystem: the link text
    std::string parameters;  // RunProgram: the text after the first blank (or "?")
};

// Classifies a link; expandRelative turns a file name into a path relative to the viewer's page.
HotSpotAction classifyHotSpot(std::string_view link, const std::function<std::string(const std::string&)>& expandRelative);

// The URL of a meta refresh, cleaned: %XX escapes decoded one at a time from the first "%", then,
// when it contains "/", the first "file:///" (else "file://") removed ignoring letter case, every
// "|" turned into ":" and every "/" into "\".
std::string cleanMetaRefreshUrl(std::string_view url);

// The meta refresh an HTML document asks for: <meta http-equiv="refresh" content="N; url=...">
// (attribute order, quotes and letter case as HTML allows; commented-out tags do not count). nullopt
// when there is none or it names no URL. The delay is capped so that it fits a millisecond timer.
struct MetaRefresh {
    int delaySeconds = 0;
    std::string url;
};
std::optional<MetaRefresh> findMetaRefresh(std::string_view html);

}  // namespace dialogs
