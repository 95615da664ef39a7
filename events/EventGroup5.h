#pragma once
// The fifth event group (run second each month): the stories of general 0's
// house. The castle works at castle 155, castle 220's new name, the foreign
// audience and visit, the temple mountain, and the marriage alliance with
// general 7's house, its summit and the slaying of its head.
//
// As in the first group, each event decides here what its scene only shows:
// the questions are asked through the event (AskHouse: the sink's yes/no for
// a player house, yes for a computer one), and when no scene plays the event
// asks them itself, so a headless month changes the same records.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"
#include "platform/core/Geometry.h"
#include "records/Daimyou.h"

#include <initializer_list>

// Story flags of the group.
enum : int {
    kFlagMarriageAlliance = 2,
    kFlagAllianceSummit = 3,
    kFlagAllyHeadSlain = 4,
    kFlagOkehazama = 5,
    kFlagGifuRename = 6,
    kFlagHieizanWarning = 7,
    kFlagHieizanAttack = 8,
    kFlagWorksBegun = 9,
    kFlagWorksClosed = 10,
    kFlagNanbanAudience = 12,
    kFlagNanbanVisit = 13,
};

// The cast by id.
enum : int {
    kGeneralLord = 0,       // general 0, whose house the stories follow
    kGeneralLordRetainer = 3,
    kGeneralAlly = 7,       // head of the house of castle 220
    kGeneralAllyRetainer = 103,
    kGeneralMatchmaker = 171,
    kGeneralAskingHead = 539,
    kPrincessBride = 0,
    kWorksCastle = 155,
    kGifuCastle = 220,
    kLordSeat = 225,
    kCapitalSeat = 145,
    kVisitTreasure = 320,
    kAudienceTreasure = 340,
};

// Ids of the temporary speakers of this group.
enum : unsigned {
    kGroup5EnvoyId = 921,
    kWorksMasterId = 924,
    kTempleGirlId = 925,
    kTempleMonkId = 926,
    kAssassinId = 928,
    kTempleEnvoyId = 930,
};

// The month of the game state's date in that year or a later one.
bool IsMonthFromYear(CGameStateHandle state, int year, int month);

// The events' scene ids continue the first group's (events/EventProcess.h).

// ---- the castle works at castle 155

