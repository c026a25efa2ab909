/*
 * Turns a parsed component tree into controls inside a host dialog. loadForm first walks the whole
 * tree, so an unknown class throws DefinitionError before any widget exists. FormBuilder then
 * makes the form control from the root and each child depth first, loading properties and applying
 * the definition for each control as it goes. Once every control exists, it resolves references by
 * name, rebuilds the focus chain and finishes loading, the form first. loadFormFile reads and
 * parses the file before this, turning read and parse failures into DefinitionError.
 */
#include "dialogs/controls/form_loader.h"

#include <QDialog>

#include <iostream>
#include <set>

#include "dialogs/controls/control_factory.h"
#include "dialogs/controls/form_host_control.h"
#include "dialogs/controls/host_handlers.h"
#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/form_error.h"
#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace dialogs {
namespace {

constexpr std::string_view designerComponent = "cmpFormDesigner";

// A component with exactly this name (case sensitive) is neither checked nor built, and neither is
// anything below it.
bool isSkipped(const dfm::Component& component) { return component.name == designerComponent; }

// Every class must be one of the registered ones before anything is built.
void checkClasses(const dfm::Component& component, const std::string& sourceFile) {
    for (const dfm::Component& child : component.children) {
        if (isSkipped(child)) continue;
        // Only descendants are checked, not the root's own class. buildComponent later relies on
        // this when it dereferences the looked-up kind without a test.
        if (!controlKindOfClass(child.className))
            throw DefinitionError(sourceFile + ": unknown control class " + child.className + " (component " + child.name + ")");
        checkClasses(child, sourceFile);
    }
}

bool isEventProperty(const dfm::Property& property) {
    // An event property needs a name longer than two characters starting with "on" in any case,
    // plus an identifier value, as in OnClick = Button1Click. A property named just "On", or one
    // with a string value, is loaded as an ordinary property.
    return property.name.size() > 2 && platform::asciiLower(property.name[0]) == 'o' &&
           platform::asciiLower(property.name[1]) == 'n' && property.value.type == dfm::ValueType::Ident;
}

class FormBuilder {
public:
    FormBuilder(QDialog& host, const std::string& sourceFile, ControlEventSink sink)
        : host_(host), sourceFile_(sourceFile), sink_(std::move(sink)) {}

    LoadedForm build(const dfm::Component& root) {
        // Each control's properties are loaded and applied before its children are built. Its tab
        // order is fixed after them, and the form's is fixed last.
        auto form = std::make_unique<FormHostControl>(root.name, host_);
        form->setReportSink(sink_);
        loadProperties(*form, root);
        form->applyDefinition();
        for (const dfm::Component& child : root.children) buildComponent(child, *form);
        form->fixTabOrder();

        // Searches only the child controls, ignoring case, with the first match winning. The form
        // itself is not in loaded_.controls, so a reference to the form's name yields null.
        auto byName = [this](std::string_view name) -> FormControl* {
            for (const auto& control : loaded_.controls)
                if (platform::equalsIgnoringCase(control->name(), name)) return control.get();
            return nullptr;
        };
        // References are resolved only after every control is built, so a control may name one
        // defined later in the file.
        for (ControlBase* control : built_) control->resolveReferences(byName);
        form->rebuildFocusChain();
        form->finishLoading();
        for (ControlBase* control : built_) control->finishLoading();
        loaded_.form = std::move(form);
        // The pointers in built_ remain valid after this move, because moving the unique_ptrs does
        // not move the controls they own.
        return std::move(loaded_);
    }

private:
    void buildComponent(const dfm::Component& component, ControlBase& parent) {
        if (isSkipped(component)) return;
        std::unique_ptr<ControlBase> control =
            createControl(*controlKindOfClass(component.className), component.name, parent.widget());
        ControlBase& built = *control;
        built.setReportSink(sink_);
        built.attachTo(parent);
        loadProperties(built, component);
        built.applyDefinition();
        built_.push_back(&built);
        loaded_.controls.push_back(std::move(control));
        for (const dfm::Component& child : component.children) buildComponent(child, built);
        built.fixTabOrder();
    }

    void loadProperties(ControlBase& control, const dfm::Component& component) {
        for (const dfm::Property& property : component.properties) {
            bool taken = false;
            if (isEventProperty(property)) {
                // Only handler names the host publishes become bindings, keyed by the upper-cased
                // component name. Any other handler name is reported as ignored.
                taken = isHostHandler(property.value.bytes);
                if (taken)
                    loaded_.eventBindings.push_back(
                        {platform::asciiUpperCase(component.name), {property.name, property.value.bytes}});
            } else if (property.value.type == dfm::ValueType::Binary) {
                taken = control.loadBinaryProperty(property.name, property.value.bytes);
            } else {
                // Only the Stored outcome counts as taken; any other outcome reports the property
                // as ignored.
                taken = control.loadProperty(property) == ControlBase::LoadOutcome::Stored;
            }
            if (!taken) reportIgnored(control.className(), property.name);
        }
    }

    void reportIgnored(const std::string& className, const std::string& propertyName) {
        std::string key = className + "." + propertyName;
        // Each class/property pair is reported once per load, letter case ignored: TLabel.Foo and
        // tlabel.foo print a single line.
        if (ignored_.insert(platform::asciiLowerCase(key)).second) std::cerr << sourceFile_ << ": " << key << " ignored\n";
    }

    QDialog& host_;
    // Holds a reference to the caller's string. This is valid in loadForm because the builder is a
    // temporary that ends within the call.
    const std::string& sourceFile_;
    ControlEventSink sink_;
    LoadedForm loaded_;
    std::vector<ControlBase*> built_;
    std::set<std::string> ignored_;
};

}  // namespace

LoadedForm loadForm(const dfm::Component& root, QDialog& host, const std::string& sourceFile, ControlEventSink sink) {
    checkClasses(root, sourceFile);
    return FormBuilder(host, sourceFile, std::move(sink)).build(root);
}

LoadedForm loadFormFile(const std::string& windowsPath, QDialog& host, ControlEventSink sink) {
    dfm::BinaryForm form;
    try {
        // Read and parse failures both surface as DefinitionError with the original message, so
        // callers catch a single type.
        form = dfm::readBinaryForm(platform::readFile(windowsPath), windowsPath);
    } catch (const platform::PlatformError& error) {
        throw DefinitionError(error.what());
    } catch (const dfm::FormError& error) {
        throw DefinitionError(error.what());
    }
    return loadForm(form.root, host, windowsPath, std::move(sink));
}

}  // namespace dialogs
