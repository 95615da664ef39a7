#pragma once
// Swaying (order 21): the acting general talks a general of another house
// one step round to his own view of prestige. Nobody changes sides.

#include "diplomacy/BouryakuCommand.h"

// In percent; 0 for equal stances, a target without righteousness or an
// acting general without a house.
int GetSwayChance(CBushouHandle general, CBushouHandle target);

class CBouryakuSwayCommand : public CBouryakuCommand {
public:
    CBouryakuSwayCommand(CProcess* parent, CBushouHandle general, CBushouHandle target);

    // 9067 a rebel leader, 8042 his own house, 8010 an allied house, 8053 no
    // clan member, 9004 a daimyo.
    bool CheckSubject() override;
    void Execute() override;

    // One step of the target's stance adjustment toward the acting general's stance.
    void ApplySway();
    void Perform();

    // The target's stance and adjustment before the plot, for the scene.
    int GetStanceBefore() const { return m_stanceBefore; }
    int GetAdjustBefore() const { return m_adjustBefore; }

private:
    int m_stanceBefore = 0;
    int m_adjustBefore = 0;
};
