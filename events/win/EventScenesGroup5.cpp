// The fifth group's scenes. Each shows what its event decided; the questions
// go through the event, which asks them itself when no scene plays.
#include "events/EventGroup5.h"
#include "events/win/EventSceneSteps.h"
#include "events/win/EventWindows.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "runtime/DataObject.h"
#include "runtime/UiSink.h"

#include <windows.h>

#include <utility>

namespace {

using namespace eventscene;

// ---- the castle works

int AzuchiPlanScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAzuchiPlan*>(owner);
    const CShiroHandle castle(kWorksCastle);
    // Step 0 only sets the stage; the lines wait for a later call with another step, here and in
    // the scenes below.
    if (step == 0) {
        Open(s, e, castle, 6);
        return step;
    }
    CBushouHandle l = e->GetLord();
    CBushouHandle b = e->GetMaster();
    // The flag carries the chain: a FALSE from Tell or Say skips the passages after it, and
    // control falls through to Close, which must run to bring the saved music back.
    bool on = Tell(s, 12209, l) != FALSE;
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, l, 12210, 0) && Say(s, b, 12211, 3, l) && Say(s, b, 12212, 3, l) && Say(s, b, 12213, 3, l);
    }
    if (on) {
        s->ClearPictures();
        // The event asks and keeps the answer; the scene only reads it to choose between 12215
        // with 12216 and 12217 with 12218.
        e->AskQuestion();
        const bool yes = e->GetResult() != 0;
        s->ShowPicture(2186);
        if (yes ? Say(s, l, 12215, 0, l) && Say(s, b, 12216, 3, l) : Say(s, l, 12217, 0) && Say(s, b, 12218, 3))
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// Unlike its neighbours this scene goes around Open and Close: it changes no music, so Close would
// restore a saved track that this scene never set. It must therefore clear the temporary speakers
// and end the scene itself.
int AzuchiCancelScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAzuchiCancel*>(owner);
    const CShiroHandle castle(kWorksCastle);
    if (step == 0) {
        // The works stop without a track of their own.
        Fade(e, FALSE);
        CenterOn(e, castle);
        Fade(e, TRUE);
        s->ShowBackground(kBackground);
        return step;
    }
    // The cause decides who speaks as well as what is said: the lord only when the castle is lost,
    // the master in the other two cases. An unlisted cause says nothing and the scene just ends.
    switch (CEventAzuchiCancel::FindCause()) {
    case CEventAzuchiCancel::kLordDead: Say(s, e->GetMaster(), 12221, 3); break;
    case CEventAzuchiCancel::kNoHouseOfLine: Say(s, e->GetMaster(), 12222, 3); break;
    case CEventAzuchiCancel::kCastleLost: Say(s, e->GetLord(), 12220, 3, e->GetLord(), castle); break;
    default: break;
    }
    e->ClearTemporarySpeakers();
    s->EndScene();
    return step;
}

// No question and no result here: the passages run in one fixed order and stop early only at a
// FALSE.
int AzuchiCompleteScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAzuchiComplete*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kWorksCastle), 21);
        return step;
    }
    CBushouHandle l = e->GetLord();
    CBushouHandle b = e->GetMaster();
    bool on = Tell(s, 12223, l) && Say(s, b, 12224, 3, l);
    if (on) {
        s->ShowPicture(2131);
        on = Say(s, l, 12225, 0) && Say(s, l, 12226, 0) && Say(s, b, 12227, 3) && Say(s, l, 12228, 0)
             && Say(s, l, 12229, 0) && Say(s, b, 12230, 3, l) && Say(s, l, 12231, 0);
    }
    if (on) {
        Clear(s, {3, 0});
        Tell(s, 12232, l);
    }
    Close(s, e);
    return step;
}

// ---- castle 220's name

int GifuScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventGifuRename*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kGifuCastle), 21);
        return step;
    }
    CBushouHandle l = e->GetLord();
    CBushouHandle a = e->GetEnvoy();
    bool on = Tell(s, 12155, l) != FALSE;
    if (on) {
        s->ShowPicture(2166);
        // The lord and the monk take turns, as the ids run.
        static const struct {
            uint32_t id;
            // True gives the line to the lord at corner 0, false to the envoy at corner 3. The
            // flag is needed because the turns are not strict: 12161 and 12162 both belong to the
            // envoy, 12167 and 12168 both to the lord.
            bool lord;
        } kLines[] = {{12156, true},  {12157, false}, {12158, true},  {12159, false}, {12160, true},
                      {12161, false}, {12162, false}, {12163, true},  {12164, false}, {12165, true},
                      {12166, false}, {12167, true},  {12168, true},  {12169, false}};
        for (const auto& line : kLines) {
            on = (line.lord ? Say(s, l, line.id, 0, l) : Say(s, a, line.id, 3, l)) != FALSE;
            if (!on)
                break;
        }
    }
    if (on) {
        Clear(s, {0, 3});
        Tell(s, 12170, l);
    }
    Close(s, e);
    return step;
}

// ---- the foreign audience and visit

int AudienceScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventNanbanAudience*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kCapitalSeat), 6);
        return step;
    }
    CBushouHandle g = e->GetLord();
    CBushouHandle v = e->GetVisitor();
    bool on = Tell(s, 12314, g) != FALSE;
    if (on) {
        s->ShowPicture(2136);
        on = Say(s, v, 12315, 3, g) && Say(s, g, 12316, 0) && Say(s, v, 12317, 3, g);
    }
    if (on) {
        s->ClearPictures();
        e->AskQuestion();
        if (e->GetResult() == 0) {
            s->ShowPicture(2136);
            on = Say(s, g, 12329, 0) && Say(s, v, 12326, 3);
        } else {
            // The speaker follows from the id's parity: odd ids are the lord's at corner 0, even
            // ones the visitor's at corner 3, so 12319 is the lord and 12320 the visitor. Adding
            // an id in between would shift the roles.
            s->ShowPicture(2137);
            // Only the envoy's thanks (12320) names the lord.
            for (uint32_t id = 12319; on && id <= 12328; ++id)
                on = ((id % 2) ? Say(s, g, id, 0) : id == 12320 ? Say(s, v, id, 3, g) : Say(s, v, id, 3)) != FALSE;
        }
        if (on)
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// Two ways lead to the same closing dialogue. A lord whose house has the western mark goes
// straight to it, another must first accept; accepted records which.
int VisitScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventNanbanVisit*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kCapitalSeat), 6);
        return step;
    }
    CBushouHandle l = e->GetLord();
    CBushouHandle v = e->GetVisitor();
    bool on = Tell(s, 12330, l) != FALSE;
    if (on) {
        s->ShowPicture(2136);
        on = Say(s, v, 12331, 3, l) != FALSE;
    }
    // Starts true because the branch for a marked house never reads a result; only the other
    // branch can turn it false.
    bool accepted = true;
    if (on && l->GetDaimyou()->HasWesternMark()) {
        s->ShowPicture(2140);
        on = Say(s, l, 12332, 0) != FALSE;
        e->AskQuestion();
    } else if (on) {
        on = Say(s, l, 12345, 0) && Say(s, v, 12317, 3, l);
        if (on) {
            s->ClearPictures();
            e->AskQuestion();
            accepted = e->GetResult() != 0;
            if (accepted) {
                s->ShowPicture(2140);
                on = Say(s, l, 12346, 0) != FALSE;
            } else {
                s->ShowPicture(2136);
                if (Say(s, l, 12329, 0) && Say(s, v, 12326, 3))
                    Clear(s, {3, 0});
            }
        }
    }
    if (on && accepted) {
        static const struct {
            uint32_t id;
            // The first flag picks speaker and corner (3, or 0 for the lord); the second tells
            // whether the lord's record goes with the message. 12336, for example, is the lord's
            // own line with his record bound.
            bool visitor, bound;
        } kLines[] = {{12333, true, true},   {12334, false, false}, {12335, true, false}, {12336, false, true},
                      {12337, true, true},   {12338, false, false}, {12339, true, false}, {12340, false, false},
                      {12341, true, false},  {12342, false, false}, {12343, false, false}, {12344, true, false}};
        for (const auto& line : kLines) {
            on = (line.visitor ? (line.bound ? Say(s, v, line.id, 3, l) : Say(s, v, line.id, 3))
                               : (line.bound ? Say(s, l, line.id, 0, l) : Say(s, l, line.id, 0)))
                 != FALSE;
            if (!on)
                break;
        }
        if (on)
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// ---- the temple mountain

int HieizanWarningScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHieizanWarning*>(owner);
    if (step == 0) {
        // The place is a map cell and not a castle, so OpenHidden is given coordinates. It keeps
        // the dialog hidden until the view has been centred and faded in.
        OpenHidden(s, e, CEventHieizan::kCellX, CEventHieizan::kCellY, 23, 545);
        return step;
    }
    CBushouHandle l = e->GetLord(), r = e->GetRetainer(), a = e->GetHeadA(), b = e->GetHeadB();
    CBushouHandle m = e->GetMonk();
    bool on = Tell(s, 12171, l, r, a, b) && Tell(s, 12172, l);
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, r, 12173, 2, l) && Say(s, l, 12174, 0);
    }
    if (on) {
        // Only the retainer's corner is cleared; the lord's portrait at 0 stays for the talk with
        // the monk.
        s->ClearCorner(2);
        s->ShowPicture(2135);
        on = Say(s, m, 12175, 3, l) && Say(s, l, 12176, 0, l, r, a, b) && Say(s, m, 12177, 3, l, r, a, b)
             && Say(s, l, 12178, 0, l, r, a, b) && Say(s, m, 12179, 3) && Say(s, l, 12180, 0, l, r, a, b)
             && Say(s, m, 12181, 3) && Say(s, l, 12182, 0) && Say(s, m, 12183, 3);
    }
    if (on) {
        Clear(s, {3, 0});
        Tell(s, 12184, l, r, a, b);
    }
    Close(s, e);
    return step;
}

int HieizanAttackScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHieizanAttack*>(owner);
    if (step == 0) {
        OpenHidden(s, e, CEventHieizan::kCellX, CEventHieizan::kCellY, 13, 546, "比叡山", 921);
        return step;
    }
    CBushouHandle l = e->GetLord(), r = e->GetRetainer(), a = e->GetHeadA(), b = e->GetHeadB();
    CBushouHandle d = e->GetMonk(), g = e->GetGirl();
    bool on = Tell(s, 12185, l, r, a, b) != FALSE;
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, r, 12186, 3) && Say(s, l, 12187, 0, l, r) && Say(s, l, 12188, 0) && Say(s, r, 12189, 3)
             && Say(s, l, 12190, 0) && Say(s, l, 12191, 0) && Say(s, r, 12192, 3);
    }
    if (on) {
        s->ShowPicture(2133);
        on = Say(s, l, 12193, 0, l, r) && Say(s, l, 12194, 0);
    }
    if (on) {
        Clear(s, {3, 0});
        // Effect 54 is waited for before 43 starts, but the wait gives up after 160 turns of
        // WaitTime(50). Effect 43 is not awaited, so the narration can begin while it plays.
        on = PlayAndWait(s, 54) != FALSE;
        PlaySoundEffect(43, 0);
    }
    if (on && Tell(s, 12195, l)) {
        s->ShowPicture(2146);
        // Effects 28 and 32 stand in the chain as steps of their own: each is waited for before
        // the next line, and a FALSE from the wait ends the passage like a FALSE line.
        on = Say(s, l, 12196, 0) && Say(s, d, 12197, 2, l) && Say(s, l, 12198, 0) && Say(s, d, 12199, 2)
             && PlayAndWait(s, 28) && PlayAndWait(s, 32) && Say(s, d, 12200, 2) && Say(s, l, 12201, 0, l)
             && Say(s, d, 12202, 2) && Say(s, l, 12203, 0);
    } else {
        // Reached when the narration itself returned FALSE as well as when on was already false;
        // without this the next passage would still start in the first case.
        on = false;
    }
    if (on) {
        Clear(s, {2, 0});
        PlaySoundEffect(43, 0);
        on = Tell(s, 12204) != FALSE;
    }
    if (on) {
        s->ShowPicture(2147);
        on = Say(s, g, 12205, 3) && Say(s, l, 12206, 0) && Say(s, g, 12207, 3);
    }
    if (on) {
        PlaySoundEffect(23, 0);
        // Say leaves out the lines of a missing speaker, so without this test the effect would be
        // run at a corner where g had never appeared.
        if (IsValidBushou(g))
            s->VanishAtCorner(3);
        Clear(s, {3, 0});
        Tell(s, 12208, l);
    }
    Close(s, e);
    return step;
}

// ---- the marriage alliance, the summit and the slaying

int MarriageScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventMarriageAlliance*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kLordSeat), 23);
        return step;
    }
    CBushouHandle k = e->GetAskedHead(), l = e->GetAskingHead(), g = e->GetGroom(), r = e->GetMatchmaker();
    CBushouHandle en = e->GetEnvoy();
    CHimeHandle h = e->GetBride();
    bool on = Tell(s, 12000, k, h, l, g, r) != FALSE;
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, l, 12001, 0, k, h, l, g, r) && Say(s, r, 12002, 3, k) && Say(s, r, 12003, 3, k, h, l, g);
    }
    if (on) {
        // The pictures come down only when the player is the one asked. AskFirst is called for
        // either kind of house, and its result alone decides.
        if (e->GetAskingHouse()->IsPlayer())
            s->ClearPictures();
        // A refusal is a full ending: its two lines, Close, and return. Nothing after this point
        // runs for a refused match.
        if (!e->AskFirst()) {
            s->ShowPicture(2186);
            if (Say(s, l, 12007, 0) && Say(s, r, 12008, 3))
                Clear(s, {3, 0});
            Close(s, e);
            return step;
        }
        s->ShowPicture(2186);
        on = Say(s, l, 12005, 0, k, h) && Say(s, r, 12006, 3, k);
    }
    if (on) {
        Clear(s, {3, 0});
        Move(s, e, CShiroHandle(kGifuCastle));
        s->ShowPicture(2186);
        on = Say(s, k, 12009, 0, k, h, l, g, r) && Say(s, en, 12010, 3, k, h, l, g) && Say(s, k, 12011, 0, k, h, l, g)
             && Say(s, en, 12012, 3);
    }
    if (on) {
        if (e->GetAskedHouse()->IsPlayer())
            s->ClearPictures();
        // The second refusal is told in two places: two lines at kGifuCastle, then a move back to
        // kLordSeat, where the matchmaker says 12020.
        if (!e->AskSecond()) {
            s->ShowPicture(2186);
            if (Say(s, k, 12018, 0) && Say(s, en, 12019, 3, k, h, l, g, r)) {
                Clear(s, {3, 0});
                Move(s, e, CShiroHandle(kLordSeat));
                Say(s, r, 12020, 3);
            }
            Close(s, e);
            return step;
        }
        s->ShowPicture(2186);
        on = Say(s, k, 12014, 0, k, h, l) && Say(s, en, 12015, 3) && Say(s, k, 12016, 0, k, h, l, g, r)
             && Say(s, en, 12017, 3);
    }
    if (on) {
        s->ShowPicture(2138);
        // SayHime is Say for a princess record: a bride whose handle is not valid has her lines
        // left out and the head's lines still play.
        on = SayHime(s, h, 12021, 3) && Say(s, k, 12022, 0, k, h, l) && SayHime(s, h, 12023, 3, k, h, l)
             && Say(s, k, 12024, 0) && Say(s, k, 12025, 0, k, h, l, g) && SayHime(s, h, 12026, 3, k, h, l, g)
             && SayHime(s, h, 12027, 3) && Say(s, k, 12028, 0, k, h, l, g);
    }
    if (on) {
        Clear(s, {3, 0});
        Move(s, e, CShiroHandle(kLordSeat));
        on = Tell(s, 12029, k, h, l, g) != FALSE;
    }
    if (on) {
        s->ShowPicture(2144);
        on = SayHime(s, h, 12030, 3, k, h) && Say(s, g, 12031, 0) && SayHime(s, h, 12032, 3, k, h)
             && Say(s, g, 12033, 0) && Say(s, g, 12034, 0) && SayHime(s, h, 12035, 3) && Say(s, g, 12036, 0)
             && Say(s, g, 12037, 0) && Say(s, g, 12038, 0) && SayHime(s, h, 12039, 3);
        if (on)
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// Two questions, each with its own early ending. The view goes from the ally's seat to the lord's
// and back, and the later passages run only if both were accepted.
int SummitScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAllianceSummit*>(owner);
    const CShiroHandle allySeat(kGifuCastle);
    if (step == 0) {
        // Track -1 stops the music, and the former track is saved for Close, which stands on each
        // of the three ways out.
        OpenHidden(s, e, allySeat->GetPosition().x, allySeat->GetPosition().y, -1, 545);
        return step;
    }
    CBushouHandle k = e->GetAlly(), sr = e->GetAllyRetainer(), g = e->GetLord(), en = e->GetEnvoy();
    CHimeHandle h = e->GetWife();
    bool on = Tell(s, 12040, k, sr, g) != FALSE;
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, k, 12041, 0, k, sr, g) && Say(s, en, 12042, 3, k, sr, g) && Say(s, en, 12043, 3, k, sr, g);
    }
    if (on) {
        if (e->GetAllyHouse()->IsPlayer())
            s->ClearPictures();
        if (!e->AskFirst()) {
            s->ShowPicture(2186);
            if (Say(s, k, 12047, 0) && Say(s, en, 12048, 3))
                s->ClearPictures();
            Close(s, e);
            return step;
        }
        s->ShowPicture(2186);
        on = Say(s, k, 12045, 0, k, sr, g, h) && Say(s, en, 12046, 3, k, sr, g, h);
    }
    if (on) {
        Clear(s, {3, 0});
        Move(s, e, CShiroHandle(kLordSeat));
        s->ShowPicture(2144);
        on = SayHime(s, h, 12049, 1) && Say(s, g, 12050, 2) && SayHime(s, h, 12051, 1);
    }
    if (on) {
        if (e->GetLordHouse()->IsPlayer())
            s->ClearPictures();
        // On refusal the lord and his wife speak where they are, then the envoy says 12020 at the
        // ally's seat, after the move.
        if (!e->AskSecond()) {
            s->ShowPicture(2144);
            if (Say(s, g, 12056, 2, k, sr, g, h) && SayHime(s, h, 12057, 1)) {
                Clear(s, {2, 1});
                Move(s, e, allySeat);
                Say(s, en, 12020, 3);
            }
            Close(s, e);
            return step;
        }
        s->ShowPicture(2144);
        on = Say(s, g, 12053, 2) && SayHime(s, h, 12054, 1) && Say(s, g, 12055, 2, k, sr, g, h);
    }
    if (on) {
        Clear(s, {2, 1});
        Move(s, e, allySeat);
        on = Tell(s, 12058, k, sr, g) && Say(s, k, 12059, 0) && Say(s, en, 12060, 3);
    }
    if (on) {
        s->ClearCorner(3);
        s->ClearCorner(0);
        on = Tell(s, 12061, k, sr, g, h) && Say(s, en, 12062, 3, k, sr, g, h) && Say(s, k, 12063, 0);
    }
    if (on) {
        s->ShowPicture(2171);
        on = Say(s, k, 12064, 0, k, sr, g) && Say(s, k, 12065, 0, k, sr, g, h) && Say(s, en, 12066, 3)
             && Say(s, k, 12067, 0, k, sr, g, h);
    }
    if (on) {
        Clear(s, {3, 0});
        on = Tell(s, 12068, k, sr, g, h) != FALSE;
    }
    if (on) {
        s->ShowPicture(2172);
        // Six lines by parity, 12069 to 12074: odd ids are the ally's at corner 0, even ones the
        // envoy's at corner 3. The lord joins afterwards at corner 2, which is why the next Clear
        // lists three corners.
        for (uint32_t id = 12069; on && id <= 12074; ++id)
            on = ((id % 2) ? Say(s, k, id, 0, k, sr, g, h) : Say(s, en, id, 3, k, sr, g, h)) != FALSE;
        // The test of on is needed because the loop may have ended early with it false; a bare
        // assignment would overwrite that.
        on = on && Say(s, g, 12075, 2, k, sr, g, h);
    }
    if (on) {
        s->ShowPicture(2130);
        on = Say(s, k, 12076, 0, k, sr, g, h) && Say(s, g, 12077, 2, k, sr, g, h);
    }
    if (on) {
        Clear(s, {2, 3, 0});
        on = Tell(s, 12078, k, sr, g, h) != FALSE;
    }
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, k, 12079, 0) && Say(s, en, 12080, 3, k, sr, g) && Say(s, k, 12081, 0, k, sr) && Say(s, en, 12082, 3)
             && Say(s, k, 12083, 0, k, sr) && Say(s, k, 12084, 0);
    }
    if (on) {
        Clear(s, {3, 0});
        on = Tell(s, 12085, k, sr) && Say(s, sr, 12086, 2) && Say(s, sr, 12087, 2) && Say(s, sr, 12088, 2);
    }
    if (on) {
        s->ClearCorner(2);
        Tell(s, 12089, k, sr, g);
    }
    Close(s, e);
    return step;
}

int SlainScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAllyHeadSlain*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(kGifuCastle), 11);
        return step;
    }
    CBushouHandle k = e->GetAlly(), sr = e->GetSuccessor(), g = e->GetLord();
    CBushouHandle e1 = e->GetEnvoy(), e2 = e->GetAssassin();
    bool on = Tell(s, 12090, k, sr, g) && Tell(s, 12091, k, sr) && Say(s, sr, 12092, 2, k, sr);
    if (on) {
        s->ClearCorner(2);
        on = Tell(s, 12093, k, sr) != FALSE;
    }
    if (on) {
        s->ShowPicture(2158);
        on = Say(s, k, 12094, 0, k, sr, g) && Say(s, e1, 12095, 3) && Say(s, k, 12096, 0) && Say(s, e1, 12097, 3)
             && Say(s, k, 12098, 0) && Say(s, k, 12099, 0, k, sr, g) && Say(s, e1, 12100, 3, k, sr, g)
             && Say(s, k, 12101, 0);
    }
    if (on) {
        Clear(s, {3, 0});
        // Backdrop, effect and music change together before the narration. The track saved by Open
        // is not replaced, so Close still restores the one from before the scene.
        s->ShowBackground(546);
        PlaySoundEffect(54, 0);
        ChangeMusic(12, 1);
        on = Tell(s, 12102, k, sr) != FALSE;
    }
    if (on) {
        s->ShowPicture(2139);
        on = Say(s, k, 12103, 0, k, sr) && Say(s, k, 12104, 0) && Say(s, e2, 12105, 2, k, sr) && Say(s, k, 12106, 0)
             && Say(s, e2, 12107, 2) && Say(s, k, 12108, 0) && Say(s, e2, 12109, 2);
    }
    if (on) {
        PlaySoundEffect(23, 0);
        on = Say(s, k, 12110, 0) != FALSE;
    }
    if (on) {
        // The vanishing needs the portrait still in its corner, so it comes before Clear, which
        // empties corners 2 and 0.
        s->VanishAtCorner(0);
        Clear(s, {2, 0});
        Tell(s, 12111, k, sr);
    }
    Close(s, e);
    return step;
}


// ---- the revolt

// The revolt's script: one row a step. Speakers and bound records are named
// by role; the passages are played when the event says their condition holds.
enum MuhonRole { kMT, kMA1, kMA2, kML, kM167, kMP, kM176, kM5, kM8, kMS, kMNone };
// Each name stands for a number of records taken from the front of one fixed list, from 0 to 10.
// kBTAA binds the first three, kBNineCastle all ten, so a message using a later record must bind
// those before it as well.
enum MuhonBound { kBNone, kBT, kBTAA, kBFour, kBFive, kBSeven, kBEight, kBNine, kBNineCastle };
// kClearCorners also takes the pictures down, kCorners leaves them; kMove sets a background and
// may change the track, kCentre only moves the view.
enum MuhonAction { kNarrate, kSpeak, kPicture, kClearCorners, kCorners, kBackground, kMove, kSound, kMusic, kCentre };
// One row; the meaning of a, b and c depends on the action. kSpeak reads role, corner and message;
// kMove reads castle, background and track; kCentre reads only the castle. The single-value
// actions, such as kPicture and kMusic, read only c, and kNarrate reads c and bound.
struct MuhonStep {
    MuhonAction action;
    int a, b, c;  // speaker, corner, message / picture / castle, background
    int bound;    // a MuhonBound; the fourth corner in corner rows
};

// Fills out with the front of the fixed list and returns how many were written; out must have room
// for ten. Records are bound by position, so their order must not change.
int MuhonBoundRecords(MuhonBound bound, CDataObject** out)
{
    // Indexed by MuhonBound, so the two must keep the same order: kBFive is entry 4 and gives 5,
    // kBSeven is entry 5 and gives 7.
    static const int kCounts[] = {0, 1, 3, 4, 5, 7, 8, 9, 10};
    const int n = kCounts[bound];
    const CBushouHandle roles[] = {CBushouHandle(3), CBushouHandle(501), CBushouHandle(456), CBushouHandle(0),
                                   CBushouHandle(167)};
    // The five generals share a loop; the records after them come one at a time because index 5 is
    // a princess and index 9 a castle. With a count of 3 the loop stops after index 2 and none of
    // the later tests holds.
    for (int i = 0; i < n && i < 5; ++i)
        out[i] = roles[i].Get();
    if (n > 5)
        out[5] = CHimeHandle(kPrincessBride).Get();
    if (n > 6)
        out[6] = CBushouHandle(176).Get();
    if (n > 7)
        out[7] = CBushouHandle(5).Get();
    if (n > 8)
        out[8] = CBushouHandle(8).Get();
    if (n > 9)
        out[9] = CShiroHandle(140).Get();
    return n;
}

