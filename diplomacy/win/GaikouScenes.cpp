// The negotiation scenes between houses. A scene only tells what the
// negotiation decided: the roll was made and a player target has answered
// before it plays; the records change after it, as they do with no scene.
#include "commands/OrderCodes.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"
#include "diplomacy/win/GaikouDialogs.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

namespace {

const int kGaikouSceneBackground = 545;
const int kGaikouSceneWait = 65535;
// The envoy's corner is first lent to the advisor or retainer who announces him; the envoy's
// portrait is shown there afterwards.
enum { kTheirCorner = 0, kEnvoyCorner = 3 };

// A speaker who is not valid is passed over with TRUE, so a chain of lines joined by && goes on
// without him. FALSE comes only from GeneralSpeaks and stops the chain. The speaker is not bound
// by himself: callers pass him again as the first bound value, and sizeof...(H) gives the count, 3
// for envoy, them and own.
template <class... H>
BOOL GaikouSay(CSceneDlg* s, CBushouHandle g, uint32_t id, int corner, H... bound)
{
    if (!IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), corner, kGaikouSceneWait,
                            0);
}

// There is no speaker to test, so the text is put up whoever is missing; the result stops a chain
// just as that of GaikouSay does.
template <class... H>
BOOL GaikouTell(CSceneDlg* s, uint32_t id, H... bound)
{
    return s->Narrate(GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), kGaikouSceneWait, 0);
}

// Who speaks: the envoy, the head he is sent to (for absorption the
// castle's lord), and his own head.
struct GaikouCast {
    CBushouHandle envoy, them, own;
    CDaimyouHandle theirHouse, ownHouse;
    CShiroHandle envoyCastle;
};

// Gathers the handles once, so the line functions need not know where each order keeps its target.
// It runs anew for each call of the scene.
GaikouCast CastOf(CGaikouCommand& c)
{
    GaikouCast cast;
    cast.envoy = c.GetBushou();
    cast.own = c.GetOwnHead();
    cast.ownHouse = c.GetDaimyou();
    cast.envoyCastle = c.GetShiro();
    if (c.GetType() == ORDER_ABSORB) {
        const CShiroHandle castle = c.GetTargetShiro();
        // Without a valid castle there is no lord, and GaikouSay then skips the lines he would
        // speak. theirHouse is left as constructed for absorption, whose lines do not bind it.
        cast.them = IsValidShiro(castle) ? castle->GetLord() : NullBushouHandle;
    } else {
        cast.them = c.GetTargetHead();
        cast.theirHouse = c.GetTargetDaimyou();
    }
    return cast;
}

// Picture 2186, the advisor's word or the narration, the greetings.
BOOL CommonOpening(CSceneDlg* s, const GaikouCast& k)
{
    s->ShowPicture(2186);
    // The advisor is sought in the castle of the head being visited, so that head has to be valid
    // before GetCastle is called on him.
    const CBushouHandle advisor = IsValidBushou(k.them) ? FindBestAdvisor(k.them->GetCastle()) : NullBushouHandle;
    BOOL on;
    if (IsValidBushou(advisor)) {
        s->ShowGeneral(advisor, kEnvoyCorner);
        on = GaikouSay(s, advisor, 5000, kEnvoyCorner, advisor, k.them, k.envoy, k.own);
    } else {
        on = GaikouTell(s, 5001, k.them, k.envoy, k.own);
    }
    if (!on || !GaikouSay(s, k.them, 5005, kTheirCorner, k.them, k.envoy, k.own, k.theirHouse, k.ownHouse))
        return FALSE;
    // Shown only after the host's greeting, because until now the advisor may have held this
    // corner.
    if (IsValidBushou(k.envoy))
        s->ShowGeneral(k.envoy, kEnvoyCorner);
    return GaikouSay(s, k.envoy, 5008, kEnvoyCorner, k.envoy, k.them, k.own, k.envoyCastle) &&
           GaikouSay(s, k.them, 5014, kTheirCorner, k.them, k.envoy, k.own);
}

// The answer and the envoy's closing word.
BOOL Answer(CSceneDlg* s, const GaikouCast& k, uint32_t yes, uint32_t no)
{
    // Read from the negotiation's stored result, never decided here. For an alliance the pair is
    // 5021 and 5023: a nonzero result plays 5021 and then 5017, zero plays 5023 and then 5018.
    const bool accepted = GetNegotiationResult() != 0;
    return GaikouSay(s, k.them, accepted ? yes : no, kTheirCorner, k.them, k.envoy, k.own) &&
           GaikouSay(s, k.envoy, accepted ? 5017 : 5018, kEnvoyCorner, k.envoy, k.them, k.own);
}