class CEventAzuchiPlan : public CEventProcess {
public:
    enum { kCost = 20000, kProvinces = 5, kPicture = 2186 };
    explicit CEventAzuchiPlan(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAzuchiPlan; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetMaster() const { return m_master; }
    // The player's answer (a computer house says yes): scene result 1 or 0.
    void AskQuestion();

private:
    CBushouHandle m_master;
    bool m_asked = false;
};

class CEventAzuchiCancel : public CEventProcess {
public:
    // What stopped the works, in the order the scene tells it.
    enum Cause { kLordDead, kNoHouseOfLine, kCastleLost, kNoCause };
    explicit CEventAzuchiCancel(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAzuchiCancel; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetMaster() const { return m_master; }
    static Cause FindCause();
    // The trigger: the works under way and a cause to stop them.
    static bool Applies();

private:
    CBushouHandle m_master;
};

class CEventAzuchiComplete : public CEventProcess {
public:
    enum { kMerit = 25, kConstruction = 18, kEventWord = 65 };
    explicit CEventAzuchiComplete(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAzuchiComplete; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetMaster() const { return m_master; }

private:
    CBushouHandle m_master;
};

// ---- castle 220's new name, the foreign audience and visit

class CEventGifuRename : public CEventProcess {
public:
    enum { kRighteousness = 10, kMerit = 10, kRivalLine = 27 };
    explicit CEventGifuRename(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneGifuRename; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetEnvoy() const { return m_envoy; }

private:
    CBushouHandle m_envoy;
};

// The audience and the visit share their shape: a visitor, at most one
// question to a player, and the treasure-trade mark on acceptance.
class CEventNanbanGuest : public CEventProcess {
public:
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetVisitor() const { return m_visitor; }
    // Whether the scene asks: only a player's general 0 is asked, and the
    // visit never asks a house that already trades.
    virtual bool NeedsQuestion() const;
    // Asks when NeedsQuestion holds; the scene result 1 (accepted) or 0.
    void AskQuestion();
    bool WasAsked() const { return m_asked; }
    void RunScene() override;

protected:
    explicit CEventNanbanGuest(CProcess* parent);

private:
    CBushouHandle m_visitor;
    bool m_asked = false;
};

class CEventNanbanAudience : public CEventNanbanGuest {
public:
    explicit CEventNanbanAudience(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneNanbanAudience; }
};

class CEventNanbanVisit : public CEventNanbanGuest {
public:
    explicit CEventNanbanVisit(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneNanbanVisit; }
    bool NeedsQuestion() const override;
};

// ---- the temple mountain

class CEventHieizan : public CEventProcess {
public:
    enum { kCellX = 77, kCellY = 70, kLineA = 38, kLineB = 40, kShogunLine = 42 };
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetRetainer() const { return CBushouHandle(kGeneralLordRetainer); }
    CBushouHandle GetHeadA() const { return FindDaimyouByValue(kLineA)->GetGeneral(); }
    CBushouHandle GetHeadB() const { return FindDaimyouByValue(kLineB)->GetGeneral(); }
    // The political situation both temple events require.
    static bool SharedConditionsHold();

protected:
    explicit CEventHieizan(CProcess* parent);
};

class CEventHieizanWarning : public CEventHieizan {
public:
    explicit CEventHieizanWarning(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHieizanWarning; }
    CBushouHandle GetMonk() const { return m_monk; }

private:
    CBushouHandle m_monk;
};

class CEventHieizanAttack : public CEventHieizan {
public:
    explicit CEventHieizanAttack(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHieizanAttack; }
    CBushouHandle GetMonk() const { return m_monk; }
    CBushouHandle GetGirl() const { return m_girl; }

private:
    CBushouHandle m_monk;
    CBushouHandle m_girl;
};

// ---- the marriage alliance, the summit and the slaying

// Two questions, three outcomes. The outcome starts at a value that changes
// nothing, so an event ended before its scene decided applies only its flag.
class CEventTwoHouseStory : public CEventProcess {
public:
    enum Outcome { kUndecided = -1, kFirstRefused = 0, kSecondRefused = 1, kAgreed = 2 };
    int GetOutcome() const { return m_outcome; }
    void SetOutcome(int outcome) { m_outcome = outcome; }
    // The first and second question of the scene (each asked at most once;
    // a computer house says yes). The outcome follows the answers.
    bool AskFirst();
    bool AskSecond();
    void RunScene() override;

protected:
    CEventTwoHouseStory(CProcess* parent, uint32_t firstQuestion, uint32_t secondQuestion);
    virtual CDaimyouHandle FirstHouse() const = 0;
    virtual CDaimyouHandle SecondHouse() const = 0;
    virtual const char* QuestionText(uint32_t id) const = 0;
    CBushouHandle m_envoy;

private:
    uint32_t m_questions[2];
    int m_answers[2] = {-1, -1};
    int m_outcome = kUndecided;
};

class CEventMarriageAlliance : public CEventTwoHouseStory {
public:
    explicit CEventMarriageAlliance(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneMarriageAlliance; }
    CBushouHandle GetAskingHead() const { return CBushouHandle(kGeneralAskingHead); }
    CBushouHandle GetAskedHead() const { return CBushouHandle(kGeneralAlly); }
    CHimeHandle GetBride() const { return CHimeHandle(kPrincessBride); }
    CBushouHandle GetGroom() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetMatchmaker() const { return CBushouHandle(kGeneralMatchmaker); }
    CBushouHandle GetEnvoy() const { return m_envoy; }
    CDaimyouHandle GetAskingHouse() const { return GetAskingHead()->GetDaimyou(); }
    CDaimyouHandle GetAskedHouse() const { return GetAskedHead()->GetDaimyou(); }

protected:
    CDaimyouHandle FirstHouse() const override { return GetAskingHouse(); }
    CDaimyouHandle SecondHouse() const override { return GetAskedHouse(); }
    const char* QuestionText(uint32_t id) const override;
};

class CEventAllianceSummit : public CEventTwoHouseStory {
public:
    enum { kRighteousness = 10 };
    explicit CEventAllianceSummit(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAllianceSummit; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetAlly() const { return CBushouHandle(kGeneralAlly); }
    CBushouHandle GetAllyRetainer() const { return CBushouHandle(kGeneralAllyRetainer); }
    CHimeHandle GetWife() const { return CHimeHandle(kPrincessBride); }
    CBushouHandle GetEnvoy() const { return m_envoy; }
    CDaimyouHandle GetLordHouse() const { return GetLord()->GetDaimyou(); }
    CDaimyouHandle GetAllyHouse() const { return GetAlly()->GetDaimyou(); }

protected:
    // General 7's house is asked first, general 0's second.
    CDaimyouHandle FirstHouse() const override { return GetAllyHouse(); }
    CDaimyouHandle SecondHouse() const override { return GetLordHouse(); }
    const char* QuestionText(uint32_t id) const override;
};

class CEventAllyHeadSlain : public CEventProcess {
public:
    explicit CEventAllyHeadSlain(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAllyHeadSlain; }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetAlly() const { return CBushouHandle(kGeneralAlly); }
    CBushouHandle GetSuccessor() const { return CBushouHandle(kGeneralAllyRetainer); }
    CBushouHandle GetEnvoy() const { return m_envoy; }
    CBushouHandle GetAssassin() const { return m_assassin; }

private:
    CBushouHandle m_envoy;
    CBushouHandle m_assassin;
};

// ---- the revolt

// General 3 rises against general 0 at castle 145; general 0's house splits
// into four: general 168 keeps the old one, generals 3, 5 and 1 found theirs.
class CEventMuhon : public CEventProcess {
public:
    enum { kFlag = 11, kRebel = 3, kHeir = 168, kFounderWest = 5, kFounderEast = 1, kRebelCastle = 140 };
    explicit CEventMuhon(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneMuhon; }
    CBushouHandle GetSoldier() const { return m_soldier; }
    // The scene's four passages, each played when its own condition holds.
    static bool PlaysPassageX();
    static bool PlaysPassageY();
    static bool PlaysPassageW();
    static bool PlaysPassageZ();
    // Which of the four houses (0 the old house, 1 general 5's, 2 general
    // 1's, 3 general 3's) receives a castle of the province.
    static int ReceiverOfProvince(int provinceId);

private:
    CBushouHandle m_soldier;
    CDaimyouHandle m_houses[4];
};


// ---- the map battle

// General 30 marches on general 0's house from castle 240. The event's own
// step machine alternates eight scenes with seven march stages on the main
// map; each stage's steps wait for the view to report that the pictures
// arrived (message 32773). Without a view no picture moves, so the march
// goes on at once. The third scene's answer decides whether general 0's
// house attacks; the effect follows it.
class CEventOkehazama : public CEventProcess {
public:
    enum : int32_t {
        kInvader = 30,
        kInvaderHeir = 124,
        kLordAide = 5,
        kLeftOut = 161,
        kRival = 63,
        kInvaderSeat = 240,
        kTreasure = 117,
        kColumnPicture = 621,
        kLordPicture = 757,
        kAttackQuestion = 12122,
        // Passes one move may be awaited before the march goes on anyway.
        kMaxWaitPasses = 3000,
    };
    // The step machine's states besides the base's.
    enum : int32_t { kStateLast = 1015, kStateAttackSound = 1016 };

