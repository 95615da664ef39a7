// The first group's scenes. A scene only shows what its event holds: the
// cast was drawn and the question is asked through the event, so the
// records change the same way when no scene plays.
#include "events/EventGroup1.h"
#include "events/win/EventSceneSteps.h"
#include "events/win/EventWindows.h"
#include "map/win/Vesk5MainView.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Country.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/SoundManager.h"
#include "shell/win/MainFrame.h"
#include "world/Bushou.h"

#include <windows.h>

namespace {

using namespace eventscene;

// ---- the arrival

int ArrivalScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventNanbanArrival*>(owner);
    // Step 0 only opens the scene; the lines below run on a later call, when step is no longer 0.
    // The other scenes here split the same way.
    if (step == 0) {
        Open(s, e, CShiroHandle(0), 9);
        return step;
    }
    CBushouHandle t = e->GetVisitor();
    s->ShowPicture(2180);
    // Say returns TRUE for a speaker who is not there, so a missing visitor skips lines without
    // stopping the chain. A FALSE ends the lines, yet Close still runs to restore the music and
    // clear the temporary speakers.
    if (Say(s, t, 11000, 3) && Say(s, t, 11001, 3)) {
        Clear(s, {3});
        Tell(s, 11002);
    }
    Close(s, e);
    return step;
}

// ---- the Christian house and the guns

int WesternScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventWesternOffer*>(owner);
    CDaimyouHandle d = e->GetHouse();
    // Checked on every call, before the headquarters is read. EndScene is used alone because at
    // step 0 Open has not yet saved a track for Close to restore.
    if (!IsValidDaimyou(d)) {
        s->EndScene();
        return step;
    }
    if (step == 0) {
        Open(s, e, d->GetHeadquarters(), -2);
        return step;
    }
    const bool guns = e->IsGuns();
    // Both events share one layout of ids counted from first: narration at 0, the exchange at 1
    // and 2, acceptance at 4 and 5, refusal at 7 and 8.
    const uint32_t first = guns ? kMsgTeppouFirst : kMsgKirishitanFirst;
    const int picture = guns ? 2176 : 2136;
    CBushouHandle h = e->GetHead();
    CBushouHandle t = e->GetVisitor();
    bool on = Tell(s, first, h) != FALSE;
    if (on) {
        s->ShowPicture(picture);
        // The two events bind the records of the visitor's line in opposite order, hence two calls
        // for one id.
        on = Say(s, h, first + 1, 0, h, t) && (guns ? Say(s, t, first + 2, 3, t, h) : Say(s, t, first + 2, 3, h, t));
    }
    if (on) {
        s->ClearPictures();
        // The result is read only after AskQuestion has returned; the picture taken down for the
        // question is then shown again.
        e->AskQuestion();
        const bool yes = e->GetResult() != 0;
        s->ShowPicture(picture);
        const uint32_t line = first + (yes ? 4 : 7);
        if (Say(s, h, line, 0, h, t) && Say(s, t, line + 1, 3, t, h))
            Clear(s, {0, 3});
    }
    Close(s, e);
    return step;
}

// ---- the market right

int MarketScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRakuichi*>(owner);
    CDaimyouHandle d = e->GetHouse();
    if (step == 0) {
        Open(s, e, d->GetHeadquarters(), -2);
        return step;
    }
    CBushouHandle h = e->GetHead();
    CBushouHandle r = e->GetRetainer();
    s->ShowPicture(2186);
    if (Say(s, h, 11090, 0, h, r) && Say(s, r, 11091, 3, r, h)) {
        s->ClearPictures();
        e->AskQuestion();
        const bool yes = e->GetResult() != 0;
        s->ShowPicture(2186);
        // Acceptance plays 11093 and 11094, refusal 11096 and 11097.
        if (Say(s, h, yes ? 11093 : 11096, 0, h, r) && Say(s, r, yes ? 11094 : 11097, 3, r, h))
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// ---- the heirloom

int HeirloomScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHeirloomClaim*>(owner);
    const CShiroHandle seat(CEventHeirloomClaim::kSeat);
    const CShiroHandle visited(CEventHeirloomClaim::kVisited);
    if (step == 0) {
        Open(s, e, seat, 23);
        return step;
    }
    CDaimyouHandle d = e->GetHouse();
    CBushouHandle h = e->GetHead();
    CBushouHandle r = e->GetRetainer();
    CBushouHandle t = e->GetEnvoy();
    bool on = true;
    s->ShowPicture(2186);
    on = Say(s, h, 11037, 0, h, r) && Say(s, r, 11038, 3, r, h);
    if (on) {
        Clear(s, {0, 3});
        Move(s, e, visited);
        s->ShowPicture(2166);
        on = Say(s, t, 11039, 2, t, r, h) && Say(s, r, 11040, 1, r, t, h);
        // Four lines by the same speaker, 11041 to 11044; the test of on stops at the first FALSE.
        for (uint32_t id = 11041; on && id <= 11044; ++id)
            on = Say(s, t, id, 2, t, r, h) != FALSE;
        on = on && Say(s, r, 11045, 1, r, t, h);
    }
    if (on) {
        Clear(s, {2, 1});
        Move(s, e, seat);
        s->ShowPicture(2186);
        on = Say(s, r, 11046, 3, r, h) != FALSE;
    }
    // Only a player's house is asked. For other houses the scene runs on as if accepted; a refusal
    // plays two lines, closes and returns before the remaining parts.
    if (on && d->IsPlayer()) {
        s->ClearPictures();
        e->AskQuestion();
        if (e->GetResult() == 0) {
            s->ShowPicture(2186);
            if (Say(s, h, 11066, 0, h, r))
                Say(s, r, 11067, 3, r, h);
            Close(s, e);
            return step;
        }
    }
    if (on) {
        s->ShowPicture(2186);
        on = Say(s, h, 11048, 0, h, r) && Say(s, h, 11049, 0, h, r) && Say(s, h, 11050, 0, h, r)
             && Say(s, r, 11051, 3, r, h);
    }
    if (on) {
        Clear(s, {0, 3});
        on = Tell(s, 11052, h) && Tell(s, 11053, h);
    }
    if (on) {
        Move(s, e, e->GetRival(0)->GetHeadquarters());
        on = Say(s, e->GetRival(0)->GetGeneral(), 11054, 0, e->GetRival(0)->GetGeneral(), h) != FALSE;
    }
    if (on) {
        // Each move clears the corner the last speaker used, while the scene is hidden: rival 0
        // spoke at corner 0, rival 1 at 2, rival 2 at 1.
        Move(s, e, e->GetRival(1)->GetHeadquarters(), {0});
        on = Say(s, e->GetRival(1)->GetGeneral(), 11055, 2, e->GetRival(1)->GetGeneral(), h) != FALSE;
    }
    if (on) {
        Move(s, e, e->GetRival(2)->GetHeadquarters(), {2});
        on = Say(s, e->GetRival(2)->GetGeneral(), 11056, 1, e->GetRival(2)->GetGeneral(), h) != FALSE;
    }
    if (on) {
        Move(s, e, visited, {1});
        on = Tell(s, 11057, h) != FALSE;
    }
    if (on) {
        s->ShowPicture(2135);
        on = Say(s, h, 11058, 0, h, t) && Say(s, t, 11059, 2, t, h);
    }
    if (on) {
        s->ShowPicture(2167);
        on = Say(s, h, 11060, 0, h, t, seat) && Say(s, t, 11061, 2, t, h) && Say(s, h, 11062, 0, h, t)
             && Say(s, t, 11063, 2, t, h);
    }
    if (on) {
        Clear(s, {0, 2});
        if (Tell(s, 11064, h))
            Tell(s, 11065, h);
    }
    Close(s, e);
    return step;
}

// ---- the offer of post 0

int ShogunOfferScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventShogunOffer*>(owner);
    if (step == 0) {
        Open(s, e, CShiroHandle(CEventShogunOffer::kSeat), 23);
        return step;
    }
    CBushouHandle h = e->GetHead();
    CBushouHandle r = e->GetRetainer();
    CBushouHandle t = e->GetEnvoy();
    bool on = Say(s, r, 11004, 3, r, h) != FALSE;
    if (on) {
        s->ShowPicture(2129);
        on = Say(s, h, 11006, 3, h, t) && Say(s, t, 11007, 0, t, h);
    }
    // Houses not run by the player skip the question and go straight to the acceptance lines.
    if (on && e->GetHouse()->IsPlayer()) {
        s->ClearPictures();
        e->AskQuestion();
        if (e->GetResult() == 0) {
            s->ShowPicture(2129);
            if (Say(s, h, 11013, 3, h, t) && Say(s, t, 11014, 0, t, h))
                Clear(s, {3, 0});
            Close(s, e);
            return step;
        }
    }
    if (on) {
        s->ShowPicture(2181);
        // Open has already saved the former track, and this result is dropped, so Close still
        // returns to the music from before the scene.
        ChangeMusic(21, 1);
        if (Say(s, h, 11009, 3, h, t) && Say(s, t, 11010, 0, t, h) && Say(s, h, 11011, 3, h, t))
            Clear(s, {3, 0});
    }
    Close(s, e);
    return step;
}

// ---- the regional post

int RegionalPostScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRegionalPostGrant*>(owner);
    CDaimyouHandle d = e->GetHouse();
    const char* texts[10] = {"", "", "", "", "", "", "", "", "", ""};
    // The slots start as empty strings and the event supplies the texts that SayWithTexts uses.
    // They are fetched on each call because the array is local.
    e->GetTexts(texts);
    CBushouHandle h = e->GetHead();
    CBushouHandle r = e->GetRetainer();
    CBushouHandle t = e->GetEnvoy();
    if (step == 0) {
        const int course = e->GetCourse();
        Open(s, e, d->GetHeadquarters(), course == CEventRegionalPostGrant::kCourseEnvoy ? 23 : 21);
        // The course is stored in step so that the later call knows which set of lines to play.
        step = course;
        return step;
    }
    bool on = true;
    if (step == 1) {
        on = d->CountGenerals() < 2 ? Tell(s, 11017, h, t) != FALSE : Say(s, r, 11016, 3, r, h, t) != FALSE;
        if (on) {
            s->ShowPicture(2129);
            on = Say(s, h, 11018, 3, h, t) && SayWithTexts(s, texts, t, 11019, 0, t, h) && Say(s, h, 11020, 3, h, t)
                 && Say(s, t, 11021, 0, t, h) && Say(s, h, 11022, 3, h, t);
        }
    } else {
        // Own retainer (3) or the temporary envoy (4): the same lines.
        CBushouHandle other = step == 3 ? r : t;
        // Five consecutive ids follow from first: 11025 to 11029, or 11030 to 11034.
        const uint32_t first = step == 3 ? 11025 : 11030;
        s->ShowPicture(2181);
        on = SayWithTexts(s, texts, other, first, 3, other, h) && SayWithTexts(s, texts, h, first + 1, 0, h, other)
             && SayWithTexts(s, texts, other, first + 2, 3, other, h) && Say(s, h, first + 3, 0, h, other)
             && Say(s, other, first + 4, 3, other, h);
    }
    if (on)
        Clear(s, {3, 0});
    Close(s, e);
    return step;
}

bool Play(CEventProcess* e, SceneFunction scene)
{
    // False tells the caller that nothing was shown: there is no function for the id, or no main
    // view to play over.
    if (!scene || !e->GetMainView())
        return false;
    CWnd* frame = e->GetMainFrame();
    CSceneDlg dlg(scene, e, frame);
    dlg.DoModal();
    return true;
}

// The id is a template argument because a registered function receives the event alone and has no
// parameter for it.
template <int Id> bool PlayScene(CEventProcess* e) { return Play(e, GetEventSceneFunction(Id)); }
// Reads the id from the event at run time, so one function serves a whole range of ids.
bool PlayOwnScene(CEventProcess* e) { return Play(e, GetEventSceneFunction(e->GetSceneId())); }

}  // namespace

// Maps an id to its scene function: the first group here, then the fifth group, then the stories.
// A null from the last is left to Play, which then returns false.
SceneFunction GetEventSceneFunction(int sceneId)
{
    switch (sceneId) {
    case kSceneNanbanArrival: return &ArrivalScene;
    case kSceneKirishitanDaimyo:
    case kSceneTeppouDenrai: return &WesternScene;
    case kSceneRakuichi: return &MarketScene;
    case kSceneHeirloomClaim: return &HeirloomScene;
    case kSceneShogunOffer: return &ShogunOfferScene;
    case kSceneRegionalPostGrant: return &RegionalPostScene;
    default: {
        SceneFunction group5 = GetGroup5SceneFunction(sceneId);
        return group5 ? group5 : GetStorySceneFunction(sceneId);
    }
    }
}

void RegisterEventScenes()
{
    RegisterEventScene(kSceneNanbanArrival, &PlayScene<kSceneNanbanArrival>);
    RegisterEventScene(kSceneKirishitanDaimyo, &PlayScene<kSceneKirishitanDaimyo>);
    RegisterEventScene(kSceneTeppouDenrai, &PlayScene<kSceneTeppouDenrai>);
    RegisterEventScene(kSceneRakuichi, &PlayScene<kSceneRakuichi>);
    RegisterEventScene(kSceneHeirloomClaim, &PlayScene<kSceneHeirloomClaim>);
    RegisterEventScene(kSceneShogunOffer, &PlayScene<kSceneShogunOffer>);
    RegisterEventScene(kSceneRegionalPostGrant, &PlayScene<kSceneRegionalPostGrant>);
    // Ids from kSceneAzuchiPlan up to kSceneCount - 1 are taken as one unbroken range, so a new id
    // must stay inside it to be registered.
    for (int id = kSceneAzuchiPlan; id < kSceneCount; ++id)
        RegisterEventScene(id, &PlayOwnScene);
}
