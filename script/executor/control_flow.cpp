#include "script/executor/control_flow.h"

#include "script/executor/command_entries.h"

namespace script {

ControlFlow::ControlFlow(const std::vector<PlannedCommand>& plan, const ScriptModel& script)
    : plan_(plan), script_(script) {}

bool ControlFlow::isActive(std::size_t index) const {
    switch (plan_[index].activity) {
        case Activity::Active: return true;
        case Activity::SwitchedOff: return false;
        case Activity::FlagMissing: break;
    }
    flagEntry(script_, index);  // raises the error naming the flag list
    return false;
}

bool ControlFlow::advance() {
    switch (skip_) {
        case Skip::ToBranchEnd: return passBranch();
        case Skip::ToBlockEnd: return passToBlockEnd();
        case Skip::None: break;
    }
    return inWizardLoop_ ? stepInWizardLoop() : advanceNormally();
}

bool ControlFlow::advanceNormally() {
    ++position_;
    while (position_ <= plan_.size() && !isActive(index())) ++position_;
    return position_ <= plan_.size();
}

// Passes over a branch whose condition was false, up to the Else If, Else or End of the same If.
bool ControlFlow::passBranch() {
    int depth = 0;
    while (++position_ <= plan_.size()) {
        if (!isActive(index())) continue;
        switch (plan_[index()].role) {
            case BlockRole::If:
            case BlockRole::WizardLoop: ++depth; break;
            case BlockRole::End:
                if (depth > 0) {
                    --depth;
                    break;
                }
                skip_ = Skip::None;
                pendingEnd_ = true;
                return true;
            case BlockRole::ElseIf:
                if (depth > 0) break;
                skip_ = Skip::None;
                elseIfToEvaluate_ = true;
                return true;
            case BlockRole::Else:
                if (depth > 0) break;
                skip_ = Skip::None;
                ++ifNesting_;
                return advanceNormally();
            default: break;
        }
    }
    return false;
}

// Passes over the rest of an If whose branch has run, up to its End.
bool ControlFlow::passToBlockEnd() {
    int depth = 0;
    while (++position_ <= plan_.size()) {
        if (!isActive(index())) continue;
        const BlockRole role = plan_[index()].role;
        if (role == BlockRole::If || role == BlockRole::WizardLoop) {
            ++depth;
        } else if (role == BlockRole::End) {
            if (depth == 0) {
                skip_ = Skip::None;
                return true;
            }
            --depth;
        }
    }
    return false;
}

// Moves one command at a time in the wizard direction to the next active Display Dialog, Wizard
// Loop or End. Moving back onto the Wizard Loop, or a cancelled dialog, leaves the loop forward.
bool ControlFlow::stepInWizardLoop() {
    if (direction_ == 0) return leaveWizardLoopForward();
    for (;;) {
        if (direction_ < 0 && position_ <= 1) return leaveWizardLoopForward();
        position_ = direction_ > 0 ? position_ + 1 : position_ - 1;
        if (position_ > plan_.size()) return false;
        if (!isActive(index())) continue;
        switch (plan_[index()].role) {
            case BlockRole::DisplayDialog: return true;
            case BlockRole::End:
                inWizardLoop_ = false;
                justLeftLoop_ = true;
                return true;
            case BlockRole::WizardLoop: return leaveWizardLoopForward();
            default: break;
        }
    }
}

bool ControlFlow::leaveWizardLoopForward() {
    inWizardLoop_ = false;
    while (++position_ <= plan_.size()) {
        if (isActive(index()) && plan_[index()].role == BlockRole::End) {
            justLeftLoop_ = true;
            return true;
        }
    }
    return false;
}

void ControlFlow::onIf(bool conditionHolds) {
    if (conditionHolds) ++ifNesting_;
    else skip_ = Skip::ToBranchEnd;
}

void ControlFlow::onElseIf(const std::function<bool()>& condition) {
    if (elseIfToEvaluate_) {
        elseIfToEvaluate_ = false;
        onIf(condition());
    } else {
        skip_ = Skip::ToBlockEnd;
    }
}

void ControlFlow::onElse() { skip_ = Skip::ToBlockEnd; }

void ControlFlow::onEnd() {
    if (pendingEnd_) pendingEnd_ = false;
    else if (justLeftLoop_) justLeftLoop_ = false;
    else if (ifNesting_ > 0) --ifNesting_;
}

void ControlFlow::onWizardLoop() {
    inWizardLoop_ = true;
    direction_ = 1;
}

void ControlFlow::onDialogResult(std::string_view result) {
    if (!inWizardLoop_) return;
    if (result == "NEXT") direction_ = 1;
    else if (result == "BACK") direction_ = -1;
    else if (result == "CANCEL") direction_ = 0;
}

void ControlFlow::goTo(std::size_t labelIndex) {
    position_ = labelIndex;
    ifNesting_ = 0;
    skip_ = Skip::None;
    pendingEnd_ = false;
    elseIfToEvaluate_ = false;
    inWizardLoop_ = false;
    justLeftLoop_ = false;
}

}  // namespace script
