#include "plugins/eval/eval_editor.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "plugins/common/designer_support.h"
#include "plugins/eval/eval_design.h"

namespace plugins::eval {
namespace {

constexpr int dialogId = 3001;
constexpr int expressionId = 109;
constexpr int variableId = 110;

// Term and explanation of the help under the edits.
struct HelpLine {
    const char* term;
    const char* explanation;
};

constexpr HelpLine helpLines[] = {
    {"Syntax:", ""},
    {"command: ", "eval-token <bool-operator> eval-token [<bool-operator> eval-token, ...]"},
    {"bool-operator: ", "and, or"},
    {"", "You have to use ( and ) to specify priority!"},
    {"eval-token:", "token <operator> token"},
    {"token: ", "may be either $VARIABLE$ or \"string\""},
    {"operator: ", "=, <>, <=, <, >=, >"},
    {"Sample:", "$A$=\"value1\" or ($B$=\"value2\" and $C$=\"value3\")"},
    {"Variables:", "Please make sure that all your variables have been defined (using Set Variable) to avoid runtime "
                   "errors!"},
};

class EvalEditor : public QDialog {
public:
    EvalEditor(QWidget* owner, const std::string& parameters) : QDialog(owner) {
        setWindowTitle("Eval");
        setFont(editorFont());
        setProperty("dialogId", dialogId);
        const EvalParameters split = splitParameters(parameters);

        auto* layout = new QVBoxLayout(this);
        auto* expressionLabel = new QLabel("&Type your command to evaluate:", this);
        expression_ = fieldEdit(expressionId, split.expression, this);
        expressionLabel->setBuddy(expression_);
        auto* variableLabel = new QLabel("&Result variable:", this);
        variable_ = fieldEdit(variableId, split.resultVariable, this);
        variableLabel->setBuddy(variable_);
        layout->addWidget(expressionLabel);
        layout->addWidget(expression_);
        layout->addWidget(variableLabel);
        layout->addWidget(variable_);

        const OkCancelRow buttons = okCancelRow(*this);

        auto* help = new QGridLayout;
        int row = 0;
        for (const HelpLine& line : helpLines) {
            help->addWidget(plainLabel(line.term, this), row, 0, Qt::AlignTop);
            QLabel* explanation = plainLabel(line.explanation, this);
            explanation->setWordWrap(true);
            help->addWidget(explanation, row++, 1);
        }
        help->setColumnStretch(1, 1);
        layout->addLayout(help);
        layout->addStretch();
        // The buttons stand below the help but come before it in the tab order (creation order).
        layout->addLayout(buttons.layout);

        connect(buttons.ok, &QPushButton::clicked, this, [this] { acceptIfValid(); });
        resize(dialogUnitsToPixels(*this, 351, 203).expandedTo(sizeHint()));
    }

    const std::string& parameters() const { return parameters_; }

private:
    void acceptIfValid() {
        const std::string expression = fieldText(*expression_);
        const std::string variable = normalizedVariableName(fieldText(*variable_));
        if (!syntaxValid(expression)) {
            designerMessageBox(windowOf(*this), "Invalid syntax.", "Eval", CORVANTA_MB_OK);
            return;
        }
        parameters_ = joinParameters({expression, variable});
        accept();
    }

    QLineEdit* expression_;
    QLineEdit* variable_;
    std::string parameters_;
};

}  // namespace

std::optional<std::string> editParameters(CorvantaWindow owner, const std::string& parameters) {
    return editedParameters<EvalEditor>(owner, parameters);
}

}  // namespace plugins::eval
