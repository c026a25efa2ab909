/*
 * Lists, for each control kind and for the form, the properties that can be published, with each
 * one's value type, default text and allowed identifiers. It also turns property text into one
 * stored form. Builder assembles each list from shared groups (common control, font, colour,
 * window, edit box and others) followed by kind-specific entries, in that order.
 * PropertyCatalog::of builds every catalog once, on first use, and finds names ignoring ASCII
 * case. normalizePropertyText checks a text against its entry's type and returns the stored
 * spelling, or nothing when the text does not fit.
 */
#include "dialogs/controls/property_catalog.h"

#include <algorithm>
#include <map>

#include "dialogs/controls/display_text.h"
#include "dialogs/controls/vcl_colors.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

using T = PropertyType;
using Names = std::vector<std::string>;

// Identifier lists shared by several kinds. Matching ignores case and yields the spelling given
// here, so "TACENTER" is stored as "taCenter".
const Names alignments = {"taLeftJustify", "taRightJustify", "taCenter"};
const Names borderStyles = {"bsNone", "bsSingle"};
const Names charCases = {"ecNormal", "ecUpperCase", "ecLowerCase"};
const Names scrollBars = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const Names buttonLayouts = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
const Names bevels = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

// Collects the properties of one class; adding a name again replaces its earlier entry in place.
class Builder {
public:
    // A repeated name keeps its first position but takes the later type, default and identifiers.
    // FlashFrame, for example, adds AutoSize after panel() already did, and the entry stays where
    // panel() put it. The search is linear over the list built so far.
    Builder& add(std::string name, PropertyType type, std::string defaultText, Names identifiers = {}) {
        PublishedProperty published{std::move(name), type, std::move(defaultText), std::move(identifiers)};
        auto same = std::find_if(properties_.begin(), properties_.end(), [&](const PublishedProperty& s) { return s.name == published.name; });
        if (same != properties_.end()) *same = std::move(published);
        else properties_.push_back(std::move(published));
        return *this;
    }

