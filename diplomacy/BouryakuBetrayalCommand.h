#pragma once
// Betrayal (order 18) and incitement (19): the acting general wins a general
// of another house over in secret. Betrayal makes him a collaborator who
// will open his castle to the plotter's house; incitement makes him a turned
// man ready to rise against his lord. Either way his linked house becomes the
// plotter's.

#include "diplomacy/BouryakuCommand.h"

// In percent; 101 when the target is already won over for the plotter's
// house, 0 for an acting general without a house.
int GetBetrayalChance(CBushouHandle general, CBushouHandle target);
int GetInciteChance(CBushouHandle general, CBushouHandle target);

// What the two plots share: the checks, the order of execution, the messages.
class CBouryakuWinOverCommand : public CBouryakuCommand {
public:
    // 9067 a rebel leader, 8042 his own house, 8010 an allied house, 8053 no
    // clan member, 9004 a daimyo, 9005 / 9006 already won over.
    bool CheckSubject() override;
    void Execute() override;
    void Perform();

    struct Texts {
        int alreadyWonCode;
        uint32_t popupTarget;   // a computer's plot against a player's general
        uint32_t popupLinked;   // the target was already linked to a player's house
        const char* otherWord;  // that popup's word when he is no collaborator
        bool linkedToActing;    // that popup names the acting general, not the target
        bool linkedOnlyAfterTarget;
        uint32_t headMessage;   // the acting head hears of a success
        bool headNamesTargetFirst;
    };

protected:
    CBouryakuWinOverCommand(CProcess* parent, int type, CBushouHandle general, CBushouHandle target,
                            const Texts& texts);
    virtual int GetChance() const = 0;
    virtual bool IsWonOver(CBushouHandle target) const = 0;
    virtual void Mark(CBushouHandle target) const = 0;

private:
    const Texts& m_texts;
};

class CBouryakuBetrayalCommand : public CBouryakuWinOverCommand {
public:
    CBouryakuBetrayalCommand(CProcess* parent, CBushouHandle general, CBushouHandle target);

protected:
    int GetChance() const override;
    bool IsWonOver(CBushouHandle target) const override;
    void Mark(CBushouHandle target) const override;
};

class CBouryakuInciteCommand : public CBouryakuWinOverCommand {
public:
    CBouryakuInciteCommand(CProcess* parent, CBushouHandle general, CBushouHandle target);

protected:
    int GetChance() const override;
    bool IsWonOver(CBushouHandle target) const override;
    void Mark(CBushouHandle target) const override;
};
