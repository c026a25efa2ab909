/*
 * Pairs each control kind with its definition class name and looks the table up in both directions
 * by linear search. The form's class name can be looked up from its kind, but a class name never
 * yields the form kind.
 */
#include "dialogs/controls/control_kind.h"

#include <array>
#include <utility>

namespace dialogs {
namespace {

// 35 entries, one for each kind; the order carries no meaning, since both lookups search the whole
// table.
constexpr std::array<std::pair<ControlKind, std::string_view>, 35> classNames = {{
    {ControlKind::Label, "TLabel"},
    {ControlKind::Edit, "TEdit"},
    {ControlKind::Memo, "TMemo"},
    {ControlKind::Button, "TButton"},
    {ControlKind::CheckBox, "TRzCheckBox"},
    {ControlKind::RadioButton, "TRzRadioButton"},
    {ControlKind::ListBox, "TListBox"},
    {ControlKind::ComboBox, "TComboBox"},
    {ControlKind::GroupBox, "TGroupBox"},
    {ControlKind::Panel, "TPanel"},
    {ControlKind::BitBtn, "TBitBtn"},
    {ControlKind::SpeedButton, "TSpeedButton"},
    {ControlKind::MaskEdit, "TMaskEdit"},
    {ControlKind::Image, "TImage"},
    {ControlKind::Shape, "TShape"},
    {ControlKind::Bevel, "TBevel"},
    {ControlKind::StaticText, "TStaticText"},
    {ControlKind::Gauge, "TGauge"},
    {ControlKind::RichEdit, "TRichEdit"},
    {ControlKind::TrackBar, "TTrackBar"},
    {ControlKind::ProgressBar, "TProgressBar"},
    {ControlKind::UpDown, "TUpDown"},
    {ControlKind::Animate, "TAnimate"},
    {ControlKind::CheckListBox, "TCheckListBox"},
    {ControlKind::TreeView, "TTreeView"},
    {ControlKind::HtmlViewer, "THTMLViewer"},
    {ControlKind::FileListBox, "TFileListBox"},
    {ControlKind::DirectoryListBox, "TDirectoryListBox"},
    {ControlKind::DriveComboBox, "TDriveComboBox"},
    {ControlKind::FilterComboBox, "TFilterComboBox"},
    {ControlKind::ShellTree, "TPTShellTree"},
    {ControlKind::ShellList, "TPTShellList"},
    {ControlKind::ShellCombo, "TPTShellCombo"},
    {ControlKind::FlashFrame, "TFlashFrame"},
    {ControlKind::Form, "TPoolTemplate"},
}};

}  // namespace

std::optional<ControlKind> controlKindOfClass(std::string_view className) {
    for (const auto& [kind, name] : classNames)
        if (kind != ControlKind::Form && name == className) return kind;
    return std::nullopt;
}

std::string_view classNameOf(ControlKind kind) {
    for (const auto& [candidate, name] : classNames)
        if (candidate == kind) return name;
    // An empty name for a kind missing from the table.
    return {};
}

}  // namespace dialogs