// Speaks or narrates one message and returns FALSE only when the dialog does. A speaker who is not
// valid counts as spoken, so the script goes on without that line.
BOOL MuhonSpeak(CSceneDlg* s, CEventMuhon* e, int role, int corner, uint32_t id, MuhonBound bound)
{
    CDataObject* records[10] = {};
    const int n = MuhonBoundRecords(bound, records);
    const char* text = GetMessageTextRecords(id, n, records);
    if (role == kMNone)
        return s->Narrate(text, kWait, 0);
    // The princess needs her own call and must be caught here, since her entry in kIds is -1.
    if (role == kMP) {
        CHimeHandle p(kPrincessBride);
        return IsValidHime(p) ? s->PrincessSpeaks(p, text, corner, kWait, 0) : TRUE;
    }
    // General numbers by MuhonRole, from kMT to kM8. kMS lies one past the end of the table, so it
    // is tested first and its general comes from the event.
    static const int kIds[] = {3, 501, 456, 0, 167, -1, 176, 5, 8};
    CBushouHandle g = role == kMS ? e->GetSoldier() : CBushouHandle(kIds[role]);
    return IsValidBushou(g) ? s->GeneralSpeaks(g, text, corner, kWait, 0) : TRUE;
}

void MuhonMove(CSceneDlg* s, CEventMuhon* e, CShiroHandle castle, int background, int musicBetween, bool showBackground)
{
    s->ShowWindow(SW_HIDE);
    Fade(e, FALSE);
    // A negative track means leave the music alone. It is not handed to ChangeMusic, where -1
    // would stop the music.
    if (musicBetween >= 0)
        ChangeMusic(musicBetween, 1);
    CenterOn(e, castle);
    if (showBackground)
        s->ShowBackground(background);
    Fade(e, TRUE);
    s->ShowWindow(SW_SHOW);
}

// Plays the rows; false once the application is quitting.
bool PlayMuhon(CSceneDlg* s, CEventMuhon* e, const MuhonStep* steps, size_t count)
{
    // Rows run strictly in order. Pictures, corners, background and music stay as the last row
    // left them, so a table must undo what it sets up.
    for (size_t i = 0; i < count; ++i) {
        const MuhonStep& st = steps[i];
        switch (st.action) {
        case kNarrate:
            if (!MuhonSpeak(s, e, kMNone, 0, static_cast<uint32_t>(st.c), static_cast<MuhonBound>(st.bound)))
                return false;
            break;
        case kSpeak:
            if (!MuhonSpeak(s, e, st.a, st.b, static_cast<uint32_t>(st.c), static_cast<MuhonBound>(st.bound)))
                return false;
            break;
        case kPicture: s->ShowPicture(st.c); break;
        case kClearCorners:
            s->ClearPictures();
            [[fallthrough]];  // the corners follow the pictures
        case kCorners:
            // Four slots are read as corners here, bound included, and values outside 0 to 3 are
            // passed over, which is how -1 marks an unused one. The row 2, 3, 0, -1 clears three
            // corners.
            for (int corner : {st.a, st.b, st.c, st.bound})
                if (corner >= 0 && corner <= 3)
                    s->ClearCorner(corner);
            break;
        case kBackground: s->ShowBackground(st.c); break;
        case kMove: MuhonMove(s, e, CShiroHandle(st.a), st.b, st.c, true); break;
        // Reuses MuhonMove with no track and no background, so b and c of the row are ignored.
        case kCentre: MuhonMove(s, e, CShiroHandle(st.a), 0, -1, false); break;
        case kSound: PlaySoundEffect(st.c, 0); break;
        case kMusic: ChangeMusic(st.c, 1); break;
        }
    }
    return true;
}

// Corner rows: up to four corners, -1 for none (the last in the bound slot).
#define MUHON_CORNERS(k, c1, c2, c3, c4) {k, c1, c2, c3, c4}

