/*
 * Keeps the installer's dialog pages by key and moves them through their cycle. preload builds a
 * page from its definition file, prepare fills every control from the script variables and binds
 * its handlers, reset unbinds them and restores the texts kept at preparation, and show displays a
 * page modal or modeless. The registry constructed or initialized last is the active one that
 * dialogFolderFile and active() use. Keys are compared in ASCII upper case, and lastShown_ and
 * lastReset_ point into pages_, so they are cleared before any page they point to is removed.
 * refreshProgress copies the shared progress state onto the current page under the progress lock.
 */
#include "dialogs/host/dialog_registry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

#include <mutex>
#include <optional>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/flash_frame.h"
#include "dialogs/feature_tree/feature_state_menu.h"
#include "dialogs/host/handler_guard.h"
#include "dialogs/logic/destination_folder.h"
#include "dialogs/rtf_document.h"
#include "package/messages.h"
#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "script/actions/components/component_model.h"
#include "script/executor/action_context.h"
#include "script/executor/progress_state.h"
#include "script/executor/variable_store.h"

namespace dialogs {
namespace {

// Set by the constructor and initialize, and cleared only by the destructor of the registry it
// points to.
DialogRegistry* activeRegistry = nullptr;

// Texts shown instead of a document, web page or movie when that control's file is not in the
// dialog folder.
constexpr const char* readmeAdvice = "Add a readme.txt file to your project to display it here.";
constexpr const char* licenseAdvice = "Add a license.txt file to your project to display it here.";
constexpr const char* richReadmeAdvice = "Add a readme.rtf or readme.txt file to your project to display it here.";
constexpr const char* richLicenseAdvice = "Add a license.rtf or license.txt file to your project to display it here.";
constexpr const char* htmlAdvice =
    "Add an index.htm file to your project to display it here, along with any other additional support/linked "
    "files.";
constexpr const char* movieAdvice = "Add a movie.swf file to your project to display it here.";

// The event suppression flag for the length of a scope, also when the scope ends by an error.
class SuppressedEvents {
public:
    // The destructor always clears the flag, whatever it was before the scope began.
    SuppressedEvents() { setEventsSuppressed(true); }
    ~SuppressedEvents() { setEventsSuppressed(false); }
};

// A window that does not redraw for the length of a scope.
class SuspendedDrawing {
public:
    // A null window does nothing, so callers may pass a page that is not there.
    explicit SuspendedDrawing(QWidget* window) : window_(window) {
        if (window_) window_->setUpdatesEnabled(false);
    }
    ~SuspendedDrawing() {
        if (window_) window_->setUpdatesEnabled(true);
    }

private:
    QWidget* window_;
};

// Substitutes the current script variable values into text.
std::string expanded(const std::string& text) { return script::variables().substitute(text); }

// List items with their variables expanded; a line break in a value gives extra items.
std::vector<std::string> expandedItems(const std::vector<std::string>& items) {
    std::vector<std::string> result;
    // Each item is expanded, its encoded line breaks decoded and then split, so an item whose
    // value holds two lines becomes two items.
    for (const std::string& item : items)
        for (std::string& line : splitLines(script::decodeLineBreaks(expanded(item)))) result.push_back(std::move(line));
    return result;
}

// The value of the variable a control is bound to, expanded; nothing when unbound or empty.
std::optional<std::string> boundValue(const FormControl& control) {
    // The hint holds the name of the variable the control is bound to.
    const std::string hint = control.hint();
    if (hint.empty()) return std::nullopt;
    std::string value = script::variables().getExpanded(hint);
    if (value.empty()) return std::nullopt;
    return value;
}

void selectItem(FormControl& control, const std::string& value) {
    const std::vector<std::string> items = control.items();
    // The first item equal to value is selected; with no exact match the selection is left as it
    // was.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == value) {
            control.setItemIndex(static_cast<int>(i));
            return;
        }
}

std::string parentFolder(const std::string& folder) {
    const std::string trimmed = platform::removeTrailingBackslash(folder);
    const std::size_t slash = trimmed.find_last_of('\\');
    return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

bool isExistingFolder(const std::string& path) { return !path.empty() && platform::folderExists(path); }

// The progress value of PROGRESS for a progress bar: clamped to 0..100; 100 when not a number.
int progressPosition(const std::string& text) {
    const std::optional<std::int32_t> number = script::textToInteger(text);
    // 150 gives 100, -5 gives 0, and text that is not a number gives 100.
    if (!number) return 100;
    return std::clamp<int>(*number, 0, 100);
}

// The Tag defaults of an empty edit.
std::string editDefault(int tag) {
    // Tags 1 to 4 map to a variable reference that is expanded by the caller; any other tag leaves
    // the edit empty.
    switch (tag) {
        case 1: return "$STARTMENU$";
        case 2: return "$TARGETDIR$";
        case 3: return "$USER$";
        case 4: return "$COMPANY$";
        default: return {};
    }
}

void showPlainText(FormControl& control, const QString& text) {
    // Widgets that are neither kind of text edit are left unchanged.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control.widget())) plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control.widget())) rich->setPlainText(text);
}

// A memo or rich edit with a readme or license role shows its file, or the advice text.
void loadDocument(FormControl& control, bool rich) {
    const int tag = control.tag();
    // Tag 1 marks a readme control and Tag 2 a license control; any other tag leaves the control
    // as it is.
    if (tag != 1 && tag != 2) return;
    const std::string stem = tag == 1 ? "readme" : "license";
    if (rich) {
        const std::string rtf = dialogFolderFile(stem + ".rtf");
        // For a rich edit an existing .rtf wins and the .txt is not consulted; content that does
        // not look like RTF is shown as plain ANSI text.
        if (platform::fileExists(rtf)) {
            if (auto* edit = qobject_cast<QTextEdit*>(control.widget())) {
                const std::string bytes = platform::readFile(rtf);
                if (looksLikeRtf(bytes)) loadRtf(*edit->document(), bytes);
                else edit->setPlainText(fromAnsiLines(bytes));
            }
            return;
        }
    }
    const std::string text = dialogFolderFile(stem + ".txt");
    if (platform::fileExists(text)) {
        showPlainText(control, fromAnsiLines(platform::readFile(text)));
        return;
    }
    // Only rich edits get advice that names the .rtf as well.
    const char* advice = rich ? (tag == 1 ? richReadmeAdvice : richLicenseAdvice) : (tag == 1 ? readmeAdvice : licenseAdvice);
    showPlainText(control, QString::fromLatin1(advice));
}

void expandTreeTexts(QTreeWidget& tree) {
    // Node texts go to ANSI for expansion and back to display text.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) (*it)->setText(0, fromAnsi(expanded(toAnsi((*it)->text(0)))));
}

}  // namespace

std::string dialogFolderFile(const std::string& name) {
    // The folder comes from the active registry, so names resolve against whichever registry was
    // set up last.
    return platform::addTrailingBackslash(activeRegistry ? activeRegistry->dialogFolder() : std::string()) + name;
}

DialogRegistry::DialogRegistry() { activeRegistry = this; }

DialogRegistry::~DialogRegistry() {
    // Pages are freed before the active pointer is released.
    freeAll();
    // Another registry may have become active since, and it is left in place.
    if (activeRegistry == this) activeRegistry = nullptr;
}

DialogRegistry* DialogRegistry::active() { return activeRegistry; }

void DialogRegistry::initialize(const std::string& dialogFolder) {
    // Makes this registry active and drops every page and page pointer; the next show counts as
    // the first and centres its page.
    activeRegistry = this;
    dialogFolder_ = dialogFolder;
    firstShow_ = true;
    pages_.clear();
    currentKey_.clear();
    lastShown_ = nullptr;
    lastReset_ = nullptr;
    script::setCancelRequested(false);
}

unsigned long long DialogRegistry::preload(const std::string& key, const std::string& definitionPath) {
    // Preloading again under the same key, in any letter case, replaces the old page; the pointers
    // to it are cleared first so they do not outlive it.
    const std::string upperKey = platform::asciiUpperCase(key);
    if (auto found = pages_.find(upperKey); found != pages_.end()) {
        if (lastShown_ == found->second.get()) lastShown_ = nullptr;
        if (lastReset_ == found->second.get()) lastReset_ = nullptr;
        pages_.erase(found);
    }
    std::unique_ptr<TPoolTemplate> page = TPoolTemplate::create(definitionPath);
    // The rule lines come from a file whose path is the definition path with ".kelf" appended.
    page->setRuleLines(splitLines(platform::readFile(definitionPath + ".kelf")));
    // The page's window is created when it is first shown; a handle asked for now would create it
    // for every page at start-up.
    const auto handle = static_cast<unsigned long long>(page->internalWinId());
    pages_[upperKey] = std::move(page);
    return handle;
}

TPoolTemplate* DialogRegistry::page(const std::string& key) const {
    // An empty key never names a page.
    if (key.empty()) return nullptr;
    const auto found = pages_.find(platform::asciiUpperCase(key));
    return found == pages_.end() ? nullptr : found->second.get();
}

void DialogRegistry::prepare(const std::string& key) {
    TPoolTemplate* target = page(key);
    if (!target) return;
    // Templates are kept per preparation, so reset restores the texts of the page prepared last.
    templates_.clear();
    // TARGETDIR is expanded, its backslash runs are collapsed and the nearest existing folder is
    // found; Tag 1 controls open at it.
    const std::string nearest =
        nearestExistingFolder(collapseBackslashes(script::variables().getExpanded("TARGETDIR")));
    // Only a modeless current page stays on screen while another is prepared, so only its drawing
    // is held back.
    TPoolTemplate* modeless = currentPage() && currentPage()->modeless() ? currentPage() : nullptr;
    const SuspendedDrawing suspended(modeless);
    // Declared after the drawing guard, so events are released before drawing resumes; all control
    // changes below run with events suppressed.
    const SuppressedEvents suppressed;
    const bool nearestExists = isExistingFolder(nearest);
    for (FormControl* control : target->components()) prepareControl(*target, *control, nearest, nearestExists);
    // Info texts and rules run once every control is filled, so they see the final values.
    target->refreshInfoTexts();
    target->applyRules();
}

void DialogRegistry::keepTemplate(const FormControl& control) {
    // Templates are keyed by the upper-case control name, so names that differ only in letter case
    // share one template.
    templates_[platform::asciiUpperCase(control.name())] = control.text();
}

void DialogRegistry::keepItemsTemplate(const FormControl& control) {
    templates_[platform::asciiUpperCase(control.name())] = joinLines(control.items());
}

std::string DialogRegistry::templateOf(const FormControl& control) const {
    const auto found = templates_.find(platform::asciiUpperCase(control.name()));
    return found == templates_.end() ? std::string() : found->second;
}

// Fills one control from the variables and binds the handlers of its kind.
void DialogRegistry::prepareControl(TPoolTemplate& page, FormControl& control, const std::string& nearest,
                                    bool nearestExists) {
    // The bound value is applied first; for Tag 1 controls the role's own value comes after and so
    // takes precedence.
    const std::optional<std::string> bound = boundValue(control);
    const bool roleTag = control.tag() == 1;
    switch (control.kind()) {
        case ControlKind::Form:
            // Expanded from the definition's caption each time, so that a page shown again shows
            // the variables of that moment.
            control.setText(expanded(page.designCaption()));
            break;
        case ControlKind::FileListBox:
        case ControlKind::ShellList:
            page.bindHandler(control, control.kind() == ControlKind::FileListBox ? Handler::FileListBox1Change
                                                                                 : Handler::PTShellList1Change);
            // A file list shows the folder that holds the bound file, and only when that folder
            // exists.
            if (bound && isExistingFolder(platform::folderOf(*bound))) control.showFolder(platform::folderOf(*bound));
            if (roleTag && nearestExists) control.showFolder(nearest);
            break;
        case ControlKind::DirectoryListBox:
        case ControlKind::ShellTree:
            page.bindHandler(control, control.kind() == ControlKind::DirectoryListBox ? Handler::DirectoryListBox1Change
                                                                                      : Handler::PTShellTree1Change);
            if (bound && isExistingFolder(*bound)) control.showFolder(*bound);
            // Without the nearest folder, a Tag 1 tree falls back to that folder's parent when it
            // exists.
            if (roleTag) {
                if (nearestExists) control.showFolder(nearest);
                else if (isExistingFolder(parentFolder(nearest))) control.showFolder(parentFolder(nearest));
            }
            break;
        case ControlKind::DriveComboBox:
            page.bindHandler(control, Handler::DriveComboBox1Change);
            // The drive is the first character of the path: D:\Games gives D:\.
            if (bound && isExistingFolder(bound->substr(0, 1) + ":\\")) control.showFolder(bound->substr(0, 1) + ":\\");
            if (roleTag && nearestExists) control.showFolder(nearest.substr(0, 1) + ":\\");
            break;
        case ControlKind::ShellCombo:
            page.bindHandler(control, Handler::PTShellCombo1Change);
            if (bound && isExistingFolder(*bound)) control.showFolder(*bound);
            if (roleTag && nearestExists) control.showFolder(nearest);
            break;
        case ControlKind::Label:
            page.bindHandler(control, Handler::Label1Click);
            // The text is kept before expansion, so reset can restore the variable references.
            keepTemplate(control);
            control.setText(expanded(control.text()));
            break;
        case ControlKind::StaticText:
            keepTemplate(control);
            control.setText(expanded(control.text()));
            // A Tag 1 static text shows the progress text instead of its own.
            if (roleTag) control.setText(expanded("$PROGRESSTEXT$"));
            break;
        case ControlKind::ProgressBar:
        case ControlKind::Gauge:
            if (roleTag) {
                const std::string progress = expanded("$PROGRESS$");
                // An empty PROGRESS leaves the bar where it is.
                if (!progress.empty()) control.setPosition(progressPosition(progress));
            }
            break;
        case ControlKind::TrackBar:
            page.bindHandler(control, Handler::TrackBar1Change);
            // A bound value that is not a number leaves the position unchanged.
            if (bound)
                if (const auto number = script::textToInteger(*bound)) control.setPosition(*number);
            break;
        case ControlKind::Button:
        case ControlKind::SpeedButton:
        case ControlKind::BitBtn:
            page.bindHandler(control, control.kind() == ControlKind::Button        ? Handler::Button1Click
                                      : control.kind() == ControlKind::SpeedButton ? Handler::SpeedButton1Click
                                                                                   : Handler::BitBtn1Click);
            keepTemplate(control);
            control.setText(expanded(control.text()));
            break;
        case ControlKind::Image: page.bindHandler(control, Handler::Image1Click); break;
        case ControlKind::Shape: page.bindHandler(control, Handler::Shape1MouseUp); break;
        case ControlKind::Memo:
        case ControlKind::RichEdit:
            // Memos and rich edits only display documents, so they are made read-only.
            control.setReadOnly(true);
            if (control.kind() == ControlKind::RichEdit) control.setProperty("ScrollBars", "ssBoth");
            loadDocument(control, control.kind() == ControlKind::RichEdit);
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            page.bindHandler(control, control.kind() == ControlKind::CheckBox ? Handler::CheckBox1Click
                                                                              : Handler::RadioButton1Click);
            // The bound value, read as a boolean, sets the check state.
            if (bound) control.setChecked(script::textToBoolean(*bound));
            keepTemplate(control);
            control.setText(expanded(control.text()));
            break;
        case ControlKind::ListBox:
            // The items are kept unexpanded before expansion, for reset to put back.
            keepItemsTemplate(control);
            control.setItems(expandedItems(control.items()));
            page.bindHandler(control, Handler::ListBox1Click);
            if (bound) selectItem(control, *bound);
            break;
        case ControlKind::HtmlViewer:
            page.bindHandler(control, Handler::MetaRefresh);
            page.bindHandler(control, Handler::HotSpotClick);
            if (roleTag) {
                auto* viewer = qobject_cast<QTextBrowser*>(control.widget());
                const std::string index = dialogFolderFile("index.htm");
                // Without a text browser nothing is shown; without index.htm the advice is shown
                // as plain text.
                if (viewer && platform::fileExists(index)) page.loadHtmlPage(*viewer, index);
                else if (viewer) viewer->setPlainText(QString::fromLatin1(htmlAdvice));
            }
            break;
        case ControlKind::FlashFrame:
            if (roleTag) {
                auto* frame = dynamic_cast<FlashFrame*>(control.widget());
                const std::string movie = dialogFolderFile("movie.swf");
                // Without a Flash frame, or without movie.swf, the advice goes into the control's
                // text.
                if (frame && platform::fileExists(movie)) frame->playMovie(movie);
                else control.setText(movieAdvice);
            }
            break;
        case ControlKind::TreeView: {
            page.bindHandler(control, Handler::TreeView1Change);
            control.setReadOnly(true);
            auto* tree = qobject_cast<QTreeWidget*>(control.widget());
            if (!tree) break;
            // Variables in the design texts are expanded first; a Tag 1 tree is then rebuilt from
            // the component model, which replaces those nodes and selects the first one.
            expandTreeTexts(*tree);
            if (roleTag) {
                fillFeatureTree(*tree, script::components());
                page.bindHandler(control, Handler::TreeView1MouseUp);
            }
            if (tree->currentItem()) tree->scrollToItem(tree->currentItem());
            break;
        }
        case ControlKind::CheckListBox:
            keepItemsTemplate(control);
            control.setItems(expandedItems(control.items()));
            page.bindHandler(control, Handler::CheckListBox1Click);
            if (bound) selectItem(control, *bound);
            if (roleTag) {
                page.bindHandler(control, Handler::CheckListBox1ClickCheck);
                // A Tag 1 check list also handles check-mark clicks and is filled by the page.
                page.fillComponentCheckList(control);
            }
            break;
        case ControlKind::ComboBox:
            keepItemsTemplate(control);
            control.setItems(expandedItems(control.items()));
            page.bindHandler(control, Handler::ComboBox1Change);
            // Only a combo box bound to a variable gets the click handler and the bound text.
            if (!control.hint().empty()) {
                page.bindHandler(control, Handler::ComboBox1Click);
                if (bound) control.setText(*bound);
            }
            break;
        case ControlKind::Edit:
        case ControlKind::MaskEdit: {
            const bool edit = control.kind() == ControlKind::Edit;
            page.bindHandler(control, edit ? Handler::Edit1Change : Handler::MaskEdit1Change);
            keepTemplate(control);
            // Plain edits get their backslash runs collapsed; mask edits take the value as it is.
            if (bound) control.setText(edit ? collapseBackslashes(*bound) : *bound);
            // An edit that is still empty after any bound value gets its expanded Tag default.
            if (control.text().empty()) {
                const std::string text = expanded(editDefault(control.tag()));
                control.setText(edit ? collapseBackslashes(text) : text);
            }
            break;
        }
        default: break;
    }
}

void DialogRegistry::reset(const std::string& key) {
    TPoolTemplate* target = page(key);
    if (!target) return;
    // Remembered so that show hides this page once another one is shown.
    lastReset_ = target;
    const SuppressedEvents suppressed;
    // Events stay suppressed while handlers are removed and texts restored.
    for (FormControl* control : target->components()) resetControl(*target, *control);
    target->refreshInfoTexts();
    target->applyRules();
}

// Takes the handlers the preparation bound and puts the texts and items of the template back.
void DialogRegistry::resetControl(TPoolTemplate& page, FormControl& control) {
    // Cases that return handle their own texts or none; the cases that break share the template
    // restore at the end.
    switch (control.kind()) {
        case ControlKind::Form: control.setText(expanded(page.designCaption())); return;
        case ControlKind::FileListBox: page.unbindHandlers(control, {Handler::FileListBox1Change}); return;
        case ControlKind::ShellList: page.unbindHandlers(control, {Handler::PTShellList1Change}); return;
        case ControlKind::DirectoryListBox: page.unbindHandlers(control, {Handler::DirectoryListBox1Change}); return;
        case ControlKind::ShellTree: page.unbindHandlers(control, {Handler::PTShellTree1Change}); return;
        case ControlKind::DriveComboBox: page.unbindHandlers(control, {Handler::DriveComboBox1Change}); return;
        case ControlKind::ShellCombo: page.unbindHandlers(control, {Handler::PTShellCombo1Change}); return;
        case ControlKind::TrackBar: page.unbindHandlers(control, {Handler::TrackBar1Change}); return;
        case ControlKind::TreeView:
            page.unbindHandlers(control, {Handler::TreeView1Change});
            control.setReadOnly(true);
            return;
        case ControlKind::Edit:
            page.unbindHandlers(control, {Handler::Edit1Change});
            control.setText(templateOf(control));
            return;
        case ControlKind::MaskEdit:
            page.unbindHandlers(control, {Handler::MaskEdit1Change});
            control.setText(templateOf(control));
            return;
        case ControlKind::ComboBox:
            page.unbindHandlers(control, {Handler::ComboBox1Change, Handler::ComboBox1Click});
            control.setItems(splitLines(templateOf(control)));
            return;
        case ControlKind::Label: page.unbindHandlers(control, {Handler::Label1Click}); break;
        case ControlKind::Button: page.unbindHandlers(control, {Handler::Button1Click}); break;
        case ControlKind::SpeedButton: page.unbindHandlers(control, {Handler::SpeedButton1Click}); break;
        case ControlKind::BitBtn: page.unbindHandlers(control, {Handler::BitBtn1Click}); break;
        case ControlKind::CheckBox: page.unbindHandlers(control, {Handler::CheckBox1Click}); break;
        case ControlKind::RadioButton: page.unbindHandlers(control, {Handler::RadioButton1Click}); break;
        case ControlKind::StaticText: break;
        case ControlKind::ListBox:
            page.unbindHandlers(control, {Handler::ListBox1Click});
            control.setItems(splitLines(templateOf(control)));
            return;
        case ControlKind::CheckListBox:
            page.unbindHandlers(control, {Handler::CheckListBox1Click});
            control.setItems(splitLines(templateOf(control)));
            return;
        case ControlKind::Image: page.unbindHandlers(control, {Handler::Image1Click}); return;
        case ControlKind::Shape: page.unbindHandlers(control, {Handler::Shape1MouseUp}); return;
        case ControlKind::HtmlViewer: page.unbindHandlers(control, {Handler::MetaRefresh, Handler::HotSpotClick}); return;
        case ControlKind::FlashFrame:
            // A Flash movie stops when its page is reset.
            if (auto* frame = dynamic_cast<FlashFrame*>(control.widget())) frame->stopMovie();
            return;
        default: return;
    }
    // Labels, static texts, buttons, check boxes and radio buttons get their template text back.
    control.setText(templateOf(control));
}

long long DialogRegistry::show(const std::string& key, bool modal) {
    // Each show starts without a pending cancel request.
    script::setCancelRequested(false);
    TPoolTemplate* target = page(key);
    // With no such page, a modal show returns result_code::next and a modeless one returns 0.
    if (!target) return modal ? result_code::next : 0;
    currentKey_ = key;

    // The first page is centred on the primary screen's available area; later pages open where the
    // previous page last was.
    if (firstShow_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            target->move(area.center() - QPoint(target->width() / 2, target->height() / 2));
        }
    } else {
        target->move(savedPosition_);
    }
    firstShow_ = false;
    target->setModeless(!modal);

