#pragma once
// The court petitions about another house, named in the envoy's first order
// parameter: recommending an ally (order 36), asking for the subjugation of
// a house (33) and slandering one (38); the traitor declaration (34,
// diplomacy/ChouteiTraitorCommand) is one too.

#include "diplomacy/ChouteiCommand.h"

// 0-90; they draw nothing and change nothing.
int GetRecommendChance(CBushouHandle envoy, CDaimyouHandle target);
int GetSubjugationChance(CBushouHandle envoy, CDaimyouHandle target);
int GetSlanderChance(CBushouHandle envoy, CDaimyouHandle target);
// The first house marked for subjugation.
CDaimyouHandle FindSubjugationTarget();

class CChouteiPetitionCommand : public CChouteiCommand {
public:
    bool CheckSubject() override;

protected:
    CChouteiPetitionCommand(CProcess* parent, int type, CBushouHandle general);
    // The petition's own refusals, after the target was taken; 0 for none.
    virtual int RefusalOf(CDaimyouHandle own, CDaimyouHandle target) const = 0;
    // The refusals of a declaration against the target (subjugation or
    // traitor): the target already so marked is refused with its code, and
    // another house marked (kind as FindMarkedDaimyou takes it) with its own.
    static int DeclarationRefusal(CDaimyouHandle own, CDaimyouHandle target, int rebelCode, int markedKind,
                                  int markedCode);
    // The roll at the chance, its result, the audience for a player's envoy;
    // a failure costs 10 court standing. The envoy's house on success with
    // the target valid, else the null house.
    CDaimyouHandle RollPetition(int chance) { return RollRequest(chance, true); }
    // A declaration's roll: the audience for a player's envoy keeps the small
    // map closed until the declaration is told (m_smallMapWasShown).
    bool RollDeclaration(int chance);
    // The declaration told to a player's house: the noble called in for a
    // target's side, the view on the scene castle; the caller plays the scene.
    void PrepareDeclarationScene();
};

class CChouteiRecommendCommand : public CChouteiPetitionCommand {
public:
    CChouteiRecommendCommand(CProcess* parent, CBushouHandle general);
    void Perform() override;

protected:
    int RefusalOf(CDaimyouHandle own, CDaimyouHandle target) const override;
};

class CChouteiSubjugationCommand : public CChouteiPetitionCommand {
public:
    CChouteiSubjugationCommand(CProcess* parent, CBushouHandle general);
    void Perform() override;

protected:
    int RefusalOf(CDaimyouHandle own, CDaimyouHandle target) const override;
};

class CChouteiSlanderCommand : public CChouteiPetitionCommand {
public:
    CChouteiSlanderCommand(CProcess* parent, CBushouHandle general);
    void Perform() override;

protected:
    int RefusalOf(CDaimyouHandle own, CDaimyouHandle target) const override;
};

// The decree of subjugation delivered to a player's side, supplied by the
// window code; none plays without one.
using SubjugationDecreeRunner = void (*)(CChouteiSubjugationCommand& command);
SubjugationDecreeRunner RegisterSubjugationDecree(SubjugationDecreeRunner runner);
