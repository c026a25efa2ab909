// The message table: the runtime's own texts and the language file that replaces them.
#include "package/messages.h"

#include <array>
#include <stdexcept>

#include "package/text_lines.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace package {
namespace {

using MessageTable = std::array<std::string, lastMessage>;

// Byte 0x99 is the trade mark sign in the Western ANSI code page.
const MessageTable& builtInMessages() {
    // The initializer order is the message numbering, the first string being message 1; adjacent
    // literals join into one entry, so the three-literal preparing notice is a single message.
    static const MessageTable texts = {
        "Please install the common controls update from Microsoft before attempting to install this product.",
        "Setup resource not found",
        "Setup resource decompression failure",
        "Setup database not found",
        "Runtime error in install: ",
        "bytes",
        "KB",
        "MB",
        "Attempting to get value of undefined variable ",
        "Attempting to set value of undefined variable ",
        "Copying: ",
        "Unable to copy installation data to local folders",
        "Downloading Web Media: ",
        "Unable to download installation data from the web",
        "Extracting Web Media: ",
        "Unable to extract installation data downloaded from the web",
        "Please locate your original setup sources to continue operation",
        "Original setup sources required to complete operation, sources not found",
        "General setup failure",
        "Runtime error in setup script:",
        "% complete",
        "bytes received",
        "Corvanta Wizard",
        "Corvanta\x99"
        " is preparing the Corvanta\x99"
        " Installation Wizard which will install this application. Please wait.",
        "Retry Download?",
        "Downloading of installation data from the web has failed. Would you like to try again?",
        " Proxy Information (optional) ",
        "Proxy &Server:",
        "Proxy &Port:",
        "If you choose No, setup will exit. However, you will be able to resume your download from "
        "where it left off when you re-run setup.",
        "&Yes",
        "&No",
        "Retry Extraction?",
        "Extraction of installation data downloaded from the web has failed. What would you like to do?",
        "&Download a fresh copy of the installation data.",
        "Try to &extract the existing download data again.",
        "If you choose Cancel, setup will exit. Your existing download data will be preserved.",
        "&OK",
        "&Cancel",
        "Are you sure you want to cancel?",
        "Proxy &User:",
        "Proxy Pass&word:",
        "Fatal Error",
        "Error",
        "Warning",
        "Message",
        "Files in Use",
        "Out of Disk Space",
        "Downloading of installation data from the web has failed. Please make sure you are connected "
        "to the Internet.",
        "Would you like to:",
        "Try to &resume the broken download?",
        "Download a &new copy of the data instead?",
        "If you choose Cancel, setup will exit. However, you will be able to resume your download from "
        "where it left off when you re-run setup.",
        "A previously executed setup still has pending operations on the system. Please restart your "
        "computer before attempting to install this product.",
    };
    // Built once and never written; resetMessagesToBuiltIn copies it over the live table, so the
    // built-in texts survive a language file.
    return texts;
}

// Indexed directly by the download status code, so each text's position is its code.
constexpr std::array<const char*, 34> statusTexts = {
    "",
    "Locating resource",
    "Connecting to",
    "Redirecting to",
    "Beginning data transfer",
    "Transferring data",
    "Finishing data transfer",
    "Beginning component download",
    "Installing components",
    "Finishing component download",
    "Resuming broken download",
    "Requesting data",
    "CLASSID available",
    "Download data recognized",
    "Saving download information",
    "Beginning synchronous operation",
    "Finishing synchronous operation",
    "Beginning data upload",
    "Uploading data",
    "Finishing data upload",
    "Protocol CLASSID",
    "Encoding",
    "Download data recognized and verified",
    "Class install location",
    "Decoding",
    "Loading data handler",
    "Content disposition attach",
    "Download data filtered",
    "CLSID can instantiate",
    "COM services unavailable",
    "Direct bind",
    "Unrecognized download data",
    "Detecting proxy information",
    "Accept ranges",
};

// Filled with the built-in texts on first use, so it is ready before any other module reads it.
MessageTable& messages() {
    // This copy is the live table that loadLanguageText and resetMessagesToBuiltIn overwrite; a
    // function-local static is initialised on the first call, even with several threads.
    static MessageTable table = builtInMessages();
    return table;
}

}  // namespace

const std::string& message(int k) {
    // Message numbers are 1-based and the array 0-based: message 1 is element 0, message 54
    // element 53.
    if (k < firstMessage || k > lastMessage)
        throw std::out_of_range("message " + std::to_string(k) + " is not in the message table (1 to 54)");
    return messages()[static_cast<std::size_t>(k - firstMessage)];
}

std::string statusText(int code) {
    // Out-of-range codes give empty text rather than throwing, unlike message(): code 33 gives
    // "Accept ranges", code 34 nothing.
    if (code < 0 || code >= static_cast<int>(statusTexts.size())) return {};
    return statusTexts[static_cast<std::size_t>(code)];
}

void loadLanguageText(std::string_view text) {
    TextLines lines(text);
    // The loop runs over the table, not the text, so it always makes 54 next() calls; an empty
    // text empties every message, and a final CR LF adds no extra empty line.
    for (std::string& entry : messages()) {
        const auto line = lines.next();
        // The line is a view into the caller's text, so it is copied into the entry.
        entry = line ? std::string(*line) : std::string();
    }
}

void loadLanguageFile(const std::string& windowsPath) {
    std::string text;
    try {
        // Only platform::PlatformError is caught; any other exception from reading reaches the
        // caller, and a readable but empty file still empties all messages.
        text = platform::readFile(windowsPath);
    } catch (const platform::PlatformError&) {
        return;  // an unreadable language file leaves the texts as they are
    }
    loadLanguageText(text);
}

// Copies all 54 built-in texts over the table, undoing any earlier loadLanguageFile or
// loadLanguageText.
void resetMessagesToBuiltIn() { messages() = builtInMessages(); }

}  // namespace package