    // The new page appears before the old one goes, so that the step does not flicker.
    target->setCloseAllowed(false);
    // The show steps run before the page becomes visible.
    target->runShowSteps();
    target->show();
    // The old page is released for closing as it is hidden.
    if (lastShown_ && lastShown_ != target) {
        lastShown_->setCloseAllowed(true);
        lastShown_->hide();
    }
    // A page that was reset but is not the one shown is hidden too.
    if (lastReset_ && lastReset_ != target) lastReset_->hide();
    lastShown_ = target;
    // The offscreen platform of tests and benchmarks has no window stacking to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) target->raise();
    target->activateWindow();

    long long result = 0;
    if (modal) {
        target->setResultCode(result_code::pending);
        // Runs the event loop, waiting for each event, until a handler sets a result code; an
        // error from a handler is rethrown here, to the caller of show.
        while (target->resultCode() == result_code::pending) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            rethrowHandlerError();
        }
        result = target->resultCode();
        // Only a modal show ends with no current page; a modeless page stays current.
        currentKey_.clear();
    } else {
        // winId creates the native window if there is none yet, so a modeless show always returns
        // a real handle.
        result = static_cast<long long>(target->winId());
    }
    // The position is saved last, so a page the user moved hands its place to the next page shown.
    savedPosition_ = target->pos();
    return result;
}

