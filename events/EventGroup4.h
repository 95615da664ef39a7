#pragma once
// The fourth event group (run sixth each month): the house of general 26
// (house D). A retainer's counsel, post 2 taken with new names and crest,
// and the alliance with general 20's house once general 19 is dead.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"

enum : int {
    kFlagRetainerCounsel = 26,
    kFlagPostInheritance = 27,
    kFlagAllianceAfterDeath = 28,
};

enum : int {
    kGeneralCounselHead = 26,
    kGeneralCounselRetainer = 239,
    kGeneralPostCounsellor = 15,
    kGeneralDeadNeighbour = 19,
    kGeneralNeighbourHead = 20,
    kPostInherited = 2,
    kPostHouseCrest = 17,
    kPostAdviserLine = 13,
};

enum : unsigned { kCounselGuestId = 930 };

// The new names of generals 26, 632 and 27 (given name, surname).
struct CEventName {
    int generalId;
    const char* givenName;
    const char* surname;
};
extern const CEventName kPostInheritanceNames[3];

class CEventRetainerCounsel : public CEventProcess {
public:
    enum { kRighteousness = 10 };
    explicit CEventRetainerCounsel(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerCounsel; }
    CBushouHandle GetGuest() const { return m_guest; }

private:
    CBushouHandle m_guest;
};

class CEventPostInheritance : public CEventProcess {
public:
    enum { kRighteousness = 10 };
    explicit CEventPostInheritance(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kScenePostInheritance; }
};

class CEventAllianceAfterDeath : public CEventProcess {
public:
    explicit CEventAllianceAfterDeath(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAllianceAfterDeath; }
    // The retainer who speaks with general 26: drawn from the house's other
    // generals (cosmetic), general 26 himself when he stands alone.
    CBushouHandle GetRetainer() const { return m_retainer; }
    static CBushouHandle DrawHouseRetainer(CDaimyouHandle house, CBushouHandle head);

private:
    CBushouHandle m_retainer;
};

int GetGroup4Events(const EventFactory** events);
