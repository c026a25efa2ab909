#pragma once
#include <QIcon>
#include <QPoint>

#include "script/actions/components/component_model.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace dialogs {

class FormControl;

// The feature-state image list: 32 x 16 pictures; 0 = will not be installed, 1 = will be
// installed, 2 to 5 the pictures of the install-state menu items.
QIcon featureStateImage(int index);

// Rebuilds a feature tree (a tree view with Tag 1) from the component model: nodes in list order
// (item data Qt::UserRole = the 1-based component index, 0 for a level-only node), pictures by
// state, every node expanded, the first node selected.
void fillFeatureTree(QTreeWidget& tree, const script::ComponentModel& model);

// Rebuilds a component check list (a check list box with Tag 1): the top-level components, checked
// when selected.
void fillCheckList(FormControl& checkList, const script::ComponentModel& model);

// The component states from the check marks of a component check list.
void applyCheckMarks(const FormControl& checkList, script::ComponentModel& model);

// The choices of the install-state menu, in menu order (the last two are hidden items).
enum class InstallStateChoice {
    WillBeInstalled,                  // this component: selected
    EntireFeatureInstalled,           // this component and all below: selected
    EntireFeatureUnavailable,         // this component and all below: not selected
    DoNotInstallOnly,                 // this component: not selected
    DoNotInstallWithSubcomponents,    // this component and all below: not selected
};

// Applies a choice to the node's component (when it carries one) and its pictures, and for the
// whole-feature choices to every node below, depth first, skipping nodes without a component.
void applyInstallStateChoice(QTreeWidgetItem& node, InstallStateChoice choice, script::ComponentModel& model);

// Pops up the install-state menu at globalPosition for node and applies the choice made; false
// when the menu was dismissed.
bool showInstallStateMenu(QTreeWidgetItem& node, QPoint globalPosition, script::ComponentModel& model);

}  // namespace dialogs
