/*
 * Puts the screens of the game's flow into the main frame and waits for them as child processes.
 * For the logo, title and movie, CanStart switches to the view and starts it, then Step polls the
 * view and hands control back to the parent once it has finished or gone. The start-up choice and
 * the ending are state machines on m_state; the start-up's is moved both by its own Step and by
 * codes arriving in OnNotify. In this code SwitchTo takes true when going down to a child and
 * false when returning to the parent. RegisterShellProcesses supplies the factories and has to run
 * before the flow asks for one of these steps.
 */
#include "shell/win/ShellProcesses.h"

#include "messages/MessageManager.h"
#include "records/SaveLoadTask.h"
#include "runtime/SoundManager.h"
#include "shell/EndTest.h"
#include "shell/GameFlow.h"
#include "shell/ShellRules.h"
#include "shell/win/MainFrame.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"
#include "shell/win/Views.h"
#include "world/World.h"

namespace {

enum { kModeLogo = 0, kModeTitle = 1 };

void StopSounds()
{
    StopSoundEffect(0);
    StopMusic(0);
}

CVesk5View* ShowView(CMainFrame* frame, const CRuntimeClass* cls)
{
    // The view is looked up only after the switch has succeeded, so a null result covers a missing
    // frame, a refused switch and a view that cannot be found.
    if (!frame || !frame->SwitchView(cls))
        return nullptr;
    return frame->FindView(cls);
}

CVesk5StartupView* StartupView(CMainFrame* frame)
{
    // Looks the view up without switching to it. Step may therefore get null and tests for it
    // before touching a panel.
    return frame ? DYNAMIC_DOWNCAST(CVesk5StartupView, frame->FindView(RUNTIME_CLASS(CVesk5StartupView))) : nullptr;
}

}  // namespace

CMainFrame* CShellProcess::Frame() const { return DYNAMIC_DOWNCAST(CMainFrame, GetMainWnd()); }

bool CLogoProcess::CanStart()
{
    // Sounds stop before the view is tried, so they stay stopped even when the start is then
    // refused. A mode other than the two known ones is refused as well.
    StopSounds();
    if (m_mode == kModeLogo) {
        CLogoView* view = DYNAMIC_DOWNCAST(CLogoView, ShowView(Frame(), RUNTIME_CLASS(CLogoView)));
        return view && view->Start(2000, TRUE);
    }
    if (m_mode == kModeTitle) {
        CTitleView* view = DYNAMIC_DOWNCAST(CTitleView, ShowView(Frame(), RUNTIME_CLASS(CTitleView)));
        return view && view->Start(0, TRUE);
    }
    return false;
}

void CLogoProcess::Step()
{
    CMainFrame* frame = Frame();
    // The title view is polled through a CLogoView pointer. CTitleView has to stay derived from
    // CLogoView, or the cast gives null and the title ends on its first step.
    const CRuntimeClass* cls = m_mode == kModeTitle ? RUNTIME_CLASS(CTitleView) : RUNTIME_CLASS(CLogoView);
    CLogoView* view = frame ? DYNAMIC_DOWNCAST(CLogoView, frame->FindView(cls)) : nullptr;
    // A missing view counts as finished, so the flow does not hang on a screen that has gone.
    if (!view || view->IsDone())
        SwitchTo(GetParent(), false);
}

bool CMovieProcess::CanStart()
{
    StopSounds();
    CVesk5MovieView* view = DYNAMIC_DOWNCAST(CVesk5MovieView, ShowView(Frame(), RUNTIME_CLASS(CVesk5MovieView)));
    if (!view)
        return false;
    const std::string path = FindMovieFile(m_name.c_str(), GetCdDriveLetter(), CanOpenForReading);
    // The view is already on screen when the file is looked for; an empty path then refuses the
    // start without playing anything.
    return !path.empty() && view->Play(path.c_str(), m_mode);
}

void CMovieProcess::Step()
{
    CMainFrame* frame = Frame();
    CVesk5MovieView* view =
        frame ? DYNAMIC_DOWNCAST(CVesk5MovieView, frame->FindView(RUNTIME_CLASS(CVesk5MovieView))) : nullptr;
    if (!view || !view->IsPlaying())
        SwitchTo(GetParent(), false);
}

bool CStartupProcess::CanStart() { return ShowView(Frame(), RUNTIME_CLASS(CVesk5StartupView)) != nullptr; }

