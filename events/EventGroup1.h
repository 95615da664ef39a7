#pragma once
// The first event group: the foreign visitor's arrival, the Christian house
// and the guns offered to houses of weighted province draws, the market
// right, the heirloom claim and the offer of post 0 at castle 145, and the
// regional and province posts that castle holdings earn.
//
// Each event keeps what its trigger found and what its scene decided; the
// scene (events/win/) reads the cast from here and asks the question through
// AskQuestion, and the runner asks it itself when no scene played, so the
// records change alike with and without a window.
#include "events/EventProcess.h"
#include "records/Daimyou.h"

// Daimyo flag bits as the code names them: bit 4 (the refusal of post 0) is
// the capital mark, bit 6 (the Christian house) the western mark, bit 7 the
// foundry grant (the gun right), bits 8 and 9 the market grant and the
// market grant once accepted.

// Message ids of the scenes.
enum : uint32_t {
    kMsgArrivalFirst = 11000,
    kMsgShogunOfferFirst = 11004,
    kMsgRegionalPostFirst = 11016,
    kMsgHeirloomFirst = 11037,
    kMsgKirishitanFirst = 11068,
    kMsgTeppouFirst = 11079,
    kMsgRakuichiFirst = 11090,
};

// Ids of the temporary speakers.
enum : unsigned { kEnvoyId = 920, kVisitorId = 923, kGunTraderId = 924, kCourtEnvoyId = 930 };

class CEventNanbanArrival : public CEventProcess {
public:
    explicit CEventNanbanArrival(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneNanbanArrival; }
    CBushouHandle GetVisitor() const { return m_visitor; }

private:
    CBushouHandle m_visitor;
};

// The Christian house and the guns: one shape, two weight tables.
class CEventWesternOffer : public CEventProcess {
public:
    CBushouHandle GetHead() const { return m_house->GetGeneral(); }
    CDaimyouHandle GetHouse() const { return m_house; }
    CBushouHandle GetVisitor() const { return m_visitor; }
    void SetHouse(CDaimyouHandle house) { m_house = house; }
    // The player's answer (the computer's is yes); the scene result 1 or 0.
    void AskQuestion();
    bool WasAsked() const { return m_asked; }
    void RunScene() override;
    bool IsGuns() const { return m_guns; }

protected:
    CEventWesternOffer(CProcess* parent, bool guns);
    CDaimyouHandle m_house;

private:
    CBushouHandle m_visitor;
    bool m_guns;
    bool m_asked = false;
};

class CEventKirishitanDaimyo : public CEventWesternOffer {
public:
    explicit CEventKirishitanDaimyo(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneKirishitanDaimyo; }
    static int Weight(int provinceId);
};

class CEventTeppouDenrai : public CEventWesternOffer {
public:
    explicit CEventTeppouDenrai(CProcess* parent);
    bool CanStart() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneTeppouDenrai; }
    static int Weight(int provinceId);
};

class CEventRakuichi : public CEventProcess {
public:
    CEventRakuichi(CProcess* parent, CDaimyouHandle house);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRakuichi; }
    CDaimyouHandle GetHouse() const { return m_house; }
    CBushouHandle GetHead() const { return m_house->GetGeneral(); }
    CBushouHandle GetRetainer() const { return m_retainer; }
    void AskQuestion();
    // Level-3 village cells around the house's castles, counted until 20.
    static int CountVillages(CDaimyouHandle house);

private:
    CDaimyouHandle m_house;
    CBushouHandle m_retainer;
    bool m_asked = false;
};

class CEventHeirloomClaim : public CEventProcess {
public:
    enum { kTreasure = 347, kSeat = 145, kVisited = 125, kFlag = 1 };
    explicit CEventHeirloomClaim(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneHeirloomClaim; }
    // The field, or castle 145's owner when it left play.
    CDaimyouHandle GetHouse() const;
    CBushouHandle GetHead() const { return GetHouse()->GetGeneral(); }
    CBushouHandle GetRetainer() const { return m_retainer; }
    CBushouHandle GetEnvoy() const { return m_envoy; }
    // The three least friendly houses, the least first (the house itself
    // when fewer than four exist).
    CDaimyouHandle GetRival(int i) const { return i >= 0 && i < 3 ? m_rivals[i] : CDaimyouHandle(); }
    void AskQuestion();

private:
    CDaimyouHandle m_house;
    CBushouHandle m_retainer;
    CBushouHandle m_envoy;
    CDaimyouHandle m_rivals[3];
    bool m_asked = false;
};

class CEventShogunOffer : public CEventProcess {
public:
    enum { kSeat = 145, kProvinces = 20 };
    explicit CEventShogunOffer(CProcess* parent);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneShogunOffer; }
    CDaimyouHandle GetHouse() const;
    CBushouHandle GetHead() const { return GetHouse()->GetGeneral(); }
    CBushouHandle GetRetainer() const { return m_retainer; }
    CBushouHandle GetEnvoy() const { return m_envoy; }
    void AskQuestion();

private:
    CDaimyouHandle m_house;
    CBushouHandle m_retainer;
    CBushouHandle m_envoy;
    bool m_asked = false;
};

class CEventRegionalPostGrant : public CEventProcess {
public:
    enum Course { kCourseShogunEnvoy = 0, kCourseOwnRetainer = 2, kCourseEnvoy = 3 };
    CEventRegionalPostGrant(CProcess* parent, CDaimyouHandle house);
    bool CanStart() override;
    void RunScene() override;
    void OnEnd() override;
    int GetSceneId() const override { return kSceneRegionalPostGrant; }

    CDaimyouHandle GetHouse() const { return m_house; }
    void SetHouse(CDaimyouHandle house) { m_house = house; }
    CYakushokuHandle GetPost() const { return m_post; }
    CBushouHandle GetHead() const { return m_house->GetGeneral(); }
    int GetCourse() const { return m_course; }
    CBushouHandle GetRetainer() const { return m_retainer; }
    // The shogun's envoy (course 0) or the temporary envoy (course 3).
    CBushouHandle GetEnvoy() const { return m_envoy; }
    // The three texts the messages bind: the post, its land and the suffix.
    void GetTexts(const char* texts[3]) const;
    // Whether post 0 is held by the house of value 42.
    static bool IsShogunCase(CDaimyouHandle* shogunHouse);
    // The chance of the grant, in percent.
    static int Chance(bool regional, bool shogunCase, CDaimyouHandle house, CDaimyouHandle shogunHouse);
    // The same from the numbers: the shogun house's friendship towards the
    // house, its head's affinity distance to the house's head, the prestige.
    static int ChanceFrom(bool regional, bool shogunCase, int friendship, int distance, int prestige);

    // The post search by castle holding.
    static CYakushokuHandle FindRegionPost(CDaimyouHandle house);
    static CYakushokuHandle FindProvincePost(CDaimyouHandle house);
    static bool HoldsRegionPost(CDaimyouHandle house);
    static const char* GetPostRegionName(CYakushokuHandle post);
    static const char* GetPostRegionSuffix(CYakushokuHandle post);
    // The post of a province, -1 for none.
    static int ProvincePostOf(int provinceId);

private:
    CDaimyouHandle m_house;
    CYakushokuHandle m_post;
    int m_course = kCourseOwnRetainer;
    CBushouHandle m_retainer;
    CBushouHandle m_envoy;
};
