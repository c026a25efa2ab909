/*
 * Covers loading a form definition into a Qt dialog: geometry, captions and fonts, the host's
 * defaults, the widget each registered class becomes, skipped and unknown components, ignored
 * properties and collected event bindings, tab order, binary files, picture and tree data, extreme
 * input, and teardown order. Definitions are written as text and go through LoadedDialog, or
 * through readTextForm and loadForm directly when a test needs its own host or file name. The
 * file-scope helpers build the binary blobs that Picture.Data and Items.Data carry hex-encoded
 * between braces, and capture standard error, where the loader reports what it ignores.
 */
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTreeView>
#include <QTest>
#include <QTreeWidget>

#include <sstream>

#include "dialogs/controls/flash_frame.h"
#include "dialogs/controls/panel_frame.h"
#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/text_form.h"
#include "platform/file_utils.h"
#include "tests/dialogs/controls/loaded_dialog.h"
#include "tests/support/sandbox.h"

namespace controls_test {
namespace {

using dialogs::ControlKind;

// Captures what is written to standard error while it lives.
class ErrorCapture {
public:
    // captured_ is declared before previous_, so it is already constructed when its buffer is
    // swapped into std::cerr here.
    ErrorCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
    // Puts the old buffer back before captured_ is destroyed, so std::cerr is not left pointing at
    // a destroyed buffer.
    ~ErrorCapture() { std::cerr.rdbuf(previous_); }
    std::string text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Restarting the search one character past each hit counts overlapping matches: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(FormLoading, AppliesGeometryCaptionsAndFonts) {
    LoadedDialog dialog(R"(object Welcome: TPoolTemplate
  Caption = 'Welcome to Setup'
  ClientHeight = 300
  ClientWidth = 400
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  object Panel1: TPanel
    Left = 10
    Top = 20
    Width = 200
    Height = 100
    Caption = '&Panel'
    object Label1: TLabel
      Left = 5
      Top = 6
      Width = 50
      Height = 13
      AutoSize = False
      Caption = 'Name && &address'
    end
    object Label2: TLabel
      Left = 5
      Top = 30
      Width = 50
      Height = 13
      AutoSize = False
      Caption = 'Bold'
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsItalic]
      ParentFont = False
    end
  end
end
)");
    QDialog& host = dialog.host();
    EXPECT_EQ(host.windowTitle(), "Welcome to Setup");
    EXPECT_EQ(host.size(), QSize(400, 300));
    EXPECT_EQ(dialog.form().form->property("Width"), "406");  // the dialog frame of a bsDialog window
    // Font.Height -13 becomes a 13 pixel font; when MS Sans Serif is not installed the host falls
    // back to the system's general font.
    EXPECT_EQ(host.font().pixelSize(), 13);
    if (!QFontDatabase::hasFamily("MS Sans Serif")) {
        EXPECT_EQ(host.font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }

    auto* panel = dialog.widget<dialogs::PanelFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(10, 20, 200, 100));
    // A single ampersand marks a shortcut and is dropped from the caption, while a doubled one, as
    // in Label1, shows as one literal ampersand.
    EXPECT_EQ(panel->caption(), "Panel");
    EXPECT_EQ(panel->parentWidget(), &host);

    auto* label = dialog.widget<QLabel>("Label1");
    ASSERT_NE(label, nullptr);
    // Controls nest as in the definition, the label inside the panel and the panel inside the
    // host, and each geometry is relative to its parent.
    EXPECT_EQ(label->parentWidget(), panel);
    EXPECT_EQ(label->geometry(), QRect(5, 6, 50, 13));
    EXPECT_EQ(label->text(), "Name & address");
    EXPECT_EQ(label->font().pixelSize(), 13) << "ParentFont takes the form's font";
    EXPECT_EQ(dialog.control("Label1").property("Font.Size"), "10");

