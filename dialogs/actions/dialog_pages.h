#pragma once
#include <string>

namespace dialogs {

// The wizard pages as the dialog actions use them: the dialog registry of a GUI run. Keys are the
// 0-based positions of "Display Dialog" commands in decimal. In a silent run there is none.
class DialogPages {
public:
    virtual ~DialogPages() = default;

    // Returns a shown page to its template, so that its next preparation starts fresh.
    virtual void reset(const std::string& key) = 0;
    // Fills the page's controls from the current variables (the modeless page, if any, does not
    // redraw meanwhile).
    virtual void prepare(const std::string& key) = 0;
    // Shows the page. Modal: waits for the user and returns 2 (CANCEL), 6 (NEXT) or 7 (BACK).
    // Modeless: returns the page's window handle at once.
    virtual long long show(const std::string& key, bool modal) = 0;
    // Hides the current page (the modeless page, or a modal one still waiting), if any.
    virtual void hideCurrent() = 0;
    // Destroys every page (end of the run).
    virtual void freeAll() = 0;
};

}  // namespace dialogs
