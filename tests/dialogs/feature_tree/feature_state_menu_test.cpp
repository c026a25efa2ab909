/*
 * Tests the feature tree helpers against a component model: filling a tree widget and a check list
 * from the model, applying install-state choices to a node, and the popup menu that offers those
 * choices. Each test starts from an emptied model; states() reads the model's states back from
 * entry 1 up, and node pictures are compared as rendered 32 by 16 images, with picture 1 marking a
 * selected component. The menu test acts on the real QMenu from a timer, since the menu blocks in
 * its own event loop until a choice is made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/controls/form_control.h"
#include "dialogs/feature_tree/feature_state_menu.h"
#include "tests/support/sandbox.h"

namespace {

using dialogs::applyInstallStateChoice;
using dialogs::fillFeatureTree;
using dialogs::InstallStateChoice;
using dialogs::showInstallStateMenu;

// A check list box as the feature functions see it: items and their check marks.
class FakeCheckList : public dialogs::FormControl {
public:
    // Item texts as last set, in order.
    std::vector<std::string> itemTexts;
    // One check mark per item, kept the same length as itemTexts by setItems.
    std::vector<bool> marks;

    dialogs::ControlKind kind() const override { return dialogs::ControlKind::CheckListBox; }
    const std::string& className() const override { return className_; }
    const std::string& name() const override { return name_; }
    QWidget* widget() const override { return nullptr; }
    std::optional<std::string> property(std::string_view) const override { return std::nullopt; }
    bool setProperty(std::string_view, std::string_view) override { return false; }
    std::string text() const override { return {}; }
    void setText(const std::string&) override {}
    std::vector<std::string> items() const override { return itemTexts; }
    void setItems(const std::vector<std::string>& items) override {
        itemTexts = items;
        // Setting items clears every mark, as a freshly filled list would.
        marks.assign(items.size(), false);
    }
    int itemIndex() const override { return -1; }
    void setItemIndex(int) override {}
    // at() throws on an index outside the items, so a helper that reads past the list fails
    // loudly.
    bool itemChecked(int index) const override { return marks.at(static_cast<std::size_t>(index)); }
    void setItemChecked(int index, bool checked) override { marks.at(static_cast<std::size_t>(index)) = checked; }
    bool checked() const override { return false; }
    void setChecked(bool) override {}
    int position() const override { return 0; }
    bool setPosition(int) override { return false; }
    int minimum() const override { return 0; }
    int maximum() const override { return 0; }
    bool setRange(int, int) override { return false; }
    int maxLength() const override { return 0; }
    int tabOrder() const override { return 0; }
    void setReadOnly(bool) override {}
    std::string folder() const override { return {}; }
    bool showFolder(const std::string&) override { return false; }
    std::string selectedPath() const override { return {}; }

private:
    std::string className_ = "TCheckListBox";
    std::string name_ = "CheckListBox1";
};

// Renders an icon at 32 by 16 so that icons can be compared as images.
QImage pictureOf(const QIcon& icon) { return icon.pixmap(32, 16).toImage(); }

struct FeatureStateTest : ::testing::Test {
    // Empties the model so definitions from one test never reach the next.
    void SetUp() override { model.reset({}); }

    std::vector<std::string> states() const {
        std::vector<std::string> list;
        // Starts at 1, so entry 0 of the model is left out; with three defined components this
        // gives three states.
        for (std::size_t i = 1; i < model.count(); ++i) list.push_back(model.state(i));
        return list;
    }
    QTreeWidgetItem* findNode(const QString& text) {
        const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // True when the node shows picture 1, the one these tests expect for a component whose state
    // is true.
    bool showsSelected(const QTreeWidgetItem& node) {
        return pictureOf(node.icon(0)) == pictureOf(dialogs::featureStateImage(1));
    }

    testsupport::Sandbox sandbox;
    script::ComponentModel model;
    QTreeWidget tree;
};

TEST_F(FeatureStateTest, PicturesAreDistinct32By16Images) {
    std::vector<QImage> pictures;
    // Pictures 0 through 5 must each render at 32 by 16 and differ from every earlier one.
    for (int i = 0; i <= 5; ++i) {
        pictures.push_back(pictureOf(dialogs::featureStateImage(i)));
        EXPECT_EQ(pictures.back().size(), QSize(32, 16)) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(pictures[static_cast<std::size_t>(j)], pictures.back()) << j << " and " << i;
    }
}

TEST_F(FeatureStateTest, FeatureTreeHoldsTheComponentsByLevel) {
    // Fills once from a model holding Stale, then refills from a new model, so the counts below
    // show that refilling leaves no node from the first fill.
    model.define("Stale", "", true);
    fillFeatureTree(tree, model);
    model.reset({});
    model.define("A", "", true);
    model.define("A\\B", "", false);
    model.define("C", "", true);
    fillFeatureTree(tree, model);

    // A\B is placed under A rather than at the top level, so only A and C are top-level nodes.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree.topLevelItem(0);
    QTreeWidgetItem* c = tree.topLevelItem(1);
    ASSERT_EQ(a->childCount(), 1);
    QTreeWidgetItem* b = a->child(0);
    EXPECT_EQ(a->text(0), "A");
    EXPECT_EQ(b->text(0), "B");
    EXPECT_EQ(c->text(0), "C");
    // Each node keeps a number in its UserRole data; here it runs 2, 3, 4 in the order the
    // components were defined.
    EXPECT_EQ(a->data(0, Qt::UserRole).toULongLong(), 2u);
    EXPECT_EQ(b->data(0, Qt::UserRole).toULongLong(), 3u);
    EXPECT_EQ(c->data(0, Qt::UserRole).toULongLong(), 4u);
    // A was defined as selected and B not, and the pictures follow that.
    EXPECT_TRUE(showsSelected(*a));
    EXPECT_FALSE(showsSelected(*b));
    EXPECT_TRUE(a->isExpanded());
    // The first top-level node ends up expanded and current.
    EXPECT_EQ(tree.currentItem(), a);
}

TEST_F(FeatureStateTest, CheckListShowsTopLevelComponentsAndItsMarksSetWholeFeatures) {
    model.define("A", "", false);
    model.define("A\\B", "", false);
    model.define("C", "", true);
    FakeCheckList checkList;
    fillCheckList(checkList, model);
    // Only top-level components become items, and each mark follows its component's state.
    EXPECT_EQ(checkList.itemTexts, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(checkList.marks, (std::vector<bool>{false, true}));

    checkList.setItemChecked(0, true);
    // Marking A selects the whole feature under it, so A\B turns TRUE along with A.
    applyCheckMarks(checkList, model);
    EXPECT_EQ(states(), (std::vector<std::string>{"TRUE", "TRUE", "TRUE"}));

    checkList.setItemChecked(1, false);
    // Unmarking C clears it and leaves A's feature as it was.
    applyCheckMarks(checkList, model);
    EXPECT_EQ(states(), (std::vector<std::string>{"TRUE", "TRUE", "FALSE"}));
}

TEST_F(FeatureStateTest, ChoicesReachTheNodeOrTheWholeFeatureBelowIt) {
    // X carries no component; X\Y has a sub-feature X\Y\Z.
    model.define("X\\Y", "", false);
    model.define("X\\Y\\Z", "", false);
    // X\W is a sibling of X\Y under X, and V lies outside X, so the cases show how far each choice
    // reaches.
    model.define("X\\W", "", false);
    model.define("V", "", false);
    struct Case {
        const char* node;
        InstallStateChoice choice;
        std::vector<std::string> states;  // X\Y, X\Y\Z, X\W, V
    };
    // WillBeInstalled touches only the node's own component, so on X, which has none, nothing
    // changes; EntireFeatureInstalled also takes every component below the node, so on X it
    // reaches X\Y, X\Y\Z and X\W but not V.
    const std::vector<Case> cases = {
        {"Y", InstallStateChoice::WillBeInstalled, {"TRUE", "FALSE", "FALSE", "FALSE"}},
        {"Y", InstallStateChoice::EntireFeatureInstalled, {"TRUE", "TRUE", "FALSE", "FALSE"}},
        {"X", InstallStateChoice::WillBeInstalled, {"FALSE", "FALSE", "FALSE", "FALSE"}},
        {"X", InstallStateChoice::EntireFeatureInstalled, {"TRUE", "TRUE", "TRUE", "FALSE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " choice " + std::to_string(static_cast<int>(c.choice)));
        // Every case starts from all states false and a freshly filled tree, so no case depends on
        // the one before.
        for (std::size_t i = 1; i < model.count(); ++i) model.setStateAt(i, false);
        fillFeatureTree(tree, model);
        applyInstallStateChoice(*findNode(c.node), c.choice, model);
        EXPECT_EQ(states(), c.states);
        // The node pictures must change together with the model states.
        EXPECT_EQ(showsSelected(*findNode("Y")), c.states[0] == "TRUE");
        EXPECT_EQ(showsSelected(*findNode("Z")), c.states[1] == "TRUE");
        EXPECT_EQ(showsSelected(*findNode("W")), c.states[2] == "TRUE");
    }

    // Deselecting works the same way, for the whole feature or the node alone.
    for (std::size_t i = 1; i < model.count(); ++i) model.setStateAt(i, true);
    fillFeatureTree(tree, model);
    // With everything selected, DoNotInstallOnly clears just X\Y and keeps its sub-feature X\Y\Z.
    applyInstallStateChoice(*findNode("Y"), InstallStateChoice::DoNotInstallOnly, model);
    EXPECT_EQ(states(), (std::vector<std::string>{"FALSE", "TRUE", "TRUE", "TRUE"}));
    // EntireFeatureUnavailable on X clears every component under X, while V stays TRUE.
    applyInstallStateChoice(*findNode("X"), InstallStateChoice::EntireFeatureUnavailable, model);
    EXPECT_EQ(states(), (std::vector<std::string>{"FALSE", "FALSE", "FALSE", "TRUE"}));
    EXPECT_FALSE(showsSelected(*findNode("Z")));
}

// Runs action on the install-state menu once it is up (it runs its own event loop).
void whenMenuOpens(const std::function<void(QMenu&)>& action) {
    // The timer lives on the heap and deletes itself once done, since it has to outlive this
    // function while the menu runs.
    auto* poll = new QTimer;
    // The count is shared so that every timeout, run through a copy of the lambda, sees the same
    // number.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, attempts, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Polls every 10 ms for the active popup and gives up after 500 tries; on giving up the
        // action is not run.
        if (!menu && ++*attempts < 500) return;
        poll->stop();
        poll->deleteLater();
        if (menu) action(*menu);
    });
    poll->start(10);
}

void pressKey(QMenu& menu, int key, const QString& text) {
    // sendEvent delivers the key at once, inside the menu's loop; the text lets a letter pick the
    // action whose mnemonic it is.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&menu, &press);
}

TEST_F(FeatureStateTest, MenuOffersTheChoicesInOrderAndAppliesTheOneTaken) {
    model.define("A", "", true);
    model.define("A\\B", "", true);
    fillFeatureTree(tree, model);
    // Shown so that the tree has a place on screen from which the menu's global position is taken.
    tree.show();

    QStringList texts;
    std::vector<bool> visible;
    std::vector<QImage> pictures;
    // Records every action's text (a separator as "-"), its visibility and its picture before
    // choosing one.
    whenMenuOpens([&](QMenu& menu) {
        for (const QAction* action : menu.actions()) {
            texts << (action->isSeparator() ? QString("-") : action->text());
            visible.push_back(action->isVisible());
            pictures.push_back(action->isSeparator() ? QImage() : pictureOf(action->icon()));
        }
        pressKey(menu, Qt::Key_U, "u");  // "Entire feature will be &unavailable"
    });
    // showInstallStateMenu returns true when a choice is taken; the "u" key picks the unavailable
    // choice, which clears both A and A\B.
    EXPECT_TRUE(showInstallStateMenu(*tree.topLevelItem(0), tree.mapToGlobal(QPoint(5, 5)), model));
    EXPECT_EQ(texts, (QStringList{"Will be &installed on local hard drive",
                                  "&Entire feature will be installed on local hard drive", "-",
                                  "Entire feature will be &unavailable", "Do Not Install Component &Only",
                                  "Do &Not Install Component or Sub Components"}));
    // The last two choices exist but are hidden for this node.
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true, true, false, false}));
    // Picture numbers expected for each action; -1 marks the separator, which has no picture and
    // is skipped.
    const std::vector<int> expectedPictures = {4, 5, -1, 2, 2, 3};
    ASSERT_EQ(pictures.size(), expectedPictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (expectedPictures[i] < 0) continue;
        EXPECT_EQ(pictures[i], pictureOf(dialogs::featureStateImage(expectedPictures[i]))) << i;
    }
    EXPECT_EQ(states(), (std::vector<std::string>{"FALSE", "FALSE"}));

    whenMenuOpens([](QMenu& menu) { pressKey(menu, Qt::Key_Escape, ""); });
    // Escape closes the menu without a choice: the call returns false and the states stay as they
    // were.
    EXPECT_FALSE(showInstallStateMenu(*tree.topLevelItem(0), tree.mapToGlobal(QPoint(5, 5)), model));
    EXPECT_EQ(states(), (std::vector<std::string>{"FALSE", "FALSE"}));
}

}  // namespace
