#pragma once
#include <QDialog>
#include <QPoint>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/controls/form_loader.h"

class QTimer;
class QTextBrowser;
class QUrl;

namespace dialogs {

// The published event handlers of the host, by the names a definition's event properties use.
enum class Handler {
    Label1Click, Edit1Change, Button1Click, CheckBox1Click, RadioButton1Click, ListBox1Click, ComboBox1Click,
    ComboBox1Change, BitBtn1Click, SpeedButton1Click, MaskEdit1Change, Image1Click, Shape1MouseUp, TrackBar1Change,
    CheckListBox1Click, CheckListBox1ClickCheck, TreeView1Change, TreeView1MouseUp, FileListBox1Change,
    DirectoryListBox1Change, DriveComboBox1Change, PTShellTree1Change, PTShellList1Change, PTShellCombo1Change,
    HotSpotClick, MetaRefresh,
};

// The event suppression flag of the dialogs: while set, the control handlers write nothing.
void setEventsSuppressed(bool suppressed);
bool eventsSuppressed();

// The dialog result codes.
namespace result_code {
constexpr int pending = -1;
constexpr int cancel = 2;
constexpr int next = 6;
constexpr int back = 7;
}  // namespace result_code

// The generic host of one wizard page: a Qt dialog into which a dialog definition is loaded. The
// controls' Hint binds them to variables, their Tag gives them a role, and the page's rules run
// after every event.
class TPoolTemplate : public QDialog {
public:
    // Loads the definition file (a binary form file, Windows path) into a new hidden host; throws
    // DefinitionError or dfm::FormError naming the file.
    static std::unique_ptr<TPoolTemplate> create(const std::string& definitionPath);
    ~TPoolTemplate() override;

    // The components in creation order followed by the form itself.
    std::vector<FormControl*> components() const;
    FormControl& formControl() const { return *loaded_.form; }
    // The component of that name (letter case ignored); null when there is none.
    FormControl* findComponent(const std::string& name) const;

    // Handlers bound to a control's reports: by the definition at load, by the preparation of a page.
    void bindHandler(FormControl& control, Handler handler);
    void unbindHandlers(FormControl& control, std::initializer_list<Handler> handlers);

    void setRuleLines(std::vector<std::string> lines) { ruleLines_ = std::move(lines); }
    void applyRules();
    void refreshInfoTexts();
    // Puts the folder the user chose into the destination edits (Tag 2) and their variables.
    void setDestinationFolder(const std::string& folder);

    // Loads an HTML page (Windows path) into a viewer, scrolled to the fragment when one is given,
    // noting a meta refresh it asks for.
    void loadHtmlPage(QTextBrowser& viewer, const std::string& windowsPath, const QString& fragment = {});
    // Rebuilds a component check list without taking its marks back as component states.
    void fillComponentCheckList(FormControl& checkList);

    int resultCode() const { return resultCode_; }
    void setResultCode(int code) { resultCode_ = code; }
    void setCloseAllowed(bool allowed) { closeAllowed_ = allowed; }
    bool modeless() const { return modeless_; }
    void setModeless(bool modeless) { modeless_ = modeless; }
    const std::string& selectedComponent() const { return selectedComponent_; }
    // The definition's own caption, before any expansion.
    const std::string& designCaption() const { return designCaption_; }
    // What happens each time the page is displayed, also while it is already up: the destination
    // at show is taken from TARGETDIR.
    void runShowSteps();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TPoolTemplate();
    void onControlEvent(FormControl& control, ControlEvent event, QPoint point);
    void run(Handler handler, FormControl& control, QPoint point);
    void writeBoundVariable(const FormControl& control, const std::string& value) const;
    void onValueChange(Handler handler, FormControl& control);
    void onNavigation(FormControl& control);
    void onTreeMouseUp(FormControl& control, QPoint point);
    void autoAdvance(const FormControl& edited);
    void onHotSpot(QTextBrowser& viewer, const QUrl& link);
    void noteMetaRefresh(QTextBrowser& viewer, const std::string& html);
    void onMetaTimer();
    void onTick();

    LoadedForm loaded_;
    std::map<const FormControl*, std::vector<Handler>> bound_;
    std::vector<std::string> ruleLines_;
    std::string designCaption_;
    std::string selectedComponent_;
    int resultCode_ = result_code::pending;
    bool closeAllowed_ = true;
    bool modeless_ = false;
    bool applyingCheckMarks_ = false;
    QTimer* tick_ = nullptr;
    QTimer* metaTimer_ = nullptr;
};

}  // namespace dialogs
