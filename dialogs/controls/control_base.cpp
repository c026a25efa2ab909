/*
 * Keeps every published property of a control as display text in values_, seeded from the
 * catalog's defaults and overwritten by definition values, and turns those values into widget
 * state. Loading stores values with loadProperty, then applyDefinition hands every non-fixed value
 * to the widget and paints the appearance once. After loading, setProperty goes through change,
 * which stores, keeps related values in step through valueStored, applies, and puts the old values
 * back if the widget refuses. Font and colour pass down children_ to controls whose ParentFont or
 * ParentColor is set. Tab order lives in each parent's tabList_, from which the root rebuilds the
 * Qt focus chain, and reports reach the sink only after finishLoading and while no Muted guard
 * lives.
 */
#include "dialogs/controls/control_base.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/vcl_colors.h"
#include "dialogs/controls/vcl_fonts.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// The seven values inheritFont copies as a group; a parent whose catalog has Font.Name must hold
// all seven, since they are read with at().
constexpr std::array<const char*, 7> fontProperties = {"Font.Charset", "Font.Color", "Font.Height", "Font.Name",
                                                      "Font.Pitch",   "Font.Size",  "Font.Style"};
// Also the largest position a TabOrder change accepts.
constexpr int largestExtent = 32767;  // the largest window position and size the controls take

// rfind from position 0 can only match at the start, so this is a prefix test: "Font.Size" passes,
// "ParentFont" does not.
bool isFontProperty(const std::string& name) { return name.rfind("Font.", 0) == 0; }

// Values whose change repaints the control and may rewrite other stored values, which is why
// change snapshots the whole map for them.
bool isAppearanceProperty(const std::string& name) {
    return isFontProperty(name) || name == "ParentFont" || name == "Color" || name == "ParentColor";
}

}  // namespace

ControlBase::ControlBase(ControlKind kind, std::string name, QWidget* widget)
    : kind_(kind),
      className_(classNameOf(kind)),
      name_(std::move(name)),
      widget_(widget),
      catalog_(PropertyCatalog::of(kind)),
      tabFocusPolicy_(widget->focusPolicy()) {
    // Every catalog name gets an entry here, so values_.at() on any catalog property never throws
    // later.
    for (const PublishedProperty& published : catalog_.properties()) values_[published.name] = published.defaultText;
}

std::optional<std::string> ControlBase::property(std::string_view propertyName) const {
    if (const PublishedProperty* published = catalog_.find(propertyName)) {
        // A Fixed property reads as the control's name, whatever text is stored for it.
        if (published->type == PropertyType::Fixed) return name_;
        // A value the widget keeps wins over the stored text, so Width reports the widget's
        // current width even after a resize.
        if (std::optional<std::string> live = liveValue(published->name)) return live;
        return values_.at(published->name);
    }
    // Names outside the catalog are matched case-insensitively against the unknown values kept
    // from the definition.
    auto extra = extras_.find(platform::asciiLowerCase(propertyName));
    if (extra != extras_.end()) return extra->second.second;
    return std::nullopt;
}

bool ControlBase::setProperty(std::string_view propertyName, std::string_view displayText) {
    const PublishedProperty* published = catalog_.find(propertyName);
    if (!published) {
        // Unknown values take any text unchecked; they only stay readable and have no widget
        // effect.
        auto extra = extras_.find(platform::asciiLowerCase(propertyName));
        if (extra == extras_.end()) return false;
        extra->second.second = displayText;
        return true;
    }
    // Text that does not normalize is refused before anything is stored.
    std::optional<std::string> normalized = normalizePropertyText(*published, displayText);
    if (!normalized) return false;
    return change(published->name, *normalized);
}

bool ControlBase::change(const std::string& propertyName, const std::string& text) {
    // Only font and colour changes touch other stored values; every other change is undone by
    // putting back the one value.
    const bool touchesOthers = isAppearanceProperty(propertyName);
    // Snapshot of all values, because valueStored may rewrite related entries (Font.Size from
    // Font.Height, ParentFont set to False, inherited font or colour).
    std::map<std::string, std::string> before;
    if (touchesOthers) before = values_;
    std::string previous = values_.at(propertyName);
    values_[propertyName] = text;
    // Related values are brought in step before applying, so applyAppearance sees a consistent
    // font and colour.
    valueStored(propertyName);
    if (applyValue(propertyName, text)) return true;
    // Undoes everything valueStored touched as well as the value itself.
    if (touchesOthers) values_ = std::move(before);
    else values_[propertyName] = std::move(previous);
    return false;
}

