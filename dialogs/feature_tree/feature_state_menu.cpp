/*
 * Builds the install-state views of component selection, a feature tree and a check list filled
 * from the component model, and runs the pop-up menu whose choice is written back into the model.
 * The state pictures are painted into 32 x 16 pixmaps chosen by index, and the same indices serve
 * the tree icons and the menu items. Each tree node stores its component's 1-based index under
 * Qt::UserRole. applyInstallStateChoice reads that index back to update the model and swap the
 * node's picture, reaching the nodes below for whole-feature choices. showInstallStateMenu maps
 * the chosen action back to its choice through a list kept beside the menu.
 */
#include "dialogs/feature_tree/feature_state_menu.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSize>
#include <QTreeWidget>

#include <array>
#include <vector>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/form_control.h"
#include "dialogs/logic/feature_nodes.h"

namespace dialogs {
namespace {

// Size of every state picture; only the sub-feature marker uses the right half.
constexpr int imageWidth = 32;
constexpr int imageHeight = 16;

// Indices of the state pictures: 0 and 1 are the tree pictures, 2 to 5 those of the menu items.
enum Picture { notInstalled = 0, installed = 1, unavailable = 2, unavailableWithSubfeatures = 3, localDrive = 4,
               localDriveWithSubfeatures = 5 };

// A hard drive: a flat box with a light on its front; grey when it stands for "not installed".
void drawDrive(QPainter& painter, bool grey) {
    const QColor body = grey ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xB8, 0xC4, 0xD8);
    const QColor edge = grey ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x40, 0x50, 0x70);
    painter.setPen(edge);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(1.5, 5.5, 16, 8), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey ? edge : QColor(0x20, 0xB0, 0x20));
    painter.drawRect(QRectF(13, 10, 2, 2));
}

void drawCheck(QPainter& painter) {
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(std::array<QPointF, 3>{QPointF(5, 4), QPointF(8, 8), QPointF(15, 1)}.data(), 3);
}

void drawRedCross(QPainter& painter) {
    painter.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 3), QPointF(14, 13));
    painter.drawLine(QPointF(14, 3), QPointF(4, 13));
}

// A small down-pointing triangle right of the main picture: the choice reaches the sub-features.
void drawSubfeatureMarker(QPainter& painter) {
    QPainterPath triangle;
    triangle.moveTo(22, 6);
    triangle.lineTo(30, 6);
    triangle.lineTo(26, 11);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(triangle, QColor(0x20, 0x20, 0x20));
}

// Paints the picture for index onto a transparent pixmap; notInstalled and any index outside the
// enum fall through to the grey drive.
QPixmap statePicture(int index) {
    QPixmap picture(imageWidth, imageHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    // The check mark is drawn after the drive so that it lies on top.
    case installed: drawDrive(painter, false); drawCheck(painter); break;
    case unavailable: drawRedCross(painter); break;
    case unavailableWithSubfeatures: drawRedCross(painter); drawSubfeatureMarker(painter); break;
    case localDrive: drawDrive(painter, false); break;
    case localDriveWithSubfeatures: drawDrive(painter, false); drawSubfeatureMarker(painter); break;
    default: drawDrive(painter, true); break;
    }
    return picture;
}

// Tree nodes only ever get the installed or not-installed picture, whichever choice set them.
QIcon pictureForState(bool selected) { return featureStateImage(selected ? installed : notInstalled); }

// The 1-based component index a node carries, 0 for a level-only node.
std::size_t componentOf(const QTreeWidgetItem& node) {
    // A node without UserRole data converts to 0 and so counts as level-only.
    return static_cast<std::size_t>(node.data(0, Qt::UserRole).toULongLong());
}

// Only the two "installed" choices select; the other three deselect.
bool selects(InstallStateChoice choice) {
    return choice == InstallStateChoice::WillBeInstalled || choice == InstallStateChoice::EntireFeatureInstalled;
}

// WillBeInstalled and DoNotInstallOnly touch the node alone.
bool reachesSubfeatures(InstallStateChoice choice) {
    return choice == InstallStateChoice::EntireFeatureInstalled || choice == InstallStateChoice::EntireFeatureUnavailable ||
           choice == InstallStateChoice::DoNotInstallWithSubcomponents;
}

// The nodes below node, depth first (each node before its children, children in order).
std::vector<QTreeWidgetItem*> nodesBelow(QTreeWidgetItem& node) {
    std::vector<QTreeWidgetItem*> found;
    std::vector<QTreeWidgetItem*> pending;
    // Children are pushed last to first so they pop in order, each node before its subtree:
    // children A (with child A1) and B come out as A, A1, B. The node itself is not included.
    for (int i = node.childCount() - 1; i >= 0; --i) pending.push_back(node.child(i));
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        found.push_back(next);
        for (int i = next->childCount() - 1; i >= 0; --i) pending.push_back(next->child(i));
    }
    return found;
}

