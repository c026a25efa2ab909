/*
 * Hosts one wizard page loaded from a form definition file and turns its control events into
 * script variable writes, navigation results, info-text refreshes and rule applications. create
 * loads the form and binds each named handler to its control when the event property and the
 * handler's report agree. It also sends every HTML viewer's link clicks to onHotSpot. Each control
 * event passes through runGuarded into onControlEvent, which picks the control's handler for that
 * report; run then dispatches it to onNavigation, onTreeMouseUp or onValueChange, and each of
 * these ends by applying the page's rules. One static instance holds the state all pages share:
 * event suppression, the destination captured by runShowSteps, and a single pending meta refresh.
 */
#include "dialogs/host/pool_template.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <optional>

#include "dialogs/ansi_text.h"
#include "dialogs/feature_tree/feature_state_menu.h"
#include "dialogs/host/dialog_registry.h"
#include "dialogs/host/handler_guard.h"
#include "dialogs/logic/destination_folder.h"
#include "dialogs/logic/dialog_rules.h"
#include "dialogs/logic/feature_nodes.h"
#include "dialogs/logic/html_links.h"
#include "dialogs/qt_folder_browser.h"
#include "package/messages.h"
#include "platform/ascii_text.h"
#include "platform/child_process.h"
#include "platform/file_utils.h"
#include "platform/message_box.h"
#include "platform/windows_path.h"
#include "script/actions/components/component_model.h"
#include "script/executor/progress_state.h"
#include "script/executor/variable_store.h"

