/*
 * Checks which events controls report to the host, and when. The fixture shows a dialog built from
 * one form with a control of each reporting kind. Each test drives widgets with simulated mouse
 * and key input or through control setters, then reads the collected reports. dialog.reports keeps
 * the reports in arrival order and eventsOf picks one control's events from them. The tests pin
 * down which changes count: user input and host setters that change a value report, while loading,
 * refilling a list, setting the same text and setting check marks from code do not.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include "tests/dialogs/controls/loaded_dialog.h"

namespace controls_test {
namespace {

using dialogs::ControlEvent;
using Events = std::vector<ControlEvent>;

// Radio1 and Radio2 share the page as parent while Radio3 sits in Group1, so the exclusivity test
// can tell groups apart by parent. Label1 has AutoSize False and keeps its designed box.
const char* const reportingForm = R"(object Page: TPoolTemplate
  ClientWidth = 600
  ClientHeight = 400
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    Text = 'designed'
  end
  object Check1: TRzCheckBox
    Left = 8
    Top = 40
    Width = 120
    Height = 17
    Caption = 'Check'
  end
  object Radio1: TRzRadioButton
    Left = 8
    Top = 60
    Width = 120
    Height = 17
    Checked = True
  end
  object Radio2: TRzRadioButton
    Left = 8
    Top = 80
    Width = 120
    Height = 17
  end
  object Group1: TGroupBox
    Left = 300
    Top = 8
    Width = 200
    Height = 80
    object Radio3: TRzRadioButton
      Left = 8
      Top = 20
      Width = 120
      Height = 17
      Checked = True
    end
  end
  object List1: TListBox
    Left = 8
    Top = 100
    Width = 120
    Height = 80
    Items.Strings = (
      'one'
      'two')
  end
  object CheckList1: TCheckListBox
    Left = 140
    Top = 100
    Width = 120
    Height = 80
    Items.Strings = (
      'alpha'
      'beta')
  end
  object Combo1: TComboBox
    Left = 8
    Top = 200
    Width = 120
    Height = 21
    Items.Strings = (
      'red'
      'green')
  end
  object Tree1: TTreeView
    Left = 300
    Top = 100
    Width = 200
    Height = 150
  end
  object Shape1: TShape
    Left = 140
    Top = 200
    Width = 40
    Height = 40
  end
  object Label1: TLabel
    Left = 200
    Top = 200
    Width = 60
    Height = 13
    AutoSize = False
    Caption = 'Next'
  end
  object Button1: TButton
    Left = 200
    Top = 230
    Width = 75
    Height = 25
    Caption = 'OK'
  end
  object Track1: TTrackBar
    Left = 8
    Top = 300
    Width = 150
    Height = 30
  end
end
)";

// Shows the host and waits until it is exposed, so that simulated clicks land on mapped widgets
// with real geometry.
class ControlReports : public ::testing::Test {
protected:
    ControlReports() : dialog(reportingForm) {
        dialog.host().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog.host()));
    }

    LoadedDialog dialog;
};

// Loading sets Text, Checked and Items values, yet none of that may appear as a report.
TEST_F(ControlReports, NothingIsReportedWhileLoading) {
    EXPECT_TRUE(dialog.reports.empty());
}

TEST_F(ControlReports, EditsReportEveryTextChange) {
    auto* edit = dialog.widget<QLineEdit>("Edit1");
    // clear() itself changes the text, so the reports are cleared after it and only the three
    // keystrokes are counted.
    edit->clear();
    dialog.reports.clear();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(dialog.eventsOf("Edit1"), (Events{ControlEvent::Change, ControlEvent::Change, ControlEvent::Change}));
    EXPECT_EQ(dialog.control("Edit1").property("Text"), "abc");

    // New text from the host reports a fourth Change. Writing the same text again through
    // setProperty reports nothing.
    dialog.control("Edit1").setText("set by the host");
    EXPECT_EQ(dialog.eventsOf("Edit1").size(), 4u);
    dialog.control("Edit1").setProperty("Text", "set by the host");
    EXPECT_EQ(dialog.eventsOf("Edit1").size(), 4u) << "the same text is no change";
}

// The mouse click, setChecked(false) and setProperty "True" each change Checked, so three Clicks
// are expected.
TEST_F(ControlReports, CheckBoxesReportClicksAndCheckedChanges) {
    QTest::mouseClick(dialog.widget<QCheckBox>("Check1"), Qt::LeftButton);
    EXPECT_TRUE(dialog.control("Check1").checked());
    dialog.control("Check1").setChecked(false);
    dialog.control("Check1").setProperty("Checked", "True");
    EXPECT_EQ(dialog.eventsOf("Check1"), (Events{ControlEvent::Click, ControlEvent::Click, ControlEvent::Click}));
}

// Clicking Radio2 unchecks Radio1 but not Radio3, which has another parent. Only the newly checked
// button reports a Click.
TEST_F(ControlReports, RadioButtonsAreExclusiveWithinTheirParent) {
    QTest::mouseClick(dialog.widget<QRadioButton>("Radio2"), Qt::LeftButton);
    EXPECT_TRUE(dialog.control("Radio2").checked());
    EXPECT_FALSE(dialog.control("Radio1").checked());
    EXPECT_TRUE(dialog.control("Radio3").checked()) << "another parent, another group";
    EXPECT_EQ(dialog.eventsOf("Radio2"), (Events{ControlEvent::Click}));
    EXPECT_TRUE(dialog.eventsOf("Radio1").empty()) << "being unchecked is no click";

    dialog.control("Radio1").setChecked(true);
    EXPECT_FALSE(dialog.control("Radio2").checked());
    EXPECT_EQ(dialog.eventsOf("Radio1"), (Events{ControlEvent::Click}));
    dialog.control("Radio1").setProperty("Checked", "False");
    // Unchecking through the property is allowed and leaves no button in the page group checked.
    EXPECT_FALSE(dialog.control("Radio1").checked()) << "a checked radio button can be unchecked by hand";
}

// A user selection and setItemIndex each report one Click. setItems reports nothing and resets the
// index to -1.
TEST_F(ControlReports, ListBoxesReportSelectionChanges) {
    auto* list = dialog.widget<QListWidget>("List1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialog.control("List1").itemIndex(), 1);
    dialog.control("List1").setItemIndex(0);
    EXPECT_EQ(dialog.eventsOf("List1"), (Events{ControlEvent::Click, ControlEvent::Click}));
    dialog.control("List1").setItems({"new"});
    EXPECT_EQ(dialog.eventsOf("List1").size(), 2u) << "refilling reports nothing";
    EXPECT_EQ(dialog.control("List1").itemIndex(), -1);
}

// The check indicator's rectangle is taken from the current style, using an option built like the
// item's own, so the click hits the box and not the text on any style. That one click both toggles
// the mark (ClickCheck) and selects the row (Click).
TEST_F(ControlReports, CheckListBoxesReportUserCheckMarksAsClickCheck) {
    auto* list = dialog.widget<QListWidget>("CheckList1");
    QRect row = list->visualItemRect(list->item(1));
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(dialog.control("CheckList1").itemChecked(1));
    Events events = dialog.eventsOf("CheckList1");
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::ClickCheck), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::Click), 1) << "the click also selects the item";

    dialog.reports.clear();
    dialog.control("CheckList1").setItemChecked(0, true);
    EXPECT_TRUE(dialog.control("CheckList1").itemChecked(0));
    EXPECT_TRUE(dialog.reports.empty()) << "setting a check mark is no user click";
    dialog.control("CheckList1").setItemIndex(0);
    EXPECT_EQ(dialog.eventsOf("CheckList1"), (Events{ControlEvent::Click}));
}

// Choosing item 1 changes the text to "green", so one Click and one Change are reported. Only
// counts are checked, so their order is not pinned.
TEST_F(ControlReports, ComboBoxesReportChosenItemsAndTextChanges) {
    dialog.control("Combo1").setItemIndex(1);
    EXPECT_EQ(dialog.control("Combo1").text(), "green");
    Events events = dialog.eventsOf("Combo1");
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::Click), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::Change), 1);

    dialog.reports.clear();
    // Combo1 has no Style line and is used here as editable through its line edit. Typing the four
    // letters of "blue" over the selection gives four Changes and no Click.
    auto* combo = dialog.widget<QComboBox>("Combo1");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "blue");
    events = dialog.eventsOf("Combo1");
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::Click), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), ControlEvent::Change), 4);
    EXPECT_EQ(dialog.control("Combo1").property("Text"), "blue");
}

// Items are added on the widget directly. Clicking Child reports Change and then MouseUp. The
// MouseUp point is the viewport point that was clicked, and itemAt resolves it back to Child.
TEST_F(ControlReports, TreeViewsReportNodeChangesAndTheReleasePoint) {
    auto* tree = dialog.widget<QTreeWidget>("Tree1");
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"Root"}));
    tree->topLevelItem(0)->addChild(new QTreeWidgetItem(QStringList{"Child"}));
    tree->expandAll();
    QPoint point = tree->visualItemRect(tree->topLevelItem(0)->child(0)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
    ASSERT_FALSE(dialog.reports.empty());
    EXPECT_EQ(dialog.eventsOf("Tree1"), (Events{ControlEvent::Change, ControlEvent::MouseUp}));
    EXPECT_EQ(dialog.reports.back().point, point);
    EXPECT_EQ(tree->itemAt(dialog.reports.back().point)->text(0), "Child");

    // Clearing the current item leaves no node, so no Change is reported.
    tree->setCurrentItem(nullptr);
    EXPECT_EQ(dialog.eventsOf("Tree1").size(), 2u) << "no node, no change";
}

// The shape reports MouseUp with the widget-local point (5, 7). Labels and buttons report Click. A
// key press on the track bar and setPosition each report Change, and the position then reads "5".
TEST_F(ControlReports, ClickableControlsReport) {
    QTest::mouseClick(dialog.control("Shape1").widget(), Qt::RightButton, {}, QPoint(5, 7));
    ASSERT_EQ(dialog.eventsOf("Shape1"), (Events{ControlEvent::MouseUp}));
    EXPECT_EQ(dialog.reports.back().point, QPoint(5, 7));
    QTest::mouseClick(dialog.widget<QLabel>("Label1"), Qt::LeftButton);
    EXPECT_EQ(dialog.eventsOf("Label1"), (Events{ControlEvent::Click}));
    QTest::mouseClick(dialog.widget<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(dialog.eventsOf("Button1"), (Events{ControlEvent::Click}));
    QTest::keyClick(dialog.widget<QSlider>("Track1"), Qt::Key_Right);
    dialog.control("Track1").setPosition(5);
    EXPECT_EQ(dialog.eventsOf("Track1"), (Events{ControlEvent::Change, ControlEvent::Change}));
    EXPECT_EQ(dialog.control("Track1").property("Position"), "5");
}

}  // namespace
}  // namespace controls_test
