// The Eval plug-in's expression language.
#include <gtest/gtest.h>

#include <string>

#include "plugins/eval/eval_design.h"
#include "plugins/eval/eval_expression.h"

namespace {

using plugins::eval::Outcome;

std::string nested(int depth) { return std::string(depth, '(') + "\"a\"=\"a\"" + std::string(depth, ')'); }

TEST(EvalExpression, EvaluatesAsTheLanguageDefines) {
    struct Case {
        std::string expression;
        Outcome outcome;
    };
    const Case cases[] = {
        {R"("x"="x")", Outcome::True},
        // Text order, byte by byte, unsigned and case-sensitive.
        {R"("10"<"9")", Outcome::True},
        {R"("abc"="ABC")", Outcome::False},
        {"\"\xE9\"<\"z\"", Outcome::False},
        {R"("a"<>"b")", Outcome::True},
        {R"("b"<="b")", Outcome::True},
        {R"("b">="c")", Outcome::False},
        {R"("b">"a")", Outcome::True},
        {R"( "x"  =  "x" )", Outcome::True},
        // Strictly left to right; parentheses give priority.
        {R"("x"="x" or "a"="b" and "c"="d")", Outcome::False},
        {R"("x"="x" or ("a"="b" and "c"="d"))", Outcome::True},
        {R"("x"="y" and "a"="b" or "c"="c")", Outcome::True},
        // Bool operators in lower case, followed by a blank or a double quote.
        {R"("x"="x" AND "y"="y")", Outcome::Error},
        {R"("x"="x" and("y"="y"))", Outcome::Error},
        {R"("x"="x" and ("y"="y"))", Outcome::True},
        {R"("x"="x" and"y"="y")", Outcome::True},
        {R"("x"="x" xor "y"="y")", Outcome::Error},
        {R"("x"="x" and)", Outcome::Error},
        // Doubled quotes stand for one.
        {R"("a""b"="a""b")", Outcome::True},
        {R"("a""b"="a")", Outcome::False},
        {R"("""">"")", Outcome::True},
        // Broken texts.
        {"", Outcome::Error},
        {"   ", Outcome::Error},
        {R"(("x"="x")", Outcome::Error},
        {R"("x"="x"))", Outcome::Error},
        {R"("x="x")", Outcome::Error},
        {R"("x"=="x")", Outcome::Error},
        {R"("x" "x")", Outcome::Error},
        {R"("x"=)", Outcome::Error},
        {R"(x="x")", Outcome::Error},
        {R"($A$="x")", Outcome::Error},
        {"\"x\"\t=\t\"x\"", Outcome::Error},
        {nested(200), Outcome::True},
        {nested(5000), Outcome::Error},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugins::eval::evaluate(c.expression), c.outcome) << c.expression.substr(0, 60);
}

TEST(EvalDesign, TheEditorAcceptsTheSampleAndRejectsDoubledEquals) {
    EXPECT_TRUE(plugins::eval::syntaxValid(R"($A$="value1" or ($B$="value2" and $C$="value3"))"));
    EXPECT_FALSE(plugins::eval::syntaxValid(R"($A$=="value1")"));
    EXPECT_FALSE(plugins::eval::syntaxValid(""));
}

TEST(EvalDesign, TheResultVariableNameIsTrimmedAndItsSpacingReduced) {
    struct Case {
        const char* typed;
        const char* name;
    };
    for (const Case& c : {Case{"RESULT", "RESULT"}, Case{"  RESULT \t\r\n", "RESULT"}, Case{"MY  \t VAR", "MY VAR"},
                          Case{"MY\t  VAR", "MY\tVAR"}, Case{" \t ", ""}, Case{"", ""}})
        EXPECT_EQ(plugins::eval::normalizedVariableName(c.typed), c.name) << c.typed;
}

TEST(EvalDesign, DescriptionAndFields) {
    EXPECT_EQ(plugins::eval::describe(R"($A$="x"^|^RES)"), R"(RES = $A$="x")");
    EXPECT_EQ(plugins::eval::describe(R"($A$="x"^|^RES^|^more)"), R"(RES = $A$="x")");
    EXPECT_EQ(plugins::eval::describe(R"($A$="x")"), R"( = $A$="x")");
    EXPECT_EQ(plugins::eval::joinParameters({"e", "R"}), "e^|^R");
}

}  // namespace
