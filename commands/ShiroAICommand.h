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
};
