// The design-time libraries, loaded as the authoring tool loads them, their editors driven
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

#include "platform/dynamic_library.h"
#include "pluginhost/plugin_call.h"
#include "pluginhost/two_call_protocol.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/modal_widget.h"

namespace {

// A design-time library and its exports.
class Designer {
public:
    explicit Designer(const char* path) : library_(path) {}

    // DesignTimeEdit's round: the new text, or nothing for -1 (then no second call is made).
    std::optional<std::string> edit(const std::string& parameters) {
        int calls = 0;
        const auto edit = function<CorvantaDesignTimeEdit>(CORVANTA_DESIGN_TIME_EDIT);
        const auto outcome = pluginhost::fetchTwoCallString([&](char* buffer) {
            ++calls;
            return edit(0, parameters.c_str(), buffer);
        });
        EXPECT_EQ(calls, outcome.text ? 2 : 1);
        return outcome.text;
    }
    std::optional<std::string> text(const std::string& parameters) {
        const auto text = function<CorvantaDesignTimeText>(CORVANTA_DESIGN_TIME_TEXT);
        return pluginhost::fetchTwoCallString([&](char* buffer) { return text(parameters.c_str(), buffer); }).text;
    }
    int about() { return function<CorvantaAboutPlugIn>(CORVANTA_ABOUT_PLUG_IN)(0); }
    int build() { return function<CorvantaCompileTimeBuild>(CORVANTA_COMPILE_TIME_BUILD)(1, 2, 3, 4, 5); }

private:
    template <typename Function>
    Function function(const char* name) {
        const auto found = pluginhost::exportedFunction<Function>(library_, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    platform::DynamicLibrary library_;
};

template <typename Control>
Control* control(QDialog& dialog, int id) {
    for (Control* found : dialog.findChildren<Control*>())
        if (found->property("controlId").toInt() == id) return found;
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

QStringList labelTexts(QDialog& dialog) {
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(EvalDesigner, TheEditorRejectsDoubledEqualsAndAcceptsTheSample) {
    const MessageBoxRecorder capture;
    Designer designer(EVAL_DESIGNER_LIBRARY);
    const QString sample = R"($A$="value1" or ($B$="value2" and $C$="value3"))";
    QString shownExpression, shownVariable, title;
    QStringList labels;
    bool stayedOpen = false;
    testsupport::whenModalShows<QDialog>([&](QDialog& dialog) {
        title = dialog.windowTitle();
        labels = labelTexts(dialog);
        QLineEdit* expression = control<QLineEdit>(dialog, 109);
        QLineEdit* variable = control<QLineEdit>(dialog, 110);
        shownExpression = expression->text();
        shownVariable = variable->text();
        expression->setText(R"($A$=="x")");
        control<QPushButton>(dialog, 1)->click();
        stayedOpen = dialog.isVisible();
        expression->setText(sample);
        variable->setText("  MY \t  RESULT\t");
        control<QPushButton>(dialog, 1)->click();
    });

    EXPECT_EQ(designer.edit(R"($X$="1"^|^OLD)"), sample.toStdString() + "^|^MY RESULT");
    EXPECT_EQ(title, "Eval");
    EXPECT_EQ(shownExpression, R"($X$="1")");
    EXPECT_EQ(shownVariable, "OLD");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].text, "Invalid syntax.");
    EXPECT_EQ(capture.boxes[0].caption, "Eval");
    for (const char* text : {"&Type your command to evaluate:", "&Result variable:", "Syntax:", "bool-operator: ",
                             "You have to use ( and ) to specify priority!", "=, <>, <=, <, >=, >"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_TRUE(labels.contains(sample));
}

TEST(EvalDesigner, CancelGivesNoTextAndTheOtherExportsAnswer) {
    const MessageBoxRecorder capture;
    Designer designer(EVAL_DESIGNER_LIBRARY);
    testsupport::whenModalShows<QDialog>([](QDialog& dialog) { control<QPushButton>(dialog, 2)->click(); });
    EXPECT_EQ(designer.edit(""), std::nullopt);

    EXPECT_EQ(designer.text(R"($A$="x"^|^RES)"), R"(RES = $A$="x")");
    EXPECT_EQ(designer.build(), 0);
    EXPECT_EQ(designer.about(), 1);
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].caption, "About Eval Plug-In");
    EXPECT_EQ(capture.boxes[0].flags, 0u);
}

TEST(EditFileDesigner, TheEditorFillsMissingFieldsEmptyAndJoinsFiveFields) {
    Designer designer(EDITFILE_DESIGNER_LIBRARY);
    QString title, path, find, replacement, result, option;
    bool ticked = true;
    testsupport::whenModalShows<QDialog>([&](QDialog& dialog) {
        title = dialog.windowTitle();
        path = control<QLineEdit>(dialog, 113)->text();
        find = control<QLineEdit>(dialog, 201)->text();
        replacement = control<QLineEdit>(dialog, 3)->text();
        result = control<QLineEdit>(dialog, 4)->text();
        QCheckBox* collapse = control<QCheckBox>(dialog, 202);
        ticked = collapse->isChecked();
        option = collapse->text();
        control<QLineEdit>(dialog, 3)->setText("C:\\\\new");
        control<QLineEdit>(dialog, 4)->setText("RES");
        collapse->setChecked(true);
        control<QPushButton>(dialog, 1)->click();
    });

    EXPECT_EQ(designer.edit("C:\\app.ini^|^old"), "C:\\app.ini^|^old^|^C:\\\\new^|^RES^|^1");
    EXPECT_EQ(title, "EditFile (ASCII)");
    EXPECT_EQ(path, "C:\\app.ini");
    EXPECT_EQ(find, "old");
    EXPECT_EQ(replacement, "");
    EXPECT_EQ(result, "");
    EXPECT_FALSE(ticked);
    EXPECT_EQ(option, "Replace \\\\ with \\");
}

TEST(EditFileDesigner, CancelKeepsTheTextAndTheOtherExportsAnswer) {
    const MessageBoxRecorder capture;
    Designer designer(EDITFILE_DESIGNER_LIBRARY);
    bool ticked = false;
    testsupport::whenModalShows<QDialog>([&](QDialog& dialog) {
        ticked = control<QCheckBox>(dialog, 202)->isChecked();
        control<QPushButton>(dialog, 2)->click();
    });
    EXPECT_EQ(designer.edit("a^|^b^|^c^|^d^|^1"), std::nullopt);
    EXPECT_TRUE(ticked);

    EXPECT_EQ(designer.text("C:\\a.ini^|^x^|^y^|^^|^0"), "C:\\a.ini, Replace \"x\" with \"y\"");
    EXPECT_EQ(designer.build(), 0);
    EXPECT_EQ(designer.about(), 1);
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].caption, "About EditText Plug-In");
}

}  // namespace
