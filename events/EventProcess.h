#pragma once
// The base of every historical event, of the group dispatchers and of the
// master dispatcher. An event is one class: its trigger in CanStart, its
// scene run in Step, its effect in OnEnd.
//
// What an event decides (the answer to its question, the cast of its scene,
// the outcome) is decided here, in model code. The scene itself is window
// code (events/win/) registered by scene id; it only shows what the event
// holds and asks the event's question through the event when its script
// comes to it. Without a registered scene (a headless run, the tests) the
// event decides the same way and changes exactly the same records.
//
// Random draws: triggers and chances draw from the game's generator in their
// fixed order; which general speaks in a scene, and a temporary speaker's
// affinity, draw from the events' cosmetic stream (GetEventCosmeticRandom),
// so a scene the player watches never changes the campaign.

#include "runtime/CosmeticRandom.h"
#include "shell/MainViewProcess.h"
#include "world/HandleLists.h"

#include <cstdint>

class CEventProcess;

// The scenes the window build plays. The ids are the events' own.
enum EventSceneId {
    kSceneNanbanArrival = 1,
    kSceneKirishitanDaimyo,
    kSceneTeppouDenrai,
    kSceneRakuichi,
    kSceneHeirloomClaim,
    kSceneShogunOffer,
    kSceneRegionalPostGrant,
    // The fifth group.
    kSceneAzuchiPlan,
    kSceneAzuchiCancel,
    kSceneAzuchiComplete,
    kSceneGifuRename,
    kSceneNanbanAudience,
    kSceneNanbanVisit,
    kSceneHieizanWarning,
    kSceneHieizanAttack,
    kSceneMarriageAlliance,
    kSceneAllianceSummit,
    kSceneAllyHeadSlain,
    kSceneMuhon,
    // The second group.
    kSceneRetainerWinterDeed,
    kSceneRetainerSummerDeed,
    kSceneNewSurname,
    kSceneRoninJoins,
    kSceneGrandCastle,
    // The third group.
    kSceneRetainerMarriage,
    kSceneIndependence,
    kSceneHeirMarriage,
    kSceneHeirExecution,
    // The seventh group.
    kSceneLordBecomesMonk,
    kSceneAllianceBreak,
    kSceneSurnameGrant,
    // The fourth group.
    kSceneRetainerCounsel,
    kScenePostInheritance,
    kSceneAllianceAfterDeath,
    // The sixth group.
    kSceneLordDeath,
    kSceneRetainerTakeover,
    kSceneRetainerSlain,
    kSceneRetainerTale,
    kScenePrincessMarriage,
    kSceneHeirSuccession,
    kSceneLordDownfall,
    kSceneRetainerLeavesWinter,
    kSceneRetainerLeavesSummer,
    kSceneTreasureGift,
    // The fifth group's map battle: its eight scenes.
    kSceneOkehazama1,
    kSceneOkehazama8 = kSceneOkehazama1 + 7,
    kSceneCount
};

// Plays the event's scene modally; false when no scene could be shown (no
// main view), in which case the event goes on as if headless.
using EventScenePlayer = bool (*)(CEventProcess* event);
// Answers the player it replaces; none unregisters.
EventScenePlayer RegisterEventScene(int sceneId, EventScenePlayer player);
// False when nobody registered the scene or it could not play.
bool PlayEventScene(int sceneId, CEventProcess* event);

// The events' cosmetic stream.
CCosmeticRandom& GetEventCosmeticRandom();

class CEventProcess : public CMainViewProcess {
public:
    enum : int32_t { kStateStart = 1000, kStateScene = 1001, kStateRestore = 0, kStateNoRestore = 1, kStateReturn = 2 };
    enum { FlagCount = 37 };

    explicit CEventProcess(CProcess* parent);
    ~CEventProcess() override;

    // The common form: hide the small map, the scene, restore, return.
    void Step() override;
    // The scene (or the computer's message); the common one plays the event's
    // scene. An event overrides it when the scene depends on the house.
    virtual void RunScene();
    // The scene the common runner plays; 0 for none.
    virtual int GetSceneId() const { return 0; }

    // The scene result lives in the process result (SetResult / GetResult).
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }

    void SetSavedMusic(int track) { m_savedMusic = track >= 0 && track <= 25 ? track : -1; }
    int GetSavedMusic() const { return m_savedMusic >= 0 && m_savedMusic <= 25 ? m_savedMusic : -1; }
    static int GetRegionMusic(int provinceId);

    // The first valid house, by id, whose head's bloodline and whose crest
    // both equal the value; the null house when none.
    static CDaimyouHandle FindDaimyouByValue(int value);
    // Event flags 0-36 of the game state; another number changes nothing.
    static bool SetFlag(int n);
    static bool ClearFlag(int n);
    static bool TestFlag(int n);

    void HideSmallMap();
    void RestoreSmallMap();

    // A speaker for the scene in special slot 16 or 17 (the event character
    // record with the given id). The null general when both slots are taken:
    // the scene then leaves out that speaker's lines. Cleared by
    // ClearTemporarySpeakers, which the runner calls after every scene, even
    // one cut short.
    CBushouHandle MakeTemporarySpeaker(const char* surname, const char* givenName, unsigned id);
    void ClearTemporarySpeakers();

    // A retainer to speak with the head: among the generals of the head's
    // castle when it has two or more, else among all of the house's, the
    // head left out; the head himself when no one else is there. Cosmetic.
    static CBushouHandle DrawRetainer(CDaimyouHandle house, CShiroHandle castle);

protected:
    // The game state, or the null record without a world.
    static CGameStateHandle GameState();

private:
    int32_t m_smallMapShown = 1;
    int32_t m_smallMapHighlight = 0;
    int32_t m_savedMusic = -1;
    int32_t m_state = kStateStart;
    CBushouHandle m_speakers[2];
};

// A house's question: the sink's yes/no question when a player holds the
// house, the acceptance (true) for a computer house without asking.
bool AskHouse(CDaimyouHandle house, const char* text);
// The weighted province draw: every valid province as many times as its
// weight, the list shuffled with as many passes as it has entries, the
// first entry drawn. The null province without provinces.
CCountryHandle DrawWeightedProvince(int (*weight)(int provinceId));