std::string ControlBase::text() const {
    // Caption wins when a class has both Caption and Text.
    if (catalog_.has("Caption")) return property("Caption").value_or("");
    if (catalog_.has("Text")) return property("Text").value_or("");
    return {};
}

void ControlBase::setText(const std::string& text) {
    if (catalog_.has("Caption")) setProperty("Caption", text);
    else if (catalog_.has("Text")) setProperty("Text", text);
}

int ControlBase::maxLength() const {
    if (!catalog_.has("MaxLength")) return 0;
    // 0 for a class without MaxLength or a value that is not an integer.
    return parseInteger(property("MaxLength").value_or("0")).value_or(0);
}

int ControlBase::tabOrder() const {
    // The position in the parent's tabList_, not the stored text; -1 when unattached or for a
    // class without TabOrder.
    if (!catalog_.has("TabOrder") || !parent_) return -1;
    auto found = std::find(parent_->tabList_.begin(), parent_->tabList_.end(), this);
    return found == parent_->tabList_.end() ? -1 : static_cast<int>(found - parent_->tabList_.begin());
}

void ControlBase::setReadOnly(bool readOnly) {
    // Classes without ReadOnly ignore the call.
    if (catalog_.has("ReadOnly")) setProperty("ReadOnly", booleanText(readOnly));
}

void ControlBase::attachTo(ControlBase& parent) {
    // Inheriting happens here, from the parent's values at this moment; a child without TabOrder
    // is still in children_ and takes part in propagation, but never in the tab chain.
    parent_ = &parent;
    parent.children_.push_back(this);
    if (catalog_.has("TabOrder")) parent.tabList_.push_back(this);
    if (catalog_.has("ParentFont") && storedFlag("ParentFont")) inheritFont();
    if (catalog_.has("ParentColor") && storedFlag("ParentColor")) inheritColor();
}

ControlBase::LoadOutcome ControlBase::loadProperty(const dfm::Property& definitionProperty) {
    std::optional<std::string> text = displayTextOf(definitionProperty.value);
    const PublishedProperty* published = catalog_.find(definitionProperty.name);
    if (!published) {
        // Unknown values are kept under their lower-case name with the original spelling; one
        // whose value has no display text is dropped, yet still reported as Unknown.
        if (text) extras_[platform::asciiLowerCase(definitionProperty.name)] = {definitionProperty.name, *text};
        return LoadOutcome::Unknown;
    }
    // The Fixed property is the control's name and cannot come from the definition.
    if (!text || published->type == PropertyType::Fixed) return LoadOutcome::Rejected;
    std::optional<std::string> normalized = normalizePropertyText(*published, *text);
    if (!normalized) return LoadOutcome::Rejected;
    // Stored only; the widget gets the value in applyDefinition.
    values_[published->name] = *normalized;
    valueStored(published->name);
    // Kept for fixTabOrder; nullopt when the text is not an integer.
    if (published->name == "TabOrder") requestedTabOrder_ = parseInteger(*normalized);
    return LoadOutcome::Stored;
}

bool ControlBase::loadBinaryProperty(std::string_view, const std::string&) { return false; }

void ControlBase::applyDefinition() {
    // loading_ is still true here, so applyValue skips the appearance and TabOrder branches; the
    // appearance is painted once below, and refusals from applyValue are ignored.
    for (const PublishedProperty& published : catalog_.properties())
        if (published.type != PropertyType::Fixed) applyValue(published.name, values_.at(published.name));
    applyAppearance();
    definitionApplied();
}

void ControlBase::fixTabOrder() {
    // Slot i holds the child that asked for tab position i; a request outside 0..size-1 is
    // ignored, and of two children asking for the same slot the later in tabList_ wins.
    std::vector<ControlBase*> places(tabList_.size(), nullptr);
    for (ControlBase* child : tabList_) {
        std::optional<int> wanted = child->requestedTabOrder_;
        if (wanted && *wanted >= 0 && static_cast<std::size_t>(*wanted) < places.size())
            places[static_cast<std::size_t>(*wanted)] = child;
    }
    // Moving in ascending slot order puts each requested child at its slot, and unrequested
    // children fill the gaps in their earlier order. Example: tabList_ [A,B,C], C asks 0, A asks
    // 2: places [C,-,A]; moving C gives [C,A,B], moving A gives [C,B,A].
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i]) moveInTabList(*places[i], static_cast<int>(i));
}

void ControlBase::moveInTabList(ControlBase& child, int position) {
    auto current = std::find(tabList_.begin(), tabList_.end(), &child);
    if (current == tabList_.end()) return;
    // Computed before the erase, so a clamped position of last inserts at the end: position 40
    // with three children lands at 2. An empty list never gets here, as find fails first.
    int last = static_cast<int>(tabList_.size()) - 1;
    position = std::clamp(position, 0, last);
    tabList_.erase(current);
    tabList_.insert(tabList_.begin() + position, &child);
}