    QFont bold = dialog.widget<QLabel>("Label2")->font();
    // ParentFont = False lets Label2's own font apply, and its Font.Style list reads back without
    // spaces.
    EXPECT_EQ(bold.pixelSize(), 16);
    EXPECT_TRUE(bold.bold());
    EXPECT_TRUE(bold.italic());
    EXPECT_EQ(dialog.control("Label2").property("Font.Style"), "[fsBold,fsItalic]");
}

TEST(FormLoading, TheHostKeepsItsDefaultsWhereTheDefinitionIsSilent) {
    LoadedDialog dialog("object Empty: TPoolTemplate\nend\n");
    dialogs::FormControl& form = *dialog.form().form;
    // With no geometry or font in the definition the host is 462 x 181, and the form reports an 11
    // pixel MS Sans Serif, centred on screen with a dialog border.
    EXPECT_EQ(dialog.host().size(), QSize(462, 181));
    EXPECT_EQ(form.kind(), ControlKind::Form);
    EXPECT_EQ(form.className(), "TPoolTemplate");
    EXPECT_EQ(form.widget(), &dialog.host());
    EXPECT_EQ(form.property("Font.Name"), "MS Sans Serif");
    EXPECT_EQ(form.property("Font.Height"), "-11");
    EXPECT_EQ(form.property("Position"), "poScreenCenter");
    EXPECT_EQ(form.property("BorderStyle"), "bsDialog");
    EXPECT_EQ(dialog.host().font().pixelSize(), 11);
}

// One component of each registered class, with the Qt widget each becomes.
TEST(FormLoading, EveryRegisteredClassLoads) {
    // The sandbox gives the file, folder and shell controls a private drive to list.
    testsupport::Sandbox sandbox;
    struct Case {
        const char* className;
        ControlKind kind;
        std::function<bool(QWidget*)> isExpectedWidget;
    };
    // Reduces any cast result to a null check; TShape and TAnimate are only required to have some
    // widget.
    auto is = [](auto* typed) { return typed != nullptr; };
    const std::vector<Case> cases = {
        {"TLabel", ControlKind::Label, [&](QWidget* w) { return is(qobject_cast<QLabel*>(w)); }},
        {"TEdit", ControlKind::Edit, [&](QWidget* w) { return is(qobject_cast<QLineEdit*>(w)); }},
        {"TMemo", ControlKind::Memo, [&](QWidget* w) { return is(qobject_cast<QPlainTextEdit*>(w)); }},
        {"TButton", ControlKind::Button, [&](QWidget* w) { return is(qobject_cast<QPushButton*>(w)); }},
        {"TRzCheckBox", ControlKind::CheckBox, [&](QWidget* w) { return is(qobject_cast<QCheckBox*>(w)); }},
        {"TRzRadioButton", ControlKind::RadioButton, [&](QWidget* w) { return is(qobject_cast<QRadioButton*>(w)); }},
        {"TListBox", ControlKind::ListBox, [&](QWidget* w) { return is(qobject_cast<QListWidget*>(w)); }},
        {"TComboBox", ControlKind::ComboBox, [&](QWidget* w) { return is(qobject_cast<QComboBox*>(w)); }},
        {"TGroupBox", ControlKind::GroupBox, [&](QWidget* w) { return is(qobject_cast<QGroupBox*>(w)); }},
        {"TPanel", ControlKind::Panel, [&](QWidget* w) { return is(dynamic_cast<dialogs::PanelFrame*>(w)); }},
        {"TBitBtn", ControlKind::BitBtn, [&](QWidget* w) { return is(qobject_cast<QPushButton*>(w)); }},
        {"TSpeedButton", ControlKind::SpeedButton, [&](QWidget* w) { return is(qobject_cast<QPushButton*>(w)); }},
        {"TMaskEdit", ControlKind::MaskEdit, [&](QWidget* w) { return is(qobject_cast<QLineEdit*>(w)); }},
        {"TImage", ControlKind::Image, [&](QWidget* w) { return is(qobject_cast<QLabel*>(w)); }},
        {"TShape", ControlKind::Shape, [&](QWidget* w) { return w != nullptr; }},
        {"TBevel", ControlKind::Bevel, [&](QWidget* w) { return is(qobject_cast<QFrame*>(w)); }},
        {"TStaticText", ControlKind::StaticText, [&](QWidget* w) { return is(qobject_cast<QLabel*>(w)); }},
        {"TGauge", ControlKind::Gauge, [&](QWidget* w) { return is(qobject_cast<QProgressBar*>(w)); }},
        {"TRichEdit", ControlKind::RichEdit, [&](QWidget* w) { return is(qobject_cast<QTextEdit*>(w)); }},
        {"TTrackBar", ControlKind::TrackBar, [&](QWidget* w) { return is(qobject_cast<QSlider*>(w)); }},
        {"TProgressBar", ControlKind::ProgressBar, [&](QWidget* w) { return is(qobject_cast<QProgressBar*>(w)); }},
        {"TUpDown", ControlKind::UpDown, [&](QWidget* w) { return is(qobject_cast<QAbstractSlider*>(w)); }},
        {"TAnimate", ControlKind::Animate, [&](QWidget* w) { return w != nullptr; }},
        {"TCheckListBox", ControlKind::CheckListBox, [&](QWidget* w) { return is(qobject_cast<QListWidget*>(w)); }},
        {"TTreeView", ControlKind::TreeView, [&](QWidget* w) { return is(qobject_cast<QTreeWidget*>(w)); }},
        {"THTMLViewer", ControlKind::HtmlViewer, [&](QWidget* w) { return is(qobject_cast<QTextBrowser*>(w)); }},
        {"TFileListBox", ControlKind::FileListBox, [&](QWidget* w) { return is(qobject_cast<QListWidget*>(w)); }},
        {"TDirectoryListBox", ControlKind::DirectoryListBox, [&](QWidget* w) { return is(qobject_cast<QListWidget*>(w)); }},
        {"TDriveComboBox", ControlKind::DriveComboBox, [&](QWidget* w) { return is(qobject_cast<QComboBox*>(w)); }},
        {"TFilterComboBox", ControlKind::FilterComboBox, [&](QWidget* w) { return is(qobject_cast<QComboBox*>(w)); }},
        {"TPTShellTree", ControlKind::ShellTree, [&](QWidget* w) { return is(qobject_cast<QTreeView*>(w)); }},
        {"TPTShellList", ControlKind::ShellList, [&](QWidget* w) { return is(qobject_cast<QListView*>(w)); }},
        {"TPTShellCombo", ControlKind::ShellCombo, [&](QWidget* w) { return is(qobject_cast<QComboBox*>(w)); }},
        {"TFlashFrame", ControlKind::FlashFrame, [&](QWidget* w) { return is(dynamic_cast<dialogs::FlashFrame*>(w)); }},
    };
    // Each control gets Left equal to its index, so its position can be checked against the case
    // list, plus the same Tag and size for all.
    std::string text = "object All: TPoolTemplate\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        text += "  object C" + std::to_string(i) + ": " + cases[i].className + "\n";
        text += "    Left = " + std::to_string(i) + "\n    Top = 2\n    Width = 30\n    Height = 20\n    Tag = 7\n  end\n";
    }
    text += "end\n";
    LoadedDialog dialog(text);
    // controls keeps the order of the definition, so controls[i] matches cases[i].
    ASSERT_EQ(dialog.form().controls.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const dialogs::FormControl& control = *dialog.form().controls[i];
        SCOPED_TRACE(cases[i].className);
        EXPECT_EQ(control.kind(), cases[i].kind);
        EXPECT_EQ(control.className(), cases[i].className);
        EXPECT_EQ(control.name(), "C" + std::to_string(i));
        EXPECT_EQ(control.tag(), 7);
        EXPECT_TRUE(cases[i].isExpectedWidget(control.widget()));
        EXPECT_EQ(control.widget()->parentWidget(), &dialog.host());
        EXPECT_EQ(control.property("Left"), std::to_string(i));
        // Labels and static texts size themselves to their caption by default, so their Width is
        // not checked.
        bool autoSized = cases[i].kind == ControlKind::Label || cases[i].kind == ControlKind::StaticText;
        if (!autoSized) {
            EXPECT_EQ(control.property("Width"), "30");
        }
    }
}

TEST(FormLoading, TheFormDesignerComponentIsSkippedWithItsChildren) {
    LoadedDialog dialog(R"(object Page: TPoolTemplate
  object cmpFormDesigner: TRFDesigner
    object Inner: TUnknownThing
    end
  end
  object Button1: TButton
  end
end
)");
    // Only Button1 survives: the TRFDesigner component is dropped with everything inside it, so
    // the unknown TUnknownThing class raises no error.
    ASSERT_EQ(dialog.form().controls.size(), 1u);
    EXPECT_EQ(dialog.form().controls[0]->name(), "Button1");
}

TEST(FormLoading, AnUnknownClassNamesTheClassTheComponentAndTheFile) {
    QDialog host;
    dfm::Component root = dfm::readTextForm(R"(object Page: TPoolTemplate
  object Button1: TButton
  end
  object Panel1: TPanel
    object Weird1: TFoo
    end
  end
end
)", "page.txt");
    try {
        // The expected message names the path passed to loadForm, not the name given to
        // readTextForm, and the unknown class sits inside a panel.
        dialogs::loadForm(root, host, "C:\\work\\page.dfm", {});
        FAIL() << "no error";
    } catch (const dialogs::DefinitionError& error) {
        EXPECT_STREQ(error.what(), "C:\\work\\page.dfm: unknown control class TFoo (component Weird1)");
    }
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty()) << "nothing is built from a rejected definition";
}

