#pragma once
// The six items of the plot menu: the player picks, in the plot's dialog, the
// general of his command castle who carries it out and the target, and the
// plot command then runs as this command's child.
//
//   kind  plot                    targets
//   1     betrayal (order 18)     IsPlotTargetShiro
//   2     incitement (19)         IsPlotTargetShiro
//   3     rumour (20)             IsPlotTargetShiro
//   4     swaying (21)            IsPlotTargetShiro
//   5     assassination (22)      IsAssassinationTargetShiro
//   6     ruse (23)               IsRuseTargetShiro
//
// The dialogs and the plot commands are supplied by the code that builds
// them; a kind whose dialog or plot nobody registered ends the command with
// nothing changed.

#include "diplomacy/BouryakuCommand.h"
#include "diplomacy/PlayerEnvoyCommand.h"

enum { kPlotKinds = 6 };

// What the player chose in a plot's dialog.
struct CPlotChoice {
    CBushouHandle executor;
    CBushouHandle targetBushou;  // not for the ruse
    CShiroHandle targetShiro;
};
// Runs the kind's dialog modally over the candidates; answers 1 when the
// player confirmed a choice.
using PlotDialogRunner = int (*)(int kind, const CBushouList& executors, const CShiroList& targets,
                                 CPlotChoice& choice);
PlotDialogRunner RegisterPlotDialog(PlotDialogRunner runner);
// Builds the kind's plot command: the target general for kinds 1-5, the
// target castle for kind 6.
using PlotCommandFactory = CBouryakuCommand* (*)(CProcess* parent, CBushouHandle general,
                                                 CBushouHandle targetBushou, CShiroHandle targetShiro);
PlotCommandFactory RegisterPlotCommand(int kind, PlotCommandFactory factory);

// Castles a plot of the daimyo may aim at (CShiroList::CollectIf filters).
int IsPlotTargetShiro(CShiroHandle castle, int32_t daimyouId);
int IsAssassinationTargetShiro(CShiroHandle castle, int32_t daimyouId);
int IsRuseTargetShiro(CShiroHandle castle, int32_t daimyouId);

class CPlayerPlotCommand : public CPlayerEnvoyCommand<CBouryakuCommand, kPlotKinds> {
public:
    static constexpr int StepDialog = 1001, StepTargets = 1002;

    // castle may be null (no command castle chosen): the start check refuses it.
    CPlayerPlotCommand(CProcess* parent, CShiroHandle castle, int kind);
    ~CPlayerPlotCommand() override;

    void Step() override;

    void SetCommandCastle(CShiroHandle castle) { m_castle = castle; }
    const CShiroList& GetTargets() const { return m_targets; }

private:
    void CollectTargets();
    void RunDialog();

    CShiroList m_targets;
};

// The menu's plot items make a CPlayerPlotCommand.
void RegisterPlayerPlotCommand();
