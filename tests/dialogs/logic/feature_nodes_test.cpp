#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/logic/feature_nodes.h"
#include "tests/support/sandbox.h"

namespace {

using dialogs::FeatureNode;

std::vector<std::string> describe(const std::vector<FeatureNode>& nodes) {
    std::vector<std::string> lines;
    for (const auto& node : nodes)
        lines.push_back(node.text + " parent=" + std::to_string(node.parent) + " component=" +
                        std::to_string(node.component) + " image=" + std::to_string(node.image));
    return lines;
}

struct FeatureNodesTest : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"TARGETDIR", "ALLUSERS", "STARTMENU"}) variables.define(name, "");
        model.reset({"A", "100", "A\\B", "2000000", "C", "5", "ZOLT-PREDEF-COMPONENT", "7"});
    }
    testsupport::Sandbox sandbox;
    script::VariableStore variables;
    script::ComponentModel model;
};

TEST_F(FeatureNodesTest, TreeHasALevelPerNamePartAndLeavesOutThePredefinedComponent) {
    model.define("A", "", true);
    model.define("A\\B", "", false);
    model.define("C", "", true);
    model.define("a\\D\\E", "", true);  // below A, through a level-only node D
    EXPECT_EQ(describe(dialogs::featureTreeNodes(model)), (std::vector<std::string>{
                                                             "A parent=-1 component=2 image=1",
                                                             "B parent=0 component=3 image=0",
                                                             "C parent=-1 component=4 image=1",
                                                             "D parent=0 component=0 image=0",
                                                             "E parent=3 component=5 image=1",
                                                         }));
    EXPECT_EQ(dialogs::checkListItems(model),
              (std::vector<std::pair<std::string, bool>>{{"A", true}, {"C", true}}));
}

TEST_F(FeatureNodesTest, OnlyTheStateTextTrueCountsAsChecked) {
    model.define("A", "", true);
    model.define("C", "", false);
    sandbox.writeFile(sandbox.root() + "/selection.dat", "A\r\nC\r\n$\r\ntrue\r\nTRUE\r\n$\r\n\r\n\r\n\r\n");
    model.mergeSelection("C:\\selection.dat", variables);
    ASSERT_EQ(model.state(1), "true");
    const auto nodes = dialogs::featureTreeNodes(model);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].image, 0);
    EXPECT_EQ(nodes[1].image, 1);
    EXPECT_EQ(dialogs::checkListItems(model),
              (std::vector<std::pair<std::string, bool>>{{"A", false}, {"C", true}}));
}

TEST_F(FeatureNodesTest, InfoTextsDescribeTheSelectedComponentAndTheSpace) {
    model.define("A", "First line$newline$Second line", true);
    model.define("A\\B", "", false);
    model.define("C", "", true);
    variables.define("TARGETDIR", "\\\\server\\share\\App");
    const auto text = [&](int tag, const std::string& selected) {
        return dialogs::infoText(tag, selected, model, variables);
    };
    EXPECT_EQ(text(2, "a"), "First line\r\nSecond line");
    EXPECT_EQ(text(2, "Unknown"), "");
    EXPECT_EQ(text(3, "A\\B"), "1,953 KB");
    EXPECT_EQ(text(3, "Unknown"), "0 bytes");
    EXPECT_EQ(text(4, ""), "112 bytes");  // A, C and the predefined component
    EXPECT_EQ(text(5, ""), "1,024 KB");   // a network path
    EXPECT_EQ(text(6, ""), "1,048,464 bytes");
    EXPECT_EQ(text(1, "A"), std::nullopt);
    EXPECT_EQ(text(7, "A"), std::nullopt);
}

}  // namespace