TEST(FormLoading, IgnoredPropertiesAreReportedOncePerClassAndEventsAreCollected) {
    ErrorCapture errors;
    LoadedDialog dialog(R"(object Page: TPoolTemplate
  OnShow = FormShow
  object Button1: TButton
    Fancy = 1
    OnClick = Button1Click
    OnEnter = SomethingElse
  end
  object Button2: TButton
    Fancy = 2
    Width = 'wide'
  end
  object Label1: TLabel
    Fancy = 3
  end
end
)", "page.dfm");
    std::string text = errors.text();
    // Button1 and Button2 both carry Fancy, yet only one line appears per class and property; an
    // unsupported event such as OnEnter and a value of the wrong type such as Width = 'wide' are
    // reported the same way.
    EXPECT_EQ(occurrences(text, "page.dfm: TButton.Fancy ignored\n"), 1u) << text;
    EXPECT_EQ(occurrences(text, "page.dfm: TLabel.Fancy ignored\n"), 1u) << text;
    EXPECT_EQ(occurrences(text, "page.dfm: TButton.OnEnter ignored\n"), 1u) << text;
    EXPECT_EQ(occurrences(text, "page.dfm: TButton.Width ignored\n"), 1u) << text;

    using Binding = std::pair<std::string, std::pair<std::string, std::string>>;
    // Only the handled events are collected, each as the component name in upper case with the
    // event and its handler; OnEnter is left out.
    EXPECT_EQ(dialog.form().eventBindings,
              (std::vector<Binding>{{"PAGE", {"OnShow", "FormShow"}}, {"BUTTON1", {"OnClick", "Button1Click"}}}));
    // An unknown property stays readable and writable as the definition gave it.
    EXPECT_EQ(dialog.control("Button2").property("fancy"), "2");
    EXPECT_TRUE(dialog.control("Button2").setProperty("Fancy", "x"));
    EXPECT_EQ(dialog.control("Button2").property("Fancy"), "x");
    // An event binding is not exposed as a property.
    EXPECT_EQ(dialog.control("Button1").property("OnClick"), std::nullopt);
}