// Qt leaves a pair alone when tabbing already leads from one to the other around the window, so
// the window itself takes part in the chain while it is rebuilt: the first control then comes
// right after it and gets the focus first.
void ControlBase::rebuildFocusChain() {
    // The window leads the chain so that its first control follows it.
    std::vector<QWidget*> chain{widget_};
    collectFocusChain(chain);
    Qt::FocusPolicy policy = widget_->focusPolicy();
    widget_->setFocusPolicy(Qt::TabFocus);
    // Linking each neighbouring pair orders the whole chain.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    widget_->setFocusPolicy(policy);
}

// Only the controls that Tab reaches.
void ControlBase::collectFocusChain(std::vector<QWidget*>& chain) const {
    // Depth first: a container's tab children follow it directly; a child that Tab does not reach
    // is left out, but its own children are still visited.
    for (const ControlBase* child : tabList_) {
        if (child->widget_->focusPolicy() & Qt::TabFocus) chain.push_back(child->widget_);
        child->collectFocusChain(chain);
    }
}

ControlBase& ControlBase::root() {
    ControlBase* top = this;
    while (top->parent_) top = top->parent_;
    return *top;
}

bool ControlBase::applyValue(const std::string& propertyName, const std::string& text) {
    // Geometry values that are not integers count as 0.
    if (propertyName == "Left" || propertyName == "Top" || propertyName == "Width" || propertyName == "Height")
        return applyGeometry(propertyName, parseInteger(text).value_or(0));
    if (propertyName == "Visible") {
        // Only the exact text "True" shows or enables the widget.
        widget_->setVisible(text == "True");
    } else if (propertyName == "Enabled") {
        widget_->setEnabled(text == "True");
    } else if (propertyName == "Hint" || propertyName == "ShowHint") {
        applyToolTip();
    } else if (isAppearanceProperty(propertyName)) {
        // During loading applyDefinition paints once at the end, instead of once per font or
        // colour value.
        if (!loading_) {
            applyAppearance();
            propagateAppearance();
        }
    } else if (propertyName == "TabOrder") {
        if (!loading_ && parent_) {
            int position = parseInteger(text).value_or(0);
            // Returning false makes change put the old value back; -1 passes here and clamps to
            // the first slot in moveInTabList.
            if (position < -1 || position > largestExtent) return false;
            parent_->moveInTabList(*this, position);
            // The focus chain is rebuilt for the whole form, since tab orders are nested.
            root().rebuildFocusChain();
        }
    } else if (propertyName == "TabStop") {
        // TabStop False keeps click focus only when the widget's policy at construction allowed
        // clicking.
        bool clickable = (tabFocusPolicy_ & Qt::ClickFocus) != 0;
        widget_->setFocusPolicy(text == "True" ? tabFocusPolicy_ : clickable ? Qt::ClickFocus : Qt::NoFocus);
    }
    return true;
}

bool ControlBase::applyGeometry(const std::string& propertyName, int value) {
    QRect bounds = widget_->geometry();
    // Left and Top move the widget, keeping its size; Width and Height are clamped to 0..32767, so
    // Width -5 becomes 0.
    if (propertyName == "Left") bounds.moveLeft(std::clamp(value, -largestExtent, largestExtent));
    else if (propertyName == "Top") bounds.moveTop(std::clamp(value, -largestExtent, largestExtent));
    else if (propertyName == "Width") bounds.setWidth(std::clamp(value, 0, largestExtent));
    else bounds.setHeight(std::clamp(value, 0, largestExtent));
    widget_->setGeometry(bounds);
    return true;
}

std::optional<std::string> ControlBase::liveValue(const std::string& propertyName) const {
    if (propertyName == "Left") return std::to_string(widget_->x());
    if (propertyName == "Top") return std::to_string(widget_->y());
    if (propertyName == "Width") return std::to_string(widget_->width());
    if (propertyName == "Height") return std::to_string(widget_->height());
    // The position in the parent's tab list, so a reorder through another control shows here.
    if (propertyName == "TabOrder") return std::to_string(tabOrder());
    return std::nullopt;
}

