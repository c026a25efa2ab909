/*
 * Exercises the file and folder browsing controls against a sandboxed drive: the file list with
 * its mask, the directory list, the drive and filter combos, and the three shell controls. The
 * fixture writes a small tree under C:\Apps\Acme before loading the form, so every control sees
 * the same files. Each test checks both the folder a control reports and the Change events the
 * dialog recorded through its sink.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QTest>

#include "platform/file_utils.h"
#include "tests/dialogs/controls/loaded_dialog.h"
#include "tests/support/sandbox.h"

namespace controls_test {
namespace {

using dialogs::ControlEvent;
using Events = std::vector<ControlEvent>;

const char* const folderForm = R"(object Page: TPoolTemplate
  object Files1: TFileListBox
    Mask = '*.txt;*.doc'
  end
  object Dirs1: TDirectoryListBox
  end
  object Drive1: TDriveComboBox
  end
  object Filter1: TFilterComboBox
    Filter = 'Text files (*.txt)|*.txt|All files|*.*'
  end
  object Tree1: TPTShellTree
  end
  object List1: TPTShellList
  end
  object Combo1: TPTShellCombo
  end
end
)";

class FolderControls : public ::testing::Test {
protected:
    FolderControls() {
        for (const char* file : {"C:\\Apps\\Acme\\readme.txt", "C:\\Apps\\Acme\\b.DOC", "C:\\Apps\\Acme\\setup.exe",
                                 "C:\\Apps\\Acme\\Help\\index.txt"})
            createFile(file);
        platform::createFolderWithParents("C:\\Apps\\Acme\\Data");
        dialog = std::make_unique<LoadedDialog>(folderForm);
    }

    // Creates the parent folders first, from everything before the last backslash;
    // C:\Apps\Acme\Help\index.txt needs C:\Apps\Acme\Help.
    static void createFile(const std::string& path) {
        platform::createFolderWithParents(path.substr(0, path.rfind('\\')));
        platform::writeFile(path, "x");
    }

    // Declared before dialog, so the sandbox exists when the form loads, and because members are
    // destroyed in reverse order the dialog goes before the sandbox.
    testsupport::Sandbox sandbox;
    std::unique_ptr<LoadedDialog> dialog;
};

TEST_F(FolderControls, FileListShowsTheMatchingFilesOfAFolder) {
    dialogs::FormControl& files = dialog->control("Files1");
    // The folder is given in lower case with a trailing backslash and comes back as C:\Apps\Acme,
    // so showFolder normalizes both; showing a folder alone sends no report.
    ASSERT_TRUE(files.showFolder("c:\\apps\\acme\\"));
    EXPECT_EQ(files.folder(), "C:\\Apps\\Acme");
    // The mask *.txt;*.doc matches b.DOC whatever its case, and leaves out setup.exe and the file
    // inside Help.
    EXPECT_EQ(files.items(), (std::vector<std::string>{"b.DOC", "readme.txt"}));
    EXPECT_EQ(files.selectedPath(), "");
    EXPECT_TRUE(dialog->reports.empty());
    files.setItemIndex(1);
    EXPECT_EQ(files.selectedPath(), "C:\\Apps\\Acme\\readme.txt");
    EXPECT_EQ(dialog->eventsOf("Files1"), (Events{ControlEvent::Change}));

    ASSERT_TRUE(files.setProperty("Mask", "*.exe"));
    EXPECT_EQ(files.items(), (std::vector<std::string>{"setup.exe"}));
    // A missing folder and a path to a file both fail, and the last folder shown stays.
    EXPECT_FALSE(files.showFolder("C:\\Apps\\Missing"));
    EXPECT_FALSE(files.showFolder("C:\\Apps\\Acme\\setup.exe"));
    EXPECT_EQ(files.folder(), "C:\\Apps\\Acme");
}

TEST_F(FolderControls, DirectoryListShowsThePathDownAndTheSubfolders) {
    dialogs::FormControl& dirs = dialog->control("Dirs1");
    ASSERT_TRUE(dirs.showFolder("C:\\Apps\\Acme"));
    EXPECT_EQ(dirs.folder(), "C:\\Apps\\Acme");
    EXPECT_EQ(dialog->eventsOf("Dirs1"), (Events{ControlEvent::Change}));
    auto* list = dialog->widget<QListWidget>("Dirs1");
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    // Each level below the drive root is indented two more spaces; the path down to Acme is
    // listed, then its subfolders, so Acme sits at row 2 and Help at row 4.
    EXPECT_EQ(rows, (QStringList{"c:\\", "  Apps", "    Acme", "      Data", "      Help"}));
    EXPECT_EQ(list->currentRow(), 2);

    // Opening a subfolder selects it.
    emit list->itemActivated(list->item(4));
    EXPECT_EQ(dirs.folder(), "C:\\Apps\\Acme\\Help");
    EXPECT_EQ(dialog->eventsOf("Dirs1").size(), 2u);
    EXPECT_TRUE(dirs.showFolder("C:\\Apps\\Acme\\Help"));
    EXPECT_EQ(dialog->eventsOf("Dirs1").size(), 2u) << "the same folder is no change";
}

TEST_F(FolderControls, DriveAndFilterCombos) {
    dialogs::FormControl& drive = dialog->control("Drive1");
    EXPECT_EQ(drive.folder(), "Z:\\") << "the test runs in a folder outside the sandbox";
    EXPECT_TRUE(drive.showFolder("c:\\Apps"));
    // Any path on a drive selects just that drive's root.
    EXPECT_EQ(drive.folder(), "C:\\");
    auto* drives = dialog->widget<QComboBox>("Drive1");
    ASSERT_EQ(drives->count(), 2) << "C: and, in a sandbox, the real root as Z:";
    EXPECT_EQ(drives->itemText(1), "z:");
    EXPECT_TRUE(drive.showFolder("z:\\tmp"));
    EXPECT_EQ(drive.folder(), "Z:\\");
    EXPECT_EQ(dialog->eventsOf("Drive1"), (Events{ControlEvent::Change, ControlEvent::Change}));
    EXPECT_FALSE(drive.showFolder("D:\\"));

    dialogs::FormControl& filter = dialog->control("Filter1");
    // Only the descriptions become items, every other part of the pipe-separated Filter starting
    // with the first.
    EXPECT_EQ(filter.items(), (std::vector<std::string>{"Text files (*.txt)", "All files"}));
    EXPECT_EQ(filter.itemIndex(), 0);
}

TEST_F(FolderControls, ShellControlsBrowseTheSandbox) {
    dialogs::FormControl& tree = dialog->control("Tree1");
    ASSERT_TRUE(tree.showFolder("C:\\Apps\\Acme\\Help"));
    EXPECT_EQ(tree.folder(), "C:\\Apps\\Acme\\Help");
    EXPECT_EQ(dialog->eventsOf("Tree1"), (Events{ControlEvent::Change}));
    EXPECT_FALSE(tree.showFolder("C:\\Apps\\Nowhere"));
    EXPECT_EQ(tree.folder(), "C:\\Apps\\Acme\\Help");

    dialogs::FormControl& combo = dialog->control("Combo1");
    ASSERT_TRUE(combo.showFolder("C:\\Apps\\Acme"));
    EXPECT_EQ(combo.folder(), "C:\\Apps\\Acme");
    EXPECT_EQ(dialog->eventsOf("Combo1"), (Events{ControlEvent::Change}));
    dialog->widget<QComboBox>("Combo1")->setCurrentIndex(1);
    EXPECT_EQ(combo.folder(), "C:\\Apps");

    dialogs::FormControl& list = dialog->control("List1");
    ASSERT_TRUE(list.showFolder("C:\\Apps\\Acme"));
    EXPECT_EQ(list.folder(), "C:\\Apps\\Acme");
    auto* view = dialog->widget<QListView>("List1");
    auto* model = static_cast<QFileSystemModel*>(view->model());
    // QFileSystemModel fills its rows asynchronously, so the test waits for the five entries of
    // Acme, three files and two subfolders, shown with no mask.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount(view->rootIndex()) == 5; }));
    EXPECT_EQ(list.selectedPath(), "");
    // The model addresses files with forward slashes, while selectedPath answers with backslashes.
    QModelIndex readme = model->index(model->filePath(view->rootIndex()) + "/readme.txt");
    view->setCurrentIndex(readme);
    EXPECT_EQ(list.selectedPath(), "C:\\Apps\\Acme\\readme.txt");
    EXPECT_FALSE(dialog->eventsOf("List1").empty());
}

}  // namespace
}  // namespace controls_test