void DialogRegistry::hidePage(TPoolTemplate& target) {
    // Closing is allowed first, since a page is shown with closing disabled.
    target.setCloseAllowed(true);
    target.hide();
}

void DialogRegistry::hideCurrent() {
    TPoolTemplate* current = currentPage();
    if (!current) return;
    hidePage(*current);
    // The last shown and last reset pages are hidden as well, so no page stays on screen.
    if (lastShown_) lastShown_->hide();
    if (lastReset_) lastReset_->hide();
    if (lastShown_ == current) lastShown_ = nullptr;
    currentKey_.clear();
    // The next show opens at this page's position.
    savedPosition_ = current->pos();
}

void DialogRegistry::freeAll() {
    currentKey_.clear();
    // Pointers are dropped before the pages they point to are destroyed.
    lastShown_ = nullptr;
    lastReset_ = nullptr;
    pages_.clear();
}

// The progress state onto the current page; the state's lock is held while the controls change.
bool DialogRegistry::refreshProgress() {
    // The lock is recursive, so code below that takes the progress lock again on this thread does
    // not deadlock.
    const std::lock_guard<std::recursive_mutex> guard(script::progressLock());
    TPoolTemplate* current = currentPage();
    if (current) {
        // Held by value, so every control is set from the same state.
        const script::ProgressState state = script::progressState();
        for (FormControl* control : current->components()) {
            switch (control->kind()) {
                case ControlKind::Label:
                    current->bindHandler(*control, Handler::Label1Click);
                    control->setText(expanded(control->text()));
                    break;
                case ControlKind::Button:
                case ControlKind::BitBtn:
                    current->bindHandler(*control, control->kind() == ControlKind::Button ? Handler::Button1Click
                                                                                          : Handler::BitBtn1Click);
                    control->setText(expanded(control->text()));
                    break;
                case ControlKind::StaticText:
                    control->setText(expanded(control->text()));
                    // A Tag 1 static text ends up with the progress text in place of its own
                    // expanded text.
                    if (control->tag() == 1) control->setText(state.text);
                    break;
                case ControlKind::ProgressBar:
                case ControlKind::Gauge:
                    if (control->tag() != 1) break;
                    // When the range or the position is refused, the bar is shown full.
                    if (!control->setRange(state.minimum, state.maximum) || !control->setPosition(state.position))
                        control->setPosition(control->maximum());
                    break;
                default: break;
            }
        }
        // Rules are applied only when a page is current.
        current->applyRules();
    }
    // The cancel flag is returned whether or not a page is current, so the caller can stop its
    // work.
    return script::cancelRequested();
}

}  // namespace dialogs
