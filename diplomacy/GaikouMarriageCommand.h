#pragma once
// Marriage tie (order 25): the envoy takes a princess of his house, the
// bride, to another house to marry its head or a close kinsman of his. The
// bride is reserved in the envoy's order and promised until the command ends.

#include "diplomacy/GaikouCommand.h"

// In percent, without side effects; the bride does not enter it.
int GetMarriageChance(CBushouHandle envoy, CDaimyouHandle target);

// The groom of the running negotiation, for its scene.
void SetMarriageGroom(CBushouHandle groom);
CBushouHandle GetMarriageGroom();

class CGaikouMarriageCommand : public CGaikouCommand {
public:
    CGaikouMarriageCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house, 8025 already tied by marriage; both end the
    // bride's promise.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();

    // The target's unmarried male head, else the first qualifying general
    // of the target house, else the first qualifying minor; else null.
    CBushouHandle FindGroom(CHimeHandle bride) const;
    bool CanMarry(CBushouHandle candidate, CHimeHandle bride) const;
    // Other marriage envoys to the same house whose brides now find no groom
    // are called home.
    void RecallRivalEnvoys(CBushouHandle groom, CDaimyouHandle target);
};
