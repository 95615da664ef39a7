// The court audience: the envoy before a court noble. The scene only tells
// what the request decided; the records change after it, as they do with no
// scene at all.
#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/win/CourtDialogs.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Kani.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

namespace {

const int kCourtSceneBackground = 544;
const int kCourtSceneWait = 65535;
enum { kNobleCorner = 0, kEnvoyCorner = 3 };

BOOL CourtSay(CSceneDlg* s, CBushouHandle g, const char* text, int corner, int wait = kCourtSceneWait)
{
    if (!IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, text, corner, wait, 0);
}

// The request, the answer and the closing of one command; false when the
// application is quitting.
using CourtLines = BOOL (*)(CSceneDlg* s, CChouteiCommand& c, CBushouHandle envoy, CBushouHandle noble,
                            CBushouHandle head);

BOOL RankLines(CSceneDlg* s, CChouteiCommand& c, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    if (!CourtSay(s, e, GetMessageText(5067, 3, e, n, h), kEnvoyCorner))
        return FALSE;
    if (!CChouteiCommand::GetResult())
        return CourtSay(s, n, GetMessageText(5068, 3, n, e, h), kNobleCorner) &&
               CourtSay(s, e, GetMessageText(5057, 3, e, n, h), kEnvoyCorner);
    const CKaniHandle granted = CChouteiCommand::GetGrantedKani();
    const int level = IsValidKani(granted) ? granted->GetLevel() : 0;
    const bool promotion = level > static_cast<CChouteiRankCommand&>(c).GetHeadGradeBefore();
    const char* name = IsValidKani(granted) ? granted->GetName() : "";
    return CourtSay(s, n, GetMessageTextWithText(name, promotion ? 5069 : 5070, 3, n, e, h), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(promotion ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL EdictLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    return CourtSay(s, e, GetMessageText(5073, 3, e, n, h), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5075 : 5074, 3, n, e, h), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL PardonLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    if (!CourtSay(s, e, GetMessageText(5092, 3, e, n, h), kEnvoyCorner, 1400))
        return FALSE;
    const BOOL answered = success ? CourtSay(s, n, GetMessageText(5094, 2, n, e), kNobleCorner)
                                  : CourtSay(s, n, GetMessageText(5093, 0), kNobleCorner);
    return answered && CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL TraitorLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5084, 3, e, n, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5087 : 5086, 3, n, e, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL RecommendLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5099, 4, e, n, h, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5101 : 5100, 4, n, e, h, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL SubjugationLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5076, 3, e, n, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5080 : 5079, 3, n, e, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

BOOL SlanderLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    if (!CourtSay(s, e, GetMessageText(5110, 3, e, n, theirs), kEnvoyCorner) ||
        !CourtSay(s, n, GetMessageText(success ? 5112 : 5111, 3, n, e, theirs), kNobleCorner))
        return FALSE;
    // A slander that worked needs no closing word.
    return success || CourtSay(s, e, GetMessageText(5057, 3, e, n, h), kEnvoyCorner);
}

CourtLines CourtLinesOf(int order)
{
    switch (order) {
    case ORDER_COURT_RANK: return &RankLines;
    case ORDER_EDICT: return &EdictLines;
    case ORDER_PARDON: return &PardonLines;
    case ORDER_TRAITOR: return &TraitorLines;
    case ORDER_RECOMMEND: return &RecommendLines;
    case ORDER_SUBJUGATION: return &SubjugationLines;
    case ORDER_SLANDER: return &SlanderLines;
    default: return nullptr;
    }
}

int CourtAudienceScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto& command = *static_cast<CChouteiCommand*>(owner);
    const CBushouHandle e = CChouteiCommand::GetEnvoy(), n = CChouteiCommand::GetCourtNoble();
    const CBushouHandle h = CChouteiCommand::GetEnvoyClanHead();
    if (step == 0) {
        s->ShowBackground(kCourtSceneBackground);
        if (IsValidBushou(n))
            s->ShowGeneral(n, kNobleCorner);
        if (IsValidBushou(e))
            s->ShowGeneral(e, kEnvoyCorner);
        return step;
    }
    s->ShowPicture(2129);
    const CKaniHandle rank = IsValidBushou(e) ? e->GetKani() : CKaniHandle();
    const CourtLines lines = CourtLinesOf(command.GetType());
    const BOOL on = CourtSay(s, e, GetMessageTextWithText(IsValidKani(rank) ? rank->GetName() : "", 5054, 3, e, n, h),
                             kEnvoyCorner) &&
                    CourtSay(s, n, GetMessageText(5056, 3, n, e, h), kNobleCorner) &&
                    (!lines || lines(s, command, e, n, h));
    (void)on;
    s->EndScene();
    return step;
}

void PlayCourtAudience(CChouteiCommand& command)
{
    if (!CourtLinesOf(command.GetType()))
        return;
    CSceneDlg dlg(&CourtAudienceScene, &command, AfxGetMainWnd());
    dlg.DoModal();
}

}  // namespace

void RegisterCourtScenes() { RegisterCourtScene(&PlayCourtAudience); }
