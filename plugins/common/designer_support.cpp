#include "plugins/common/designer_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QVariant>

#include <cstring>

#include "dialogs/ansi_text.h"

namespace plugins {

bool editorCanBeShown() {
    QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<QApplication*>(application) && QThread::currentThread() == application->thread();
}

QWidget* ownerWidget(CorvantaWindow owner) { return owner ? QWidget::find(static_cast<WId>(owner)) : nullptr; }

QSize dialogUnitsToPixels(const QWidget& dialog, int width, int height) {
    const QFontMetrics metrics(dialog.font());
    const int averageWidth = metrics.averageCharWidth();
    return {width * averageWidth / 4, height * metrics.height() / 8};
}

QFont editorFont() {
    QFont font("Microsoft Sans Serif");
    font.setPointSize(8);
    return font;
}

void setControlId(QWidget& control, int id) { control.setProperty("controlId", id); }

CorvantaWindow windowOf(QWidget& widget) { return static_cast<CorvantaWindow>(widget.winId()); }

QLabel* plainLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* fieldEdit(int id, const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxFieldLength);
    edit->setText(dialogs::fromAnsi(text));
    setControlId(*edit, id);
    return edit;
}

std::string fieldText(const QLineEdit& edit) { return dialogs::toAnsi(edit.text().left(maxFieldLength)); }

OkCancelRow okCancelRow(QDialog& dialog) {
    constexpr int okId = 1;
    constexpr int cancelId = 2;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    setControlId(*ok, okId);
    auto* cancel = new QPushButton("Cancel", &dialog);
    setControlId(*cancel, cancelId);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {buttons, ok};
}

int designerMessageBox(CorvantaWindow owner, const std::string& text, const std::string& caption, unsigned flags) {
    void* service = corvanta_host_service(CORVANTA_MESSAGE_BOX);
    if (service) {
        CorvantaMessageBoxFunction show = nullptr;
        std::memcpy(&show, &service, sizeof show);
        return show(owner, text.c_str(), caption.c_str(), flags);
    }
    if (!editorCanBeShown()) return corvanta_message_box(owner, text.c_str(), caption.c_str(), flags);

    QMessageBox box(ownerWidget(owner));
    box.setWindowTitle(dialogs::fromAnsi(caption));
    box.setText(dialogs::fromAnsiLines(text));
    switch (flags & 0xF0u) {
        case CORVANTA_MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case CORVANTA_MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case CORVANTA_MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return CORVANTA_IDOK;
}

}  // namespace plugins