// Three speakers come first, under picture 2145. Then the backdrop changes to 546 without a move:
// the corners are cleared, the background swapped and kMS brought in. The optional passages come
// back to that same background.
const MuhonStep kMuhonOpening[] = {
    {kNarrate, 0, 0, 12233, kBTAA},         {kPicture, 0, 0, 2145, kBNone},
    {kSpeak, kMT, 0, 12234, kBFour},        {kSpeak, kMA1, 2, 12235, kBFour},
    {kSpeak, kMA2, 3, 12236, kBNone},       {kSpeak, kMT, 0, 12237, kBNone},
    {kSpeak, kMA1, 2, 12238, kBNone},       {kSpeak, kMA2, 3, 12239, kBNone},
    {kSpeak, kMT, 0, 12240, kBTAA},         MUHON_CORNERS(kClearCorners, 2, 3, 0, -1),
    {kBackground, 0, 0, 546, kBNone},       {kNarrate, 0, 0, 12241, kBT},
    {kPicture, 0, 0, 2174, kBNone},         {kSpeak, kMS, 3, 12242, kBEight},
    {kSpeak, kMA1, 2, 12243, kBNone},       {kSpeak, kMS, 3, 12244, kBNone},
    MUHON_CORNERS(kClearCorners, 2, 3, -1, -1),
};
// Optional. It plays its visit on background 545 with track 22, and ends at castle 140 with
// background 546, track 10 and its corners clear. Passages Y, W and Z end in the same state, so
// the rows after them can follow whichever was played.
const MuhonStep kMuhonPassageX[] = {
    {kNarrate, 0, 0, 12245, kBT},           {kSpeak, kMT, 0, 12246, kBNone},
    MUHON_CORNERS(kCorners, 0, -1, -1, -1), {kMove, 140, 545, -1, kBNone},
    {kMusic, 0, 0, 22, kBNone},             {kPicture, 0, 0, 2186, kBNone},
    {kSpeak, kMT, 3, 12247, kBNineCastle},  {kSpeak, kMT, 3, 12248, kBNone},
    {kSpeak, kML, 0, 12249, kBNone},        MUHON_CORNERS(kClearCorners, 3, 0, -1, -1),
    {kMusic, 0, 0, 10, kBNone},             {kMove, 140, 546, -1, kBNone},
    {kSpeak, kMT, 0, 12250, kBNone},        MUHON_CORNERS(kCorners, 0, -1, -1, -1),
};
// A table of its own because it is told with or without passage X before it.
const MuhonStep kMuhonAfterX[] = {{kNarrate, 0, 0, 12251, kBT}};
// Optional, with its visit at castle 155. Picture 2133, message 12256, effect 10 and message 12257
// form a closing exchange that returns in the middle part and in passage W.
const MuhonStep kMuhonPassageY[] = {
    {kSpeak, kMT, 0, 12252, kBNine},        MUHON_CORNERS(kCorners, 0, -1, -1, -1),
    {kMove, 155, 545, -1, kBNone},          {kMusic, 0, 0, 22, kBNone},
    {kPicture, 0, 0, 2186, kBNone},         {kSpeak, kML, 0, 12253, kBT},
    {kSpeak, kMT, 3, 12254, kBNine},        {kSpeak, kML, 0, 12255, kBNine},
    {kPicture, 0, 0, 2133, kBNone},         {kSpeak, kML, 0, 12256, kBNone},
    {kSound, 0, 0, 10, kBNone},             {kSpeak, kMT, 3, 12257, kBNone},
    MUHON_CORNERS(kClearCorners, 3, 0, -1, -1), {kMusic, 0, 0, 10, kBNone},
    {kMove, 140, 546, -1, kBNone},          {kSpeak, kMT, 0, 12258, kBNone},
    MUHON_CORNERS(kCorners, 0, -1, -1, -1),
};
// Played in every run that gets this far. It visits castle 220 with -1 for the track in both moves
// and holds no music row, so track 10 goes on through it.
const MuhonStep kMuhonMiddle[] = {
    {kNarrate, 0, 0, 12259, kBT},           {kSpeak, kMT, 0, 12260, kBTAA},
    {kSpeak, kMA2, 3, 12261, kBNone},       {kSpeak, kMT, 0, 12262, kBNone},
    MUHON_CORNERS(kCorners, 0, 3, -1, -1),  {kMove, 220, 545, -1, kBNone},
    {kPicture, 0, 0, 2186, kBNone},         {kSpeak, kML, 0, 12263, kBTAA},
    {kSpeak, kMT, 3, 12264, kBTAA},         {kSpeak, kML, 0, 12265, kBNone},
    {kPicture, 0, 0, 2133, kBNone},         {kSpeak, kML, 0, 12256, kBNone},
    {kSound, 0, 0, 10, kBNone},             {kSpeak, kMT, 3, 12257, kBNone},
    MUHON_CORNERS(kClearCorners, 3, 0, -1, -1), {kMove, 140, 546, -1, kBNone},
    {kSpeak, kMT, 0, 12266, kBNone},        {kSpeak, kMA2, 3, 12267, kBT},
    MUHON_CORNERS(kCorners, 3, 0, -1, -1),
};
// The way back differs from X and Y: the move row itself carries track 10, so MuhonMove changes
// the music while the view is dark, with no separate music row.
const MuhonStep kMuhonPassageW[] = {
    {kSpeak, kMT, 0, 12268, kBNone},        MUHON_CORNERS(kCorners, 0, -1, -1, -1),
    {kMove, 210, 545, -1, kBNone},          {kMusic, 0, 0, 22, kBNone},
    {kPicture, 0, 0, 2186, kBNone},         {kSpeak, kML, 0, 12269, kBNone},
    {kSpeak, kML, 0, 12270, kBT},           {kSpeak, kMT, 3, 12271, kBNone},
    {kSpeak, kML, 0, 12272, kBT},           {kPicture, 0, 0, 2133, kBNone},
    {kSpeak, kML, 0, 12256, kBNone},        {kSound, 0, 0, 10, kBNone},
    {kSpeak, kMT, 3, 12257, kBNone},        MUHON_CORNERS(kClearCorners, 3, 0, -1, -1),
    {kMove, 140, 546, 10, kBNone},          {kSpeak, kMT, 0, 12273, kBNone},
    MUHON_CORNERS(kCorners, 0, -1, -1, -1),
};
const MuhonStep kMuhonAfterW[] = {{kNarrate, 0, 0, 12274, kBT}};
// Visits castle 145, where kM176 takes corner 0, the place kML has in the other visits.
const MuhonStep kMuhonPassageZ[] = {
    {kSpeak, kMT, 0, 12275, kBNone},        MUHON_CORNERS(kCorners, 0, -1, -1, -1),
    {kMove, 145, 545, -1, kBNone},          {kMusic, 0, 0, 22, kBNone},
    {kPicture, 0, 0, 2130, kBNone},         {kSpeak, kM176, 0, 12276, kBT},
    {kSpeak, kMT, 3, 12277, kBNone},        {kSpeak, kM176, 0, 12278, kBNone},
    MUHON_CORNERS(kClearCorners, 3, 0, -1, -1), {kMusic, 0, 0, 10, kBNone},
    {kMove, 140, 546, -1, kBNone},          {kSpeak, kMT, 0, 12279, kBNone},
    MUHON_CORNERS(kCorners, 0, -1, -1, -1),
};
// The kCentre row moves to castle 145 without touching the background, so 546 from the rows before
// stays up. All four corners are in use before that move, so the clearing row fills every slot,
// the bound one included.
const MuhonStep kMuhonEnd[] = {
    {kMusic, 0, 0, 11, kBNone},             {kPicture, 0, 0, 2174, kBNone},
    {kSpeak, kMT, 0, 12280, kBTAA},         {kSpeak, kMA1, 2, 12281, kBNone},
    {kSpeak, kMS, 3, 12282, kBNone},        {kSpeak, kMA2, 1, 12283, kBNone},
    {kSpeak, kMS, 3, 12284, kBNone},        {kSpeak, kMT, 0, 12285, kBT},
    {kSound, 0, 0, 54, kBNone},             MUHON_CORNERS(kClearCorners, 2, 3, 0, 1),
    {kCentre, 145, 0, 0, kBNone},           {kNarrate, 0, 0, 12286, kBFour},
    {kPicture, 0, 0, 2149, kBNone},         {kSound, 0, 0, 19, kBNone},
    {kSpeak, kML, 0, 12287, kBNone},        {kSpeak, kM176, 3, 12288, kBNone},
    {kSpeak, kML, 0, 12289, kBNone},        {kSpeak, kM176, 3, 12290, kBNone},
    MUHON_CORNERS(kCorners, 3, -1, -1, -1), {kSpeak, kMP, 2, 12291, kBNone},
    {kSpeak, kML, 0, 12292, kBNone},        {kSound, 0, 0, 19, kBNone},
    {kSpeak, kMP, 2, 12293, kBNone},        {kSpeak, kM176, 3, 12294, kBNone},
    {kSpeak, kML, 0, 12295, kBNone},        {kSpeak, kM176, 3, 12296, kBNone},
    {kSpeak, kMP, 2, 12297, kBNone},        {kSpeak, kML, 0, 12298, kBT},
    {kPicture, 0, 0, 2150, kBNone},         {kSpeak, kML, 0, 12299, kBNone},
    {kSpeak, kMP, 2, 12300, kBNone},        {kSpeak, kMP, 2, 12301, kBNone},
    {kSpeak, kML, 0, 12302, kBNone},        {kSpeak, kML, 0, 12303, kBT},
    {kSpeak, kM176, 3, 12304, kBSeven},     MUHON_CORNERS(kClearCorners, 2, 3, 0, -1),
    {kNarrate, 0, 0, 12305, kBSeven},       {kSound, 0, 0, 43, kBNone},
    {kNarrate, 0, 0, 12306, kBFour},        {kNarrate, 0, 0, 12307, kBFive},
    {kPicture, 0, 0, 2174, kBNone},         {kSpeak, kM167, 2, 12308, kBT},
    {kSpeak, kM167, 2, 12309, kBFive},      MUHON_CORNERS(kClearCorners, 2, -1, -1, -1),
    {kNarrate, 0, 0, 12310, kBFive},        {kNarrate, 0, 0, 12311, kBFour},
};
#undef MUHON_CORNERS

