// The plots' scenes. A scene only tells what its plot has already decided:
// the roll was made and, where the plot's effect shows in the lines (the
// sway, the sabotage), the records already changed.
#include "commands/OrderCodes.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "diplomacy/win/PlotDialogs.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

namespace {

const int kPlotSceneBackground = 545;
const int kPlotSceneWait = 65535;

// The acting general's corner and the target's.
enum { kTargetCorner = 0, kActingCorner = 3 };

// As in the negotiation scenes, a speaker who is not valid counts as having spoken, so the scene
// goes on; only GeneralSpeaks can stop it.
template <class... H>
BOOL PlotSay(CSceneDlg* s, CBushouHandle g, uint32_t id, int corner, H... bound)
{
    if (!IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), corner, kPlotSceneWait, 0);
}

// Takes finished text, because the ruse fills in figures through GetMessageTextEx while the rumour
// uses plain GetMessageText.
BOOL PlotTell(CSceneDlg* s, const char* text)
{
    return s->Narrate(text, kPlotSceneWait, 0);
}

// Step 0: the stage; the ruse shows its plotter alone.
bool PlotSceneStage(CSceneDlg* s, CBouryakuCommand& plot, int step)
{
    // True means this call was step 0 and the stage is set, so each scene returns at once; false
    // lets it go on to the lines.
    if (step != 0)
        return false;
    s->ShowBackground(kPlotSceneBackground);
    if (plot.GetType() != ORDER_RUSE && IsValidBushou(plot.GetTargetBushou()))
        s->ShowGeneral(plot.GetTargetBushou(), kTargetCorner);
    if (IsValidBushou(plot.GetBushou()))
        s->ShowGeneral(plot.GetBushou(), kActingCorner);
    return true;
}

// Scenes pass whether their lines ran to the end. If so, the pictures and both corners are wiped
// first; a scene cut short goes straight to EndScene.
void PlotSceneEnd(CSceneDlg* s, bool clear)
{
    if (clear) {
        s->ClearPictures();
        s->ClearCorner(kTargetCorner);
        s->ClearCorner(kActingCorner);
    }
    s->EndScene();
}

int WinOverScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto& plot = *static_cast<CBouryakuCommand*>(owner);
    if (PlotSceneStage(s, plot, step))
        return step;
    // Betrayal and incitement share this scene, so anything that is not betrayal takes the
    // incitement texts. PlotSceneFunction sends only these two orders here.
    const bool betrayal = plot.GetType() == ORDER_BETRAYAL;
    const CBushouHandle a = plot.GetBushou(), t = plot.GetTargetBushou(), head = plot.GetExecutorLord();
    s->ShowPicture(2162);
    bool on = PlotSay(s, a, betrayal ? 9008 : 9016, kActingCorner, a, t, head) != FALSE;
    // Betrayal plays 9008, then 9011 and 9012 on success or 9014 and 9015 on failure. Incitement
    // plays 9016, then 9024 and 9022 or 9019 and 9020. Each branch tests on first, so a stop at
    // the opening line skips them all.
    if (on && plot.IsSuccess())
        on = PlotSay(s, t, betrayal ? 9011 : 9024, kTargetCorner, t, a) &&
             PlotSay(s, a, betrayal ? 9012 : 9022, kActingCorner, a, t);
    else if (on && betrayal)
        on = PlotSay(s, t, 9014, kTargetCorner, t, a) && PlotSay(s, a, 9015, kActingCorner, a, t);
    else if (on)
        on = PlotSay(s, t, 9019, kTargetCorner, t, a, head) && PlotSay(s, a, 9020, kActingCorner, a, t);
    PlotSceneEnd(s, on);
    return step;
}

int RumourScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto& plot = *static_cast<CBouryakuCommand*>(owner);
    if (PlotSceneStage(s, plot, step))
        return step;
    const CBushouHandle a = plot.GetBushou(), t = plot.GetTargetBushou();
    const CBushouHandle head = plot.GetExecutorLord(), theirs = plot.GetTargetLord();
    s->ShowPicture(2168);
    bool on = PlotSay(s, a, 9025, kActingCorner, a, t, theirs) != FALSE;
    if (on && !plot.IsSuccess()) {
        on = PlotSay(s, t, 9027, kTargetCorner, t, a, head) != FALSE;
    } else if (on) {
        on = PlotSay(s, t, 9028, kTargetCorner, t, a, theirs) != FALSE;
        // Not tied to on: the sound marks the success even if the line before it was cut short,
        // while the narration after it is skipped.
        PlaySoundEffect(13, 0);
        on = on && PlotTell(s, GetMessageText(9029, 2, t, head));
        // The plotter's lord adds his word only if he is not the plotter himself, who would
        // otherwise be reporting to himself. He speaks from the target's corner.
        if (on && IsValidBushou(head) && !head.IsEqual(a))
            on = PlotSay(s, head, 9030, kTargetCorner, head, a, theirs) != FALSE;
    }
    PlotSceneEnd(s, on);
    return step;
}

