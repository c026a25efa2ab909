#pragma once
#include <string>
#include <string_view>

// The message table: every text the runtime itself shows. Messages 1 to 54 start as the built-in
// English texts and can be replaced once at start-up by a language file (line k is message k);
// the download status texts 0 to 33 are built in only.
namespace package {

constexpr int firstMessage = 1;
constexpr int lastMessage = 54;

// The current text of message k; std::out_of_range for k outside 1..54.
const std::string& message(int k);

// The download status text for a URL download status code; empty for 0 and unknown codes.
std::string statusText(int code);

// Replaces messages 1 to 54 from a language file read through the platform layer. Lines end with
// CR LF (a lone LF is accepted) and are taken unchanged; messages beyond the last line become
// empty; lines after the 54th are ignored. A file that cannot be read keeps the current texts.
void loadLanguageFile(const std::string& windowsPath);
// The same for the bytes of a language file held in memory.
void loadLanguageText(std::string_view text);

// Puts the built-in texts back (for tests).
void resetMessagesToBuiltIn();

}  // namespace package
