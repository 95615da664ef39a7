#pragma once
// What the daimyo menu's commands share when the player gives them: a failed
// start check is shown as a notice (type 16), and at the end the clan becomes
// the current one of the selections. CPlayerDaimyouDialogCommand adds the
// steps of those that ask in a dialog first: 0 the dialog, 1 what the player
// chose carried out, 2 back.

#include "commands/DaimyouCommand.h"

template <class Command>
class CPlayerDaimyouCommand : public Command {
public:
    using Command::Command;

    bool CanStart() override
    {
        if (CCommand::CanStart())
            return true;
        this->ShowFailureNotice(16);
        return false;
    }
    void OnEnd() override { this->SelectDaimyouRecord(); }
};

template <class Command>
class CPlayerDaimyouDialogCommand : public CPlayerDaimyouCommand<Command> {
public:
    using CPlayerDaimyouCommand<Command>::CPlayerDaimyouCommand;

    void Step() override
    {
        if (m_step == 0)
            m_step = AskPlayer() ? 1 : 2;
        else if (m_step == 1)
            m_step = CarryOut();
        else
            this->SwitchTo(this->GetParent(), false);
    }

protected:
    // The dialog; false when the player chose nothing to carry out.
    virtual bool AskPlayer() = 0;
    // Answers the next step.
    virtual int CarryOut() = 0;

    int m_step = 0;
};
