// Wizard page speed: 40 dialog definitions of 30 controls each are pre-loaded into their hosts and
// then shown one after the other (prepare + show), side by side with a bare Qt program that builds
// the same widgets directly and switches between them by setting their texts and showing them.
// Prints the time per dialog of both and the ratios; the goal is at most 1.5 for both.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/text_form.h"
#include "dialogs/host/dialog_registry.h"
#include "platform/file_utils.h"
#include "script/executor/variable_store.h"
#include "tests/support/sandbox.h"


namespace {

using Clock = std::chrono::steady_clock;

constexpr double goalRatio = 1.5;
constexpr int dialogCount = 40;
constexpr int controlsPerKind = 6;  // labels, edits, buttons, check boxes, list boxes: 30 controls
constexpr int rounds = 5;

// The definition of one page: 30 controls in a grid, texts with variable references.
std::string formText(int dialog) {
    std::string text = "object Page" + std::to_string(dialog) + ": TPage\n  Caption = '$TITLE$ page " +
                       std::to_string(dialog) + "'\n  ClientWidth = 640\n  ClientHeight = 480\n";
    const char* kinds[] = {"TLabel", "TEdit", "TButton", "TRzCheckBox", "TListBox"};
    int order = 0;
    for (int kind = 0; kind < 5; ++kind)
        for (int i = 0; i < controlsPerKind; ++i) {
            const std::string name = std::string(kinds[kind] + 1) + std::to_string(i);
            text += "  object " + name + ": " + kinds[kind] + "\n";
            text += "    Left = " + std::to_string(10 + 100 * i) + "\n    Top = " + std::to_string(10 + 90 * kind) + "\n";
            text += "    Width = 90\n    Height = " + std::string(kind == 4 ? "80" : "21") + "\n";
            if (kind == 1) text += "    Hint = 'VALUE" + std::to_string(i) + "'\n    TabOrder = " + std::to_string(order++) + "\n";
            else if (kind == 4) text += "    Items.Strings = (\n      'one $TITLE$'\n      'two'\n      'three')\n";
            else text += "    Caption = 'Text $TITLE$ " + std::to_string(i) + "'\n";
            text += "  end\n";
        }
    return text + "end\n";
}

struct BarePage {
    std::unique_ptr<QDialog> dialog;
    std::vector<QLabel*> labels;
    std::vector<QLineEdit*> edits;
    std::vector<QPushButton*> buttons;
    std::vector<QCheckBox*> checks;
    std::vector<QListWidget*> lists;
};

// The bare program: the same widgets, built directly.
BarePage buildBarePage(int dialog) {
    BarePage page;
    page.dialog = std::make_unique<QDialog>();
    page.dialog->setWindowTitle(QString("Title page %1").arg(dialog));
    page.dialog->resize(640, 480);
    for (int i = 0; i < controlsPerKind; ++i) {
        auto place = [i](QWidget* widget, int row, int height) { widget->setGeometry(10 + 100 * i, 10 + 90 * row, 90, height); };
        page.labels.push_back(new QLabel(QString("Text Title %1").arg(i), page.dialog.get()));
        place(page.labels.back(), 0, 21);
        page.edits.push_back(new QLineEdit(page.dialog.get()));
        place(page.edits.back(), 1, 21);
        page.buttons.push_back(new QPushButton(QString("Text Title %1").arg(i), page.dialog.get()));
        place(page.buttons.back(), 2, 21);
        page.checks.push_back(new QCheckBox(QString("Text Title %1").arg(i), page.dialog.get()));
        place(page.checks.back(), 3, 21);
        page.lists.push_back(new QListWidget(page.dialog.get()));
        page.lists.back()->addItems({"one Title", "two", "three"});
        place(page.lists.back(), 4, 80);
    }
    return page;
}

// The bare page change: the texts set again, the new page shown, the old one hidden.
void showBarePage(BarePage& page, BarePage* previous) {
    for (int i = 0; i < controlsPerKind; ++i) {
        page.labels[i]->setText(QString("Text Title %1").arg(i));
        page.buttons[i]->setText(QString("Text Title %1").arg(i));
        page.checks[i]->setText(QString("Text Title %1").arg(i));
        page.edits[i]->setText(QString("value %1").arg(i));
        page.lists[i]->clear();
        page.lists[i]->addItems({"one Title", "two", "three"});
    }
    page.dialog->show();
    if (previous && previous != &page) previous->dialog->hide();
    QCoreApplication::processEvents();
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using bench::median;

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Drive C:, the home and the temp folder of the run are a sandbox of the build tree.
    ::setenv("CORVANTA_TEST_SANDBOXES", BENCH_SANDBOXES, 0);
    const testsupport::Sandbox sandbox;
    QApplication application(argc, argv);

    const std::string folder = "C:\\work\\";
    for (int dialog = 0; dialog < dialogCount; ++dialog) {
        const dfm::Component root = dfm::readTextForm(formText(dialog), "page.txt");
        const std::string file = folder + "page" + std::to_string(dialog) + ".dfm";
        platform::createFolderWithParents(folder);
        platform::writeFile(file, dfm::writeBinaryForm(root, dfm::resourceHeaderFor(root)));
        platform::writeFile(file + ".kelf", "IF (CheckBox0.Checked = True)  THEN  Button0.Enabled := False;\r\n");
    }
    script::variables().define("TITLE", "Title");
    for (int i = 0; i < controlsPerKind; ++i) script::variables().define("VALUE" + std::to_string(i), "value " + std::to_string(i));

    std::vector<double> hostLoad, hostChange, bareLoad, bareChange;
    for (int round = 0; round < rounds; ++round) {
        {
            dialogs::DialogRegistry registry;
            registry.initialize(folder);
            auto start = Clock::now();
            for (int dialog = 0; dialog < dialogCount; ++dialog)
                registry.preload(std::to_string(dialog), folder + "page" + std::to_string(dialog) + ".dfm");
            hostLoad.push_back(millisecondsSince(start) / dialogCount);
            start = Clock::now();
            for (int dialog = 0; dialog < dialogCount; ++dialog) {
                registry.prepare(std::to_string(dialog));
                registry.show(std::to_string(dialog), false);
                QCoreApplication::processEvents();
            }
            hostChange.push_back(millisecondsSince(start) / dialogCount);
        }
        {
            std::vector<BarePage> pages;
            auto start = Clock::now();
            for (int dialog = 0; dialog < dialogCount; ++dialog) pages.push_back(buildBarePage(dialog));
            bareLoad.push_back(millisecondsSince(start) / dialogCount);
            start = Clock::now();
            BarePage* previous = nullptr;
            for (BarePage& page : pages) {
                showBarePage(page, previous);
                previous = &page;
            }
            bareChange.push_back(millisecondsSince(start) / dialogCount);
        }
    }

    const double loadRatio = median(hostLoad) / median(bareLoad);
    const double changeRatio = median(hostChange) / median(bareChange);
    std::cout << std::fixed << std::setprecision(3);
    std::cout << dialogCount << " dialogs of " << 5 * controlsPerKind << " controls, median of " << rounds << " rounds\n";
    std::cout << "pre-load per dialog:  host " << median(hostLoad) << " ms, bare Qt " << median(bareLoad)
              << " ms, ratio " << loadRatio << " (goal <= " << goalRatio << ")\n";
    std::cout << "page change per page: host " << median(hostChange) << " ms, bare Qt " << median(bareChange)
              << " ms, ratio " << changeRatio << " (goal <= " << goalRatio << ")\n";
    return 0;
}
