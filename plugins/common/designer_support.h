#pragma once
#include <QDialog>
#include <QSize>

#include <optional>
#include <string>

#include "include/corvanta/plugin.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the design-time libraries share: their editors are Qt dialogs shown by the authoring tool's
// GUI thread (a QApplication must exist), sized in Windows dialog units.
namespace plugins {

// Whether an editor can be shown: a QApplication exists and this is its thread.
bool editorCanBeShown();

// The widget of a window handle, nullptr for 0 or a window that is no widget of this process.
QWidget* ownerWidget(CorvantaWindow owner);

// The pixel size of width x height dialog units of the dialog's font (a quarter of the average
// character width, an eighth of the character height), as a Windows dialog template is sized. The
// editors grow beyond it where the system's font needs more room.
QSize dialogUnitsToPixels(const QWidget& dialog, int width, int height);

// The editor dialogs' font: "Microsoft Sans Serif" 8 pt, or what the system has in its place.
QFont editorFont();

// Sets a control's id in the dialog template (property "controlId").
void setControlId(QWidget& control, int id);

// A message box through the host (CorvantaMessageBox); without that service an OK box of Qt owned
// by the window's widget (the editors show no other kind).
int designerMessageBox(CorvantaWindow owner, const std::string& text, const std::string& caption, unsigned flags);

// The window handle of a widget, for the host.
CorvantaWindow windowOf(QWidget& widget);

// The longest text an editor's field takes.
constexpr int maxFieldLength = 299;

// A label that shows its text as it is (never as rich text).
QLabel* plainLabel(const char* text, QWidget* parent);

// A one-line edit of a parameter field: at most maxFieldLength characters, the field's 8-bit text,
// its control id.
QLineEdit* fieldEdit(int id, const std::string& text, QWidget* parent);
// The edit's text as 8-bit text.
std::string fieldText(const QLineEdit& edit);

// The editors' button row: OK (the default button, control id 1) and Cancel (control id 2, rejects
// the dialog) at its right.
struct OkCancelRow {
    QHBoxLayout* layout;
    QPushButton* ok;
};
OkCancelRow okCancelRow(QDialog& dialog);

// Shows an editor dialog (constructed from its owner and the parameter text) modally; the
// parameters it gives when accepted, nothing when cancelled.
template <typename Editor>
std::optional<std::string> editedParameters(CorvantaWindow owner, const std::string& parameters) {
    Editor editor(ownerWidget(owner), parameters);
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.parameters();
}

}  // namespace plugins
