#include <array>
#include <cstdint>
#include <string>

#include "platform/file_utils.h"
#include "platform/shell_folders.h"
#include "script/actions/strings/string_action_handlers.h"
#include "script/system_information.h"

namespace script {
namespace {

// Codes answered by a rule of their own; the others name special folder numbers.
constexpr int bootFolderCode = 9;
constexpr int cdRomCode = 10;
constexpr int systemFolderCode = 23;
constexpr int windowsFolderCode = 25;
constexpr int quickLaunchCode = 26;
constexpr int webRootCode = 27;

struct NumberedCode {
    int code;
    int perUser;   // special folder number of the per-user form
    int allUsers;  // and of the all-users form
};

constexpr std::array<NumberedCode, 22> numberedCodes = {{
    {0, 32, 32},  {1, 33, 33},  {2, 5, 5},    {3, 6, 31},   {4, 13, 53},  {5, 39, 54},  {6, 14, 55},  {7, 19, 19},
    {8, 27, 27},  {11, 48, 47}, {12, 11, 22}, {13, 7, 24},  {14, 2, 23},  {15, 26, 35}, {16, 59, 59}, {17, 0, 25},
    {18, 20, 20}, {19, 40, 62}, {20, 38, 43}, {21, 8, 8},   {22, 9, 9},   {24, 21, 21},
}};

std::string folderLocation(std::int32_t code, bool allUsers) {
    switch (code) {
    case bootFolderCode: return bootFolder();
    case cdRomCode: return cdRomDriveRoot();
    case systemFolderCode: return specialFolderPath(platform::folder::system);
    case windowsFolderCode: return specialFolderPath(platform::folder::windows);
    case quickLaunchCode: return quickLaunchFolder();
    case webRootCode: return webRootFolder();
    default: break;
    }
    for (const NumberedCode& numbered : numberedCodes)
        if (numbered.code == code) return specialFolderPath(allUsers ? numbered.allUsers : numbered.perUser);
    return {};  // a code outside the table names no folder
}

}  // namespace

void runGetFolderLocation(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    const std::int32_t code = context.number(2);
    context.setResult(resultName, platform::addTrailingBackslash(folderLocation(code, context.flag(3))));
}

}  // namespace script
