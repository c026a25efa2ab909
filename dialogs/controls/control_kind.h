#pragma once
#include <optional>
#include <string_view>

namespace dialogs {

// The control classes a dialog definition may contain, and the host form itself.
enum class ControlKind {
    Label, Edit, Memo, Button, CheckBox /* TRzCheckBox */, RadioButton /* TRzRadioButton */, ListBox, ComboBox,
    GroupBox, Panel, BitBtn, SpeedButton, MaskEdit, Image, Shape, Bevel, StaticText, Gauge, RichEdit, TrackBar,
    ProgressBar, UpDown, Animate, CheckListBox, TreeView, HtmlViewer /* THTMLViewer */, FileListBox,
    DirectoryListBox, DriveComboBox, FilterComboBox, ShellTree /* TPTShellTree */, ShellList /* TPTShellList */,
    ShellCombo /* TPTShellCombo */, FlashFrame,
    Form  // the dialog form (TPoolTemplate with the definition's own properties)
};

// The kind of one of the 34 registered class names (compared exactly); nullopt for any other.
std::optional<ControlKind> controlKindOfClass(std::string_view className);

// The class name of a kind ("TPoolTemplate" for the form).
std::string_view classNameOf(ControlKind kind);

}  // namespace dialogs
