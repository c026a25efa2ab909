#pragma once
#include <QPoint>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/control_kind.h"

class QWidget;

namespace dialogs {

// What a control reports to its host; the host decides which reports it acts on.
enum class ControlEvent {
    Click,       // label, buttons, image, check box, radio button, list box, combo box (item chosen),
                 // check list box (selection)
    Change,      // edit, mask edit, combo box text, track bar, tree view (current node), file list,
                 // directory list, drive combo, shell tree, shell list (selection), shell combo
    MouseUp,     // shape, tree view (point = release position in the control's client area: the
                 // shape's own coordinates, the tree view's viewport, where QTreeWidget::itemAt looks)
    ClickCheck,  // check list box: an item's check mark changed
};

// One component of a loaded dialog definition (or the dialog form itself), with its Qt widget and
// its published properties readable and writable as the designer's object inspector shows them.
// Texts are the runtime's 8-bit (Windows-1252) texts. Changes made through these calls fire the
// same reports as a user's change would (the host suppresses them while it prepares a page).
class FormControl {
public:
    virtual ~FormControl() = default;

    virtual ControlKind kind() const = 0;
    virtual const std::string& className() const = 0;
    virtual const std::string& name() const = 0;  // Name
    virtual QWidget* widget() const = 0;           // for the form: the host dialog

    std::string hint() const { return property("Hint").value_or(""); }
    int tag() const;  // Tag as a number, 0 when absent or not a number

    // A published property of the class ("Caption", "Enabled", "Font.Name", "ItemIndex" ...), as
    // display text: booleans "True"/"False", integers in decimal, identifiers as written (enumerations,
    // colour names), other colours "$00BBGGRR", sets "[a,b]", strings as they are, string lists
    // with CR LF between lines. nullopt when the class has no such property. Letter case of the
    // name is ignored.
    virtual std::optional<std::string> property(std::string_view propertyName) const = 0;
    // Sets a published property from display text; false for an unknown property or a text the
    // property does not accept (nothing changes then).
    virtual bool setProperty(std::string_view propertyName, std::string_view displayText) = 0;

    // The control's text: Caption or Text, whichever its class has; "" and no effect otherwise.
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;

    // Items of list box, combo box and check list box; lines of memo and rich edit.
    virtual std::vector<std::string> items() const = 0;
    virtual void setItems(const std::vector<std::string>& items) = 0;
    // Selected item (-1 = none) of list box, combo box, check list box.
    virtual int itemIndex() const = 0;
    virtual void setItemIndex(int index) = 0;
    // Check mark of a check list box item.
    virtual bool itemChecked(int index) const = 0;
    virtual void setItemChecked(int index, bool checked) = 0;

    // Check box and radio button.
    virtual bool checked() const = 0;
    virtual void setChecked(bool checked) = 0;

    // Track bar, progress bar, gauge, up-down. setPosition returns false when the control rejects
    // the value (outside minimum..maximum); the position is then unchanged.
    virtual int position() const = 0;
    virtual bool setPosition(int position) = 0;
    virtual int minimum() const = 0;
    virtual int maximum() const = 0;
    virtual bool setRange(int minimum, int maximum) = 0;

    // Edit and mask edit: MaxLength (0 = no limit); every windowed control: TabOrder (-1 for a
    // control without one, such as a label).
    virtual int maxLength() const = 0;
    virtual int tabOrder() const = 0;
    virtual void setReadOnly(bool readOnly) = 0;

    // Folder and file controls, with Windows paths:
    // - file list box: folder() is the folder shown, selectedPath() the full path of the selected file;
    // - directory list box, shell tree, shell combo: folder() is the selected/shown folder;
    // - drive combo box: folder() is the selected drive's root ("C:\");
    // - shell list: folder() is the folder browsed, selectedPath() the selected item's path ("" when
    //   none or when it has no file-system path).
    // showFolder returns false when the folder does not exist (nothing changes then).
    virtual std::string folder() const = 0;
    virtual bool showFolder(const std::string& windowsPath) = 0;
    virtual std::string selectedPath() const = 0;
};

// Receives the reports of every control of a form.
using ControlEventSink = std::function<void(FormControl& control, ControlEvent event, QPoint point)>;

}  // namespace dialogs
