/*
 * Tests parseRule, which splits a rule line of the form "IF (Component.Property = value)  THEN
 * Component2.Property2 := value2;" into its pieces, and applyRules, which runs rule lines in order
 * through a reader and a writer callback. FakeForm supplies both callbacks over a map and records
 * each write, so tests can check the final properties and the exact writes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/logic/dialog_rules.h"

namespace {

using dialogs::applyRules;
using dialogs::parseRule;

TEST(DialogRules, ParseSplitsTheLineIntoItsPieces) {
    struct Case {
        const char* line;
        dialogs::DialogRule expected;
    };
    // Expected values are listed in the field order of DialogRule: component, property, notEqual,
    // value, component2, property2 and value2. The second case shows an empty comparison value and
    // a value2 that contains a space.
    const std::vector<Case> cases = {
        {"IF (CheckBox1.Checked = True)  THEN  Button1.Enabled := True;",
         {"CheckBox1", "Checked", false, "True", "Button1", "Enabled", "True"}},
        {"IF (Edit1.Text <> )  THEN  Label1.Caption := Name given;",
         {"Edit1", "Text", true, "", "Label1", "Caption", "Name given"}},
        // " <> " anywhere makes the rule a not-equal rule, even inside the assigned value.
        {"IF (Edit1.Text = a)  THEN  Label1.Caption := x <> y;",
         {"Edit1", "Text = a)  THEN  Label1.Caption := x", true, "y;", "", "", ""}},
        // Malformed lines: missing pieces come out empty.
        {"IF (Edit1.Text = a", {"Edit1", "Text", false, "a", "", "", ""}},
        {"IF", {"", "", false, "", "", "", ""}},
        {"", {"", "", false, "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const dialogs::DialogRule rule = parseRule(c.line);
        EXPECT_EQ(rule.component, c.expected.component);
        EXPECT_EQ(rule.property, c.expected.property);
        EXPECT_EQ(rule.notEqual, c.expected.notEqual);
        EXPECT_EQ(rule.value, c.expected.value);
        EXPECT_EQ(rule.component2, c.expected.component2);
        EXPECT_EQ(rule.property2, c.expected.property2);
        EXPECT_EQ(rule.value2, c.expected.value2);
    }
}

// Properties of a few components as display texts; unknown ones read as nothing and ignore writes.
struct FakeForm {
    std::map<std::string, std::string> properties;  // "Component.Property" -> display text
    // Each write in call order, as "Component.Property=value", including writes to keys the map
    // lacks.
    std::vector<std::string> writes;

    dialogs::PropertyReader reader() {
        return [this](const std::string& component, const std::string& property) -> std::optional<std::string> {
            const auto found = properties.find(component + "." + property);
            // An unknown key yields nullopt, which applyRules treats as an empty value.
            if (found == properties.end()) return std::nullopt;
            return found->second;
        };
    }
    dialogs::PropertyWriter writer() {
        return [this](const std::string& component, const std::string& property, const std::string& value) {
            writes.push_back(component + "." + property + "=" + value);
            const auto found = properties.find(component + "." + property);
            // A write to an unknown key is recorded but not stored, so later reads of it still
            // yield nothing.
            if (found != properties.end()) found->second = value;
        };
    }
};

TEST(DialogRules, RulesRunInOrderAndSeeEarlierAssignments) {
    FakeForm form;
    form.properties = {{"CheckBox1.Checked", "True"}, {"Button1.Enabled", "False"}, {"Label1.Caption", "old"}};
    // Each rule sees the earlier writes. Rule 1 enables Button1, rule 2 then reads True and sets
    // the caption, and rule 3 finds "ready" and writes nothing, which makes two writes in all.
    applyRules({"IF (CheckBox1.Checked = True)  THEN  Button1.Enabled := True;",
                "IF (Button1.Enabled = True)  THEN  Label1.Caption := ready;",
                "IF (Label1.Caption <> ready)  THEN  Button1.Enabled := False;"},
               form.reader(), form.writer());
    EXPECT_EQ(form.properties["Button1.Enabled"], "True");
    EXPECT_EQ(form.properties["Label1.Caption"], "ready");
    EXPECT_EQ(form.writes.size(), 2u);
}

TEST(DialogRules, ValuesCompareCaseSensitivelyAndUnknownPropertiesReadEmpty) {
    FakeForm form;
    form.properties = {{"CheckBox1.Checked", "True"}, {"Button1.Enabled", "False"}};
    // "true" does not match "True". Missing.Text reads empty and equals the empty value, so
    // Other.Caption is written even though it is unknown. NoSuchProperty reads empty, so its "<>"
    // test is false, and the malformed last line writes nothing.
    applyRules({"IF (CheckBox1.Checked = true)  THEN  Button1.Enabled := True;",
                "IF (Missing.Text = )  THEN  Other.Caption := x;",
                "IF (CheckBox1.NoSuchProperty <> )  THEN  Button1.Enabled := True;",
                "IF (Edit1.Text = a"},
               form.reader(), form.writer());
    EXPECT_EQ(form.properties["Button1.Enabled"], "False");
    EXPECT_EQ(form.writes, (std::vector<std::string>{"Other.Caption=x"}));
}

}  // namespace