// N is deduced from the array, so rows can be added to a table without a count to keep in step.
template <size_t N> bool PlayRows(CSceneDlg* s, CEventMuhon* e, const MuhonStep (&rows)[N])
{
    return PlayMuhon(s, e, rows, N);
}

// Plays five fixed tables with the optional passages X, Y, W and Z between them, in that order.
// Each condition is read when the play reaches it, not at the start.
int MuhonScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventMuhon*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(CEventMuhon::kRebelCastle), 10);
        return step;
    }
    bool on = PlayRows(s, e, kMuhonOpening);
    // A passage whose condition does not hold counts as played: PlayRows is skipped and the table
    // after it runs. Once on is false, neither the conditions nor the rows are looked at again.
    on = on && (!CEventMuhon::PlaysPassageX() || PlayRows(s, e, kMuhonPassageX)) && PlayRows(s, e, kMuhonAfterX);
    on = on && (!CEventMuhon::PlaysPassageY() || PlayRows(s, e, kMuhonPassageY)) && PlayRows(s, e, kMuhonMiddle);
    on = on && (!CEventMuhon::PlaysPassageW() || PlayRows(s, e, kMuhonPassageW)) && PlayRows(s, e, kMuhonAfterW);
    on = on && (!CEventMuhon::PlaysPassageZ() || PlayRows(s, e, kMuhonPassageZ)) && PlayRows(s, e, kMuhonEnd);
    Close(s, e);
    return step;
}


// ---- the map battle: eight scenes between the march stages

BOOL OkehazamaOpening(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader(), g5 = e->GetAide(), g124 = e->GetHeir();
    s->ShowPicture(2174);
    if (Say(s, g30, 12347, 0, g5, g30, g5, g5, g5, g124) && Say(s, g124, 12348, 3, g5, g30, g5, g5, g5, g124)
        && Say(s, g30, 12349, 0, g0, g30, g5, g5, g5, g124))
        Clear(s, {3, 0});
    return TRUE;
}

// Ends in one of three ways: cut short with nothing asked, refused with the saved music back, or
// accepted with track 13 left playing for the scenes after it.
void OkehazamaCouncil(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader(), g5 = e->GetAide();
    // Must come before the two getters. Scenes 4, 5 and 8 call the same getters without drawing
    // again, so they depend on this call.
    e->DrawSpeakers();
    CBushouHandle x = e->GetFirstSpeaker(), y = e->GetSecondSpeaker();
    bool on = Tell(s, 12114, g0, g30) != FALSE;
    if (on) {
        s->ShowPicture(2145);
        on = Say(s, x, 12115, 2, g0, g30) && Say(s, y, 12116, 1, g0) && Say(s, x, 12117, 2) && Say(s, y, 12118, 1, g0);
    }
    if (on) {
        Clear(s, {2, 1});
        on = Tell(s, 12119, g0) != FALSE;
    }
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, g5, 12120, 3, g0, g30) && Say(s, g5, 12121, 3, g0, g30);
    }
    if (!on)
        return;
    Clear(s, {3});
    if (!e->AskAttack()) {
        s->ShowPicture(2186);
        if (Say(s, g0, 12153, 0) && Say(s, g5, 12154, 3))
            Clear(s, {0, 3});
        // These scenes do not go through Close, so the refusal restores the track itself. On
        // acceptance the saved track is kept for scene 8 to restore.
        ChangeMusic(e->GetSavedMusic(), 1);
        return;
    }
    ChangeMusic(13, 1);
    s->ShowPicture(2134);
    if (Say(s, g0, 12123, 0) && Say(s, g0, 12350, 0) && Say(s, g0, 12124, 0))
        Clear(s, {0, 3});
}

void OkehazamaShrine(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader();
    CBushouHandle x = e->GetFirstSpeaker(), y = e->GetSecondSpeaker();
    if (!Tell(s, 12127, g0))
        return;
    s->ShowPicture(2169);
    // The three portraits are put up before anyone speaks. ShowGeneral is called directly, so the
    // validity test that Say makes has to be made here.
    for (const auto& p : {std::make_pair(g0, 0), std::make_pair(x, 2), std::make_pair(y, 1)})
        if (IsValidBushou(p.first))
            s->ShowGeneral(p.first, p.second);
    if (!Say(s, g0, 12128, 0, g0, g30))
        return;
    PlaySoundEffect(48, 0);
    if (!Say(s, g0, 12129, 0) || !Say(s, x, 12130, 2))
        return;
    s->ShowPicture(2174);
    if (Say(s, g0, 12131, 0, g0, g30))
        Clear(s, {2, 1, 0});
}

// The farmer is a temporary speaker made here, and the scene ends without Close, so he must be
// cleared here as well. That call stands outside the chain and runs also after a FALSE. If no
// valid speaker could be made, Say leaves out 12133 and the rest goes on.
void OkehazamaRest(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader();
    CBushouHandle farmer = e->MakeTemporarySpeaker("里", "人", 922);
    bool on = Tell(s, 12132, g0, g30) != FALSE;
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, farmer, 12133, 1, g0, g30) && Say(s, g30, 12134, 2);
    }
    if (on) {
        s->ShowPicture(2141);
        on = Say(s, g30, 12135, 2) != FALSE;
    }
    if (on) {
        PlaySoundEffect(55, 0);
        if (Say(s, g30, 12351, 2))
            Clear(s, {2, 1});
    }
    e->ClearTemporarySpeakers();
}

// No picture is shown and only the lord speaks, so clearing corner 0 is enough at the end.
void OkehazamaStorm(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader();
    PlaySoundEffect(55, 0);
    if (Tell(s, 12136, g0, g30) && Say(s, g0, 12137, 0) && Say(s, g0, 12138, 0, g0, g30))
        s->ClearCorner(0);
}

