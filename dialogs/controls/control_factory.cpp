/*
 * Creates the control for a definition's kind, its widget made a child of parent. Several kinds
 * share one class; each class receives the kind, and ControlBase takes the catalog and class name
 * from it, so two kinds built by one class can still publish different properties. The form is not
 * built here, so its kind yields null, as does any value the switch does not name.
 */
#include "dialogs/controls/control_factory.h"

#include "dialogs/controls/bevel_control.h"
#include "dialogs/controls/button_control.h"
#include "dialogs/controls/check_control.h"
#include "dialogs/controls/combo_control.h"
#include "dialogs/controls/directory_list_control.h"
#include "dialogs/controls/drive_combo_control.h"
#include "dialogs/controls/edit_control.h"
#include "dialogs/controls/file_list_control.h"
#include "dialogs/controls/filter_combo_control.h"
#include "dialogs/controls/group_box_control.h"
#include "dialogs/controls/html_viewer_control.h"
#include "dialogs/controls/image_control.h"
#include "dialogs/controls/label_control.h"
#include "dialogs/controls/list_control.h"
#include "dialogs/controls/panel_control.h"
#include "dialogs/controls/plain_control.h"
#include "dialogs/controls/range_control.h"
#include "dialogs/controls/shape_control.h"
#include "dialogs/controls/shell_combo_control.h"
#include "dialogs/controls/shell_list_control.h"
#include "dialogs/controls/shell_tree_control.h"
#include "dialogs/controls/text_box_control.h"
#include "dialogs/controls/tree_control.h"

namespace dialogs {

std::unique_ptr<ControlBase> createControl(ControlKind kind, const std::string& name, QWidget* parent) {
    switch (kind) {
    case ControlKind::Label:
    // Both label kinds share one class; the kind passed on selects the catalog and the class name.
    case ControlKind::StaticText: return std::make_unique<LabelControl>(kind, name, parent);
    case ControlKind::Edit:
    // Plain and masked edits share one class.
    case ControlKind::MaskEdit: return std::make_unique<EditControl>(kind, name, parent);
    case ControlKind::Memo: return std::make_unique<MemoControl>(kind, name, parent);
    case ControlKind::RichEdit: return std::make_unique<RichEditControl>(kind, name, parent);
    case ControlKind::Button:
    case ControlKind::BitBtn:
    // The three button kinds share one class, told apart by kind.
    case ControlKind::SpeedButton: return std::make_unique<ButtonControl>(kind, name, parent);
    case ControlKind::CheckBox:
    // Check boxes and radio buttons share one class.
    case ControlKind::RadioButton: return std::make_unique<CheckControl>(kind, name, parent);
    case ControlKind::ListBox:
    // A check list box is a list control that also keeps item checks.
    case ControlKind::CheckListBox: return std::make_unique<ListControl>(kind, name, parent);
    case ControlKind::ComboBox: return std::make_unique<ComboControl>(kind, name, parent);
    case ControlKind::GroupBox: return std::make_unique<GroupBoxControl>(kind, name, parent);
    case ControlKind::Panel:
    // A flash frame is built as a panel.
    case ControlKind::FlashFrame: return std::make_unique<PanelControl>(kind, name, parent);
    case ControlKind::Image: return std::make_unique<ImageControl>(kind, name, parent);
    case ControlKind::Shape: return std::make_unique<ShapeControl>(kind, name, parent);
    case ControlKind::Bevel: return std::make_unique<BevelControl>(kind, name, parent);
    case ControlKind::Gauge:
    case ControlKind::ProgressBar:
    case ControlKind::TrackBar:
    // Four range kinds share one class, which reads minimum, maximum and position through the
    // shared interface.
    case ControlKind::UpDown: return std::make_unique<RangeControl>(kind, name, parent);
    // An animation gets a control without any widget behaviour of its own.
    case ControlKind::Animate: return std::make_unique<PlainControl>(kind, name, parent);
    case ControlKind::TreeView: return std::make_unique<TreeControl>(kind, name, parent);
    case ControlKind::HtmlViewer: return std::make_unique<HtmlViewerControl>(kind, name, parent);
    case ControlKind::FileListBox: return std::make_unique<FileListControl>(kind, name, parent);
    case ControlKind::DirectoryListBox: return std::make_unique<DirectoryListControl>(kind, name, parent);
    case ControlKind::DriveComboBox: return std::make_unique<DriveComboControl>(kind, name, parent);
    case ControlKind::FilterComboBox: return std::make_unique<FilterComboControl>(kind, name, parent);
    case ControlKind::ShellTree: return std::make_unique<ShellTreeControl>(kind, name, parent);
    case ControlKind::ShellList: return std::make_unique<ShellListControl>(kind, name, parent);
    case ControlKind::ShellCombo: return std::make_unique<ShellComboControl>(kind, name, parent);
    // The form is not a child control; callers get null for it.
    case ControlKind::Form: break;
    }
    return nullptr;
}

}  // namespace dialogs
