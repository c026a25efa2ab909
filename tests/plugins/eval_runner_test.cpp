// EvalRunner.dll: substitution, the returned variables, progress, cancel and the syntax message.
#include <gtest/gtest.h>

#include "tests/plugins/runner_call.h"
#include "tests/support/message_box_recorder.h"

namespace {

RunnerCall eval(const std::string& variables, const std::string& parameters, int stopAt = 1000) {
    return callRunner(EVAL_RUNNER_LIBRARY, variables, parameters, 0, stopAt);
}

TEST(EvalRunner, VariablesBecomeLiteralsAndTheResultGoesLastWithEveryValueQuoted) {
    const MessageBoxRecorder capture;
    const RunnerCall call = eval(R"(RES,old,a,x,B,"y z",EMPTY,)", R"($A$="x" and $b$="y z"^|^res)");
    EXPECT_EQ(call.text, R"(a,"x",B,"y z",EMPTY,"",RES,"TRUE")");
    EXPECT_EQ(call.length, static_cast<std::int32_t>(call.text.size()));
    EXPECT_TRUE(capture.boxes.empty());
}

TEST(EvalRunner, ComparesTextsAsTheLanguageSays) {
    struct Case {
        const char* expression;
        const char* result;
    };
    for (const Case& c : {Case{R"($A$<$N$^|^R)", "TRUE"},                       // "10" < "9"
                          Case{R"($C$="ABC"^|^R)", "FALSE"},                    // case-sensitive
                          Case{R"($Q$="say ""hi"""^|^R)", "ERROR"},             // a quote in a value ends the literal
                          Case{R"($A$="10" or "a"="b" and "c"="d"^|^R)", "FALSE"}}) {
        const MessageBoxRecorder capture;
        const RunnerCall call = eval(R"(A,10,N,9,C,abc,Q,"say ""hi""")", c.expression);
        EXPECT_TRUE(call.text.ends_with(std::string(",R,\"") + c.result + "\"")) << c.expression << " -> " << call.text;
    }
}

TEST(EvalRunner, ASyntaxErrorShowsTheSubstitutedExpressionAndGivesError) {
    const MessageBoxRecorder capture;
    const RunnerCall call = callRunner(EVAL_RUNNER_LIBRARY, "A,x", R"($A$=="x" and $NOPE$="y"^|^R)", 77);
    EXPECT_EQ(call.text, R"(A,"x",R,"ERROR")");
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].text, R"(Invalid syntax: "x"=="x" and $NOPE$="y")");
    EXPECT_EQ(capture.boxes[0].caption, "Eval");
    EXPECT_EQ(capture.boxes[0].flags, 0u);
    EXPECT_EQ(capture.boxes[0].owner, 77u);
}

TEST(EvalRunner, EmptyOrBrokenParameterTextsGiveError) {
    struct Case {
        const char* parameters;
        const char* expected;
    };
    for (const Case& c : {Case{"", R"(A,"x",,"ERROR")"}, Case{"^|^R", R"(A,"x",R,"ERROR")"},
                          Case{R"($A$="x")", R"(A,"x",,"TRUE")"}, Case{R"(("x"="x"^|^R)", R"(A,"x",R,"ERROR")"}}) {
        const MessageBoxRecorder capture;
        EXPECT_EQ(eval("A,x", c.parameters).text, c.expected) << c.parameters;
    }
}

TEST(EvalRunner, ReportsProgressAndSetsTheReservedCell) {
    const RunnerCall call = eval("A,x", R"($A$="x"^|^R)");
    EXPECT_EQ(call.progress, (std::vector<std::pair<int, std::string>>{{0, "Eval"}, {100, "Eval"}}));
    EXPECT_EQ(call.reserved, 0);
}

TEST(EvalRunner, CancelBeforeTheEvaluationReturnsTheVariablesUnchanged) {
    const MessageBoxRecorder capture;
    const RunnerCall call = eval("A,x,R,old", R"($A$=="x"^|^R)", 0);
    EXPECT_EQ(call.text, "A,x,R,old");
    EXPECT_EQ(call.progress, (std::vector<std::pair<int, std::string>>{{0, "Eval"}}));
    EXPECT_TRUE(capture.boxes.empty());
}

TEST(EvalRunner, AVariablesTextThatIsNoListTextStillGivesAResult) {
    const MessageBoxRecorder capture;
    EXPECT_EQ(eval("A", R"($A$=""^|^R)").text, R"(A,"",R,"TRUE")");
    EXPECT_EQ(eval(R"(A,"open)", R"($A$="open"^|^R)").text, R"(A,"open",R,"TRUE")");
    EXPECT_EQ(eval("", R"("a"="a"^|^R)").text, R"(R,"TRUE")");
}

}  // namespace