BOOL AllianceLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    return GaikouSay(s, k.envoy, 5020, kEnvoyCorner, k.envoy, k.them, k.own) && Answer(s, k, 5021, 5023);
}

// Does not use Answer, because picture 2155 has to appear between the proposal and a consent, and
// the reply binds the bride as a fourth value.
BOOL MarriageLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    // The bride is kept with the envoy's order, so without a valid envoy there is none to read.
    const CHimeHandle bride = IsValidBushou(k.envoy) ? k.envoy->GetOrderBride() : NullHimeHandle;
    if (!GaikouSay(s, k.envoy, 5024, kEnvoyCorner, k.envoy, k.them, GetMarriageGroom(), bride))
        return FALSE;
    const bool accepted = GetNegotiationResult() != 0;
    if (accepted)
        s->ShowPicture(2155);
    return GaikouSay(s, k.them, accepted ? 5025 : 5027, kTheirCorner, k.them, k.envoy, k.own, bride) &&
           GaikouSay(s, k.envoy, accepted ? 5017 : 5018, kEnvoyCorner, k.envoy, k.them, k.own);
}

BOOL AdviseLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    return GaikouSay(s, k.envoy, 5032, kEnvoyCorner, k.envoy, k.them, k.own) && Answer(s, k, 5033, 5035);
}

BOOL GiftLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    const CItemHandle treasure = IsValidBushou(k.envoy) ? k.envoy->GetOrderGift() : NullItemHandle;
    // The treasure's name goes in as plain text, not as a bound handle, hence GetMessageTextEx
    // below. An empty string stands in when there is no valid treasure.
    const char* texts[] = {IsValidItem(treasure) ? treasure->GetName() : ""};
    // GaikouSay cannot pass texts, so its rule is repeated by hand: an envoy who is not valid
    // skips the line and the answer still follows.
    if (IsValidBushou(k.envoy) &&
        !s->GeneralSpeaks(k.envoy, GetMessageTextEx(texts, nullptr, 5036, 3, k.envoy, k.them, k.own), kEnvoyCorner,
                          kGaikouSceneWait, 0))
        return FALSE;
    return Answer(s, k, 5037, 5038);
}

// Nothing is accepted or refused here, so the result is not read and the same lines play each
// time.
BOOL BreakLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    if (!GaikouSay(s, k.envoy, 5040, kEnvoyCorner, k.envoy, k.them, k.own) ||
        !GaikouSay(s, k.them, 5041, kTheirCorner, k.them, k.envoy, k.own) ||
        !GaikouSay(s, k.envoy, 5042, kEnvoyCorner, k.envoy, k.them, k.own))
        return FALSE;
    // The acting side is tested first and wins if both hold; with neither side the player's, no
    // sound is played.
    if (IsActingSidePlayer())
        PlaySoundEffect(13, 0);
    else if (IsTargetSidePlayer())
        PlaySoundEffect(16, 0);
    return GaikouTell(s, 5043, k.own, k.them);
}

BOOL HelpLines(CSceneDlg* s, CGaikouCommand&, const GaikouCast& k)
{
    if (!GaikouSay(s, k.envoy, 5047, kEnvoyCorner, k.envoy, k.them, k.own))
        return FALSE;
    // Also false when the envoy is not valid, so that case takes the same path as a computer's
    // envoy.
    const bool playersEnvoy = IsValidBushou(k.envoy) && k.envoy->IsPlayerGeneral();
    if (!GetNegotiationResult()) {
        // A computer envoy refused by the player leaves without more words.
        if (!playersEnvoy)
            return TRUE;
        // The result is zero here, so this plays 5048 and then 5018. The order of the arguments is
        // yes, then no, although the yes number is the higher one.
        if (!Answer(s, k, 5049, 5048))
            return FALSE;
        PlaySoundEffect(16, 0);
        return GaikouTell(s, 5050, k.them);
    }
    if (!Answer(s, k, 5049, 5048))
        return FALSE;
    PlaySoundEffect(13, 0);
    // The player's own envoy is told of the head who agreed; otherwise the text names the head who
    // asked.
    return playersEnvoy ? GaikouTell(s, 5051, k.them) : GaikouTell(s, 8071, k.own);
}