TEST(FormLoading, TheFocusChainFollowsTheTabOrderWithinEachParent) {
    LoadedDialog dialog(R"(object Page: TPoolTemplate
  object EditC: TEdit
    TabOrder = 2
  end
  object Group1: TGroupBox
    TabOrder = 0
    object Inner2: TEdit
      TabOrder = 1
    end
    object Inner1: TEdit
      TabOrder = 0
    end
  end
  object EditB: TEdit
    TabOrder = 1
  end
  object Label1: TLabel
  end
end
)");
    EXPECT_EQ(dialog.control("Group1").tabOrder(), 0);
    EXPECT_EQ(dialog.control("EditB").tabOrder(), 1);
    EXPECT_EQ(dialog.control("EditC").tabOrder(), 2);
    EXPECT_EQ(dialog.control("Inner1").tabOrder(), 0);
    EXPECT_EQ(dialog.control("Label1").tabOrder(), -1);
    EXPECT_EQ(dialog.control("Label1").property("TabOrder"), std::nullopt);

    auto next = [&](const char* name) { return dialog.control(name).widget()->nextInFocusChain(); };
    // The chain follows tab order within each parent: Group1 comes first, and since it takes no
    // focus the chain goes straight to Inner1 and Inner2 before EditB and EditC.
    EXPECT_EQ(dialog.host().nextInFocusChain(), dialog.control("Inner1").widget()) << "the group box takes no focus";
    EXPECT_EQ(next("Inner1"), dialog.control("Inner2").widget());
    EXPECT_EQ(next("Inner2"), dialog.control("EditB").widget());
    EXPECT_EQ(next("EditB"), dialog.control("EditC").widget());

    // Moving a control renumbers its siblings, as the VCL does.
    ASSERT_TRUE(dialog.control("EditC").setProperty("TabOrder", "0"));
    // Moving EditC to 0 shifts Group1 from 0 to 1 and EditB from 1 to 2, and the focus chain is
    // rebuilt to start at EditC.
    EXPECT_EQ(dialog.control("Group1").tabOrder(), 1);
    EXPECT_EQ(dialog.control("EditB").tabOrder(), 2);
    EXPECT_EQ(dialog.host().nextInFocusChain(), dialog.control("EditC").widget());
    EXPECT_EQ(next("EditC"), dialog.control("Inner1").widget());
}

