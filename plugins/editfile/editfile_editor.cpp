#include "plugins/editfile/editfile_editor.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/ansi_text.h"
#include "plugins/common/designer_support.h"
#include "plugins/editfile/editfile_parameters.h"

namespace plugins::editfile {
namespace {

constexpr int dialogId = 3001;
constexpr int filePathId = 113;
constexpr int findTextId = 201;
constexpr int replacementId = 3;
constexpr int collapseId = 202;
constexpr int resultId = 4;
constexpr int okId = 1;
constexpr int cancelId = 2;
constexpr int maxFieldLength = 299;

QLabel* wrappedText(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

class EditFileEditor : public QDialog {
public:
    EditFileEditor(QWidget* owner, const std::string& parameters) : QDialog(owner) {
        setWindowTitle("EditFile (ASCII)");
        setFont(editorFont());
        setProperty("dialogId", dialogId);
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

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton("OK", this);
        ok->setDefault(true);
        setControlId(*ok, okId);
        auto* cancel = new QPushButton("Cancel", this);
        setControlId(*cancel, cancelId);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout_->addLayout(buttons);

        connect(ok, &QPushButton::clicked, this, [this] {
            parameters_ = joinParameters({text(*filePath_), text(*findText_), text(*replacement_), text(*result_),
                                          collapse_->isChecked()});
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        resize(dialogUnitsToPixels(*this, 240, 153).expandedTo(sizeHint()));
    }

    const std::string& parameters() const { return parameters_; }

private:
    QLineEdit* labelledEdit(const char* caption, int id, const std::string& value) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(maxFieldLength);
        edit->setText(dialogs::fromAnsi(value));
        setControlId(*edit, id);
        label->setBuddy(edit);
        layout_->addWidget(label);
        layout_->addWidget(edit);
        return edit;
    }

    static std::string text(const QLineEdit& edit) { return dialogs::toAnsi(edit.text().left(maxFieldLength)); }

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
    EditFileEditor editor(ownerWidget(owner), parameters);
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.parameters();
}

}  // namespace plugins::editfile