    explicit CEventOkehazama(CProcess* parent);
    ~CEventOkehazama() override;
    bool CanStart() override;
    void Step() override;
    void OnEnd() override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    // The scene playing now; 0 between scenes.
    int GetSceneId() const override { return m_scene ? kSceneOkehazama1 + m_scene - 1 : 0; }

    int IsMoving() const { return m_moving; }
    // The facing 0-3 of a move between two cells.
    static int GetFacing(const CMapPoint& from, const CMapPoint& to);

    // The council's speakers, drawn from castle 225 first (cosmetic).
    void DrawSpeakers();
    void SetFirstSpeaker(CBushouHandle g) { m_first = g; }
    void SetSecondSpeaker(CBushouHandle g) { m_second = g; }
    CBushouHandle GetFirstSpeaker() const { return m_first; }
    CBushouHandle GetSecondSpeaker() const { return m_second; }
    // The council's question: the player's yes/no, a computer house attacks.
    // Asked once; the scene result 1 (attack) or 0.
    bool AskAttack();
    bool WasAsked() const { return m_asked; }

    CBushouHandle GetLord() const { return CBushouHandle(kGeneralLord); }
    CBushouHandle GetInvader() const { return CBushouHandle(kInvader); }
    CBushouHandle GetHeir() const { return CBushouHandle(kInvaderHeir); }
    CBushouHandle GetAide() const { return CBushouHandle(kLordAide); }
    CDaimyouHandle GetLordHouse() const { return m_lordHouse; }

    // The march stages 1-7, one step each call; a step out of range only
    // stops the current moves.
    void MarchStage(int stage, int step);

private:
    void PlayScene(int n);
    // The march stage's waiting state: the next step once the moves arrived.
    bool AdvanceMarch(int stage, int steps);
    void StartStage(int stage);
    void RemoveAt(const CPoint& p);
    bool March(int picture, int speed, std::initializer_list<const CMapPointList*> roads);
    CPoint Stand(int picture, const CMapPoint& from, const CMapPoint& at, int interval);

    CBushouHandle m_first;
    CBushouHandle m_second;
    CDaimyouHandle m_lordHouse;
    CDaimyouHandle m_invaderHouse;
    int32_t m_moving = 0;
    int32_t m_counter = 0;
    int32_t m_waited = 0;
    // The main map's display setting and scroll switch before the march.
    int32_t m_savedDisplay = 0;
    bool m_savedScroll = true;
    CPoint m_commander{0, 0};
    CPoint m_standing[5];
    int32_t m_scene = 0;
    bool m_asked = false;
};

// The group's events in their push order, for the dispatcher.
int GetGroup5Events(const EventFactory** events);
