// The court audience: the envoy before a court noble; and the court's word
// carried to a house declared a traitor or ordered to be subjugated. The
// scenes only tell what the request decided; the records change after them,
// as they do with no scene at all.
#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/win/CourtDialogs.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

namespace {

const int kCourtSceneBackground = 544;
// The wait for every spoken or narrated line here except the pardon's request, which passes its
// own.
const int kCourtSceneWait = 65535;
enum { kNobleCorner = 0, kEnvoyCorner = 3 };

// A missing general counts as having spoken: his line is skipped with TRUE and the scene goes on.
// FALSE therefore comes only from GeneralSpeaks, and callers stop at once on it.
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

// The number after a message id counts the people passed behind it, and the speaker comes first
// among them. That is why the envoy's lines pass e, n, h and the noble's n, e, h.
BOOL RankLines(CSceneDlg* s, CChouteiCommand& c, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    if (!CourtSay(s, e, GetMessageText(5067, 3, e, n, h), kEnvoyCorner))
        return FALSE;
    if (!CChouteiCommand::GetResult())
        return CourtSay(s, n, GetMessageText(5068, 3, n, e, h), kNobleCorner) &&
               CourtSay(s, e, GetMessageText(5057, 3, e, n, h), kEnvoyCorner);
    const CKaniHandle granted = CChouteiCommand::GetGrantedKani();
    // Without a valid rank the level is 0 and the name empty, so the text call still gets usable
    // arguments.
    const int level = IsValidKani(granted) ? granted->GetLevel() : 0;
    // A grant is a promotion only when it beats the grade the head held before. From grade 3, a
    // rank of level 5 gives messages 5069 and 5058; one of level 3 gives 5070 and the same closing
    // line, 5057, as a refusal. The cast holds because CourtLinesOf picks this function for
    // ORDER_COURT_RANK alone.
    const bool promotion = level > static_cast<CChouteiRankCommand&>(c).GetHeadGradeBefore();
    const char* name = IsValidKani(granted) ? granted->GetName() : "";
    return CourtSay(s, n, GetMessageTextWithText(name, promotion ? 5069 : 5070, 3, n, e, h), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(promotion ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// Request, answer, closing. The && chain runs strictly from left to right, so a FALSE from one
// line keeps the later ones from being spoken. The result picks the answer and the closing as a
// pair.
BOOL EdictLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    return CourtSay(s, e, GetMessageText(5073, 3, e, n, h), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5075 : 5074, 3, n, e, h), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// The request has a wait of 1400 instead of the usual one. The refusal, 5093, names nobody and so
// passes a count of 0, while the consent passes two people.
BOOL PardonLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    if (!CourtSay(s, e, GetMessageText(5092, 3, e, n, h), kEnvoyCorner, 1400))
        return FALSE;
    const BOOL answered = success ? CourtSay(s, n, GetMessageText(5094, 2, n, e), kNobleCorner)
                                  : CourtSay(s, n, GetMessageText(5093, 0), kNobleCorner);
    return answered && CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// The request and the answer speak of the accused house's head, theirs, in third place. The
// closing goes back to h, the envoy's own clan head, because 5057 and 5058 are shared by several
// requests.
BOOL TraitorLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5084, 3, e, n, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5087 : 5086, 3, n, e, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// Both clan heads are named here, so the request and the answer pass four people: the two
// speakers, then the envoy's head, then the recommended house's head. The closing needs three
// again.
BOOL RecommendLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5099, 4, e, n, h, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5101 : 5100, 4, n, e, h, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// Runs like the traitor's lines with messages of its own; here too the target's head stands in
// third place until the closing.
BOOL SubjugationLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const bool success = CChouteiCommand::GetResult() != 0;
    const CBushouHandle theirs = CChouteiCommand::GetTargetClanHead();
    return CourtSay(s, e, GetMessageText(5076, 3, e, n, theirs), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(success ? 5080 : 5079, 3, n, e, theirs), kNobleCorner) &&
           CourtSay(s, e, GetMessageText(success ? 5058 : 5057, 3, e, n, h), kEnvoyCorner);
}

// The only lines here where success makes the scene shorter: three lines after a refusal, two
// after a success.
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

// GetResult is used as an amount here, not just as a yes or no: it is the gain reported in the
// last line, and 0 means the tribute earned nothing.
BOOL TributeLines(CSceneDlg* s, CChouteiCommand&, CBushouHandle e, CBushouHandle n, CBushouHandle h)
{
    const int gain = CChouteiCommand::GetResult();
    // The message takes its numbers from a ten-element array. Only the first is set; the language
    // fills the rest with 0.
    const int32_t amount[10] = {IsValidBushou(e) ? e->GetTributeAmount() : 0};
    if (!CourtSay(s, e, GetMessageTextEx(nullptr, amount, 5104, 3, e, n, h), kEnvoyCorner))
        return FALSE;
    // Without a gain the noble's answer ends the lines; the envoy has no closing word and no sound
    // is played.
    if (!gain)
        return CourtSay(s, n, GetMessageText(5125, 3, n, e, h), kNobleCorner);
    if (!CourtSay(s, n, GetMessageText(5106, 3, n, e, h), kNobleCorner))
        return FALSE;
    PlaySoundEffect(13, 0);
    const CDaimyouHandle d = CChouteiCommand::GetEnvoyDaimyou();
    // The gain goes first and the house's court value second. The text is narrated instead of
    // spoken, so it needs no valid general and is not skipped like a CourtSay line.
    const int32_t standing[10] = {gain, IsValidDaimyou(d) ? d->GetCourtValue() : 0};
    return s->Narrate(GetMessageTextEx(nullptr, standing, 5107, 1, d), kCourtSceneWait, 0);
}

// The one place that ties an order code to its lines. A new request needs an entry here, or
// PlayCourtAudience shows no scene for it.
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
    case ORDER_TRIBUTE: return &TributeLines;
    default: return nullptr;
    }
}

// Called with step 0 it only sets the stage, with the background and whichever of the two generals
// are valid. With another step it plays all the talk in one go and ends the scene. It never
// changes step itself.
int CourtAudienceScene(CSceneDlg* s, CProcess* owner, int& step)
{
    // The owner is the command PlayCourtAudience gave to the dialog, so the cast holds. The people
    // come from static members of CChouteiCommand and not from this object.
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
    // The greeting and the noble's reply are common to all requests; the request's own lines
    // follow if neither returned FALSE. EndScene is called whichever way the chain ends.
    const BOOL on = CourtSay(s, e, GetMessageTextWithText(IsValidKani(rank) ? rank->GetName() : "", 5054, 3, e, n, h),
                             kEnvoyCorner) &&
                    CourtSay(s, n, GetMessageText(5056, 3, n, e, h), kNobleCorner) &&
                    (!lines || lines(s, command, e, n, h));
    (void)on;
    s->EndScene();
    return step;
}

// An order without lines opens no window at all. Otherwise DoModal holds the command here until
// the scene is over.
void PlayCourtAudience(CChouteiCommand& command)
{
    if (!CourtLinesOf(command.GetType()))
        return;
    CSceneDlg dlg(&CourtAudienceScene, &command, AfxGetMainWnd());
    dlg.DoModal();
}

// The court's word carried to the head of the house it names: the traitor's
// proclamation (5088-5090) or the decree of subjugation (5081).
const int kCourtWordBackground = 545;
enum { kCourtWordTraitor = 0, kCourtWordSubjugation = 1 };

// The target's head speaks first and alone; the noble appears only after that. Four shared lines
// follow, and then word decides the end: one line for a subjugation, three for a traitor. If the
// noble is not valid his lines drop out and the head's are still spoken.
BOOL CourtWordLines(CSceneDlg* s, int word)
{
    const CBushouHandle t = CChouteiCommand::GetTargetClanHead(), n = CChouteiCommand::GetCourtNoble();
    s->ShowPicture(2186);
    if (!CourtSay(s, t, GetMessageText(5062, 1, t), kEnvoyCorner))
        return FALSE;
    if (IsValidBushou(n))
        s->ShowGeneral(n, kNobleCorner);
    const CKaniHandle rank = IsValidBushou(t) ? t->GetKani() : CKaniHandle();
    if (!CourtSay(s, n, GetMessageText(5063, 2, n, t), kNobleCorner) ||
        !CourtSay(s, t, GetMessageTextWithText(IsValidKani(rank) ? rank->GetName() : "", 5064, 2, t, n),
                  kEnvoyCorner) ||
        !CourtSay(s, n, GetMessageText(5065, 2, n, t), kNobleCorner) ||
        !CourtSay(s, t, GetMessageText(5066, 1, t), kEnvoyCorner))
        return FALSE;
    if (word == kCourtWordSubjugation)
        return CourtSay(s, n, GetMessageText(5081, 2, n, t), kNobleCorner);
    return CourtSay(s, n, GetMessageText(5088, 2, n, t), kNobleCorner) &&
           CourtSay(s, t, GetMessageText(5089, 1, t), kEnvoyCorner) &&
           CourtSay(s, n, GetMessageText(5090, 2, n, t), kNobleCorner);
}

// Works in the same two stages as the audience, but step 0 shows only the target's head, since
// CourtWordLines brings the noble in later.
int CourtWordScene(CSceneDlg* s, int word, int& step)
{
    if (step == 0) {
        s->ShowBackground(kCourtWordBackground);
        const CBushouHandle t = CChouteiCommand::GetTargetClanHead();
        if (IsValidBushou(t))
            s->ShowGeneral(t, kEnvoyCorner);
        return step;
    }
    const BOOL on = CourtWordLines(s, word);
    (void)on;
    s->EndScene();
    return step;
}

// The scene callback has no parameter for the kind of word, so this function and the next each fix
// one and pass the rest on.
int TraitorProclamationScene(CSceneDlg* s, CProcess*, int& step)
{
    return CourtWordScene(s, kCourtWordTraitor, step);
}

int SubjugationDecreeScene(CSceneDlg* s, CProcess*, int& step)
{
    return CourtWordScene(s, kCourtWordSubjugation, step);
}

// The command is only the dialog's owner here; the scene ignores it and reads the target and the
// noble from CChouteiCommand's static members.
void PlayTraitorProclamation(CChouteiTraitorCommand& command)
{
    CSceneDlg dlg(&TraitorProclamationScene, &command, AfxGetMainWnd());
    dlg.DoModal();
}

void PlaySubjugationDecree(CChouteiSubjugationCommand& command)
{
    CSceneDlg dlg(&SubjugationDecreeScene, &command, AfxGetMainWnd());
    dlg.DoModal();
}

}  // namespace

// Hands over plain function pointers, so the commands can play scenes without depending on the
// window classes. RegisterCourtDialogWindows calls this.
void RegisterCourtScenes()
{
    RegisterCourtScene(&PlayCourtAudience);
    RegisterTraitorProclamation(&PlayTraitorProclamation);
    RegisterSubjugationDecree(&PlaySubjugationDecree);
}
