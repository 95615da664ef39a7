#pragma once
// The third event group (run fourth each month): the story of general 8.
// He marries princess 6 as general 30's retainer, leaves general 124's house
// to found his own in castle 230 and offers general 0's house an alliance,
// marries his heir general 193 to princess 2, and at last is ordered by
// general 0 to put his heir and his wife to death. Flags 19-22 chain them.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"

enum : int {
    kFlagRetainerMarriage = 19,
    kFlagIndependence = 20,
    kFlagHeirMarriage = 21,
    kFlagHeirExecution = 22,
};

enum : int {
    kGeneralFounder = 8,       // general 8
    kGeneralOverlord = 0,      // general 0, head of house A
    kGeneralFounderLord = 124, // head of the house general 8 leaves
    kGeneralFounderHeir = 193,
    kGeneralBrideFather = 30,  // head of house C in the first marriage
    kGeneralThirdHead = 20,
    kGeneralFounderRetainerA = 106,
    kGeneralFounderRetainerB = 108,
    kPrincessFounderWife = 6,
    kPrincessHeirWife = 2,
    kFounderCastle = 230,
    kOverlordCastle = 225,
    kMarriageBlockCastle = 145,
    kExecutionBlockLine = 19,
};

enum : unsigned { kExecutionerId = 921 };

// The names general 8 takes when he founds his house.
extern const char* const kFounderSurname;
extern const char* const kFounderGivenName;

class CEventRetainerMarriage : public CEventProcess {
public:
    explicit CEventRetainerMarriage(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerMarriage; }
};

class CEventIndependence : public CEventProcess {
public:
    enum { kFollowerLines = 7, kFollowerIds = 11 };
    explicit CEventIndependence(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneIndependence; }
    // General 8 takes his new names (once; the scene does it at its step).
    void Rename();
    // House A's answer to the alliance: the result 1 or 0; a computer house accepts.
    void AskAlliance();
    static bool IsFollowerLine(int bloodline);
    static bool IsFollowerId(int id);

private:
    bool m_renamed = false;
    bool m_asked = false;
};

class CEventHeirMarriage : public CEventProcess {
public:
    explicit CEventHeirMarriage(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHeirMarriage; }
};

class CEventHeirExecution : public CEventProcess {
public:
    explicit CEventHeirExecution(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHeirExecution; }
    CBushouHandle GetExecutioner() const { return m_executioner; }
    // House B's answer: the result 1 (obeyed) or 0; a computer house obeys.
    void AskObedience();

private:
    CBushouHandle m_executioner;
    bool m_asked = false;
};

int GetGroup3Events(const EventFactory** events);
