// Pages prepared from the variables, their bindings, rules, roles and content files.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

#include "dialogs/host/handler_guard.h"
#include "platform/file_utils.h"
#include "script/actions/components/component_model.h"
#include "script/executor/progress_state.h"
#include "script/executor/variable_store.h"
#include "tests/dialogs/host/page_fixture.h"

namespace {

using testsupport::control;

// Fixture for the preparation tests: each test starts from an empty variable store and no
// components, because both are reached through the free functions script::variables() and
// script::components() rather than owned by the fixture, so values would otherwise carry from one
// test into the next.
class PagePreparation : public testsupport::PageFixture {
protected:
    // The base PageFixture is constructed first, and the clearing runs before the test body, so
    // only the variables and components the test itself defines are visible to the pages it loads.
    PagePreparation() {
        script::variables().clear();
        script::components().reset({});
    }
    // Returns the same store that the pages read when they expand texts and write to when bound
    // controls change, so tests can define inputs and check outputs through one name.
    script::VariableStore& variables() { return script::variables(); }
};

// Wraps control definitions in a minimal TPage form with a fixed caption. Each object in body must
// close with its own "end" line, and the result closes the page object; for example, form("")
// gives a page with no controls.
std::string form(const std::string& body) { return "object Page: TPage\n  Caption = 'Page'\n" + body + "end\n"; }

// The edit's Hint names the variable it writes, and 'username' comes out as USERNAME. On display
// the edit shows "Ann" from USER, yet neither USERNAME nor COPY, the variable of the Hint-only
// edit, is defined until the user types.
TEST_F(PagePreparation, BoundEditWritesItsVariableAtOnceButNotWhilePrepared) {
    writeForm("Page", form("  object Name: TEdit\n    Hint = 'username'\n    Tag = 3\n  end\n"
                           "  object Copy: TEdit\n    Hint = 'COPY'\n  end\n"));
    variables().define("USER", "Ann");
    dialogs::TPoolTemplate& page = load("0", "Page");

    display("0");
    // The Tag 3 default filled the edit; preparing it wrote no variable.
    EXPECT_EQ(control(page, "Name").text(), "Ann");
    EXPECT_FALSE(variables().isDefined("USERNAME"));
    EXPECT_FALSE(variables().isDefined("COPY"));

    // Typing "ie" after the prefilled "Ann" gives "Annie". The variable already holds it, with no
    // page change or Next in between.
    QTest::keyClicks(control(page, "Name").widget(), "ie");
    EXPECT_EQ(variables().get("USERNAME"), "Annie");
}

// The second writeForm argument is the page's rules text, with CRLF line ends. Go has no Enabled
// in the form, so it starts disabled only because the rule for an unchecked Agree runs when the
// page is displayed.
TEST_F(PagePreparation, RuleEnablesTheButtonWhenTheCheckBoxIsChecked) {
    writeForm("Page",
              form("  object Agree: TRzCheckBox\n    Caption = 'I agree'\n    Hint = 'AGREED'\n  end\n"
                   "  object Go: TButton\n    Caption = 'Go'\n    Tag = 1\n  end\n"
                   "  object Other: TEdit\n  end\n"),
              "IF (Agree.Checked = True)  THEN  Go.Enabled := True;\r\n"
              "IF (Agree.Checked <> True)  THEN  Go.Enabled := False;\r\n");
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");
    QWidget* go = control(page, "Go").widget();
    EXPECT_FALSE(go->isEnabled());

    // The click writes Agree's Hint variable AGREED as "TRUE" and reruns the rules, and the first
    // rule then enables Go.
    testsupport::click(control(page, "Agree"));
    EXPECT_TRUE(go->isEnabled());
    EXPECT_EQ(variables().get("AGREED"), "TRUE");

    // Rules run after every event, also of unrelated controls.
    control(page, "Go").setProperty("Enabled", "False");
    QTest::keyClicks(control(page, "Other").widget(), "x");
    EXPECT_TRUE(go->isEnabled());
}

TEST_F(PagePreparation, EditsShowTargetdirCollapsedAndDesignTextsUnexpanded) {
    struct Case {
        const char* what;
        const char* editBody;
        const char* targetdir;
        const char* shown;
    };
    // Each case rewrites and reloads the form with its own TARGETDIR. A doubled backslash inside
    // the path collapses to one, a leading "\\" pair of a network path stays, Tag 2 without a Hint
    // still shows TARGETDIR, and a Text given in the form is shown as written, with $TARGETDIR$
    // left in place.
    const Case cases[] = {
        {"bound edit, doubled backslash inside", "    Hint = 'TARGETDIR'\n", "C:\\Program Files\\\\Acme", "C:\\Program Files\\Acme"},
        {"bound edit, network path keeps its pair", "    Hint = 'TARGETDIR'\n", "\\\\server\\share\\\\App",
         "\\\\server\\share\\App"},
        {"Tag 2 without Hint shows TARGETDIR", "    Tag = 2\n", "C:\\Apps\\Acme", "C:\\Apps\\Acme"},
        {"design-time text stays unexpanded", "    Tag = 2\n    Text = '$TARGETDIR$ here'\n", "C:\\Apps", "$TARGETDIR$ here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        variables().define("TARGETDIR", c.targetdir);
        writeForm("Page", form(std::string("  object Folder: TEdit\n") + c.editBody + "  end\n"));
        dialogs::TPoolTemplate& page = load("0", "Page");
        display("0");
        EXPECT_EQ(control(page, "Folder").text(), c.shown);
    }
}

// setDestinationFolder takes the folder the user picked and appends the part of TARGETDIR that
// lies below its nearest existing folder. Only C:\Program Files exists, so for C:\Program
// Files\Acme\App the tail is Acme\App, and picking D:\Tools gives D:\Tools\Acme\App.
TEST_F(PagePreparation, ChosenFolderKeepsTheTailBelowTheExistingFolder) {
    // Creates the one existing folder the tails are measured from. Without it, the walk would end
    // at the drive root and the tail would also include Program Files.
    platform::createFolderWithParents("C:\\Program Files");
    struct Case {
        const char* targetdir;
        const char* chosen;
        const char* result;
    };
    // Picking the folder the destination already lies in adds nothing, and an empty TARGETDIR
    // takes the pick as it is. Both the edit text and TARGETDIR must end up with the result.
    const Case cases[] = {
        {"C:\\Program Files\\Acme\\App", "D:\\Tools", "D:\\Tools\\Acme\\App"},
        {"C:\\Program Files\\Acme\\App", "C:\\Program Files", "C:\\Program Files\\Acme\\App"},
        {"", "D:\\Tools", "D:\\Tools"},
    };
    // The form is written once; load in the loop builds the page again for each case, so each case
    // starts from its own TARGETDIR.
    writeForm("Page", form("  object Folder: TEdit\n    Hint = 'TARGETDIR'\n    Tag = 2\n  end\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.targetdir) + " + " + c.chosen);
        variables().define("TARGETDIR", c.targetdir);
        dialogs::TPoolTemplate& page = load("0", "Page");
        display("0");
        page.setDestinationFolder(c.chosen);
        EXPECT_EQ(control(page, "Folder").text(), c.result);
        EXPECT_EQ(variables().get("TARGETDIR"), c.result);
    }
}

// A page displayed again while it is still up (no hide in between) takes the destination of that moment.
TEST_F(PagePreparation, PageDisplayedAgainWhileUpTakesTheNewDestination) {
    platform::createFolderWithParents("C:\\Program Files");
    writeForm("Page", form("  object Folder: TEdit\n    Hint = 'TARGETDIR'\n    Tag = 2\n  end\n"));
    dialogs::TPoolTemplate& page = load("0", "Page");
    variables().define("TARGETDIR", "C:\\Program Files\\Acme\\App");
    display("0");
    // The second display comes without a hide in between. The tail is taken from the TARGETDIR of
    // that display, so it is Other\Tool and not the Acme\App of the first display.
    variables().define("TARGETDIR", "C:\\Program Files\\Other\\Tool");
    display("0");
    // Confirms the premise of the test: the page stayed up through both displays.
    ASSERT_TRUE(page.isVisible());

    page.setDestinationFolder("D:\\Tools");
    EXPECT_EQ(control(page, "Folder").text(), "D:\\Tools\\Other\\Tool");
}

// In this form, the Tag 1 controls show the readme and the Tag 2 control shows the license. Only
// license.txt and readme.rtf exist, so the memo falls back to its advice text, the license edit
// shows the plain file, and the rich readme renders the RTF.
TEST_F(PagePreparation, ReadmeAndLicenseFallBackToTheirAdviceOrTheTextFile) {
    writeForm("Page", form("  object Readme: TMemo\n    Tag = 1\n  end\n"
                           "  object License: TRichEdit\n    Tag = 2\n  end\n"
                           "  object RichReadme: TRichEdit\n    Tag = 1\n  end\n"));
    writeContent("license.txt", "Plain license\r\n");
    writeContent("readme.rtf", "{\\rtf1\\ansi {\\b Bold} readme\\par}");
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");

    const auto* readme = qobject_cast<QPlainTextEdit*>(control(page, "Readme").widget());
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->toPlainText().toStdString(), "Add a readme.txt file to your project to display it here.");
    EXPECT_TRUE(readme->isReadOnly());
    const auto* license = qobject_cast<QTextEdit*>(control(page, "License").widget());
    ASSERT_NE(license, nullptr);
    // The file's CRLF reads back as a single newline in the plain text.
    EXPECT_EQ(license->toPlainText().toStdString(), "Plain license\n");
    const auto* richReadme = qobject_cast<QTextEdit*>(control(page, "RichReadme").widget());
    ASSERT_NE(richReadme, nullptr);
    // trimmed() drops whatever whitespace the closing \par leaves at the end of the plain text.
    EXPECT_EQ(richReadme->toPlainText().trimmed().toStdString(), "Bold readme");
    // Rich edits get both scroll bars although the form sets none; the memo keeps the form's.
    for (const QTextEdit* rich : {license, richReadme}) {
        EXPECT_NE(rich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_NE(rich->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    // The form-side ScrollBars property reads ssBoth as well, so it agrees with the widget
    // policies checked above.
    EXPECT_EQ(control(page, "License").property("ScrollBars"), "ssBoth");
    EXPECT_EQ(readme->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Texts and list items are expanded at display time. $EXTRA$ splits at $NEWLINE$ into two items,
// and a PICK that names no item leaves no selection, so the index is -1.
TEST_F(PagePreparation, SecondDisplayShowsTheVariablesOfThatMoment) {
    writeForm("Page", form("  object Greeting: TLabel\n    Caption = 'Hello $NAME$'\n  end\n"
                           "  object Choice: TListBox\n    Hint = 'PICK'\n    Items.Strings = (\n"
                           "      'one'\n      '$EXTRA$')\n  end\n"));
    dialogs::TPoolTemplate& page = load("0", "Page");
    variables().define("NAME", "Ann");
    variables().define("EXTRA", "two$NEWLINE$three");
    variables().define("PICK", "none of them");
    display("0");
    EXPECT_EQ(control(page, "Greeting").text(), "Hello Ann");
    EXPECT_EQ(control(page, "Choice").items(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(control(page, "Choice").itemIndex(), -1);

    // After registry.reset the caption shows the form's raw "$NAME$" again. The second display
    // therefore expands from scratch with Bob and selects "three", which is index 2 counting from
    // zero.
    registry.reset("0");
    EXPECT_EQ(control(page, "Greeting").text(), "Hello $NAME$");
    variables().define("NAME", "Bob");
    variables().define("PICK", "three");
    display("0");
    EXPECT_EQ(control(page, "Greeting").text(), "Hello Bob");
    EXPECT_EQ(control(page, "Choice").itemIndex(), 2);
}

TEST_F(PagePreparation, FeatureTreeAndCheckListFollowTheComponents) {
    // A backslash in a component path nests it, so A\B becomes child B under A. The third argument
    // is the initial selection, as itemChecked shows below.
    script::components().define("A", "Feature A", true);
    script::components().define("A\\B", "Part B$NEWLINE$of A", false);
    script::components().define("C", "Feature C", false);
    writeForm("Page", form("  object Tree: TTreeView\n    Tag = 1\n  end\n"
                           "  object Checks: TCheckListBox\n    Tag = 1\n  end\n"
                           "  object Description: TStaticText\n    Tag = 2\n  end\n"));
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");

    auto* tree = qobject_cast<QTreeWidget*>(control(page, "Tree").widget());
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "A");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0).toStdString(), "B");
    EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "C");

    // Choosing a node shows its component's description.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(page.selectedComponent(), "A\\B");
    // The $NEWLINE$ in the description is expanded to CRLF in the static text.
    EXPECT_EQ(control(page, "Description").text(), "Part B\r\nof A");

    dialogs::FormControl& checks = control(page, "Checks");
    // The check list holds only the top-level components A and C, not A\B.
    EXPECT_EQ(checks.items(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(checks.itemChecked(0));
    EXPECT_FALSE(checks.itemChecked(1));
    // A user's check mark on C selects C; the marks of every item are applied, A's to A\B too.
    auto* list = qobject_cast<QListWidget*>(checks.widget());
    ASSERT_NE(list, nullptr);
    // Setting the check state from code emits the same change a user click does. C becomes
    // selected, and A\B stays selected because A's mark is applied to its children.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(script::components().isSelected("C"));
    EXPECT_TRUE(script::components().isSelected("A\\B"));
}

}  // namespace

namespace {

// Fixture with no extra reset, for tests whose forms use no variables or components.
class PageBehaviour : public testsupport::PageFixture {};

// The rules file lives next to the form as Page.dfm.kelf in the fixture folder. Deleting it must
// make load throw, with a message that names the file.
TEST_F(PageBehaviour, AMissingRulesFileFailsThePreloadNamingIt) {
    writeForm("Page", form(""));
    platform::deleteFile(folder + "Page.dfm.kelf");
    // FAIL sits inside the try, so a load that returns normally still fails the test. The catch
    // covers any thrown type derived from std::exception.
    try {
        load("0", "Page");
        FAIL() << "the pre-load succeeded without a rules file";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Page.dfm.kelf"), std::string::npos) << error.what();
    }
}

TEST_F(PageBehaviour, ADisplayedPageCannotBeClosedFromItsTitleBar) {
    writeForm("Page", form(""));
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");
    // close() returns false: a title-bar close is refused and the page stays visible. Only the
    // registry's hideCurrent takes it down.
    EXPECT_FALSE(page.close());
    EXPECT_TRUE(page.isVisible());
    registry.hideCurrent();
    EXPECT_FALSE(page.isVisible());
}

// While a worker reports progress, the page's one-second tick shows it on the current page.
TEST_F(PageBehaviour, TheTickShowsAWorkersProgressOnTheCurrentPage) {
    writeForm("Page", form("  object Status: TStaticText\n    Tag = 1\n  end\n"
                           "  object Bar: TProgressBar\n    Tag = 1\n  end\n"));
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");
    // The worker's progress is shown only while live progress is on. The loop pumps events in
    // slices of at most 50 ms for up to five seconds, which leaves room for several one-second
    // ticks.
    script::setProgressState("Copying", 30, 60, 0);
    script::setLiveProgress(true);
    QElapsedTimer waited;
    waited.start();
    while (control(page, "Status").text() != "Copying" && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Live progress is turned off before the checks so it does not stay on for the tests that
    // follow.
    script::setLiveProgress(false);
    EXPECT_EQ(control(page, "Status").text(), "Copying");
    // The bar takes its position and maximum from the value and maximum passed to
    // setProgressState, 30 of 60.
    EXPECT_EQ(control(page, "Bar").position(), 30);
    EXPECT_EQ(control(page, "Bar").maximum(), 60);
}

// Local links open at their fragment; a link to a missing page is left to the viewer, which shows
// an empty page, and is no error of the script.
TEST_F(PageBehaviour, LocalLinksKeepTheirFragmentAndABrokenOneIsTheViewersMatter) {
    writeForm("Page", form("  object Viewer: THTMLViewer\n    Tag = 1\n  end\n"));
    writeContent("index.htm", "<html><body><a href=\"guide.htm#install\">guide</a></body></html>");
    writeContent("guide.htm", "<html><body><p>top</p><a name=\"install\">Install</a></body></html>");
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");
    auto* viewer = qobject_cast<QTextBrowser*>(control(page, "Viewer").widget());
    ASSERT_NE(viewer, nullptr);

    // Emitting anchorClicked acts as a click on the link. The viewer's source becomes guide.htm in
    // the content folder, with the fragment "install" kept.
    emit viewer->anchorClicked(QUrl("guide.htm#install"));
    EXPECT_TRUE(viewer->source().toLocalFile().endsWith("/guide.htm")) << viewer->source().toString().toStdString();
    EXPECT_EQ(viewer->source().fragment().toStdString(), "install");

    // The link to missing.htm throws nothing through the signal and leaves no stored handler error
    // for rethrowHandlerError, yet the source still moves to missing.htm.
    EXPECT_NO_THROW(emit viewer->anchorClicked(QUrl("missing.htm")));
    EXPECT_TRUE(viewer->source().toLocalFile().endsWith("/missing.htm")) << viewer->source().toString().toStdString();
    EXPECT_NO_THROW(dialogs::rethrowHandlerError());
}

// A meta refresh whose target goes away before its timer fires is dropped.
TEST_F(PageBehaviour, MetaRefreshToAPageRemovedDuringTheDelayIsDropped) {
    writeForm("Page", form("  object Viewer: THTMLViewer\n    Tag = 1\n  end\n"));
    writeContent("index.htm", "<html><head><meta http-equiv=\"refresh\" content=\"0; url=next.htm\"></head>"
                              "<body>first</body></html>");
    writeContent("next.htm", "<html><head><title>Next</title></head><body>next</body></html>");
    dialogs::TPoolTemplate& page = load("0", "Page");
    // next.htm is deleted after prepare has loaded index.htm, and before any event-loop turn lets
    // the zero-delay refresh fire.
    registry.prepare("0");  // loads index.htm, whose refresh is due at the next turn of the event loop
    platform::deleteFile(folder + "next.htm");
    registry.show("0", false);
    // Three turns give the pending refresh its chance to fire. The viewer must still be on
    // index.htm, with no handler error stored.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();

    auto* viewer = qobject_cast<QTextBrowser*>(control(page, "Viewer").widget());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->source().toLocalFile().endsWith("/index.htm")) << viewer->source().toString().toStdString();
    EXPECT_NO_THROW(dialogs::rethrowHandlerError());
}

}  // namespace
