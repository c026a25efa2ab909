// The setup program's services for the plug-in host: the folder browser that asks for the
// original setup sources.
#include <QApplication>
#include <QFileDialog>
#include <QThread>
#include <QWidget>

#include "dialogs/ansi_text.h"
#include "launcher/uTrans.h"
#include "pluginhost/host_services.h"

namespace pluginhost {
namespace {

constexpr int locateSourcesMessage = 17;

// The browser only gives the user the chance to insert the media; the folder chosen is not used.
bool askForOriginalSources(const script::ActionContext& command) {
    QCoreApplication* application = QCoreApplication::instance();
    if (command.silent() || !qobject_cast<QApplication*>(application) ||
        QThread::currentThread() != application->thread())
        return false;
    const unsigned long long owner = command.state().modelessWindow;
    QWidget* parent = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const QString folder =
        QFileDialog::getExistingDirectory(parent, dialogs::fromAnsi(launcher::message(locateSourcesMessage)));
    return !folder.isEmpty();
}

}  // namespace

HostServices defaultHostServices() {
    HostServices services;
    services.askForSources = askForOriginalSources;
    return services;
}

}  // namespace pluginhost
