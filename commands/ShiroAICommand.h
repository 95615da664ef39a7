#pragma once
// The base of the commands the computer issues for one of its castles or for
// a castle whose management a player has delegated.

#include "commands/ShiroCommand.h"

class CShiroAICommand : public CShiroCommand {
public:
    CShiroAICommand(CProcess* parent, CShiroHandle castle);
    CShiroAICommand(CProcess* parent, int type, CShiroHandle castle);
    ~CShiroAICommand() override;

    // Whether this month is the castle's turn for a piece of work: never in
    // the first months, then one month in `spread` by castle id.
    int IsCastleTurn(int months, int spread) const;
    // The game is played at the advanced level.
    static int IsAdvancedLevel();

protected:
    // The attempt loop of a castle step: from state 1000 each pass issues the
    // next command step.PickAndCreate() makes, while attempts are left; when
    // none is made or none is left (and in states 0-2) the step is done and
    // goes back to its parent.
    template <class Step>
    void StepAttempts(Step& step, int32_t& state, int32_t& attempts)
    {
        switch (state) {
        case 1000:
            state = 1001;
            [[fallthrough]];
        case 1001:
            if (attempts > 0) {
                if (CCommand* order = step.PickAndCreate()) {
                    --attempts;
                    SwitchTo(order, true);
                    break;
                }
            }
            state = 2;
            SwitchTo(GetParent(), false);
            break;
        case 0:
        case 1:
        case 2:
            state = 2;
            SwitchTo(GetParent(), false);
            break;
        default:
            state = 1000;
            break;
        }
    }
};
