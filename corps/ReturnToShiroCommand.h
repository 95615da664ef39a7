#pragma once
// A general away on an errand travels home and enters his castle; with his
// castle gone meanwhile he goes to the nearest castle of his house.

#include "commands/BushouCommand.h"

class CReturnToShiroCommand : public CBushouCommand {
public:
    CReturnToShiroCommand(CProcess* parent, CBushouHandle general);
    ~CReturnToShiroCommand() override;

    void OnBegin() override;
    bool IsReady() override;
    void Execute() override;

    // Where he is going: his castle, or the nearest of his house when his
    // castle is gone; the null castle when there is none.
    CShiroHandle GetHomeCastle() const;
};