    // Name, geometry and what every control publishes.
    Builder& control() {
        // Name is Fixed, so normalizePropertyText refuses every text for it.
        add("Name", T::Fixed, "");
        add("Left", T::Integer, "0").add("Top", T::Integer, "0").add("Width", T::Integer, "0").add("Height", T::Integer, "0");
        add("Align", T::Identifier, "alNone", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
        // Set defaults are written in the same bracketed, comma-separated form that normalizeSet
        // produces for this identifier order.
        add("Anchors", T::Set, "[akLeft,akTop]", {"akLeft", "akTop", "akRight", "akBottom"});
        add("BiDiMode", T::Identifier, "bdLeftToRight",
            {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
        add("ParentBiDiMode", T::Boolean, "True");
        // Dotted names are kept as flat entries of their own; find matches them as whole strings.
        for (const char* limit : {"Constraints.MaxHeight", "Constraints.MaxWidth", "Constraints.MinHeight", "Constraints.MinWidth"})
            add(limit, T::Integer, "0");
        add("Cursor", T::Text, "crDefault").add("DragCursor", T::Text, "crDrag");
        add("DragKind", T::Identifier, "dkDrag", {"dkDrag", "dkDock"});
        add("DragMode", T::Identifier, "dmManual", {"dmManual", "dmAutomatic"});
        add("PopupMenu", T::Reference, "");
        add("HelpContext", T::Integer, "0").add("HelpKeyword", T::Text, "");
        add("HelpType", T::Identifier, "htContext", {"htKeyword", "htContext"});
        add("Hint", T::Text, "").add("ShowHint", T::Boolean, "False").add("ParentShowHint", T::Boolean, "True");
        add("Tag", T::Integer, "0");
        add("Enabled", T::Boolean, "True").add("Visible", T::Boolean, "True");
        // Layout records of later designers, kept as they are.
        for (const char* explicitBound : {"ExplicitLeft", "ExplicitTop", "ExplicitWidth", "ExplicitHeight"})
            add(explicitBound, T::Integer, "0");
        // All four margins default to 3, unlike the other geometry, which defaults to 0.
        for (const char* margin : {"Margins.Left", "Margins.Top", "Margins.Right", "Margins.Bottom"}) add(margin, T::Integer, "3");
        add("AlignWithMargins", T::Boolean, "False").add("DesignSize", T::Text, "");
        return *this;
    }

    // Only the form passes false here; every control group takes the True default for ParentFont.
    Builder& font(bool parentFont = true) {
        add("Font.Charset", T::Text, "DEFAULT_CHARSET");
        add("Font.Color", T::Color, "clWindowText");
        add("Font.Height", T::Integer, "-11");
        add("Font.Name", T::Text, "MS Sans Serif");
        add("Font.Pitch", T::Identifier, "fpDefault", {"fpDefault", "fpVariable", "fpFixed"});
        add("Font.Size", T::Integer, "8");
        add("Font.Style", T::Set, "[]", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
        add("ParentFont", T::Boolean, parentFont ? "True" : "False");
        return *this;
    }

    // Both the colour and the ParentColor default are given per kind. Labels and check boxes take
    // clBtnFace with True, while edit and list boxes take clWindow with False.
    Builder& color(const std::string& color, bool parentColor) {
        add("Color", T::Color, color);
        add("ParentColor", T::Boolean, parentColor ? "True" : "False");
        return *this;
    }

    // A control with its own window: in the tab order of its parent.
    Builder& windowed(bool tabStop) {
        // TabStop's default is chosen by the caller. Buttons, edits and lists pass true; panels,
        // group boxes, static text, progress bars, up-downs and animations pass false.
        add("TabOrder", T::Integer, "0").add("TabStop", T::Boolean, tabStop ? "True" : "False");
        add("Ctl3D", T::Boolean, "True").add("ParentCtl3D", T::Boolean, "True");
        add("ImeMode", T::Text, "imDontCare").add("ImeName", T::Text, "");
        add("DoubleBuffered", T::Boolean, "False").add("ParentDoubleBuffered", T::Boolean, "True");
        add("ParentBackground", T::Boolean, "True");
        return *this;
    }

    // Caption is plain Text, so any string, including an empty one, is accepted as it stands.
    Builder& caption() { return add("Caption", T::Text, ""); }

    // Shared by Edit and MaskEdit. Each adds its own Text entry, and MaskEdit also adds EditMask,
    // after this group.
    Builder& editBox() {
        add("AutoSelect", T::Boolean, "True").add("AutoSize", T::Boolean, "True");
        add("BorderStyle", T::Identifier, "bsSingle", borderStyles);
        add("CharCase", T::Identifier, "ecNormal", charCases);
        add("HideSelection", T::Boolean, "True").add("OEMConvert", T::Boolean, "False");
        // PasswordChar is a Char whose default "#0" is already in the form normalizeChar writes
        // for code 0.
        add("MaxLength", T::Integer, "0").add("PasswordChar", T::Char, "#0").add("ReadOnly", T::Boolean, "False");
        return *this;
    }

    // Shared by Memo and RichEdit; each appends Lines after it, and RichEdit adds its own flags
    // first.
    Builder& memoBox() {
        add("Alignment", T::Identifier, "taLeftJustify", alignments);
        add("BorderStyle", T::Identifier, "bsSingle", borderStyles);
        add("HideSelection", T::Boolean, "True").add("MaxLength", T::Integer, "0").add("OEMConvert", T::Boolean, "False");
        add("ReadOnly", T::Boolean, "False").add("ScrollBars", T::Identifier, "ssNone", scrollBars);
        add("WantReturns", T::Boolean, "True").add("WantTabs", T::Boolean, "False").add("WordWrap", T::Boolean, "True");
        return *this;
    }

    // Common to Button and BitBtn; only Button takes no colour group, so it publishes no Color or
    // ParentColor.
    Builder& buttonBase() {
        add("Cancel", T::Boolean, "False").add("Default", T::Boolean, "False");
        add("ModalResult", T::Integer, "0").add("WordWrap", T::Boolean, "False");
        return *this;
    }

    // Shared by BitBtn and SpeedButton. Margin's default of -1 is kept as an ordinary Integer.
    Builder& glyphLayout() {
        add("Layout", T::Identifier, "blGlyphLeft", buttonLayouts);
        add("Margin", T::Integer, "-1").add("NumGlyphs", T::Integer, "1").add("Spacing", T::Integer, "4");
        return *this;
    }

    // Builds the whole common part for CheckBox and RadioButton. RadioButton passes false, so
    // TabStop defaults to False for it. Alignment then allows only the left and right
    // justifications.
    Builder& checkable(bool tabStop) {
        control().windowed(tabStop).font().color("clBtnFace", true).caption();
        add("Alignment", T::Identifier, "taRightJustify", {"taLeftJustify", "taRightJustify"});
        add("HotTrack", T::Boolean, "False").add("Transparent", T::Boolean, "False").add("WordWrap", T::Boolean, "False");
        return *this;
    }

    // Builds the common part for ListBox and CheckListBox, which then add items() last.
    Builder& listBox() {
        control().windowed(true).font().color("clWindow", false);
        add("BorderStyle", T::Identifier, "bsSingle", borderStyles);
        add("Columns", T::Integer, "0").add("ExtendedSelect", T::Boolean, "True").add("IntegralHeight", T::Boolean, "False");
        add("ItemHeight", T::Integer, "13").add("MultiSelect", T::Boolean, "False").add("Sorted", T::Boolean, "False");
        add("Style", T::Identifier, "lbStandard", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"});
        add("TabWidth", T::Integer, "0");
        return *this;
    }

    // Items is a Lines value with ItemIndex defaulting to -1; ComboBox also uses this pair.
    Builder& items() { return add("Items", T::Lines, "").add("ItemIndex", T::Integer, "-1"); }

    // Panel passes bvRaised and FlashFrame passes bvNone, so only the outer bevel's default
    // differs between them.
    Builder& panel(const std::string& bevelOuter) {
        control().windowed(false).font().color("clBtnFace", false).caption();
        add("Alignment", T::Identifier, "taCenter", alignments).add("AutoSize", T::Boolean, "False");
        add("BevelInner", T::Identifier, "bvNone", bevels).add("BevelOuter", T::Identifier, bevelOuter, bevels);
        add("BevelWidth", T::Integer, "1").add("BorderWidth", T::Integer, "0");
        add("BorderStyle", T::Identifier, "bsNone", borderStyles);
        add("DockSite", T::Boolean, "False").add("FullRepaint", T::Boolean, "True").add("Locked", T::Boolean, "False");
        add("UseDockManager", T::Boolean, "True");
        return *this;
    }

    // ProgressBar and UpDown pass 100 and TrackBar passes 10 as Max's default; Min and Position
    // always start at 0.
    Builder& range(const std::string& maximum) {
        add("Min", T::Integer, "0").add("Max", T::Integer, maximum).add("Position", T::Integer, "0");
        return *this;
    }

    // The common part of the file, directory, drive, filter and shell controls, which add their
    // own links afterwards.
    Builder& folderControl() { return control().windowed(true).font().color("clWindow", false); }

    // Moves the list out, so each Builder yields its list once.
    std::vector<PublishedProperty> done() { return std::move(properties_); }

private:
    std::vector<PublishedProperty> properties_;
};

// The form is not built from control(). It publishes no Align, Anchors, tab order or drag
// settings, has its own BorderStyle and Position choices, and defaults Visible to False where
// controls default it to True.
std::vector<PublishedProperty> formProperties() {
    Builder b;
    b.add("Name", T::Fixed, "");
    b.add("Left", T::Integer, "0").add("Top", T::Integer, "0").add("Width", T::Integer, "0").add("Height", T::Integer, "0");
    b.add("BorderStyle", T::Identifier, "bsDialog", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    b.add("BorderIcons", T::Set, "[biSystemMenu,biMinimize,biMaximize]", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
    b.add("ClientWidth", T::Integer, "462").add("ClientHeight", T::Integer, "181");
    b.add("Caption", T::Text, "");
    // The form's ParentFont defaults to False, and its ParentColor is added by color() like a
    // control's.
    b.font(false).color("clBtnFace", false);
    b.add("Position", T::Identifier, "poScreenCenter",
          {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
           "poMainFormCenter", "poOwnerFormCenter"});
    b.add("Enabled", T::Boolean, "True").add("Visible", T::Boolean, "False");
    b.add("Hint", T::Text, "").add("ShowHint", T::Boolean, "False").add("Tag", T::Integer, "0");
    b.add("AlphaBlend", T::Boolean, "False").add("AlphaBlendValue", T::Integer, "255");
    b.add("AutoScroll", T::Boolean, "True").add("AutoSize", T::Boolean, "False").add("BorderWidth", T::Integer, "0");
    b.add("BiDiMode", T::Identifier, "bdLeftToRight", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
    b.add("ParentBiDiMode", T::Boolean, "True");
    for (const char* limit : {"Constraints.MaxHeight", "Constraints.MaxWidth", "Constraints.MinHeight", "Constraints.MinWidth"})
        b.add(limit, T::Integer, "0");
    b.add("Ctl3D", T::Boolean, "True").add("Cursor", T::Text, "crDefault");
    b.add("DefaultMonitor", T::Identifier, "dmActiveForm", {"dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm"});
    b.add("FormStyle", T::Identifier, "fsNormal", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
    b.add("HelpFile", T::Text, "").add("KeyPreview", T::Boolean, "False").add("Menu", T::Reference, "");
    b.add("OldCreateOrder", T::Boolean, "False").add("PixelsPerInch", T::Integer, "96").add("PopupMenu", T::Reference, "");
    b.add("Scaled", T::Boolean, "True").add("TextHeight", T::Integer, "13");
    b.add("TransparentColor", T::Boolean, "False").add("TransparentColorValue", T::Color, "clBlack");
    b.add("WindowState", T::Identifier, "wsNormal", {"wsNormal", "wsMinimized", "wsMaximized"});
    return b.done();
}

// Each case chains groups and then kind-specific entries. Since add appends new names, the chain
// order is the order in which the catalog lists the properties.
std::vector<PublishedProperty> propertiesOf(ControlKind kind) {
    Builder b;
    switch (kind) {
    case ControlKind::Label:
        b.control().font().color("clBtnFace", true).caption();
        b.add("Alignment", T::Identifier, "taLeftJustify", alignments).add("FocusControl", T::Reference, "");
        b.add("Layout", T::Identifier, "tlTop", {"tlTop", "tlCenter", "tlBottom"});
        b.add("ShowAccelChar", T::Boolean, "True").add("Transparent", T::Boolean, "False").add("WordWrap", T::Boolean, "False");
        b.add("AutoSize", T::Boolean, "True");
        break;
    // Unlike Label, StaticText is windowed and defaults Transparent to True. Its BorderStyle uses
    // its own sbs names instead of borderStyles.
    case ControlKind::StaticText:
        b.control().windowed(false).font().color("clBtnFace", true).caption();
        b.add("Alignment", T::Identifier, "taLeftJustify", alignments);
        b.add("BorderStyle", T::Identifier, "sbsNone", {"sbsNone", "sbsSingle", "sbsSunken"});
        b.add("FocusControl", T::Reference, "").add("ShowAccelChar", T::Boolean, "True").add("Transparent", T::Boolean, "True");
        b.add("AutoSize", T::Boolean, "True");
        break;
    case ControlKind::Edit:
        b.control().windowed(true).font().color("clWindow", false).editBox().add("Text", T::Text, "");
        break;
    case ControlKind::MaskEdit:
        b.control().windowed(true).font().color("clWindow", false).editBox().add("EditMask", T::Text, "").add("Text", T::Text, "");
        break;
    case ControlKind::Memo:
        b.control().windowed(true).font().color("clWindow", false).memoBox().add("Lines", T::Lines, "");
        break;
    case ControlKind::RichEdit:
        b.control().windowed(true).font().color("clWindow", false).memoBox();
        b.add("HideScrollBars", T::Boolean, "True").add("PlainText", T::Boolean, "False").add("Lines", T::Lines, "");
        break;
    case ControlKind::Button:
        // Button publishes no Color or ParentColor, since it calls no color().
        b.control().windowed(true).font().caption().buttonBase();
        break;
    case ControlKind::BitBtn:
        // BitBtn also takes no colour group. Kind is placed before Caption, so it is listed first.
        b.control().windowed(true).font();
        b.add("Kind", T::Identifier, "bkCustom",
              {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
        b.caption().buttonBase().glyphLayout();
        b.add("Style", T::Identifier, "bsAutoDetect", {"bsAutoDetect", "bsWin31", "bsNew"});
        break;
    case ControlKind::SpeedButton:
        b.control().font().caption().glyphLayout();
        b.add("AllowAllUp", T::Boolean, "False").add("GroupIndex", T::Integer, "0").add("Down", T::Boolean, "False");
        b.add("Flat", T::Boolean, "False").add("Transparent", T::Boolean, "True");
        break;
    case ControlKind::CheckBox:
        b.checkable(true);
        b.add("AllowGrayed", T::Boolean, "False");
        b.add("State", T::Identifier, "cbUnchecked", {"cbUnchecked", "cbChecked", "cbGrayed"});
        b.add("Checked", T::Boolean, "False");
        break;
    case ControlKind::RadioButton:
        // RadioButton, unlike CheckBox, has no State or AllowGrayed; its only check property is
        // Checked.
        b.checkable(false).add("Checked", T::Boolean, "False");
        break;
    case ControlKind::ListBox:
        b.listBox().items();
        break;
    case ControlKind::CheckListBox:
        // The check list box's own flags come between the list-box group and items(), so Items and
        // ItemIndex stay last.
        b.listBox().add("AllowGrayed", T::Boolean, "False").add("Flat", T::Boolean, "True").items();
        break;
    case ControlKind::ComboBox:
        b.control().windowed(true).font().color("clWindow", false);
        b.add("Style", T::Identifier, "csDropDown", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
        b.add("AutoComplete", T::Boolean, "True").add("AutoDropDown", T::Boolean, "False");
        b.add("CharCase", T::Identifier, "ecNormal", charCases).add("DropDownCount", T::Integer, "8");
        b.add("ItemHeight", T::Integer, "13").add("MaxLength", T::Integer, "0").add("Sorted", T::Boolean, "False");
        // ComboBox reuses items() and then adds Text, so it carries both a list and an edited
        // text.
        b.items().add("Text", T::Text, "");
        break;
    case ControlKind::GroupBox:
        b.control().windowed(false).font().color("clBtnFace", true).caption();
        break;
    case ControlKind::Panel:
        b.panel("bvRaised");
        break;
    case ControlKind::FlashFrame:
        b.panel("bvNone");
        // Adding AutoSize again leaves panel()'s entry in place with the same False default.
        b.add("AutoSize", T::Boolean, "False").add("AutoRegisterFlash", T::Boolean, "True");
        b.add("AutoScale", T::Boolean, "True").add("Loop", T::Boolean, "False");
        break;
    case ControlKind::Image:
        b.control();
        b.add("AutoSize", T::Boolean, "False").add("Center", T::Boolean, "False").add("IncrementalDisplay", T::Boolean, "False");
        b.add("Proportional", T::Boolean, "False").add("Stretch", T::Boolean, "False").add("Transparent", T::Boolean, "False");
        break;
    case ControlKind::Shape:
        b.control();
        b.add("Brush.Color", T::Color, "clWhite");
        b.add("Brush.Style", T::Identifier, "bsSolid",
              {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
        b.add("Pen.Color", T::Color, "clBlack").add("Pen.Mode", T::Text, "pmCopy");
        b.add("Pen.Style", T::Identifier, "psSolid", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
        b.add("Pen.Width", T::Integer, "1");
        b.add("Shape", T::Identifier, "stRectangle", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"});
        break;
    case ControlKind::Bevel:
        b.control();
        b.add("Shape", T::Identifier, "bsBox", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
        b.add("Style", T::Identifier, "bsLowered", {"bsLowered", "bsRaised"});
        break;
    case ControlKind::Gauge:
        b.control().font().color("clBtnFace", true);
        b.add("BackColor", T::Color, "clWhite").add("BorderStyle", T::Identifier, "bsSingle", borderStyles);
        b.add("ForeColor", T::Color, "clBlack");
        b.add("Kind", T::Identifier, "gkHorizontalBar", {"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"});
        b.add("MinValue", T::Integer, "0").add("MaxValue", T::Integer, "100").add("Progress", T::Integer, "0");
        b.add("ShowText", T::Boolean, "True");
        break;
    case ControlKind::ProgressBar:
        // ProgressBar takes BorderWidth but no font or colour group.
        b.control().windowed(false).add("BorderWidth", T::Integer, "0");
        b.add("Orientation", T::Identifier, "pbHorizontal", {"pbHorizontal", "pbVertical"});
        b.add("Smooth", T::Boolean, "False").add("Step", T::Integer, "10").range("100");
        break;
    case ControlKind::TrackBar:
        b.control().windowed(true);
        b.add("Frequency", T::Integer, "1").add("LineSize", T::Integer, "1").add("PageSize", T::Integer, "2");
        b.add("Orientation", T::Identifier, "trHorizontal", {"trHorizontal", "trVertical"});
        b.add("SelEnd", T::Integer, "0").add("SelStart", T::Integer, "0").add("SliderVisible", T::Boolean, "True");
        b.add("ThumbLength", T::Integer, "20");
        b.add("TickMarks", T::Identifier, "tmBottomRight", {"tmBottomRight", "tmTopLeft", "tmBoth"});
        b.add("TickStyle", T::Identifier, "tsAuto", {"tsNone", "tsAuto", "tsManual"});
        // TrackBar's range comes last, after its tick settings.
        b.range("10");
        break;
    case ControlKind::UpDown:
        b.control().windowed(false);
        b.add("AlignButton", T::Identifier, "udRight", {"udLeft", "udRight"}).add("ArrowKeys", T::Boolean, "True");
        b.add("Associate", T::Reference, "").add("Increment", T::Integer, "1");
        b.add("Orientation", T::Identifier, "udVertical", {"udHorizontal", "udVertical"});
        b.add("Thousands", T::Boolean, "True").add("Wrap", T::Boolean, "False").range("100");
        break;
    case ControlKind::Animate:
        b.control().windowed(false).color("clBtnFace", true);
        b.add("Active", T::Boolean, "False").add("AutoSize", T::Boolean, "True").add("Center", T::Boolean, "True");
        b.add("CommonAVI", T::Identifier, "aviNone",
              {"aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles", "aviCopyFile",
               "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile"});
        b.add("FileName", T::Text, "").add("Repetitions", T::Integer, "0").add("StartFrame", T::Integer, "1");
        b.add("StopFrame", T::Integer, "0").add("Timers", T::Boolean, "False").add("Transparent", T::Boolean, "True");
        break;
    case ControlKind::TreeView:
        b.control().windowed(true).font().color("clWindow", false);
        b.add("AutoExpand", T::Boolean, "False").add("BorderStyle", T::Identifier, "bsSingle", borderStyles);
        b.add("ChangeDelay", T::Integer, "0").add("HideSelection", T::Boolean, "True").add("HotTrack", T::Boolean, "False");
        b.add("Images", T::Reference, "").add("Indent", T::Integer, "19").add("ReadOnly", T::Boolean, "False");
        b.add("RightClickSelect", T::Boolean, "False").add("RowSelect", T::Boolean, "False");
        b.add("ShowButtons", T::Boolean, "True").add("ShowLines", T::Boolean, "True").add("ShowRoot", T::Boolean, "True");
        b.add("SortType", T::Identifier, "stNone", {"stNone", "stData", "stText", "stBoth"});
        b.add("StateImages", T::Reference, "").add("ToolTips", T::Boolean, "True");
        break;
    case ControlKind::HtmlViewer:
        b.control().windowed(true);
        // HtmlViewer's BorderStyle has its own identifiers, not borderStyles.
        b.add("BorderStyle", T::Identifier, "htFocused", {"htFocused", "htNone", "htSingle"});
        b.add("CharSet", T::Text, "DEFAULT_CHARSET");
        b.add("DefBackground", T::Color, "clBtnFace").add("DefFontColor", T::Color, "clBtnText");
        b.add("DefFontName", T::Text, "Times New Roman").add("DefFontSize", T::Integer, "12");
        b.add("DefHotSpotColor", T::Color, "clBlue").add("DefOverLinkColor", T::Color, "clBlue");
        b.add("DefPreFontName", T::Text, "Courier New").add("DefVisitedLinkColor", T::Color, "clPurple");
        b.add("HistoryMaxCount", T::Integer, "0").add("ImageCacheCount", T::Integer, "5");
        b.add("MarginHeight", T::Integer, "5").add("MarginWidth", T::Integer, "10").add("NoSelect", T::Boolean, "False");
        b.add("ScrollBars", T::Identifier, "ssBoth", scrollBars).add("ViewImages", T::Boolean, "True");
        b.add("htOptions", T::Set, "[]",
              {"htOverLinksActive", "htNoLinkUnderline", "htPrintTableBackground", "htPrintBackground",
               "htPrintMonochromeBlack", "htShowDummyCaret", "htShowVScroll", "htNoWheelMouse", "htNoLinkHilite"});
        break;
    case ControlKind::FileListBox:
        b.folderControl();
        b.add("ExtendedSelect", T::Boolean, "True").add("FileEdit", T::Reference, "");
        b.add("FileType", T::Set, "[ftNormal]", {"ftReadOnly", "ftHidden", "ftSystem", "ftVolumeID", "ftDirectory", "ftArchive", "ftNormal"});
        b.add("IntegralHeight", T::Boolean, "False").add("ItemHeight", T::Integer, "16");
        b.add("MultiSelect", T::Boolean, "False").add("ShowGlyphs", T::Boolean, "False").add("Mask", T::Text, "*.*");
        break;
    case ControlKind::DirectoryListBox:
        b.folderControl();
        b.add("Columns", T::Integer, "0").add("DirLabel", T::Reference, "").add("FileList", T::Reference, "");
        b.add("IntegralHeight", T::Boolean, "False").add("ItemHeight", T::Integer, "16");
        break;
    case ControlKind::DriveComboBox:
        b.folderControl().add("DirList", T::Reference, "").add("TextCase", T::Identifier, "tcLowerCase", {"tcLowerCase", "tcUpperCase"});
        break;
    case ControlKind::FilterComboBox:
        b.folderControl().add("FileList", T::Reference, "").add("Filter", T::Text, "All files (*.*)|*.*");
        break;
    case ControlKind::ShellTree:
    case ControlKind::ShellList:
    case ControlKind::ShellCombo:
        // The three shell kinds publish only the common folder-control group.
        b.folderControl();
        break;
    case ControlKind::Form:
        // The form's list comes from formProperties; b stays unused in this case.
        return formProperties();
    }
    // Every kind but Form reaches here with the entries its case added.
    return b.done();
}

// Only ASCII letters are folded, so lookups ignore case for ASCII names and compare any other
// bytes exactly.
std::string lowerName(std::string_view name) { return platform::asciiLowerCase(name); }

// The result points into published.identifiers. Callers thus get the catalog's own spelling, and
// normalizeSet can work out the identifier's index from the pointer.
const std::string* matchIdentifier(const PublishedProperty& published, std::string_view text) {
    for (const std::string& identifier : published.identifiers)
        if (platform::equalsIgnoringCase(identifier, text)) return &identifier;
    return nullptr;
}

// Members come out in the order of the identifier list, not of the text. So [akTop,akLeft] and
// [akLeft,akTop] store alike, and a repeated member appears once. One unknown member, or text
// parseSetText refuses, rejects the whole value.
std::optional<std::string> normalizeSet(const PublishedProperty& published, std::string_view text) {
    std::optional<std::vector<std::string>> names = parseSetText(text);
    if (!names) return std::nullopt;
    std::vector<bool> present(published.identifiers.size(), false);
    for (const std::string& name : *names) {
        const std::string* match = matchIdentifier(published, name);
        if (!match) return std::nullopt;
        // The subtraction is valid because matchIdentifier always returns a pointer into this same
        // identifiers vector.
        present[static_cast<std::size_t>(match - published.identifiers.data())] = true;
    }
    std::vector<std::string> ordered;
    for (std::size_t i = 0; i < present.size(); ++i)
        if (present[i]) ordered.push_back(published.identifiers[i]);
    return setText(ordered);
}

// Accepts either one character or '#' followed by a code from 0 to 255. Codes below 32 are written
// as "#n" and others as the character itself. For example, "#65" gives "A", "#9" stays "#9", and
// "#256" is refused. A lone "#" is one character, so it gives "#". Empty or longer plain text is
// refused.
std::optional<std::string> normalizeChar(std::string_view text) {
    unsigned code = 0;
    if (text.size() == 1) {
        code = static_cast<unsigned char>(text[0]);
    } else if (text.size() >= 2 && text[0] == '#') {
        std::optional<std::int32_t> number = parseInteger(text.substr(1));
        if (!number || *number < 0 || *number > 255) return std::nullopt;
        code = static_cast<unsigned>(*number);
    } else {
        return std::nullopt;
    }
    if (code < 32) return "#" + std::to_string(code);
    // Codes from 128 to 255 are stored as that single byte.
    return std::string(1, static_cast<char>(code));
}

// Letters, digits, underscore and dot only. Empty text passes, since all_of is true on an empty
// range, so the empty default of a Reference is accepted.
bool isReferenceName(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

}  // namespace

// Indexes each entry by its ASCII-lowercased name. Builder has already merged repeated names, so
// each key maps to one entry.
PropertyCatalog::PropertyCatalog(std::vector<PublishedProperty> properties) : properties_(std::move(properties)) {
    for (std::size_t i = 0; i < properties_.size(); ++i) byLowerName_.emplace(lowerName(properties_[i].name), i);
}

// The map is built once, on first call, for every kind, and is read-only afterwards. C++ runs a
// function-local static's initialiser exactly once, even when several threads call.
const PropertyCatalog& PropertyCatalog::of(ControlKind kind) {
    static const std::map<ControlKind, PropertyCatalog> catalogs = [] {
        std::map<ControlKind, PropertyCatalog> all;
        // Covers the integer values 0 through Form's value. A kind with a value outside that range
        // has no catalog, and at() throws std::out_of_range for it.
        for (int k = 0; k <= static_cast<int>(ControlKind::Form); ++k) {
            auto each = static_cast<ControlKind>(k);
            all.emplace(each, PropertyCatalog(propertiesOf(each)));
        }
        return all;
    }();
    return catalogs.at(kind);
}

const PublishedProperty* PropertyCatalog::find(std::string_view name) const {
    std::string key = lowerName(name);
    // Items.Strings and Lines.Strings, in any case, resolve to the Items and Lines entries.
    if (key == "items.strings") key = "items";
    else if (key == "lines.strings") key = "lines";
    auto found = byLowerName_.find(key);
    return found == byLowerName_.end() ? nullptr : &properties_[found->second];
}

// Returns the stored spelling of text for the entry's type, or nullopt when the text does not fit.
// The caller can then treat equal meanings as equal strings.
std::optional<std::string> normalizePropertyText(const PublishedProperty& published, std::string_view text) {
    switch (published.type) {
    case PropertyType::Boolean:
        // Whatever spellings parseBoolean accepts, the result is written as booleanText gives it.
        if (std::optional<bool> flag = parseBoolean(text)) return booleanText(*flag);
        return std::nullopt;
    case PropertyType::Integer:
        // Any text parseInteger accepts is rewritten as std::to_string gives it, so different
        // spellings of one number store alike.
        if (std::optional<std::int32_t> number = parseInteger(text)) return std::to_string(*number);
        return std::nullopt;
    case PropertyType::Text:
        // Text is never refused and is kept byte for byte.
        return std::string(text);
    case PropertyType::Lines:
        // The text is split into lines and joined again, so any text is accepted and comes out in
        // joinLines's form.
        return joinLines(splitLines(text));
    case PropertyType::Identifier:
        // For example, Align "ALCLIENT" stores as "alClient", and a name not in the list is
        // refused.
        if (const std::string* match = matchIdentifier(published, text)) return *match;
        return std::nullopt;
    case PropertyType::Set:
        return normalizeSet(published, text);
    case PropertyType::Color:
        // Colour text is left to normalizeColorText, which decides both acceptance and spelling.
        return normalizeColorText(text);
    case PropertyType::Char:
        return normalizeChar(text);
    case PropertyType::Reference:
        if (isReferenceName(text)) return std::string(text);
        return std::nullopt;
    case PropertyType::Fixed:
        // Fixed properties such as Name cannot be given a value through this function.
        return std::nullopt;
    }
    // Reached only for a PropertyType value that none of the cases names.
    return std::nullopt;
}

}  // namespace dialogs
