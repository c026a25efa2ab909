#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/controls/form_control.h"
#include "dialogs/dfm/component.h"

class QDialog;

namespace dialogs {

// A definition that cannot be turned into controls: an unknown class (the text names the class
// and the file), or a form file that cannot be read (the text names the file and the offset).
class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The controls of a definition loaded into a host dialog. Controls are owned by the host's widget
// tree; the FormControl objects by this list.
struct LoadedForm {
    std::unique_ptr<FormControl> form;                  // the host dialog with the definition's own properties
    std::vector<std::unique_ptr<FormControl>> controls;  // every component, in creation order (depth first)
    // Event handler names the definition's event properties give, per control name upper-cased
    // (e.g. "BUTTON1" -> {"OnClick", "Button1Click"}); the host binds the ones it knows.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> eventBindings;
};

// Applies the root component's properties to host (caption, client size, colour, font, position
// ...) and creates the children as Qt widgets inside it, with geometry, fonts, colours, captions,
// items, check states, tab order and visibility. A component named "cmpFormDesigner" is skipped.
// Unknown properties are ignored (each class/property pair reported once on standard error).
// sourceFile is used in error texts. Every report of a control goes to sink.
LoadedForm loadForm(const dfm::Component& root, QDialog& host, const std::string& sourceFile, ControlEventSink sink);

// Reads the binary form file at the Windows path and loads it as above.
LoadedForm loadFormFile(const std::string& windowsPath, QDialog& host, ControlEventSink sink);

}  // namespace dialogs
