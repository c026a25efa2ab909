/*
 * Checks the property layer each control of a loaded form exposes: every test builds a fresh
 * dialog from designer-style form text, then reads and writes properties by name as display
 * strings. A write through setProperty returns false and leaves the value as it was when the text
 * is not acceptable. A read gives a canonical spelling, not the one written. Further tests check
 * that class defaults are readable, that values reach the Qt widgets behind the controls, that
 * ParentFont and ParentColor follow the parent panel, and that auto-sized labels resize to their
 * caption.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>

#include "dialogs/controls/panel_frame.h"
#include "tests/dialogs/controls/loaded_dialog.h"

namespace controls_test {
namespace {

// Holds one control of each kind the tests use. Label1 and Edit1 sit inside Panel1 so that parent
// inheritance can be checked. Panel1's $00FF0000 is expected to read back as clBlue, and Label1,
// which sets no colour, reports the panel's.
const char* const everyKindForm = R"(object Page: TPoolTemplate
  Color = clBtnFace
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    Color = $00FF0000
    object Label1: TLabel
      Caption = 'Hello'
    end
    object Edit1: TEdit
      Left = 8
      Top = 40
      Width = 100
      Height = 21
      MaxLength = 10
      PasswordChar = '*'
      Text = 'abc'
    end
  end
  object Check1: TRzCheckBox
    Checked = True
  end
  object List1: TListBox
    Items.Strings = (
      'one'
      'two'
      'three')
  end
  object Combo1: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'red'
      'green')
    ItemIndex = 1
  end
  object Memo1: TMemo
    Lines.Strings = (
      'first line'
      'second line')
  end
  object Track1: TTrackBar
    Max = 20
    Position = 5
  end
  object Gauge1: TGauge
    Progress = 40
  end
  object Shape1: TShape
    Brush.Color = clRed
  end
end
)";

// Each row writes one display string and expects the canonical string back, so the table pins the
// normalisation rules. For example, "$10" comes back as decimal "16", "csdropdown" as
// "csDropDown", and "255" as "clRed" because that number has a colour name.
TEST(ControlProperties, RoundTripDisplayTexts) {
    LoadedDialog dialog(everyKindForm);
    struct Case {
        const char* control;
        const char* property;
        const char* written;
        const char* readBack;
    };
    // All rows run in order against the same dialog, so each row sees what earlier rows left.
    // Edit1.Color is overwritten four times, and only the read-back of each row's own write is
    // checked.
    const Case cases[] = {
        // booleans
        {"Edit1", "ReadOnly", "true", "True"},
        {"Edit1", "Enabled", "False", "False"},
        {"Check1", "Checked", "FALSE", "False"},
        // integers: decimal or hexadecimal in, decimal out
        {"Edit1", "Width", "120", "120"},
        {"Edit1", "Tag", "$10", "16"},
        {"Edit1", "Left", "-5", "-5"},
        {"Track1", "Position", "20", "20"},
        // identifiers in their declared spelling
        {"Combo1", "Style", "csdropdown", "csDropDown"},
        {"Label1", "Alignment", "taCenter", "taCenter"},
        // colours: names as they are, numbers with a name become it, others $00BBGGRR
        {"Edit1", "Color", "clwindowtext", "clWindowText"},
        {"Edit1", "Color", "255", "clRed"},
        {"Edit1", "Color", "$00123456", "$00123456"},
        {"Edit1", "Color", "-16777201", "clBtnFace"},
        {"Shape1", "Pen.Color", "clNavy", "clNavy"},
        // sets in declared order
        {"Label1", "Font.Style", "[fsItalic, fsBold]", "[fsBold,fsItalic]"},
        {"Label1", "Font.Style", "[]", "[]"},
        {"Page", "BorderIcons", "[biSystemMenu]", "[biSystemMenu]"},
        // strings and characters
        {"Label1", "Caption", "Caf\xe9 & more", "Caf\xe9 & more"},
        {"Edit1", "Text", "typed \x80", "typed \x80"},
        {"Edit1", "PasswordChar", "#0", "#0"},
        {"Edit1", "PasswordChar", "#42", "*"},
        {"Label1", "Hint", "TARGETDIR", "TARGETDIR"},
        // string lists with CR LF between the lines
        {"List1", "Items", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"Memo1", "Lines", "x\r\ny", "x\r\ny"},
        {"Combo1", "ItemIndex", "0", "0"},
        // the form
        {"Page", "Caption", "Setup", "Setup"},
        {"Page", "ClientWidth", "500", "500"},
        {"Page", "Position", "poDesigned", "poDesigned"},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the trace labels any failure with control, property and
        // written text.
        SCOPED_TRACE(std::string(c.control) + "." + c.property + " := " + c.written);
        EXPECT_TRUE(dialog.control(c.control).setProperty(c.property, c.written));
        EXPECT_EQ(dialog.control(c.control).property(c.property), c.readBack);
    }
}

// Every row must be refused and must leave the read-back exactly as before. Some rows are refused
// by range: Track1.Position 21 is above Max 20, List1 has items 0 to 2 so index 3 is out, and
// Combo1 is csDropDownList so "blue", which is not an item, cannot be its Text. The value before
// is optional, so a property that does not exist compares nullopt with nullopt.
TEST(ControlProperties, RejectedValuesChangeNothing) {
    LoadedDialog dialog(everyKindForm);
    struct Case {
        const char* control;
        const char* property;
        const char* written;
    };
    const Case cases[] = {
        {"Edit1", "Width", "abc"},         {"Edit1", "Width", "99999999999"}, {"Edit1", "Visible", "Maybe"},
        {"Combo1", "Style", "csFancy"},    {"Edit1", "Color", "clNoSuchColor"}, {"Label1", "Font.Style", "[fsBlink]"},
        {"Label1", "Font.Style", "fsBold"}, {"Edit1", "PasswordChar", "**"},   {"Track1", "Position", "21"},
        {"Track1", "Min", "30"},           {"List1", "ItemIndex", "3"},       {"Combo1", "ItemIndex", "-2"},
        {"Combo1", "Text", "blue"},        {"Edit1", "Name", "Other"},        {"Edit1", "NoSuchProperty", "1"},
        {"Edit1", "MaxLength", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "." + c.property + " := " + c.written);
        std::optional<std::string> before = dialog.control(c.control).property(c.property);
        EXPECT_FALSE(dialog.control(c.control).setProperty(c.property, c.written));
        EXPECT_EQ(dialog.control(c.control).property(c.property), before);
    }
    // An unknown property reads as nullopt, not as an empty string.
    EXPECT_EQ(dialog.control("Edit1").property("NoSuchProperty"), std::nullopt);
    // Property names are matched without regard to case: "name" finds Name.
    EXPECT_EQ(dialog.control("Edit1").property("name"), "Edit1");
}

// Read-backs come from class defaults or are derived from other properties. Check1 sets only
// Checked, yet State reads cbChecked. Combo1's Text is the item at ItemIndex 1. Memo1's lines are
// joined with CR LF. Label1 reports the panel's colour rather than a default of its own.
TEST(ControlProperties, DefaultsOfTheClassAreReadable) {
    LoadedDialog dialog(everyKindForm);
    dialogs::FormControl& check = dialog.control("Check1");
    EXPECT_EQ(check.property("Enabled"), "True");
    EXPECT_EQ(check.property("Tag"), "0");
    EXPECT_EQ(check.property("State"), "cbChecked");
    EXPECT_EQ(check.property("AllowGrayed"), "False");
    EXPECT_EQ(dialog.control("Edit1").property("Color"), "clWindow");
    EXPECT_EQ(dialog.control("Edit1").property("ParentColor"), "False");
    EXPECT_EQ(dialog.control("Label1").property("Color"), "clBlue") << "ParentColor: the panel's colour";
    EXPECT_EQ(dialog.control("Panel1").property("Color"), "clBlue");
    EXPECT_EQ(dialog.control("List1").property("ItemIndex"), "-1");
    EXPECT_EQ(dialog.control("Gauge1").property("Progress"), "40");
    EXPECT_EQ(dialog.control("Gauge1").property("MaxValue"), "100");
    EXPECT_EQ(dialog.control("Track1").property("Max"), "20");
    EXPECT_EQ(dialog.control("Memo1").property("Lines"), "first line\r\nsecond line");
    EXPECT_EQ(dialog.control("Combo1").property("Text"), "green");
    EXPECT_EQ(dialog.control("Edit1").property("PasswordChar"), "*");
}

// Checks that property writes change the QLineEdit, QSlider, QProgressBar and list widgets behind
// the controls, not only their read-back.
TEST(ControlProperties, WritesReachTheWidgets) {
    LoadedDialog dialog(everyKindForm);
    auto* edit = dialog.widget<QLineEdit>("Edit1");
    // PasswordChar '*' from the form puts the line edit into password echo mode.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 10);
    dialogs::FormControl& control = dialog.control("Edit1");
    control.setProperty("Visible", "False");
    EXPECT_TRUE(edit->isHidden());
    control.setProperty("Enabled", "False");
    EXPECT_FALSE(edit->isEnabled());
    control.setReadOnly(true);
    EXPECT_TRUE(edit->isReadOnly());
    // Only Left changes, so Top 40, Width 100 and Height 21 from the form stay in the geometry.
    control.setProperty("Left", "33");
    EXPECT_EQ(edit->geometry(), QRect(33, 40, 100, 21));
    control.setProperty("Color", "clYellow");
    // A control's Color is applied to the palette's Base role of the widget.
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Font.Size 12 becomes 16 pixels (12 × 4 / 3), which is stored as the negative Font.Height
    // -16. Setting a font of its own also switches ParentFont off.
    control.setProperty("Font.Size", "12");
    EXPECT_EQ(control.property("Font.Height"), "-16");
    EXPECT_EQ(control.property("ParentFont"), "False");
    EXPECT_EQ(edit->font().pixelSize(), 16);

    control.setText("new text");
    EXPECT_EQ(edit->text(), "new text");
    EXPECT_EQ(control.text(), "new text");

    dialog.control("Track1").setPosition(7);
    EXPECT_EQ(dialog.widget<QSlider>("Track1")->value(), 7);
    // A range whose minimum is above its maximum is refused.
    EXPECT_FALSE(dialog.control("Track1").setRange(5, 1));
    EXPECT_TRUE(dialog.control("Gauge1").setRange(0, 50));
    EXPECT_EQ(dialog.control("Gauge1").property("MaxValue"), "50");
    EXPECT_EQ(dialog.widget<QProgressBar>("Gauge1")->maximum(), 50);

    dialog.control("List1").setItems({"x", "y"});
    EXPECT_EQ(dialog.widget<QListWidget>("List1")->count(), 2);
    EXPECT_EQ(dialog.control("List1").items(), (std::vector<std::string>{"x", "y"}));
    dialog.control("Memo1").setItems({"l1", "l2", "l3"});
    // The widget joins lines with \n, while the control's text uses CR LF.
    EXPECT_EQ(dialog.widget<QPlainTextEdit>("Memo1")->toPlainText(), "l1\nl2\nl3");
    EXPECT_EQ(dialog.control("Memo1").text(), "l1\r\nl2\r\nl3");
}

// Label1 keeps ParentFont and ParentColor on, so panel changes reach it. Edit1 is also a child of
// the panel but keeps clWindow. Font.Height -20 shows as Font.Size 15 (20 × 3 / 4) and as a
// 20-pixel widget font.
TEST(ControlProperties, ParentFontAndParentColorFollowTheParent) {
    LoadedDialog dialog(everyKindForm);
    dialogs::FormControl& panel = dialog.control("Panel1");
    ASSERT_TRUE(panel.setProperty("Font.Name", "Courier New"));
    ASSERT_TRUE(panel.setProperty("Font.Height", "-20"));
    ASSERT_TRUE(panel.setProperty("Color", "clLime"));
    dialogs::FormControl& label = dialog.control("Label1");
    EXPECT_EQ(label.property("Font.Name"), "Courier New");
    EXPECT_EQ(label.property("Font.Size"), "15");
    EXPECT_EQ(label.property("Color"), "clLime");
    EXPECT_EQ(label.widget()->font().pixelSize(), 20);
    EXPECT_EQ(dialog.control("Edit1").property("Color"), "clWindow") << "ParentColor is off for edits";

    // Giving the label a height of its own turns ParentFont off, so the panel's later -30 does not
    // reach it. Switching ParentFont back on adopts the panel's current -30 at once.
    ASSERT_TRUE(label.setProperty("Font.Height", "-9"));
    EXPECT_EQ(label.property("ParentFont"), "False");
    panel.setProperty("Font.Height", "-30");
    EXPECT_EQ(label.property("Font.Height"), "-9") << "a font of its own no longer follows";
    ASSERT_TRUE(label.setProperty("ParentFont", "True"));
    EXPECT_EQ(label.property("Font.Height"), "-30");
    EXPECT_EQ(label.widget()->font().pixelSize(), 30);
}

// Label1 is designed 5 wide with a long caption and grows to fit it, and its Width property
// reports the widget's real width. Label2 is right-justified, so resizing keeps its right edge.
TEST(ControlProperties, AutoSizedLabelsFitTheirCaption) {
    LoadedDialog dialog(R"(object Page: TPoolTemplate
  object Label1: TLabel
    Left = 10
    Top = 10
    Width = 5
    Height = 5
    Caption = 'A rather long caption'
  end
  object Label2: TLabel
    Left = 100
    Top = 40
    Width = 200
    Height = 13
    Alignment = taRightJustify
    Caption = 'Right'
  end
end
)");
    QLabel* left = dialog.widget<QLabel>("Label1");
    EXPECT_GT(left->width(), 5);
    EXPECT_EQ(dialog.control("Label1").property("Width"), std::to_string(left->width()));
    QLabel* right = dialog.widget<QLabel>("Label2");
    // QRect::right() is left + width - 1, so Left 100 and Width 200 give 299.
    EXPECT_EQ(right->geometry().right(), 299) << "a right-justified label keeps its right edge";
    int before = left->width();
    dialog.control("Label1").setText("A");
    EXPECT_LT(left->width(), before);
}

}  // namespace
}  // namespace controls_test
