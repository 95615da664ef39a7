#pragma once
// The sixth event group (run last each month): the fates of single houses.
// A lord's death with his heir, a retainer's takeover, a retainer slain, a
// retainer's tale, a princess's marriage between three houses, an heir's
// succession, a lord's downfall, a retainer who leaves in winter or summer
// (every year), and a treasure given to a retainer.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"

enum : int {
    kFlagLordDeath = 29,
    kFlagRetainerTakeover = 30,
    kFlagRetainerSlain = 31,
    kFlagRetainerTale = 32,
    kFlagPrincessMarriage = 33,
    kFlagHeirSuccession = 34,
    kFlagLordDownfall = 35,
    kFlagTreasureGift = 36,
};

// ---- the lord's death: general 799, his heir 45, and 808

class CEventLordDeath : public CEventProcess {
public:
    enum { kLord = 799, kHeir = 45, kCompanion = 808 };
    explicit CEventLordDeath(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneLordDeath; }
    // The scene's visitors come in two pairs in the two special slots: pair
    // 0 (A, B), then pair 1 (C, D) after the first pair is cleared.
    void MakeVisitors(int pair);
    CBushouHandle GetVisitor(int i) const { return i >= 0 && i < 2 ? m_visitors[i] : CBushouHandle(); }

private:
    CBushouHandle m_visitors[2];
};

// ---- the takeover: general 31 takes general 125's house

class CEventRetainerTakeover : public CEventProcess {
public:
    enum { kLord = 125, kSuccessor = 31, kRivalLine = 41, kRighteousness = 10 };
    explicit CEventRetainerTakeover(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerTakeover; }
    CBushouHandle GetSpeaker(int i) const { return i >= 0 && i < 3 ? m_speakers[i] : CBushouHandle(); }

private:
    CBushouHandle m_speakers[3];  // A, B and the temporary one
};

// ---- general 269 slain in general 675's house

class CEventRetainerSlain : public CEventProcess {
public:
    enum { kHead = 675, kElder = 34, kSlain = 269, kWitness = 676, kAway = 678 };
    explicit CEventRetainerSlain(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerSlain; }
};

// ---- the tale of generals 55 and 191, retainers of general 189

class CEventRetainerTale : public CEventProcess {
public:
    enum { kHead = 189, kHero = 55, kFriend = 191 };
    explicit CEventRetainerTale(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerTale; }
    CBushouHandle GetVisitor(int i) const { return i >= 0 && i < 2 ? m_visitors[i] : CBushouHandle(); }

private:
    CBushouHandle m_visitors[2];
};

// ---- princess 1 offered by general 0 to general 31, against general 32

class CEventPrincessMarriage : public CEventProcess {
public:
    enum { kGiver = 0, kGroom = 31, kRival = 32, kPrincess = 1, kGiverCastle = 220, kGroomCastle = 150, kNameFlag = 6 };
    explicit CEventPrincessMarriage(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kScenePrincessMarriage; }
    CBushouHandle GetRetainer() const { return m_retainer; }
    // House 31's answer: the result 1 (accepted) or 0; a computer house accepts.
    void AskAcceptance();

private:
    CBushouHandle m_retainer;
    bool m_asked = false;
};

// ---- general 112 retires for general 12

class CEventHeirSuccession : public CEventProcess {
public:
    enum { kHead = 112, kHeir = 12, kElder = 402 };
    explicit CEventHeirSuccession(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHeirSuccession; }
};

// ---- general 110's downfall

class CEventLordDownfall : public CEventProcess {
public:
    enum { kFallen = 110, kSon = 10, kElder = 58, kStriker = 188, kStrikerFriend = 377, kLineA = 13, kLineB = 6,
           kRighteousness = 10 };
    explicit CEventLordDownfall(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneLordDownfall; }
    CBushouHandle GetGuard() const { return m_guard; }
    // The house (general 10's): the result 1 (strike) or 0; a computer house strikes.
    void AskStrike();
    // General 10's house when the pair of generals 110 and 10 holds it.
    static CDaimyouHandle FindHouse();

private:
    CBushouHandle m_guard;
    bool m_asked = false;
};

// ---- general 161 leaves his lord (every January and July)

class CEventRetainerLeaves : public CEventProcess {
public:
    enum { kLeaver = 161 };
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    // The lord's answer: the result 1 (he goes) or 0; a computer lord lets him go.
    void AskLeave();
    // The chance in percent: the square of his years of service over 2 under
    // a player's lord, over 4 otherwise.
    static int Chance(int serviceYears, bool playerLord);
    bool IsSummer() const { return m_month == 7; }

protected:
    CEventRetainerLeaves(CProcess* parent, int month);

private:
    int m_month;
    bool m_asked = false;
};

class CEventRetainerLeavesWinter : public CEventRetainerLeaves {
public:
    explicit CEventRetainerLeavesWinter(CProcess* parent) : CEventRetainerLeaves(parent, 1) {}
    int GetSceneId() const override { return kSceneRetainerLeavesWinter; }
};

class CEventRetainerLeavesSummer : public CEventRetainerLeaves {
public:
    explicit CEventRetainerLeavesSummer(CProcess* parent) : CEventRetainerLeaves(parent, 7) {}
    int GetSceneId() const override { return kSceneRetainerLeavesSummer; }
};

// ---- treasure 126 given to general 321

class CEventTreasureGift : public CEventProcess {
public:
    enum { kRetainer = 321, kGift = 126, kKept = 187 };
    explicit CEventTreasureGift(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneTreasureGift; }
};

int GetGroup6Events(const EventFactory** events);