int SwayScene(CSceneDlg* s, CProcess* owner, int& step)
{
    // The earlier view is read through the sway command's own type, so only ORDER_DEFECT may lead
    // here.
    auto& plot = *static_cast<CBouryakuSwayCommand*>(owner);
    if (PlotSceneStage(s, plot, step))
        return step;
    const CBushouHandle a = plot.GetBushou(), t = plot.GetTargetBushou();
    s->ShowPicture(2130);
    // The opening follows the target's view before he was talked round.
    const int adjust = plot.GetAdjustBefore(), stance = plot.GetStanceBefore();
    bool on = true;
    // An adjust of 5, or of 0 with stance 1, gives 9037; 0 with stance 2 gives 9038. A negative
    // adjust has no opening line: on stays true and the target's reply comes first.
    if (adjust > 0 || (adjust == 0 && stance < 2))
        on = PlotSay(s, a, 9037, kActingCorner, a, t) != FALSE;
    else if (adjust == 0)
        on = PlotSay(s, a, 9038, kActingCorner, a, t) != FALSE;
    if (on && !plot.IsSuccess())
        on = PlotSay(s, t, 9039, kTargetCorner, t, a, plot.GetExecutorLord()) != FALSE;
    else if (on)
        on = PlotSay(s, t, 9040, kTargetCorner, t, a) != FALSE;
    PlotSceneEnd(s, on);
    return step;
}

int AssassinateScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto& plot = *static_cast<CBouryakuCommand*>(owner);
    if (PlotSceneStage(s, plot, step))
        return step;
    const CBushouHandle a = plot.GetBushou(), t = plot.GetTargetBushou(), head = plot.GetExecutorLord();
    s->ShowPicture(2132);
    bool on = PlotSay(s, a, 9051, kActingCorner, a, t, head) != FALSE;
    if (on && !plot.IsSuccess()) {
        on = PlotSay(s, t, 9052, kTargetCorner, t, a, head) != FALSE;
    } else if (on) {
        // The sound below follows both lines and does not depend on on, so it marks the success
        // even after a cut.
        on = PlotSay(s, t, 9053, kTargetCorner, t, a, head) && PlotSay(s, a, 9054, kActingCorner, a, t, head);
        PlaySoundEffect(13, 0);
    }
    PlotSceneEnd(s, on);
    return step;
}

int RuseScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto& plot = *static_cast<CBouryakuCommand*>(owner);
    if (PlotSceneStage(s, plot, step))
        return step;
    const CBushouHandle a = plot.GetBushou();
    const CShiroHandle castle = plot.GetTargetShiro();
    s->ShowPicture(2156);
    bool on = PlotSay(s, a, 9060, kActingCorner, a, castle) != FALSE;
    // Kept as a number, not a bool, because success comes in two forms and the one with fire has
    // its own texts.
    const int result = plot.IsSuccess();
    if (on && result == kPlotFailure) {
        on = PlotSay(s, a, 9061, kActingCorner, a, castle) != FALSE;
    } else if (on && IsValidShiro(castle)) {
        // The first two places hold defence and rations, and the other eight are zero. They are
        // read from the castle as it stands when the scene plays. With a castle that is not valid,
        // a successful ruse gets no further lines.
        const int32_t figures[10] = {castle->GetDefense(), castle->GetRations()};
        const bool fire = result == kPlotSuccessWithFire;
        on = PlotSay(s, a, fire ? 9062 : 9064, kActingCorner, a, castle) != FALSE;
        PlaySoundEffect(13, 0);
        on = on && PlotTell(s, GetMessageTextEx(nullptr, figures, fire ? 9063 : 9065, 1, castle));
    }
    // Passes false whatever on holds, so this scene ends without wiping its picture or the
    // plotter's corner.
    PlotSceneEnd(s, false);
    (void)on;
    return step;
}

// Chooses the scene by order. Each scene casts its owner to a fixed command type, so a new case
// has to match the command that carries the order. Null means no scene, and PlayPlotScene then
// returns without opening a dialog.
SceneFunction PlotSceneFunction(int order)
{
    switch (order) {
    case ORDER_BETRAYAL:
    case ORDER_INCITE: return &WinOverScene;
    case ORDER_RUMOUR: return &RumourScene;
    case ORDER_DEFECT: return &SwayScene;
    case ORDER_ASSASSINATE: return &AssassinateScene;
    case ORDER_RUSE: return &RuseScene;
    default: return nullptr;
    }
}

void PlayPlotScene(CBouryakuCommand& plot)
{
    const SceneFunction scene = PlotSceneFunction(plot.GetType());
    if (!scene)
        return;
    // The plot is handed over as the owner that the scene casts back; the modal call keeps it in
    // use only until DoModal returns.
    CSceneDlg dlg(scene, &plot, AfxGetMainWnd());
    dlg.DoModal();
}

}  // namespace

// Has external linkage, unlike the scenes above, so RegisterPlotDialogWindows can call it from
// PlotDialogs.cpp.
void RegisterPlotScenes() { RegisterPlotScene(&PlayPlotScene); }
