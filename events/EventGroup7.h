#pragma once
// The seventh event group (run fifth each month): the house of general 19.
// He takes the tonsure in May 1559; two of his retainers fall and his
// alliance with general 124's house breaks; his retainer general 21 is
// granted a new surname.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"

enum : int {
    kFlagLordBecomesMonk = 23,
    kFlagAllianceBreak = 24,
    kFlagSurnameGrant = 25,
};

enum : int {
    kGeneralMonkLord = 19,
    kGeneralMonkRetainer = 21,
    kGeneralBreakRetainer = 20,
    kGeneralBreakAllyHead = 124,
    kGeneralFallenA = 346,
    kGeneralFallenB = 233,
    kGeneralWifeFather = 30,
};

enum : unsigned { kMonkAbbotId = 930 };

extern const char* const kMonkGivenName;
extern const char* const kGrantedSurname;

class CEventLordBecomesMonk : public CEventProcess {
public:
    enum { kFriendship = 10 };
    explicit CEventLordBecomesMonk(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneLordBecomesMonk; }
    CBushouHandle GetAbbot() const { return m_abbot; }

private:
    CBushouHandle m_abbot;
};

class CEventAllianceBreak : public CEventProcess {
public:
    explicit CEventAllianceBreak(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneAllianceBreak; }
};

class CEventSurnameGrant : public CEventProcess {
public:
    explicit CEventSurnameGrant(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneSurnameGrant; }
};

int GetGroup7Events(const EventFactory** events);
