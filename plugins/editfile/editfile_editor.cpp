/*
 * Builds the EditFile editor dialog. The constructor splits the parameter text into its five
 * fields, fills one labelled edit per text field plus a check box, and on OK joins what was typed
 * back into a parameter text before accepting. editParameters runs it modally through
 * editedParameters, which reads parameters() only after exec returns Accepted.
 */
#include "plugins/editfile/editfile_editor.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "plugins/common/designer_support.h"
#include "plugins/editfile/editfile_parameters.h"

namespace plugins::editfile {
namespace {

// The dialog's and controls' ids, stored as the "dialogId" property by the constructor and through
// setControlId.
constexpr int dialogId = 3001;
constexpr int filePathId = 113;
constexpr int findTextId = 201;
constexpr int replacementId = 3;
constexpr int collapseId = 202;
constexpr int resultId = 4;

QLabel* wrappedText(const char* text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

class EditFileEditor : public QDialog {
public:
    EditFileEditor(QWidget* owner, const std::string& parameters) : QDialog(owner) {
        setWindowTitle("EditFile (ASCII)");
        setFont(editorFont());
        setProperty("dialogId", dialogId);
        // Missing fields come back empty, and the box stays unticked unless field 5 is exactly
        // "1".
        const EditFileParameters split = splitParameters(parameters);

        layout_ = new QVBoxLayout(this);
        filePath_ = labelledEdit("Te&xt file path:", filePathId, split.filePath);
        findText_ = labelledEdit("Fi&nd what:", findTextId, split.findText);
        replacement_ = labelledEdit("Re&place with:", replacementId, split.replacement);
        collapse_ = new QCheckBox("Replace \\\\ with \\", this);
        collapse_->setChecked(split.collapseBackslashes);
        setControlId(*collapse_, collapseId);
        layout_->addWidget(collapse_);
        layout_->addWidget(wrappedText(
            "Please place the EditFile commands after Apply Install (otherwise the file won't be there yet)!", this));
        result_ = labelledEdit("&Result:", resultId, split.resultVariable);
        layout_->addWidget(wrappedText("Result is optional and will receive SUCCESS or ERROR if specified.", this));
        layout_->addStretch();

        const OkCancelRow buttons = okCancelRow(*this);
        layout_->addLayout(buttons.layout);

        // parameters_ is set only here. Cancel rejects without touching it, so parameters() holds
        // a value only after OK. The edits are joined as typed, without trimming or checking.
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            parameters_ = joinParameters({fieldText(*filePath_), fieldText(*findText_), fieldText(*replacement_),
                                          fieldText(*result_), collapse_->isChecked()});
            accept();
        });
        // 240 x 153 dialog units are converted with this dialog's font; expandedTo keeps the
        // layout's size hint wherever that needs more room.
        resize(dialogUnitsToPixels(*this, 240, 153).expandedTo(sizeHint()));
    }

    const std::string& parameters() const { return parameters_; }

private:
    // Adds the caption and its edit to layout_, so it must run after layout_ is created. The buddy
    // lets the caption's & mnemonic, such as Alt+X for "Te&xt", focus the edit.
    QLineEdit* labelledEdit(const char* caption, int id, const std::string& value) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        QLineEdit* edit = fieldEdit(id, value, this);
        label->setBuddy(edit);
        layout_->addWidget(label);
        layout_->addWidget(edit);
        return edit;
    }

    QVBoxLayout* layout_;
    QLineEdit* filePath_;
    QLineEdit* findText_;
    QLineEdit* replacement_;
    QCheckBox* collapse_;
    QLineEdit* result_;
    std::string parameters_;
};

}  // namespace

std::optional<std::string> editParameters(CorvantaWindow owner, const std::string& parameters) {
    return editedParameters<EditFileEditor>(owner, parameters);
}

}  // namespace plugins::editfile
