// The plug-in host's prompt for the original setup sources, on the GUI's folder browser.
#include "dialogs/source_prompt.h"

#include <QApplication>
#include <QThread>

#include "dialogs/qt_folder_browser.h"
#include "package/messages.h"
#include "script/executor/action_context.h"

namespace dialogs {
namespace {

constexpr int locateSourcesMessage = 17;

}  // namespace

bool askForOriginalSources(const script::ActionContext& command) {
    QCoreApplication* application = QCoreApplication::instance();
    if (command.silent() || !qobject_cast<QApplication*>(application) ||
        QThread::currentThread() != application->thread())
        return false;
    return browseForFolder(command.state().modelessWindow, package::message(locateSourcesMessage)).has_value();
}

}  // namespace dialogs
