#pragma once
#include <QObject>
#include <QPalette>
#include <QPoint>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/form_control.h"
#include "dialogs/controls/property_catalog.h"
#include "dialogs/dfm/component.h"

namespace dialogs {

// What every control of a loaded definition shares: the published properties of its class kept
// as display text (definition values over class defaults, plus any unknown property the
// definition gave), geometry, visibility, fonts and colours inherited from the parent control as
// ParentFont / ParentColor say, the tab order within the parent, and the reports to the sink.
// Subclasses give a property its widget effect (applyValue) and read the values the user changes
// from the widget (liveValue).
class ControlBase : public FormControl {
public:
    // widget belongs to the Qt widget tree; the control never deletes it.
    ControlBase(ControlKind kind, std::string name, QWidget* widget);

    ControlKind kind() const override { return kind_; }
    const std::string& className() const override { return className_; }
    const std::string& name() const override { return name_; }
    QWidget* widget() const override { return widget_; }

    std::optional<std::string> property(std::string_view propertyName) const override;
    bool setProperty(std::string_view propertyName, std::string_view displayText) override;

    std::string text() const override;
    void setText(const std::string& text) override;
    std::vector<std::string> items() const override { return {}; }
    void setItems(const std::vector<std::string>&) override {}
    int itemIndex() const override { return -1; }
    void setItemIndex(int) override {}
    bool itemChecked(int) const override { return false; }
    void setItemChecked(int, bool) override {}
    bool checked() const override { return false; }
    void setChecked(bool) override {}
    int position() const override { return 0; }
    bool setPosition(int) override { return false; }
    int minimum() const override { return 0; }
    int maximum() const override { return 0; }
    bool setRange(int, int) override { return false; }
    int maxLength() const override;
    int tabOrder() const override;
    void setReadOnly(bool readOnly) override;
    std::string folder() const override { return {}; }
    bool showFolder(const std::string&) override { return false; }
    std::string selectedPath() const override { return {}; }

    // --- Loading, in this order ---
    void setReportSink(ControlEventSink sink) { sink_ = std::move(sink); }
    // Places the control under its parent control: inherited font and colour, tab order slot.
    void attachTo(ControlBase& parent);
    enum class LoadOutcome { Stored, Unknown, Rejected };
    // Stores a value of the definition (an unknown one too, so that it stays readable).
    LoadOutcome loadProperty(const dfm::Property& definitionProperty);
    // Binary data of the definition (pictures); false when the class has no such property.
    virtual bool loadBinaryProperty(std::string_view propertyName, const std::string& bytes);
    // Gives the widget every stored value, once the definition's values are in.
    void applyDefinition();
    // Orders the windowed children by the tab orders their definitions gave.
    void fixTabOrder();
    // Resolves references to other components of the form (up-down associate ...).
    virtual void resolveReferences(const std::function<FormControl*(std::string_view)>&) {}
    // From now on changes fire reports.
    void finishLoading() { loading_ = false; }
    // On the form: the Qt focus chain follows the tab orders, depth first.
    void rebuildFocusChain();

protected:
    // The widget effect of a value just stored; false when the widget rejects it (the earlier
    // values are then restored). Properties without an effect return true.
    virtual bool applyValue(const std::string& propertyName, const std::string& text);
    // The current value of a property that the widget keeps (changed by the user); nothing for
    // values kept only as display text.
    virtual std::optional<std::string> liveValue(const std::string& propertyName) const;
    // Keeps related values in step after one was stored (Font.Size with Font.Height ...).
    virtual void valueStored(const std::string& propertyName);
    // After applyDefinition gave the widget every value.
    virtual void definitionApplied() {}
    // After the font or the palette changed (auto-sizing controls measure again).
    virtual void appearanceChanged() {}
    // The palette role that Color paints, and whether the widget fills its background with it.
    virtual QPalette::ColorRole colorRole() const { return QPalette::Window; }
    virtual bool fillsBackground() const { return false; }
    // Colours of the control's own properties (a gauge's fore and back colour ...).
    virtual void adjustPalette(QPalette&) const {}

    const std::string& stored(const std::string& propertyName) const;
    bool storedFlag(const std::string& propertyName) const;
    // True when the class has the ParentFont / ParentColor property and it is set.
    bool follows(const std::string& parentProperty) const;
    int storedNumber(const std::string& propertyName) const;
    // Stores a canonical value without side effects.
    void store(const std::string& propertyName, std::string text);
    bool hasProperty(std::string_view propertyName) const { return catalog_.has(propertyName); }
    // Stores, keeps related values in step and applies, as a change through setProperty does.
    bool change(const std::string& propertyName, const std::string& text);

    bool loading() const { return loading_; }
    void report(ControlEvent event, QPoint point = {});
    // The context of the control's signal connections and event filters: they end with the
    // control, even when its widget lives on.
    QObject* context() { return &context_; }

    // Reports stay silent while one of these lives (the control rebuilding its own content).
    class Muted {
    public:
        explicit Muted(ControlBase& control) : control_(control) { ++control_.muted_; }
        ~Muted() { --control_.muted_; }
        Muted(const Muted&) = delete;
        Muted& operator=(const Muted&) = delete;

    private:
        ControlBase& control_;
    };

    void applyAppearance();

private:
    void inheritFont();
    void inheritColor();
    void propagateAppearance();
    void applyToolTip();
    bool applyGeometry(const std::string& propertyName, int value);
    void moveInTabList(ControlBase& child, int position);
    void collectFocusChain(std::vector<QWidget*>& chain) const;
    ControlBase& root();

    ControlKind kind_;
    std::string className_;
    std::string name_;
    QWidget* widget_;
    const PropertyCatalog& catalog_;
    std::map<std::string, std::string> values_;                       // by catalog name
    std::map<std::string, std::pair<std::string, std::string>> extras_;  // lower-case name -> (name, text)
    ControlEventSink sink_;
    bool loading_ = true;
    int muted_ = 0;
    ControlBase* parent_ = nullptr;
    std::vector<ControlBase*> children_;
    std::vector<ControlBase*> tabList_;  // windowed children in tab order
    std::optional<int> requestedTabOrder_;
    Qt::FocusPolicy tabFocusPolicy_;
    QObject context_;
};

}  // namespace dialogs
