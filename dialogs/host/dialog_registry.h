#pragma once
#include <map>
#include <memory>
#include <string>

#include "dialogs/actions/dialog_pages.h"
#include "dialogs/actions/dialog_startup.h"
#include "dialogs/host/pool_template.h"

namespace dialogs {

// The wizard pages of a GUI run: one host per active "Display Dialog" command, loaded at start-up
// and kept hidden until the script shows it. Keys are the commands' 0-based positions in decimal,
// compared upper-cased. Everything runs on the GUI thread.
class DialogRegistry : public DialogPages, public dialogs::DialogStartup {
public:
    DialogRegistry();
    ~DialogRegistry() override;
    DialogRegistry(const DialogRegistry&) = delete;
    DialogRegistry& operator=(const DialogRegistry&) = delete;

    // The registry of the run (set while one exists), for the pages' one-second tick.
    static DialogRegistry* active();

    // Start-up: the folder the definitions and their content files are in; then one page per
    // definition file (Windows path), with its rules file (path + ".kelf"), which must exist.
    void initialize(const std::string& dialogFolder) override;
    unsigned long long preload(const std::string& key, const std::string& definitionPath) override;

    void reset(const std::string& key) override;
    void prepare(const std::string& key) override;
    long long show(const std::string& key, bool modal) override;
    void hideCurrent() override;
    void freeAll() override;

    // Shows the progress state on the current page; returns the cancel-requested flag.
    bool refreshProgress();

    const std::string& dialogFolder() const { return dialogFolder_; }
    TPoolTemplate* page(const std::string& key) const;
    TPoolTemplate* currentPage() const { return page(currentKey_); }

private:
    void prepareControl(TPoolTemplate& page, FormControl& control, const std::string& nearestFolder,
                        bool nearestFolderExists);
    void resetControl(TPoolTemplate& page, FormControl& control);
    void keepTemplate(const FormControl& control);
    void keepItemsTemplate(const FormControl& control);
    std::string templateOf(const FormControl& control) const;
    void hidePage(TPoolTemplate& page);

    std::string dialogFolder_;
    std::map<std::string, std::unique_ptr<TPoolTemplate>> pages_;
    std::map<std::string, std::string> templates_;  // control name upper-cased -> text before expansion
    std::string currentKey_;
    TPoolTemplate* lastShown_ = nullptr;
    TPoolTemplate* lastReset_ = nullptr;
    QPoint savedPosition_;
    bool firstShow_ = true;
};

// The content files of a page, read from the dialog folder; advice texts when they are missing.
std::string dialogFolderFile(const std::string& name);

}  // namespace dialogs
