// MessageBox through the Qt boxes the GUI shows (offscreen): every button set with each of its
// buttons pressed, the icons, and the page that owns the box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/qt_message_box.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/modal_widget.h"

namespace {

class QtMessageBoxAction : public ::testing::Test, public testsupport::ActionRunner {
protected:
    QtMessageBoxAction() : ActionRunner(script::registerProgramActions) {}

    const dialogs::QtMessageBoxPresenter presenter_;
};

TEST_F(QtMessageBoxAction, EveryButtonOfEverySetStoresItsWord) {
    using Button = QMessageBox::StandardButton;
    struct Set {
        int code;
        std::vector<std::pair<Button, std::string>> buttons;
    };
    const std::vector<Set> sets = {
        {0, {{QMessageBox::Abort, "ABORT"}, {QMessageBox::Retry, "RETRY"}, {QMessageBox::Ignore, "IGNORE"}}},
        {1, {{QMessageBox::Ok, "OK"}}},
        {2, {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "CANCEL"}}},
        {3, {{QMessageBox::Retry, "RETRY"}, {QMessageBox::Cancel, "CANCEL"}}},
        {4, {{QMessageBox::Yes, "YES"}, {QMessageBox::No, "NO"}}},
        {5, {{QMessageBox::Yes, "YES"}, {QMessageBox::No, "NO"}, {QMessageBox::Cancel, "CANCEL"}}},
    };
    const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Question, QMessageBox::Warning,
                                       QMessageBox::Critical};
    int turn = 0;
    for (const Set& set : sets) {
        QMessageBox::StandardButtons expectedButtons;
        for (const auto& [button, word] : set.buttons) expectedButtons |= button;
        for (const auto& [button, word] : set.buttons) {
            const int icon = turn++ % 4;
            QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons shownButtons;
            QString caption, text;
            testsupport::whenModalShows<QMessageBox>([&, button = button](QMessageBox& box) {
                shownIcon = box.icon();
                shownButtons = box.standardButtons();
                caption = box.windowTitle();
                text = box.text();
                box.button(button)->click();
            });
            run("MessageBox", {"Question", "Replace it?$NEWLINE$Really?", std::to_string(icon),
                               std::to_string(set.code), "ANSWER"});
            EXPECT_EQ(get("ANSWER"), word) << "buttons " << set.code;
            EXPECT_EQ(shownIcon, icons[icon]) << "icon " << icon;
            EXPECT_EQ(shownButtons, expectedButtons) << "buttons " << set.code;
            EXPECT_EQ(caption, "Question");
            EXPECT_EQ(text, "Replace it?\nReally?");
        }
    }
}

TEST_F(QtMessageBoxAction, ThePageThatIsUpOwnsTheBox) {
    QWidget page;
    page.show();
    state_.modelessWindow = page.winId();
    QWidget* owner = nullptr;
    testsupport::whenModalShows<QMessageBox>([&owner](QMessageBox& box) {
        owner = box.parentWidget();
        box.button(QMessageBox::Ok)->click();
    });
    run("MessageBox", {"Caption", "Text", "0", "1", ""});
    EXPECT_EQ(owner, &page);
}

}  // namespace
