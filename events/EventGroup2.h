#pragma once
// The second event group (run third each month): the rise of general 5 and
// his line (bloodline 26). His deeds as a young retainer of general 0, the
// ronin general 6 who joins his house, the line's new surname and the grand
// castle at castle 135 with the second surname.
//
// None of these scenes asks a question; the scene plays for every house and
// the effect follows it.
#include "events/EventDispatch.h"
#include "events/EventProcess.h"

enum : int {
    kFlagWinterDeed = 14,
    kFlagSummerDeed = 15,
    kFlagNewSurname = 16,
    kFlagRoninJoins = 17,
    kFlagGrandCastle = 18,
};

// The cast by id.
enum : int {
    kGeneralRiser = 5,      // general 5, whose rise the group follows
    kGeneralRiserLord = 0,
    kGeneralRiserFriendA = 1,
    kGeneralRiserFriendB = 4,
    kGeneralRonin = 6,
    kRiserLine = 26,
    kGrandCastle = 135,
};

// The temporary speakers of this group.
enum : unsigned {
    kGrandCastleGuestId = 920,
    kSummerFoeId = 922,
    kSurnameGuestId = 925,
    kRoninGuideId = 930,
};

// The line's two surnames and castle 135's new name.
extern const char* const kRiserFirstSurname;
extern const char* const kRiserSecondSurname;
extern const char* const kGrandCastleName;

// Every valid general with an id from 0 to 930 of the bloodline takes the
// surname; answers how many did.
int RenameLine(int bloodline, const char* surname);

// The common form of the group: a trigger, one temporary speaker at most, a
// scene, an effect.
class CEventRiserStory : public CEventProcess {
public:
    CBushouHandle GetRiser() const { return CBushouHandle(kGeneralRiser); }
    CBushouHandle GetLord() const { return CBushouHandle(kGeneralRiserLord); }
    CBushouHandle GetSpeaker() const { return m_speaker; }
    void RunScene() override;

protected:
    CEventRiserStory(CProcess* parent, const char* surname, const char* givenName, unsigned speakerId);

private:
    const char* m_names[2];
    unsigned m_speakerId;
    CBushouHandle m_speaker;
};

class CEventRetainerWinterDeed : public CEventRiserStory {
public:
    enum { kMerit = 5, kServiceYears = 3 };
    explicit CEventRetainerWinterDeed(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerWinterDeed; }
};

class CEventRetainerSummerDeed : public CEventRiserStory {
public:
    enum { kMerit = 10, kDefense = 10 };
    explicit CEventRetainerSummerDeed(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRetainerSummerDeed; }
};

class CEventNewSurname : public CEventRiserStory {
public:
    explicit CEventNewSurname(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneNewSurname; }
};

class CEventRoninJoins : public CEventRiserStory {
public:
    explicit CEventRoninJoins(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRoninJoins; }
    CBushouHandle GetRonin() const { return CBushouHandle(kGeneralRonin); }
};

class CEventGrandCastle : public CEventRiserStory {
public:
    enum { kMaxDefense = 160, kMerit = 25, kConstruction = 130, kEventWord = 65 };
    explicit CEventGrandCastle(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneGrandCastle; }
};

// The group's events in their push order, for the dispatcher.
int GetGroup2Events(const EventFactory** events);
