#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "script/executor/command_plan.h"

namespace script {

// The position of the walk and its block state: If nesting, skip modes, pending End, Wizard Loop
// stepping. advance() chooses the next command to dispatch; the on...() calls are the effects of
// the control-flow commands dispatched at the current position.
class ControlFlow {
public:
    // The plan and the script it describes must outlive this object; names are read for errors.
    ControlFlow(const std::vector<PlannedCommand>& plan, const ScriptModel& script);

    // 1-based number of the command being handled (0 before the first).
    std::size_t position() const { return position_; }
    std::size_t index() const { return position_ - 1; }
    bool finished() const { return position_ >= plan_.size(); }

    // Moves to the next command to dispatch; false when the walk has run past the last command.
    // ScriptError when it meets a command without a flag entry.
    bool advance();

    void onIf(bool conditionHolds);
    // Evaluates the condition only when a false branch stopped here; otherwise a branch has run
    // and the rest of the If is passed over.
    void onElseIf(const std::function<bool()>& condition);
    void onElse();
    void onEnd();
    void onWizardLoop();
    // The result a "Display Dialog" left: inside a Wizard Loop it sets the direction of the next step.
    void onDialogResult(std::string_view result);
    bool inWizardLoop() const { return inWizardLoop_; }
    // Continues after the Label at this 0-based position, with a clean block state.
    void goTo(std::size_t labelIndex);

private:
    enum class Skip { None, ToBranchEnd, ToBlockEnd };

    bool isActive(std::size_t index) const;
    bool advanceNormally();
    bool passBranch();
    bool passToBlockEnd();
    bool stepInWizardLoop();
    bool leaveWizardLoopForward();

    const std::vector<PlannedCommand>& plan_;
    const ScriptModel& script_;
    std::size_t position_ = 0;
    int ifNesting_ = 0;
    Skip skip_ = Skip::None;
    bool pendingEnd_ = false;
    bool elseIfToEvaluate_ = false;
    bool inWizardLoop_ = false;
    bool justLeftLoop_ = false;
    int direction_ = 1;
};

}  // namespace script
