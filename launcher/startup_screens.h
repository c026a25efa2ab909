#pragma once
#include <optional>
#include <string>

namespace launcher {

// The two start-up forms as the start-up sequence drives them: the splash picture and the
// progress form that counts the pre-loaded dialogs. Only used when not silent.
class StartupScreens {
public:
    virtual ~StartupScreens() = default;
    // Creates both forms; shows the splash with the picture (when one is given and can be read)
    // and places the progress form below it, else centres the progress form. Shows and paints the
    // progress form.
    virtual void show(const std::optional<std::string>& splashPicturePath) = 0;
    // Progress bar from 0 to `maximum`, at position 1; repainted.
    virtual void startProgress(int maximum) = 0;
    // One step further; the progress form and a visible splash are repainted.
    virtual void advanceProgress() = 0;
    // Hides and destroys both forms.
    virtual void close() = 0;
    // The progress form's window handle, as the owner of a message box (0 when it is not shown).
    virtual unsigned long long progressWindow() const = 0;
};

}  // namespace launcher
