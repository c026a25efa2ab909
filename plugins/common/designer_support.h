#pragma once
#include <QDialog>
#include <QSize>

#include <string>

#include "include/corvanta/plugin.h"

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

}  // namespace plugins