void CStartupProcess::Step()
{
    CVesk5StartupView* view = StartupView(Frame());
    // A new scenario goes 1000, 2, 3 (wait), 4, 6, 7 (wait), 9, 8; a saved slot goes 3, 5, 9, 8.
    // The waits end only through OnNotify.
    switch (m_state) {
    case 1000:
        m_scenario = 0;
        m_state = 2;
        break;
    case 2:
        EnableMusic(true);
        PlayMusic(0, kMusicRepeat);
        if (view)
            view->ShowScenarioPanel();
        m_state = 3;
        break;
    case 4:
        // The next state is set before the switch, so the process resumes in state 6 when the task
        // returns. If no task could be made, state 6 finds out whether a campaign is loaded.
        m_state = 6;
        if (CProcess* task = MakeSavedGameTask(this, kSaveTaskScenario + m_scenario))
            SwitchTo(task, true);
        break;
    case 5:
        m_state = 9;
        if (CProcess* task = MakeSavedGameTask(this, m_slot))
            SwitchTo(task, true);
        break;
    case 6:
        if (IsCampaignLoaded()) {
            if (view)
                view->ShowPlayerPanel();
            m_state = 7;
        } else {
            // Without a loaded campaign the scenario panel is offered again.
            m_state = 2;
        }
        break;
    case 9:
        if (view)
            view->ClosePanels();
        // On success the process leaves within this same step; state 8 repeats the return should
        // it be stepped again.
        m_state = IsCampaignLoaded() ? 8 : 2;
        if (m_state == 8)
            SwitchTo(GetParent(), false);
        break;
    case 8:
        SwitchTo(GetParent(), false);
        break;
    default:
        break;  // 3 and 7 wait for the panels
    }
}

// Only records the choice; the work waits for the next Step. The argument is a scenario for code 0
// and a slot for code 2, and is ignored for the other codes.
void CStartupProcess::OnNotify(int32_t code, int32_t a, int32_t)
{
    switch (code) {
    case 0:
        m_scenario = a;
        m_state = 4;
        break;
    case 1:
        m_state = 6;
        break;
    case 2:
        m_slot = a;
        m_state = 5;
        break;
    case 3:
        m_state = 9;
        break;
    case 4:
        m_state = 2;
        break;
    default:
        break;
    }
}

bool CEndingProcess::CanStart()
{
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument());
    if (!doc)
        return false;
    // The end of the game is decided and announced here, before the process starts. False
    // therefore also covers ends that were announced but have no ending movie.
    const CGameEnd end = TestGameEnd(*doc->GetWorld());
    switch (end.kind) {
    case kGameUnified:
    case kGameHegemony: {
        const CBushouHandle head = end.daimyou->GetGeneral();
        AfxMessageBox(GetMessageText(end.kind == kGameUnified ? 4087 : 4088, 1, head), MB_OK);
        // A winning house that no player leads gets its message but neither the completion mark
        // nor the movie.
        if (!end.daimyou->IsPlayer())
            return false;
        CVesk5Doc::SetCompleted(end.kind == kGameUnified ? 1 : 2);
        return true;
    }
    case kGameTimeLimit:
        AfxMessageBox(GetMessageText(4089, 0), MB_OK);
        return false;
    default:
        return false;
    }
}

void CEndingProcess::Step()
{
    CVesk5App* app = GetVesk5App();
    // The states run 1000, 1001, 0, 2 and then default. Closing the window is disabled in the
    // first and enabled again in the last, so a path that skips default would leave it disabled.
    switch (m_state) {
    case 1000:
        if (app)
            app->EnableClose(FALSE);
        m_state = 1001;
        break;
    case 1001: {
        // Set before the switch, so the ending carries on after the movie, or without it when no
        // movie step could be made.
        m_state = 0;
        CFlowStepArgs args;
        args.movie = "ending.avi";
        args.mode = 1;
        if (CProcess* movie = MakeFlowStep(FlowStep::Movie, this, args))
            SwitchTo(movie, true);
        break;
    }
    case 0:
    case 1:
        m_state = 2;
        break;
    default:
        if (app)
            app->EnableClose(TRUE);
        SwitchTo(GetParent(), false);
        break;
    }
}

void RegisterShellProcesses()
{
    RegisterFlowStep(FlowStep::Movie, [](CProcess* parent, const CFlowStepArgs& args) -> CProcess* {
        return new CMovieProcess(parent, args.movie, args.mode);
    });
    RegisterFlowStep(FlowStep::Logo, [](CProcess* parent, const CFlowStepArgs& args) -> CProcess* {
        return new CLogoProcess(parent, args.mode);
    });
    RegisterFlowStep(FlowStep::Startup,
                     [](CProcess* parent, const CFlowStepArgs&) -> CProcess* { return new CStartupProcess(parent); });
    RegisterFlowStep(FlowStep::Ending,
                     [](CProcess* parent, const CFlowStepArgs&) -> CProcess* { return new CEndingProcess(parent); });
}