// The absorption has its own opening: the castle's lord and his retainer.
BOOL AbsorbLines(CSceneDlg* s, CGaikouCommand& c, const GaikouCast& k)
{
    s->ShowPicture(2130);
    // Takes the place of the advisor search in CommonOpening, which this scene does not run.
    const CBushouHandle retainer = FindCastleRetainer(c.GetTargetShiro(), k.them);
    BOOL on;
    if (IsValidBushou(retainer)) {
        s->ShowGeneral(retainer, kEnvoyCorner);
        on = GaikouSay(s, retainer, 5000, kEnvoyCorner, retainer, k.them, k.envoy, k.them);
    } else {
        on = GaikouTell(s, 5001, k.them, k.envoy, k.own);
    }
    if (!on || !GaikouSay(s, k.them, 5116, kTheirCorner, k.them, k.envoy, k.own, k.ownHouse))
        return FALSE;
    if (IsValidBushou(k.envoy))
        s->ShowGeneral(k.envoy, kEnvoyCorner);
    // The greetings 5008 and 5014 are the ones CommonOpening uses; 5028 is the proposal itself.
    // They are repeated here, so a change to the shared greetings has to be made in both places.
    if (!GaikouSay(s, k.envoy, 5008, kEnvoyCorner, k.envoy, k.them, k.own, k.envoyCastle) ||
        !GaikouSay(s, k.them, 5014, kTheirCorner, k.them, k.envoy, k.own) ||
        !GaikouSay(s, k.envoy, 5028, kEnvoyCorner, k.envoy, k.them, k.own))
        return FALSE;
    return Answer(s, k, 5030, 5029);
}

using GaikouLines = BOOL (*)(CSceneDlg* s, CGaikouCommand& c, const GaikouCast& k);

// Null means the order has no scene. PlayGaikouScene tests for it before opening the dialog, which
// is why the scene can call the result without a test.
GaikouLines GaikouLinesOf(int order)
{
    switch (order) {
    case ORDER_ALLIANCE: return &AllianceLines;
    case ORDER_MARRIAGE: return &MarriageLines;
    case ORDER_ABSORB: return &AbsorbLines;
    case ORDER_ADVISE: return &AdviseLines;
    case ORDER_GIFT: return &GiftLines;
    case ORDER_BREAK_TREATY: return &BreakLines;
    case ORDER_HELP: return &HelpLines;
    default: return nullptr;
    }
}

// Step 0 only sets the stage and returns; any other step plays the whole conversation and ends the
// scene. step is not changed here, so moving on from 0 is left to the caller.
int GaikouNegotiationScene(CSceneDlg* s, CProcess* owner, int& step)
{
    // Holds because PlayGaikouScene passes a CGaikouCommand as the owner; no other kind of process
    // may be given to this function.
    auto& command = *static_cast<CGaikouCommand*>(owner);
    const GaikouCast cast = CastOf(command);
    if (step == 0) {
        s->ShowBackground(kGaikouSceneBackground);
        if (IsValidBushou(cast.them))
            s->ShowGeneral(cast.them, kTheirCorner);
        return step;
    }
    const GaikouLines lines = GaikouLinesOf(command.GetType());
    const bool ownOpening = command.GetType() == ORDER_ABSORB;
    // For absorption the left side is true at once and CommonOpening is not called. Whatever on
    // holds, EndScene follows, so a conversation cut short closes the scene as well.
    const BOOL on = (ownOpening || CommonOpening(s, cast)) && lines(s, command, cast);
    (void)on;
    s->EndScene();
    return step;
}

void PlayGaikouScene(CGaikouCommand& command)
{
    if (!GaikouLinesOf(command.GetType()))
        return;
    // The dialog keeps working on the caller's command by pointer, and DoModal does not return
    // until the scene is over, so the command outlives it.
    CSceneDlg dlg(&GaikouNegotiationScene, &command, AfxGetMainWnd());
    dlg.DoModal();
}

}  // namespace

// Stands outside the unnamed namespace so that the declaration in GaikouDialogs.cpp can link to
// it.
void RegisterGaikouScenes() { RegisterGaikouScene(&PlayGaikouScene); }