// Told in short passages because effects have to be started between lines. Each later passage
// tests on first, so that no further effect sounds after a FALSE.
void OkehazamaStrike(CSceneDlg* s, CEventOkehazama* e)
{
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader();
    CBushouHandle x = e->GetFirstSpeaker(), y = e->GetSecondSpeaker();
    CBushouHandle t1 = e->MakeTemporarySpeaker("一", "番槍", 928);
    CBushouHandle t2 = e->MakeTemporarySpeaker("二", "番槍", 929);
    s->ShowPicture(2154);
    PlaySoundEffect(19, 0);
    bool on = Say(s, g30, 12139, 2) != FALSE;
    if (on) {
        PlaySoundEffect(19, 0);
        on = Say(s, g30, 12140, 2) && Say(s, t1, 12141, 1, g0, g30) && Say(s, g30, 12142, 2);
    }
    if (on) {
        PlaySoundEffect(23, 0);
        on = Say(s, t1, 12143, 1) != FALSE;
    }
    if (on) {
        // The first temporary speaker has said its last line; its corner is emptied before the
        // second appears at corner 3.
        s->ClearCorner(1);
        on = Say(s, t2, 12144, 3, g0, g30) != FALSE;
    }
    if (on) {
        PlaySoundEffect(23, 0);
        on = Say(s, g30, 12145, 2) && Say(s, t2, 12146, 3, g0, g30);
    }
    if (on) {
        PlaySoundEffect(23, 0);
        on = Say(s, g30, 12147, 2) && Say(s, t2, 12148, 3, g0, g30);
    }
    if (on) {
        s->ShowPicture(2174);
        ChangeMusic(21, 1);
        on = Say(s, g0, 12149, 0) && Say(s, x, 12150, 2) && Say(s, y, 12130, 3);
    }
    if (on)
        Clear(s, {3, 2, 0});
    // Runs whether or not the lines were finished, since no Close follows to clear the two
    // temporary speakers.
    e->ClearTemporarySpeakers();
    if (on && Tell(s, 12151, g0, g30))
        Tell(s, 12152, g0);
    // The track saved when scene 1 opened is restored here, at the end of the last scene.
    ChangeMusic(e->GetSavedMusic(), 1);
}

// Shared body of the eight scenes, with n from 1 to 8. Scene 1 centres the map and saves the
// music; the others only set their background at step 0, and none of them calls Close.
int OkehazamaScene(CSceneDlg* s, CProcess* owner, int& step, int n)
{
    auto* e = static_cast<CEventOkehazama*>(owner);
    if (step == 0) {
        if (n == 1) {
            const CMapPoint seat = CShiroHandle(CEventOkehazama::kInvaderSeat)->GetPosition();
            Fade(e, FALSE);
            if (CVesk5MainView* view = e->GetMainView()) {
                // Scrolling is switched on for this centring and left off afterwards, whatever it
                // was before.
                GetUiSink().SetMapScrollEnabled(true);
                view->CenterOn(seat.x, seat.y, 1, 0);
                GetUiSink().SetMapScrollEnabled(false);
            }
            e->SetSavedMusic(ChangeMusic(12, 1));
            Fade(e, TRUE);
        }
        s->ShowBackground(n >= 6 ? 546 : kBackground);
        return step;
    }
    // Lines play only at step 1; a call with any other step after the opening does nothing, not
    // even EndScene.
    if (step != 1)
        return step;
    CBushouHandle g0 = e->GetLord(), g30 = e->GetInvader();
    switch (n) {
    case 1: OkehazamaOpening(s, e); break;
    case 2: {
        // Year and month go in as numbers and the two generals as records, through separate
        // arguments of GetMessageTextEx.
        CGameStateHandle state(0);
        const int32_t numbers[2] = {state->GetYear(), state->GetMonth()};
        if (s->Narrate(GetMessageTextEx(nullptr, numbers, 12112, 2, g0, g30), kWait, 0))
            Tell(s, 12113);
        break;
    }
    case 3: OkehazamaCouncil(s, e); break;
    case 4: {
        s->ShowPicture(2174);
        if (Say(s, e->GetFirstSpeaker(), 12125, 2) && Say(s, e->GetSecondSpeaker(), 12126, 1))
            Clear(s, {1, 2});
        break;
    }
    case 5: OkehazamaShrine(s, e); break;
    case 6: OkehazamaRest(s, e); break;
    case 7: OkehazamaStorm(s, e); break;
    case 8: OkehazamaStrike(s, e); break;
    default: break;
    }
    // EndScene stands alone here: Close would restore the music after every scene, while the track
    // has to last until scene 3 is refused or scene 8 ends.
    s->EndScene();
    return step;
}
// A SceneFunction has no parameter for n, so each scene number gets its own instance with n fixed.
template <int N> int OkehazamaSceneOf(CSceneDlg* s, CProcess* owner, int& step) { return OkehazamaScene(s, owner, step, N); }

}  // namespace

// Maps the fifth group's ids to their functions; null tells the caller to look elsewhere. Scenes 2
// to 7 are reached by adding 1 to 6 to kSceneOkehazama1, so those ids have to stay consecutive.
SceneFunction GetGroup5SceneFunction(int sceneId)
{
    switch (sceneId) {
    case kSceneAzuchiPlan: return &AzuchiPlanScene;
    case kSceneAzuchiCancel: return &AzuchiCancelScene;
    case kSceneAzuchiComplete: return &AzuchiCompleteScene;
    case kSceneGifuRename: return &GifuScene;
    case kSceneNanbanAudience: return &AudienceScene;
    case kSceneNanbanVisit: return &VisitScene;
    case kSceneHieizanWarning: return &HieizanWarningScene;
    case kSceneHieizanAttack: return &HieizanAttackScene;
    case kSceneMarriageAlliance: return &MarriageScene;
    case kSceneAllianceSummit: return &SummitScene;
    case kSceneAllyHeadSlain: return &SlainScene;
    case kSceneMuhon: return &MuhonScene;
    case kSceneOkehazama1: return &OkehazamaSceneOf<1>;
    case kSceneOkehazama1 + 1: return &OkehazamaSceneOf<2>;
    case kSceneOkehazama1 + 2: return &OkehazamaSceneOf<3>;
    case kSceneOkehazama1 + 3: return &OkehazamaSceneOf<4>;
    case kSceneOkehazama1 + 4: return &OkehazamaSceneOf<5>;
    case kSceneOkehazama1 + 5: return &OkehazamaSceneOf<6>;
    case kSceneOkehazama1 + 6: return &OkehazamaSceneOf<7>;
    case kSceneOkehazama8: return &OkehazamaSceneOf<8>;
    default: return nullptr;
    }
}