void ControlBase::valueStored(const std::string& propertyName) {
    if (isFontProperty(propertyName)) {
        // Font.Height and Font.Size are each recomputed from the other, so either can be set and
        // both stay readable.
        if (propertyName == "Font.Height") values_["Font.Size"] = std::to_string(fontSizeOfHeight(storedNumber("Font.Height")));
        if (propertyName == "Font.Size") values_["Font.Height"] = std::to_string(fontHeightOfSize(storedNumber("Font.Size")));
        // Any own font value stops following the parent's font.
        if (catalog_.has("ParentFont")) values_["ParentFont"] = booleanText(false);
    } else if (propertyName == "ParentFont") {
        // Turning ParentFont on copies the parent's font at once.
        if (storedFlag("ParentFont")) inheritFont();
    } else if (propertyName == "Color") {
        if (catalog_.has("ParentColor")) values_["ParentColor"] = booleanText(false);
    } else if (propertyName == "ParentColor") {
        if (storedFlag("ParentColor")) inheritColor();
    }
}

void ControlBase::inheritFont() {
    // A parent without a font (its catalog lacks Font.Name) leaves the control's font as it was.
    if (!parent_ || !parent_->catalog_.has("Font.Name")) return;
    for (const char* name : fontProperties) values_[name] = parent_->values_.at(name);
}

void ControlBase::inheritColor() {
    if (!parent_ || !parent_->catalog_.has("Color")) return;
    values_["Color"] = parent_->values_.at("Color");
}

void ControlBase::propagateAppearance() {
    // Descends only into children that inherit: a child that does not inherit keeps its look, so
    // its own children have nothing new to take from it.
    for (ControlBase* child : children_) {
        bool inherits = false;
        if (child->catalog_.has("ParentFont") && child->storedFlag("ParentFont")) {
            child->inheritFont();
            inherits = true;
        }
        if (child->catalog_.has("ParentColor") && child->storedFlag("ParentColor")) {
            child->inheritColor();
            inherits = true;
        }
        if (inherits) {
            child->applyAppearance();
            child->propagateAppearance();
        }
    }
}

void ControlBase::applyAppearance() {
    // Starts from the palette Qt gives this widget; the application palette lets screenColor
    // resolve colours that name system colours.
    QPalette palette = QApplication::palette(widget_);
    const QPalette system = QApplication::palette();
    if (catalog_.has("Color")) {
        QColor background = screenColor(parseColor(stored("Color")).value_or(0), system);
        // A colour that does not resolve leaves the role as the style set it.
        if (background.isValid()) palette.setColor(colorRole(), background);
        widget_->setAutoFillBackground(fillsBackground());
    }
    if (catalog_.has("Font.Name")) {
        QColor foreground = screenColor(parseColor(stored("Font.Color")).value_or(0), system);
        if (foreground.isValid()) {
            // Only Active and Inactive are set, so the Disabled group keeps the style's greyed
            // text.
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                    palette.setColor(group, role, foreground);
        }
        // A style that does not parse counts as no style at all.
        std::optional<std::vector<std::string>> style = parseSetText(stored("Font.Style"));
        const QFont font = screenFont(stored("Font.Name"), storedNumber("Font.Height"), style.value_or(std::vector<std::string>{}));
        // A control that follows its parent's font and already shows it keeps inheriting it: setting
        // the same font again costs a style update of the widget and its children.
        if (!(follows("ParentFont") && font == widget_->font())) widget_->setFont(font);
    }
    // The subclass's own colours go on last and win over Color and Font.Color.
    adjustPalette(palette);
    if (!(follows("ParentColor") && palette == widget_->palette())) widget_->setPalette(palette);
    appearanceChanged();
}

void ControlBase::applyToolTip() {
    // The tooltip shows Hint only while ShowHint is True; otherwise it is cleared.
    widget_->setToolTip(storedFlag("ShowHint") ? fromAnsi(stored("Hint")) : QString());
}

// at() throws for a name outside the catalog.
const std::string& ControlBase::stored(const std::string& propertyName) const { return values_.at(propertyName); }

bool ControlBase::storedFlag(const std::string& propertyName) const { return stored(propertyName) == "True"; }

bool ControlBase::follows(const std::string& parentProperty) const {
    // A top-level window never counts as following a parent.
    return catalog_.has(parentProperty) && storedFlag(parentProperty) && !widget_->isWindow();
}

int ControlBase::storedNumber(const std::string& propertyName) const {
    return parseInteger(stored(propertyName)).value_or(0);
}

void ControlBase::store(const std::string& propertyName, std::string text) { values_[propertyName] = std::move(text); }

void ControlBase::report(ControlEvent event, QPoint point) {
    // Silent during loading, while any Muted guard lives, and when no sink was set.
    if (loading_ || muted_ > 0 || !sink_) return;
    sink_(*this, event, point);
}

}  // namespace dialogs