namespace dialogs {
namespace {

// Message number passed to package::message for the text of the cancel confirmation box.
constexpr int cancelConfirmationMessage = 40;
// Interval of each page's tick timer. onTick restarts the timer after each refresh, so ticks never
// overlap.
constexpr int tickMilliseconds = 1000;

// Shared by every page: the destination when the last page was shown, and a pending meta refresh.
struct SharedPageState {
    // Set through setEventsSuppressed. While it is true, value changes other than check marks are
    // dropped, and navigation clicks only reset the result to pending.
    bool eventsSuppressed = false;
    // Captured from the script variables by runShowSteps; setDestinationFolder combines every
    // chosen folder with it.
    DestinationAtShow destination;
    // Only one meta refresh is pending across all pages: a later noteMetaRefresh overwrites the
    // target, page and viewer of an earlier one.
    std::string metaRefreshTarget;
    QUrl metaRefreshPage;
    // Cleared when onMetaTimer accepts the refresh and when the page owning the viewer is
    // destroyed, so a deleted viewer is never loaded into.
    QTextBrowser* metaRefreshViewer = nullptr;
};

// Function-local static, created on first use and shared by every page.
SharedPageState& shared() {
    static SharedPageState state;
    return state;
}

struct HandlerName {
    const char* name;
    Handler handler;
};

// Maps the handler names a definition file uses to Handler values. handlerNamed compares without
// regard to case, so "button1click" finds Button1Click.
constexpr HandlerName handlerNames[] = {
    {"Label1Click", Handler::Label1Click}, {"Edit1Change", Handler::Edit1Change},
    {"Button1Click", Handler::Button1Click}, {"CheckBox1Click", Handler::CheckBox1Click},
    {"RadioButton1Click", Handler::RadioButton1Click}, {"ListBox1Click", Handler::ListBox1Click},
    {"ComboBox1Click", Handler::ComboBox1Click}, {"ComboBox1Change", Handler::ComboBox1Change},
    {"BitBtn1Click", Handler::BitBtn1Click}, {"SpeedButton1Click", Handler::SpeedButton1Click},
    {"MaskEdit1Change", Handler::MaskEdit1Change}, {"Image1Click", Handler::Image1Click},
    {"Shape1MouseUp", Handler::Shape1MouseUp}, {"TrackBar1Change", Handler::TrackBar1Change},
    {"CheckListBox1Click", Handler::CheckListBox1Click}, {"CheckListBox1ClickCheck", Handler::CheckListBox1ClickCheck},
    {"TreeView1Change", Handler::TreeView1Change}, {"TreeView1MouseUp", Handler::TreeView1MouseUp},
    {"FileListBox1Change", Handler::FileListBox1Change}, {"DirectoryListBox1Change", Handler::DirectoryListBox1Change},
    {"DriveComboBox1Change", Handler::DriveComboBox1Change}, {"PTShellTree1Change", Handler::PTShellTree1Change},
    {"PTShellList1Change", Handler::PTShellList1Change}, {"PTShellCombo1Change", Handler::PTShellCombo1Change},
    {"htmlLite1HotSpotClick", Handler::HotSpotClick}, {"htmlLite1MetaRefresh", Handler::MetaRefresh},
};

// Linear search; an unknown name gives nullopt, and create then skips that binding.
std::optional<Handler> handlerNamed(const std::string& name) {
    for (const HandlerName& entry : handlerNames)
        if (platform::equalsIgnoringCase(name, entry.name)) return entry.handler;
    return std::nullopt;
}

// The report a handler answers; a control has one handler per report, as a VCL control has one
// handler per event property.
enum class Slot { Click, Change, MouseUp, ClickCheck, HotSpot, Meta };

// Every handler not listed here answers Click, for example Label1Click, ListBox1Click and
// ComboBox1Click.
Slot slotOf(Handler handler) {
    switch (handler) {
        case Handler::Edit1Change: case Handler::ComboBox1Change: case Handler::MaskEdit1Change:
        case Handler::TrackBar1Change: case Handler::TreeView1Change: case Handler::FileListBox1Change:
        case Handler::DirectoryListBox1Change: case Handler::DriveComboBox1Change:
        case Handler::PTShellTree1Change: case Handler::PTShellList1Change: case Handler::PTShellCombo1Change:
            return Slot::Change;
        case Handler::Shape1MouseUp: case Handler::TreeView1MouseUp: return Slot::MouseUp;
        case Handler::CheckListBox1ClickCheck: return Slot::ClickCheck;
        case Handler::HotSpotClick: return Slot::HotSpot;
        case Handler::MetaRefresh: return Slot::Meta;
        default: return Slot::Click;
    }
}

// Maps the report a control sends to the slot whose bound handler onControlEvent runs.
Slot slotOf(ControlEvent event) {
    switch (event) {
        case ControlEvent::Click: return Slot::Click;
        case ControlEvent::Change: return Slot::Change;
        case ControlEvent::MouseUp: return Slot::MouseUp;
        case ControlEvent::ClickCheck: return Slot::ClickCheck;
    }
    // Reached only for a value outside the four enumerators; it is treated as a click.
    return Slot::Click;
}

// The event property a definition binds a handler with.
std::optional<Slot> slotOfEventProperty(const std::string& property) {
    // Matches without regard to case: "OnClick" and "onclick" both give Slot::Click, and any other
    // property gives nullopt.
    const std::string upper = platform::asciiUpperCase(property);
    if (upper == "ONCLICK") return Slot::Click;
    if (upper == "ONCHANGE") return Slot::Change;
    if (upper == "ONMOUSEUP") return Slot::MouseUp;
    if (upper == "ONCLICKCHECK") return Slot::ClickCheck;
    if (upper == "ONHOTSPOTCLICK") return Slot::HotSpot;
    if (upper == "ONMETAREFRESH") return Slot::Meta;
    return std::nullopt;
}

std::string withTrailingBackslash(const std::string& path) { return platform::addTrailingBackslash(path); }

// The folder of a file path, with its trailing backslash.
// Node texts of a tree item and its ancestors, root first, joined by "\".
std::string nodePath(const QTreeWidgetItem& node) {
    // Uses column 0 text only. For a node "Docs" under "Program" the result is "Program\Docs".
    std::string path = toAnsi(node.text(0));
    for (const QTreeWidgetItem* parent = node.parent(); parent; parent = parent->parent())
        path = toAnsi(parent->text(0)) + "\\" + path;
    return path;
}

// Starts a program or a sound player without waiting; a failure is not reported.
void startDetached(const std::string& program, const QStringList& arguments) {
    QProcess::startDetached(QString::fromStdString(program), arguments);
}

void playWave(const std::string& windowsPath) {
    // A Windows path with no native equivalent plays nothing.
    const std::optional<std::string> nativePath = platform::toNativePath(windowsPath);
    if (!nativePath) return;
    // Tries paplay first, then aplay; the first one found on PATH plays the file, and with neither
    // found nothing happens.
    for (const char* player : {"paplay", "aplay"})
        if (const auto program = platform::findProgramOnPath(player)) {
            startDetached(*program, {QString::fromStdString(*nativePath)});
            return;
        }
}

void runProgram(const std::string& windowsPath, const std::string& parameters) {
    const std::optional<std::string> nativePath = platform::toNativePath(windowsPath);
    if (!nativePath) return;
    // Parameters are split like a shell command line, so a quoted argument containing spaces stays
    // one argument.
    startDetached(*nativePath, QProcess::splitCommand(fromAnsi(parameters)));
}

}  // namespace

void setEventsSuppressed(bool suppressed) { shared().eventsSuppressed = suppressed; }
bool eventsSuppressed() { return shared().eventsSuppressed; }

// The window has a title but no close button: a displayed page is left through its own controls.
TPoolTemplate::TPoolTemplate() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    // Default title, size and 11-pixel font, set before the definition is loaded.
    setWindowTitle(QString());
    resize(462, 181);
    QFont font("Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    // Both timers are children of the dialog, so they are deleted with it. Their slots run through
    // runGuarded, so a thrown error is kept instead of entering Qt.
    tick_ = new QTimer(this);
    tick_->setInterval(tickMilliseconds);
    connect(tick_, &QTimer::timeout, this, [this] { runGuarded([this] { onTick(); }); });
    metaTimer_ = new QTimer(this);
    // Single shot: each noteMetaRefresh starts one delay, and onMetaTimer fires once for it.
    metaTimer_->setSingleShot(true);
    connect(metaTimer_, &QTimer::timeout, this, [this] { runGuarded([this] { onMetaTimer(); }); });
}

TPoolTemplate::~TPoolTemplate() {
    // The shared pointer may name a viewer on this page. Clearing it here keeps a later timer from
    // reaching a deleted widget.
    if (shared().metaRefreshViewer && isAncestorOf(shared().metaRefreshViewer)) shared().metaRefreshViewer = nullptr;
}

std::unique_ptr<TPoolTemplate> TPoolTemplate::create(const std::string& definitionPath) {
    std::unique_ptr<TPoolTemplate> page(new TPoolTemplate());
    TPoolTemplate* host = page.get();
    // Every event of the loaded form comes back through this callback, guarded so no exception
    // reaches Qt.
    host->loaded_ = loadFormFile(definitionPath, *host, [host](FormControl& control, ControlEvent event, QPoint point) {
        runGuarded([&] { host->onControlEvent(control, event, point); });
    });
    // The form's text at load time is kept as the design caption.
    host->designCaption_ = host->loaded_.form->text();
    // A binding is kept only when four things hold: the property is a known event, the handler
    // name is known, the control exists among the loaded controls (the form itself is not
    // searched), and the handler answers that property's report. For example, OnClick bound to
    // Edit1Change is dropped because Edit1Change answers Change.
    for (const auto& [controlName, binding] : host->loaded_.eventBindings) {
        const auto slot = slotOfEventProperty(binding.first);
        const auto handler = handlerNamed(binding.second);
        FormControl* control = host->findComponent(controlName);
        if (slot && handler && control && slotOf(*handler) == *slot) host->bindHandler(*control, *handler);
    }
    // Every HTML viewer gets link handling, bound or not: the viewer stops following links itself,
    // and onHotSpot decides what happens.
    for (FormControl* control : host->components()) {
        if (control->kind() != ControlKind::HtmlViewer) continue;
        auto* viewer = qobject_cast<QTextBrowser*>(control->widget());
        if (!viewer) continue;
        viewer->setOpenLinks(false);
        connect(viewer, &QTextBrowser::anchorClicked, host,
                [host, viewer](const QUrl& link) { runGuarded([&] { host->onHotSpot(*viewer, link); }); });
    }
    // A new page starts modal, and its tick runs from creation on, even while the page is hidden.
    host->modeless_ = false;
    host->tick_->start();
    return page;
}

// Controls come in load order, with the form placed last.
std::vector<FormControl*> TPoolTemplate::components() const {
    std::vector<FormControl*> all;
    all.reserve(loaded_.controls.size() + 1);
    for (const auto& control : loaded_.controls) all.push_back(control.get());
    all.push_back(loaded_.form.get());
    return all;
}

// Searches only the controls, never the form, and returns the first match by name regardless of
// case, or nullptr.
FormControl* TPoolTemplate::findComponent(const std::string& name) const {
    for (const auto& control : loaded_.controls)
        if (platform::equalsIgnoringCase(control->name(), name)) return control.get();
    return nullptr;
}

void TPoolTemplate::bindHandler(FormControl& control, Handler handler) {
    // Creates an empty list on first use. A new handler replaces any handler of the same slot, so
    // a control keeps at most one per slot: binding ComboBox1Change after ComboBox1Click keeps
    // both, while binding Edit1Change after ComboBox1Change keeps only Edit1Change.
    std::vector<Handler>& handlers = bound_[&control];
    std::erase_if(handlers, [handler](Handler bound) { return slotOf(bound) == slotOf(handler); });
    handlers.push_back(handler);
}

// A control with no entry is left alone; only the listed handlers are removed, and the others
// stay.
void TPoolTemplate::unbindHandlers(FormControl& control, std::initializer_list<Handler> handlers) {
    auto found = bound_.find(&control);
    if (found == bound_.end()) return;
    std::erase_if(found->second, [&handlers](Handler bound) {
        return std::find(handlers.begin(), handlers.end(), bound) != handlers.end();
    });
}

void TPoolTemplate::onControlEvent(FormControl& control, ControlEvent event, QPoint point) {
    // Check-mark reports caused by fillComponentCheckList while it fills the list are ignored.
    if (event == ControlEvent::ClickCheck && applyingCheckMarks_) return;
    const auto found = bound_.find(&control);
    if (found == bound_.end()) return;
    // The handler may rebind; run a copy of the one found.
    std::optional<Handler> handler;
    // If several handlers match, the last one in the list wins.
    for (const Handler bound : found->second)
        if (slotOf(bound) == slotOf(event)) handler = bound;
    if (handler) run(*handler, control, point);
}

void TPoolTemplate::run(Handler handler, FormControl& control, QPoint point) {
    switch (handler) {
        // Clicks on labels, buttons, images and shape releases all navigate; the control's tag
        // picks the action.
        case Handler::Label1Click: case Handler::Button1Click: case Handler::BitBtn1Click:
        case Handler::SpeedButton1Click: case Handler::Image1Click: case Handler::Shape1MouseUp:
            onNavigation(control);
            return;
        case Handler::TreeView1MouseUp: onTreeMouseUp(control, point); return;
        // These handlers only mark a viewer for onHotSpot and noteMetaRefresh and do nothing here.
        case Handler::HotSpotClick: case Handler::MetaRefresh: return;
        // Every remaining handler is a value change.
        default: onValueChange(handler, control); return;
    }
}

void TPoolTemplate::writeBoundVariable(const FormControl& control, const std::string& value) const {
    // The control's hint names the script variable, upper-cased; a control with an empty hint
    // writes nothing.
    const std::string name = platform::asciiUpperCase(control.hint());
    if (!name.empty()) script::variables().define(name, value);
}

// The value controls: write the bound variable, do the Tag 1 extra, refresh the info texts where
// the control feeds them, and apply the rules.
void TPoolTemplate::onValueChange(Handler handler, FormControl& control) {
    // Suppression drops every value change except check marks, which still reach the component
    // model.
    if (handler != Handler::CheckListBox1ClickCheck && eventsSuppressed()) return;
    // Tag 1 marks the control whose choice feeds the info texts or the destination folder.
    const bool roleTag = control.tag() == 1;
    bool refreshInfo = false;
    switch (handler) {
        case Handler::Edit1Change: case Handler::MaskEdit1Change:
            writeBoundVariable(control, control.text());
            refreshInfo = true;
            autoAdvance(control);
            break;
        case Handler::ComboBox1Click: case Handler::ComboBox1Change:
            writeBoundVariable(control, control.text());
            break;
        case Handler::ListBox1Click: {
            const int index = control.itemIndex();
            const std::vector<std::string> items = control.items();
            // With no selection (index -1), nothing is written, but the rules still run.
            if (index >= 0 && index < static_cast<int>(items.size())) writeBoundVariable(control, items[index]);
            break;
        }
        case Handler::CheckListBox1Click: {
            const int index = control.itemIndex();
            const std::vector<std::string> items = control.items();
            // Unlike the list box, an invalid selection returns before the rules are applied.
            if (index < 0 || index >= static_cast<int>(items.size())) return;
            writeBoundVariable(control, items[index]);
            if (roleTag) selectedComponent_ = items[index];
            refreshInfo = roleTag;
            break;
        }
        case Handler::CheckListBox1ClickCheck:
            // The check marks go to the component model; no bound variable is written.
            applyCheckMarks(control, script::components());
            refreshInfo = true;
            break;
        case Handler::CheckBox1Click:
            writeBoundVariable(control, script::booleanToText(control.checked()));
            break;
        case Handler::RadioButton1Click:
            for (FormControl* radio : components())
                if (radio->kind() == ControlKind::RadioButton && !radio->hint().empty())
                    writeBoundVariable(*radio, script::booleanToText(radio->checked()));
            break;
        case Handler::TrackBar1Change:
            // The position is stored as decimal text, for example "7".
            writeBoundVariable(control, std::to_string(control.position()));
            break;
        case Handler::TreeView1Change: {
            auto* tree = qobject_cast<QTreeWidget*>(control.widget());
            const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
            // With no current node, the handler returns before the rules are applied.
            if (!node) return;
            writeBoundVariable(control, toAnsi(node->text(0)));
            // The component chosen in a tree is its full path, for example "Program\Docs".
            if (roleTag) selectedComponent_ = nodePath(*node);
            refreshInfo = roleTag;
            break;
        }
        case Handler::FileListBox1Change: case Handler::DirectoryListBox1Change: case Handler::DriveComboBox1Change:
        case Handler::PTShellTree1Change: case Handler::PTShellCombo1Change: case Handler::PTShellList1Change: {
            // The file list and shell list give the selected file; the others give a folder.
            const bool fileChoice = handler == Handler::FileListBox1Change || handler == Handler::PTShellList1Change;
            const std::string path = fileChoice ? control.selectedPath() : control.folder();
            // A shell list with no file selected writes nothing and skips the rules.
            if (handler == Handler::PTShellList1Change && path.empty()) return;
            writeBoundVariable(control, path);
            // A file list passes the folder of the chosen file as the destination; the other
            // browsers pass their path unchanged.
            if (roleTag) setDestinationFolder(handler == Handler::FileListBox1Change ? platform::folderOf(path) : path);
            break;
        }
        default: break;
    }
    if (refreshInfo) refreshInfoTexts();
    // The rules run after every accepted change, whether or not a variable was written.
    applyRules();
}

// Navigation: NEXT, BACK, Cancel with confirmation, browse for the destination.
void TPoolTemplate::onNavigation(FormControl& control) {
    // The result resets to pending on every click, even a suppressed one or one whose tag has no
    // action.
    resultCode_ = result_code::pending;
    if (eventsSuppressed()) return;
    // Tag 1 is NEXT, 2 is BACK, 3 is Cancel and 4 is browse; any other tag only reapplies the
    // rules.
    switch (control.tag()) {
        case 1: resultCode_ = result_code::next; break;
        case 2: resultCode_ = result_code::back; break;
        case 3: {
            const int answer =
                platform::showMessageBox(winId(), package::message(cancelConfirmationMessage), "Corvanta",
                                         platform::mb::yesNo | platform::mb::iconQuestion | platform::mb::defaultButton2);
            if (answer == platform::answer::yes) {
                // Yes sets the script's cancel flag and disables the clicked control, so the
                // cancel cannot be asked again.
                script::setCancelRequested(true);
                control.setProperty("Enabled", "False");
                resultCode_ = result_code::cancel;
            }
            break;
        }
        case 4:
            // A dismissed folder browser changes nothing; a chosen folder goes through
            // setDestinationFolder.
            if (const auto chosen = browseForFolder(winId(), "")) setDestinationFolder(*chosen);
            break;
        default: break;
    }
    applyRules();
}

// The feature tree: a release over a component's picture opens the install-state menu.
void TPoolTemplate::onTreeMouseUp(FormControl& control, QPoint point) {
    auto* tree = qobject_cast<QTreeWidget*>(control.widget());
    QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
    // Only a node with nonzero user data that the release lands on while it is current can open
    // the menu.
    if (node && node->data(0, Qt::UserRole).toULongLong() != 0 && tree->itemAt(point) == node) {
        const QRect row = tree->visualItemRect(node);
        // The hit area runs from the row's left edge through the icon width plus 4 pixels. With
        // 16-pixel icons, x from row.left() to row.left()+19 opens the menu.
        if (point.x() >= row.left() && point.x() < row.left() + tree->iconSize().width() + 4)
            showInstallStateMenu(*node, QCursor::pos(), script::components());
    }
    // Texts and rules refresh on every release, whether or not the menu opened.
    refreshInfoTexts();
    applyRules();
}

// A full edit moves the focus to the control next in tab order among the form's own controls.
void TPoolTemplate::autoAdvance(const FormControl& edited) {
    const int limit = edited.maxLength();
    // The length is counted in QString characters after converting from ANSI, and a zero limit
    // never advances. For example, maxLength 5 with text "12345" moves the focus.
    if (limit == 0 || static_cast<int>(fromAnsi(edited.text()).size()) != limit) return;
    const int next = edited.tabOrder() + 1;
    for (FormControl* control : components()) {
        QWidget* widget = control->widget();
        // Skips the form itself, controls without a widget, and controls placed inside another
        // container widget.
        if (control == loaded_.form.get() || !widget || widget->parentWidget() != this) continue;
        // The first control with the next tab order that accepts focus gets it; if there is none,
        // the focus stays.
        if (control->tabOrder() == next && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus();
            return;
        }
    }
}

void TPoolTemplate::setDestinationFolder(const std::string& folder) {
    // The chosen folder is combined with the destination captured at the last show.
    const std::string destination = chosenDestination(shared().destination, folder);
    for (FormControl* control : components())
        if (control->kind() == ControlKind::Edit && control->tag() == 2) {
            const bool wasSuppressed = eventsSuppressed();
            control->setText(destination);
            // The edit's change handler runs for the new text even when the text did not change.
            if (!wasSuppressed) onValueChange(Handler::Edit1Change, *control);
        }
    refreshInfoTexts();
    applyRules();
}

void TPoolTemplate::refreshInfoTexts() {
    for (FormControl* control : components()) {
        if (control->kind() != ControlKind::StaticText) continue;
        // infoText decides by tag; a tag it returns nothing for keeps its current text.
        const auto text = infoText(control->tag(), selectedComponent_, script::components(), script::variables());
        if (text) control->setText(*text);
    }
}

void TPoolTemplate::applyRules() {
    // The rule lines read and write control properties by component name. A name with no matching
    // control reads nullopt and ignores writes.
    dialogs::applyRules(
        ruleLines_,
        [this](const std::string& component, const std::string& property) -> std::optional<std::string> {
            const FormControl* control = findComponent(component);
            return control ? control->property(property) : std::nullopt;
        },
        [this](const std::string& component, const std::string& property, const std::string& value) {
            if (FormControl* control = findComponent(component)) control->setProperty(property, value);
        });
}

void TPoolTemplate::fillComponentCheckList(FormControl& checkList) {
    // Filling sets check marks, which report ClickCheck. The flag makes onControlEvent drop those
    // reports so the fill does not feed back into the component model.
    applyingCheckMarks_ = true;
    fillCheckList(checkList, script::components());
    applyingCheckMarks_ = false;
}

void TPoolTemplate::loadHtmlPage(QTextBrowser& viewer, const std::string& windowsPath, const QString& fragment) {
    const std::optional<std::string> nativePath = platform::toNativePath(windowsPath);
    // A path with no native equivalent loads nothing.
    if (!nativePath) return;
    QUrl page = QUrl::fromLocalFile(QString::fromStdString(*nativePath));
    // The fragment keeps a link's anchor, so the viewer scrolls to it.
    if (!fragment.isEmpty()) page.setFragment(fragment);
    viewer.setSource(page);
    // A missing or unreadable page is the viewer's matter: it shows what it can, and asks for no refresh.
    std::string html;
    try {
        // The file is read again as raw text only to look for a meta refresh request.
        html = platform::readFile(windowsPath);
    } catch (const std::exception&) {
        return;
    }
    noteMetaRefresh(viewer, html);
}

// A page that asks for a meta refresh to a file of the work folder gets it after its delay, unless
// the user has moved on by then.
void TPoolTemplate::noteMetaRefresh(QTextBrowser& viewer, const std::string& html) {
    FormControl* control = nullptr;
    for (FormControl* candidate : components())
        if (candidate->widget() == &viewer) control = candidate;
    // Only a viewer bound to a MetaRefresh handler follows refresh requests.
    const auto found = control ? bound_.find(control) : bound_.end();
    if (found == bound_.end() ||
        std::find(found->second.begin(), found->second.end(), Handler::MetaRefresh) == found->second.end())
        return;
    const std::optional<MetaRefresh> refresh = findMetaRefresh(html);
    if (!refresh) return;
    // The target is taken relative to the active registry's dialog folder.
    const std::string target = withTrailingBackslash(DialogRegistry::active() ? DialogRegistry::active()->dialogFolder()
                                                                              : std::string()) +
                               cleanMetaRefreshUrl(refresh->url);
    // A target that does not exist is never scheduled.
    if (!platform::fileExists(target)) return;
    shared().metaRefreshTarget = target;
    shared().metaRefreshPage = viewer.source();
    shared().metaRefreshViewer = &viewer;
    // Negative delays are clamped to zero; a delay of 3 starts a 3000 ms timer. A new request
    // restarts the timer.
    metaTimer_->start(std::max(0, refresh->delaySeconds) * 1000);
}

void TPoolTemplate::onMetaTimer() {
    metaTimer_->stop();
    QTextBrowser* viewer = shared().metaRefreshViewer;
    // The refresh is dropped when the viewer is no longer on this page or has been moved to
    // another page since the request.
    if (!viewer || !isAncestorOf(viewer) || viewer->source() != shared().metaRefreshPage) return;
    shared().metaRefreshViewer = nullptr;
    // A target that went away during the delay is dropped, as one that was never there.
    if (!platform::fileExists(shared().metaRefreshTarget)) return;
    loadHtmlPage(*viewer, shared().metaRefreshTarget);
    // The window title becomes the loaded page's document title.
    const QString title = viewer->documentTitle();
    setWindowTitle(title);
}

// Links to local files: sounds are played and programs started by the host; mail and web links
// open with the desktop's handler; everything else the viewer follows itself.
void TPoolTemplate::onHotSpot(QTextBrowser& viewer, const QUrl& link) {
    FormControl* control = nullptr;
    for (FormControl* candidate : components())
        if (candidate->widget() == &viewer) control = candidate;
    const auto found = control ? bound_.find(control) : bound_.end();
    // Only a viewer bound to a HotSpotClick handler gets host actions; an unbound one gets a
    // default-constructed action.
    const bool bound = found != bound_.end() && std::find(found->second.begin(), found->second.end(),
                                                          Handler::HotSpotClick) != found->second.end();
    const std::string linkText = toAnsi(link.toString());
    const HotSpotAction action = bound ? classifyHotSpot(linkText, [&viewer](const std::string& file) {
        // A relative file name in the link resolves against the current page. A local result is
        // handed back as a Windows path, and anything else is returned unchanged.
        const QUrl resolved = viewer.source().resolved(QUrl(fromAnsi(file)));
        return resolved.isLocalFile() ? platform::toWindowsPath(resolved.toLocalFile().toStdString()) : file;
    })
                                       : HotSpotAction{};
    switch (action.kind) {
        case HotSpotAction::Kind::PlayWave: playWave(action.file); return;
        case HotSpotAction::Kind::RunProgram: runProgram(action.file, action.parameters); return;
        case HotSpotAction::Kind::OpenWithSystem: QDesktopServices::openUrl(QUrl(fromAnsi(linkText))); return;
        case HotSpotAction::Kind::LeaveToViewer: break;
    }
    // Local targets go through loadHtmlPage so a followed page can schedule its own meta refresh;
    // other targets are set as the source directly.
    const QUrl target = viewer.source().resolved(link);
    if (target.isLocalFile()) {
        loadHtmlPage(viewer, platform::toWindowsPath(target.toLocalFile().toStdString()), target.fragment());
        return;
    }
    viewer.setSource(target);
}

// Every page ticks; each tick refreshes the page that is current while a worker reports progress.
void TPoolTemplate::onTick() {
    // Stopping during the refresh and restarting afterwards measures the next second from the end
    // of this one.
    tick_->stop();
    // A page's tick refreshes the registry's current page, which need not be this one.
    if (script::liveProgress() && DialogRegistry::active()) DialogRegistry::active()->refreshProgress();
    tick_->start();
}

// Captures the destination from the script variables; setDestinationFolder later combines chosen
// folders with it.
void TPoolTemplate::runShowSteps() { shared().destination = destinationAtShow(script::variables()); }

// A displayed page cannot be closed from its title bar or with Alt+F4.
void TPoolTemplate::closeEvent(QCloseEvent* event) {
    // A close goes through only when closeAllowed_ is set.
    if (closeAllowed_) event->accept();
    else event->ignore();
}

// Escape would close the dialog past the close query; the page ignores it.
void TPoolTemplate::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace dialogs