struct MenuItem {
    const char* text;
    int picture;
    bool visible;
    InstallStateChoice choice;
};

// The last two items are hidden, but their choices remain in the list so their actions can still
// be matched.
constexpr std::array<MenuItem, 5> menuItems = {{
    {"Will be &installed on local hard drive", localDrive, true, InstallStateChoice::WillBeInstalled},
    {"&Entire feature will be installed on local hard drive", localDriveWithSubfeatures, true,
     InstallStateChoice::EntireFeatureInstalled},
    {"Entire feature will be &unavailable", unavailable, true, InstallStateChoice::EntireFeatureUnavailable},
    {"Do Not Install Component &Only", unavailable, false, InstallStateChoice::DoNotInstallOnly},
    {"Do &Not Install Component or Sub Components", unavailableWithSubfeatures, false,
     InstallStateChoice::DoNotInstallWithSubcomponents},
}};
// Index of the item the separator goes before, so it falls after the first two items.
constexpr std::size_t separatorBefore = 2;  // between the two "installed" items and the rest

}  // namespace

QIcon featureStateImage(int index) { return QIcon(statePicture(index)); }

void fillFeatureTree(QTreeWidget& tree, const script::ComponentModel& model) {
    tree.clear();
    // The icon size matches the 32 x 16 state pictures so they are not scaled.
    tree.setIconSize(QSize(32, 16));
    std::vector<QTreeWidgetItem*> items;
    // A node's parent is an index into the items already created, so featureTreeNodes must list
    // every parent before its children; a negative parent makes a top-level node.
    for (const FeatureNode& node : featureTreeNodes(model)) {
        auto* item = node.parent < 0 ? new QTreeWidgetItem(&tree)
                                     : new QTreeWidgetItem(items[static_cast<std::size_t>(node.parent)]);
        item->setText(0, fromAnsi(node.text));
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(node.component));
        item->setIcon(0, featureStateImage(node.image));
        items.push_back(item);
    }
    tree.expandAll();
    // With an empty model the tree stays empty and no item becomes current.
    if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
}

void fillCheckList(FormControl& checkList, const script::ComponentModel& model) {
    const auto entries = checkListItems(model);
    std::vector<std::string> names;
    names.reserve(entries.size());
    // Each entry pairs a component's text with whether it is checked; the marks are set after
    // setItems so they apply to the new items by position.
    for (const auto& entry : entries) names.push_back(entry.first);
    checkList.setItems(names);
    for (std::size_t i = 0; i < entries.size(); ++i) checkList.setItemChecked(static_cast<int>(i), entries[i].second);
}

void applyCheckMarks(const FormControl& checkList, script::ComponentModel& model) {
    const std::vector<std::string> texts = checkList.items();
    std::vector<std::pair<std::string, bool>> marks;
    marks.reserve(texts.size());
    // Each item text is paired with its check state by position, and the model applies the pairs.
    for (std::size_t i = 0; i < texts.size(); ++i) marks.emplace_back(texts[i], checkList.itemChecked(static_cast<int>(i)));
    model.applyCheckMarks(marks);
}

void applyInstallStateChoice(QTreeWidgetItem& node, InstallStateChoice choice, script::ComponentModel& model) {
    const bool selected = selects(choice);
    std::vector<QTreeWidgetItem*> affected{&node};
    if (reachesSubfeatures(choice)) {
        const auto below = nodesBelow(node);
        affected.insert(affected.end(), below.begin(), below.end());
    }
    for (QTreeWidgetItem* item : affected) {
        const std::size_t component = componentOf(*item);
        // Level-only nodes keep their picture and leave the model untouched, though their subtree
        // is still reached for whole-feature choices.
        if (component == 0) continue;
        // The stored index is 1-based, so one is taken off for the model.
        model.setStateAt(component - 1, selected);
        item->setIcon(0, pictureForState(selected));
    }
}

bool showInstallStateMenu(QTreeWidgetItem& node, QPoint globalPosition, script::ComponentModel& model) {
    QMenu menu(node.treeWidget());
    // Actions are kept with their choices in menu order so that the action exec returns can be
    // mapped back.
    std::vector<std::pair<QAction*, InstallStateChoice>> actions;
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        if (i == separatorBefore) menu.addSeparator();
        QAction* action = menu.addAction(featureStateImage(menuItems[i].picture), QString::fromLatin1(menuItems[i].text));
        action->setVisible(menuItems[i].visible);
        actions.emplace_back(action, menuItems[i].choice);
    }
    // exec blocks until an item is chosen or the menu is dismissed; on dismissal it returns null,
    // which matches no action, so the function returns false.
    const QAction* chosen = menu.exec(globalPosition);
    for (const auto& [action, choice] : actions) {
        if (action != chosen) continue;
        applyInstallStateChoice(node, choice, model);
        return true;
    }
    return false;
}

}  // namespace dialogs