TEST(FormLoading, ReadsBinaryFormFilesAndNamesTheFileOnErrors) {
    testsupport::Sandbox sandbox;
    QDialog host;
    dfm::Component root = dfm::readTextForm("object Page: TPoolTemplate\n  Caption = 'From file'\n  object Edit1: TEdit\n  end\nend\n", "page.txt");
    // The text definition is written out as a binary file with its resource header, then loaded
    // back from disk into a fresh host.
    platform::writeFile("C:\\page.dfm", dfm::writeBinaryForm(root, dfm::resourceHeaderFor(root)));
    dialogs::LoadedForm form = dialogs::loadFormFile("C:\\page.dfm", host, {});
    EXPECT_EQ(host.windowTitle(), "From file");
    ASSERT_EQ(form.controls.size(), 1u);

    platform::writeFile("C:\\broken.dfm", "TPF0\x06TPanel");
    QDialog other;
    // A file that cannot be parsed and a file that does not exist both raise DefinitionError, and
    // its message contains the path.
    for (const char* path : {"C:\\broken.dfm", "C:\\missing.dfm"}) {
        try {
            dialogs::loadFormFile(path, other, {});
            ADD_FAILURE() << path;
        } catch (const dialogs::DefinitionError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

// A bitmap as the designer stores a picture: the class name, the size, the BMP file.
std::string pictureData(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // The class name goes first, with its length in a leading byte.
    std::string data = "\x07TBitmap";
    auto size = static_cast<std::uint32_t>(bmp.size());
    // The BMP size follows as four bytes, low byte first; a size of 0x01F6 is written F6 01 00 00.
    for (int i = 0; i < 4; ++i) data += static_cast<char>((size >> (8 * i)) & 0xFF);
    return data + bmp.toStdString();
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        // Two upper-case hex digits per byte, high nibble first, so byte 0xA5 becomes "A5", the
        // form the text reader takes between braces.
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TEST(FormLoading, ImagesShowTheirPictureData) {
    QImage red(12, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    LoadedDialog dialog("object Page: TPoolTemplate\n  object Image1: TImage\n    Width = 40\n    Height = 40\n"
                        "    AutoSize = True\n    Picture.Data = {" + hex(pictureData(red)) + "}\n  end\nend\n");
    auto* label = dialog.widget<QLabel>("Image1");
    ASSERT_NE(label, nullptr);
    // The 12 x 8 bitmap passes through the hex text, so the pixmap keeps its size and colour.
    EXPECT_EQ(label->pixmap().size(), QSize(12, 8));
    EXPECT_EQ(label->size(), QSize(12, 8)) << "AutoSize takes the picture's size";
    EXPECT_EQ(label->pixmap().toImage().pixelColor(3, 3), QColor(Qt::red));
}

// Items.Data of a tree view: node count, then each node's record and its children.
std::string treeNode(const std::string& text, int children) {
    // Each record starts with 20 zero bytes, then the child count as four bytes low byte first,
    // then the text with a one-byte length.
    std::string record(20, '\0');
    for (int i = 0; i < 4; ++i) record += static_cast<char>((children >> (8 * i)) & 0xFF);
    record += static_cast<char>(text.size());
    record += text;
    std::string node;
    // The node is prefixed by the record's length, four bytes low first: for "Help" that is 20 + 4
    // + 1 + 4 = 29, written 1D 00 00 00.
    for (int i = 0; i < 4; ++i) node += static_cast<char>((record.size() >> (8 * i)) & 0xFF);
    return node + record;
}

TEST(FormLoading, TreeViewsShowTheirDesignedNodes) {
    // The stream starts with a count of two top-level nodes, then the nodes follow depth first:
    // Help and Samples belong to Program, whose count is 2, and Extras is the second top-level
    // node.
    std::string data = std::string("\x02\0\0\0", 4) + treeNode("Program", 2) + treeNode("Help", 0) + treeNode("Samples", 0) +
                       treeNode("Extras", 0);
    LoadedDialog dialog("object Page: TPoolTemplate\n  object Tree1: TTreeView\n    Items.Data = {" + hex(data) +
                        "}\n  end\n  object Tree2: TTreeView\n    Items.Data = {0500000001}\n  end\nend\n");
    auto* tree = dialog.widget<QTreeWidget>("Tree1");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Program");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "Samples");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Extras");
    EXPECT_EQ(dialog.widget<QTreeWidget>("Tree2")->topLevelItemCount(), 0) << "data cut short shows no nodes";
}

TEST(FormLoading, DeepHugeAndHostileDefinitionsLoad) {
    std::string deep = "object Page: TPoolTemplate\n";
    const int depth = 90;
    // Ninety panels, each nested in the one before; all of them appear in the flat controls list.
    for (int i = 0; i < depth; ++i) deep += "object P" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < depth; ++i) deep += "end\n";
    deep += "end\n";
    LoadedDialog nested(deep);
    EXPECT_EQ(nested.form().controls.size(), static_cast<std::size_t>(depth));

    std::string wide = "object Page: TPoolTemplate\n";
    for (int i = 0; i < 3000; ++i) wide += "object B" + std::to_string(i) + ": TButton\nend\n";
    wide += "end\n";
    LoadedDialog many(wide);
    EXPECT_EQ(many.form().controls.size(), 3000u);
    // With no TabOrder given, buttons are numbered in definition order, so the last of 3000 gets
    // 2999.
    EXPECT_EQ(many.control("B2999").tabOrder(), 2999);

    // Keeps any messages the loader writes about these values out of the test output.
    ErrorCapture quiet;
    LoadedDialog hostile(R"(object Page: TPoolTemplate
  ClientWidth = 2147483647
  ClientHeight = 2147483647
  Font.Height = -2147483648
  object Label1: TLabel
    Left = 2147483647
    Top = -2147483648
    Width = 2147483647
    Caption = 'x'
  end
  object Shape1: TShape
    Width = 100
    Height = 100
    Pen.Width = 2147483647
  end
  object Panel1: TPanel
    BevelWidth = 2147483647
    BorderWidth = 2147483647
    Font.Size = 2147483647
  end
  object Image1: TImage
    Stretch = True
    Proportional = True
    Width = 2147483647
    Height = 2147483647
    Picture.Data = {0754426974 6D6170FFFFFFFF424D}
  end
  object Tree1: TTreeView
    Items.Data = {FFFFFFFF18000000}
    Indent = 2147483647
  end
  object List1: TListBox
    ItemIndex = 2147483647
  end
end
)");
    // Showing and painting the dialog checks that the extreme sizes, widths and data survive
    // layout and drawing, not just loading.
    hostile.host().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostile.host()));
    hostile.host().grab();  // paints every control
    QSize screen = hostile.host().screen()->size();
    EXPECT_EQ(hostile.host().size(), screen) << "a dialog is never larger than the screen";
    // Values beyond a control's range are clamped, not rejected: Left 2147483647 reads back as
    // 32767, and an ItemIndex past the end of the empty list reads back as -1.
    EXPECT_EQ(hostile.control("Label1").property("Left"), "32767");
    EXPECT_EQ(hostile.control("List1").property("ItemIndex"), "-1");
}

// The host may go before or after the controls; neither way reaches a control that is gone.
TEST(FormLoading, HostAndControlsMayBeDestroyedInEitherOrder) {
    const char* text = R"(object Page: TPoolTemplate
  object List1: TListBox
    Items.Strings = (
      'a'
      'b')
  end
  object Combo1: TComboBox
    Items.Strings = (
      'a')
  end
  object Tree1: TTreeView
  end
end
)";
    dfm::Component root = dfm::readTextForm(text, "page.txt");
    int reports = 0;
    // The sink only counts reports, so the test can check how many arrive across both teardown
    // orders.
    auto sink = [&reports](dialogs::FormControl&, dialogs::ControlEvent, QPoint) { ++reports; };
    {
        auto host = std::make_unique<QDialog>();
        dialogs::LoadedForm form = dialogs::loadForm(root, *host, "page.dfm", sink);
        // Selecting row 1 sends one report; the host is then destroyed first, taking the widgets
        // with it, yet the FormControl objects stay readable.
        form.controls[0]->setItemIndex(1);
        host.reset();
        EXPECT_EQ(form.controls[0]->name(), "List1");
    }
    {
        QDialog host;
        auto form = std::make_unique<dialogs::LoadedForm>(dialogs::loadForm(root, host, "page.dfm", sink));
        QWidget* list = form->controls[0]->widget();
        // Destroying the form first leaves the widget alive under the host; changing its row
        // afterwards must not reach the sink, so the count stays at one.
        form.reset();
        static_cast<QListWidget*>(list)->setCurrentRow(0);
    }
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace controls_test
