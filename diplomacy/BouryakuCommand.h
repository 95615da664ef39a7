#pragma once
// The base of the six plots (order codes 18-23): a general of one house works
// in secret against a general or a castle of another. The plots share their
// targets and outcome in class-wide slots, since one plot runs at a time and
// its scene and callbacks read them; a failed plot may get the plotter
// caught, and the captor's house decides what becomes of him.

#include "commands/BushouCommand.h"
#include "world/HandleLists.h"

enum { kPlotFailure = 0, kPlotSuccess = 1, kPlotSuccessWithFire = 2 };

class CBouryakuCommand : public CBushouCommand {
public:
    CBouryakuCommand(CProcess* parent, int type, CBushouHandle general);
    ~CBouryakuCommand() override;

    // His order target becomes the plot's target (a castle for the ruse).
    void OnActivate() override;
    // A plot built while an unrelated one is still running is refused: it
    // must not touch the running plot's targets.
    bool CheckSubject() override;
    // A plot the player ordered shows why it could not start.
    bool CanStart() override;
    void SetShowsFailure(bool on) { m_showsFailure = on; }
    void FormatFailure(int code, CString& text) override;
    // Sends him home, unless he now serves the house that caught him.
    void OnExecuted() override;

    // The class-wide slots. A plot that may not claim them leaves them alone.
    void SetTargetBushou(CBushouHandle general);
    CBushouHandle GetTargetBushou() const;
    void SetTargetShiro(CShiroHandle castle);
    CShiroHandle GetTargetShiro() const;
    void SetSuccess(int value);
    int IsSuccess() const;

    // The head of the acting general's house; null without a house.
    CBushouHandle GetExecutorLord() const;
    // The head of the target general's house, else of the target castle's owner.
    CBushouHandle GetTargetLord() const;
    // After a successful betrayal, incitement or swaying: max(intelligence,
    // battle, command) of the target / divisor + 1; 0 for the other plots.
    int GetMeritReward(int divisor) const;
    // After a failed plot (aimedAtGeneral 0 for the ruse): whether he is
    // caught, and then the captor's decision. Answers 1 when he was handed
    // over or executed, else 0.
    int CheckCaught(int aimedAtGeneral);
    // What the castle's house does with a caught plotter.
    int DecideCaptive(CShiroHandle castle, bool playerInvolved);
    int IsCaptiveWilling() const { return m_captiveWilling; }
    // He was handed over to the captor's house.
    bool WasHandedOver() const { return m_handedOver; }
    // Whether this plot holds the class-wide slots.
    bool OwnsSlots() const { return !m_refused; }

    // The texts of the sheet that decides on a captive: 0 the heading, 1
    // serve, 2 release, 3 execute; answers whether the choice may be taken.
    bool CaptiveChoiceText(int index, CString& text) const;

    // The plot failure codes turned into messages.
    static bool IsPlotFailureCode(int code);

protected:
    // The checks on a target general shared by the plots aimed at one: 9067
    // a rebel leader, 8042 the plotter's own house, 8010 an allied house,
    // 8053 no clan member. False without a code for no target.
    bool CheckTargetGeneral();

    // The player's side of a plot watches it in a scene, which only tells
    // what the command has done. The small map is closed meanwhile.
    void PlayScene();

    int32_t m_smallMapShown = 0;

private:
    int32_t m_captiveWilling = 0;
    bool m_handedOver = false;
    bool m_refused = false;
    bool m_showsFailure = false;
    CBouryakuCommand* m_previousOwner = nullptr;
};

// The scene of a plot (by its order code), supplied by the window code; with
// none registered a plot plays no scene and its outcome is the same.
using PlotSceneRunner = void (*)(CBouryakuCommand& plot);
PlotSceneRunner RegisterPlotScene(PlotSceneRunner runner);

// The guard score of a castle's general against plotters, and the plotter's own.
int GetPlotGuardScore(CBushouHandle general);
int GetPlotterScore(CBushouHandle general);
