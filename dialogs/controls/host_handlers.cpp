/*
 * Matches a handler name against a fixed list of the host's handlers, ignoring ASCII letter case,
 * with a linear scan on each call.
 */
#include "dialogs/controls/host_handlers.h"

#include <algorithm>
#include <array>

#include "platform/ascii_text.h"

namespace dialogs {

bool isHostHandler(std::string_view handlerName) {
    // The declared size must equal the number of names given. Fewer initialisers would leave empty
    // entries, and an empty handler name would then match them.
    static constexpr std::array<std::string_view, 32> handlers = {
        "FormCreate",         "Label1Click",           "Edit1Change",           "Button1Click",
        "CheckBox1Click",     "RadioButton1Click",     "ListBox1Click",         "ComboBox1Click",
        "ComboBox1Change",    "BitBtn1Click",          "SpeedButton1Click",     "MaskEdit1Change",
        "Image1Click",        "Shape1MouseUp",         "TrackBar1Change",       "CheckListBox1Click",
        "CheckListBox1ClickCheck", "TreeView1Change",  "TreeView1MouseUp",      "FileListBox1Change",
        "DirectoryListBox1Change", "DriveComboBox1Change", "PTShellTree1Change", "PTShellList1Change",
        "PTShellCombo1Change", "FormDestroy",          "Timer1Timer",           "MetaTimerTimer",
        "FormShow",           "htmlLite1HotSpotClick", "htmlLite1MetaRefresh",  "FormCloseQuery",
    };
    // With all 32 entries non-empty, an empty name matches nothing and is not bound.
    return std::any_of(handlers.begin(), handlers.end(),
                       [&](std::string_view handler) { return platform::equalsIgnoringCase(handler, handlerName); });
}

}  // namespace dialogs
