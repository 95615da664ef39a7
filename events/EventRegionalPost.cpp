// The regional and province posts that a house's castle holdings earn, and
// the monthly grant of a vacant one.
#include "events/EventGroup1.h"

#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

const int kHouseValue = 42;
const int kPictureShogun = 2129;
const int kPictureGrant = 2181;

// Only the first count entries of castles are meaningful. The unused ones are 0, which is also a
// real castle id in the first row, so loops must stop at count.
struct RegionRow {
    int post;
    int count;
    int castles[10];
};
const RegionRow kRegions[] = {
    {5, 9, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
    {4, 10, {65, 70, 75, 80, 85, 90, 95, 100, 105, 110}},
    {1, 9, {115, 120, 125, 130, 135, 140, 145, 150, 155}},
    {2, 7, {245, 250, 255, 260, 265, 270, 275}},
    {6, 2, {280, 285}},
    {3, 6, {290, 295, 300, 305, 310, 315}},
};

// Indexed by province id, with -1 for provinces 56 to 63, which have no post. The type is
// explicitly signed because plain char may be unsigned and would lose the -1. Posts 18, 14, 32 and
// 28 appear twice, once for each province of a pair in PartnerOf.
const signed char kProvincePost[64] = {
    57, 56, 55, 18, 18, 47, 46, 49, 48, 54, 45, 44, 43, 41, 40, 39, 38, 37, 17, 53, 36, 35,
    34, 52, 42, 7,  8,  20, 33, 19, 14, 14, 50, 16, 30, 51, 31, 32, 32, 58, 28, 28, 25, 9,
    27, 21, 22, 23, 24, 26, 10, 15, 29, 11, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1,
};

// Indexed by post id, not by province id: province 0 has post 57, and that is the entry to read.
// Entries 1 to 6 name the regions, so the order must match the post numbers.
const char* const kRegionNames[59] = {
    "許多國", "近畿", "關東", "陸奧", "中國", "九州", "出羽", "大和", "和泉河內", "伊勢志摩", "武藏", "上總安房",
    "下總", "常陸", "近江", "上野", "越前", "播磨", "肥後", "山城", "攝津", "尾張", "三河", "遠江", "駿河", "甲斐",
    "相模伊豆", "美濃", "信濃", "下野", "加賀", "越中", "越後", "丹波", "但馬", "因幡伯耆", "出雲", "美作", "備前",
    "備中備後", "安芸", "周防長門", "紀伊", "阿波淡路", "讚岐", "伊予", "筑前筑後", "肥前", "豐前", "豐後", "若狹",
    "能登", "丹後", "石見", "土佐", "日向", "大隅", "薩摩", "飛驒",
};

// The partner of a province whose post stands for a pair; -1 for none.
int PartnerOf(int province)
{
    // Each pair is listed once and searched both ways: 30 answers 31, and 31 answers 30.
    static const int kPairs[][2] = {{3, 4}, {30, 31}, {37, 38}, {40, 41}};
    for (const auto& p : kPairs) {
        if (p[0] == province)
            return p[1];
        if (p[1] == province)
            return p[0];
    }
    return -1;
}

// Castles of the province held by the house and by the house of value 42.
// K's castles count only when K is another valid house: a province the
// house holds whole is not counted twice when it is K itself, and castles
// that nobody holds never count.
bool HeldWhole(CCountryHandle q, CDaimyouHandle d, CDaimyouHandle k)
{
    const int b = IsValidDaimyou(k) && k != d ? q->CountCastlesOf(k) : 0;
    // With five castles in the province, three of the house's and two of K's make it whole; one
    // castle of a third party breaks it.
    return q->CountCastlesOf(d) + b == q->CountCastles();
}

}  // namespace

CEventRegionalPostGrant::CEventRegionalPostGrant(CProcess* parent, CDaimyouHandle house)
    : CEventProcess(parent), m_house(house)
{
}

// ---- the search

int CEventRegionalPostGrant::ProvincePostOf(int provinceId)
{
    return provinceId >= 0 && provinceId < 64 ? kProvincePost[provinceId] : -1;
}

// The region is the row that lists the house's headquarters. Every castle in that row must belong
// to the house or to the house of value 42, and the house must hold at least as many as that other
// one.
CYakushokuHandle CEventRegionalPostGrant::FindRegionPost(CDaimyouHandle d)
{
    CShiroHandle seat = d->GetHeadquarters();
    if (!IsValidShiro(seat))
        return CYakushokuHandle();
    CDaimyouHandle k = FindDaimyouByValue(kHouseValue);
    const int seatId = seat->GetId();
    for (const RegionRow& row : kRegions) {
        bool listed = false;
        for (int i = 0; i < row.count; ++i)
            listed = listed || row.castles[i] == seatId;
        // No castle appears in two rows, so the first row that matches settles the result and the
        // later ones are not tried.
        if (!listed)
            continue;
        int own = 0;
        int theirs = 0;
        for (int i = 0; i < row.count; ++i) {
            CShiroHandle castle(row.castles[i]);
            // The house is tested first, so when it is itself the house of value 42 its castles
            // all count as its own.
            if (castle->IsOwnedBy(d))
                ++own;
            else if (castle->IsOwnedBy(k))
                ++theirs;
            else
                return CYakushokuHandle();
        }
        // A tie is enough: 5 against 5 in the ten-castle row earns post 4, while 4 against 6 earns
        // nothing.
        return own >= theirs ? CYakushokuHandle(row.post) : CYakushokuHandle();
    }
    return CYakushokuHandle();
}

CYakushokuHandle CEventRegionalPostGrant::FindProvincePost(CDaimyouHandle d)
{
    CDaimyouHandle k = FindDaimyouByValue(kHouseValue);
    CShiroHandle seat = d->GetHeadquarters();
    if (!IsValidShiro(seat))
        return CYakushokuHandle();
    CCountryHandle q = seat->GetCountry();
    // The headquarters must be the main castle of its province; holding some other province whole
    // does not count.
    if (!IsValidCountry(q) || !seat->IsMainCastle() || !HeldWhole(q, d, k))
        return CYakushokuHandle();
    const int post = ProvincePostOf(q->GetId());
    if (post < 0)
        return CYakushokuHandle();
    const int partner = PartnerOf(q->GetId());
    // A shared post needs both provinces whole. A house seated in province 3 earns post 18 only if
    // province 4 is held as well.
    if (partner >= 0) {
        CCountryHandle other(partner);
        if (!IsValidCountry(other) || !HeldWhole(other, d, k))
            return CYakushokuHandle();
    }
    return CYakushokuHandle(post);
}

bool CEventRegionalPostGrant::HoldsRegionPost(CDaimyouHandle d)
{
    // Posts 1 to 6 are the regional ones. CanStart uses this to keep province posts from a house
    // that already has a region.
    for (int id = 1; id <= 6; ++id)
        if (IsValidDaimyou(d) && CYakushokuHandle(id)->GetDaimyou() == d)
            return true;
    return false;
}

const char* CEventRegionalPostGrant::GetPostRegionName(CYakushokuHandle post)
{
    const int id = post->GetId();
    return id >= 0 && id < 59 ? kRegionNames[id] : "";
}

const char* CEventRegionalPostGrant::GetPostRegionSuffix(CYakushokuHandle post)
{
    const int id = post->GetId();
    return id >= 1 && id <= 6 ? "地方" : "國";
}

// ---- the trigger

bool CEventRegionalPostGrant::IsShogunCase(CDaimyouHandle* shogunHouse)
{
    // True when the holder of post 0 is the house of value 42. The holder is written out even when
    // the answer is false, so callers must not take it as valid without that answer.
    CDaimyouHandle k = FindDaimyouByValue(kHouseValue);
    CDaimyouHandle sd = CYakushokuHandle(0)->GetDaimyou();
    if (shogunHouse)
        *shogunHouse = sd;
    return IsValidDaimyou(k) && IsValidDaimyou(sd) && sd == k;
}

int CEventRegionalPostGrant::Chance(bool regional, bool shogunCase, CDaimyouHandle d, CDaimyouHandle sd)
{
    // Without the shogun case sd is not touched, so it may be an invalid handle here.
    if (!shogunCase)
        return ChanceFrom(regional, false, 0, 0, d->GetPrestige());
    return ChanceFrom(regional, true, sd->GetFriendship(d), sd->GetGeneral()->GetAffinityDistance(d->GetGeneral()), 0);
}

int CEventRegionalPostGrant::ChanceFrom(bool regional, bool shogunCase, int f, int a, int prestige)
{
    // For friendship 80 and distance 15 the shogun case gives 40 / 10 + 1 = 5 for a region and 40
    // / 5 + 1 = 9 for a province. Otherwise prestige 200 gives 10 and 4. Division truncates
    // towards zero, so a regional difference of -5 still gives 1, -10 gives 0, and -20 gives -1,
    // which is raised to 1 below.
    int c = shogunCase ? (f - a - 25) / (regional ? 10 : 5) + 1 : prestige / (regional ? 20 : 50);
    // A hostile shogun still leaves one percent; exactly 0 stays 0.
    if (c > 100)
        c = 100;
    if (c < 0)
        c = 1;
    return c;
}

bool CEventRegionalPostGrant::CanStart()
{
    CGameStateHandle state = GameState();
    if (!IsValidGameState(state) || state->GetMonthCount() < 6 || !IsValidDaimyou(m_house))
        return false;
    CYakushokuHandle shogun(0);
    // The holder of post 0 does not receive a lesser post through this event.
    if (!IsValidYakushoku(shogun) || shogun->GetDaimyou() == m_house)
        return false;
    bool regional = true;
    // The region comes first. If its post is earned but already held, the event fails without
    // trying the province post.
    CYakushokuHandle p = FindRegionPost(m_house);
    if (!IsValidYakushoku(p)) {
        if (HoldsRegionPost(m_house))
            return false;
        p = FindProvincePost(m_house);
        regional = false;
    }
    if (!IsValidYakushoku(p) || IsValidDaimyou(p->GetDaimyou()))
        return false;
    CDaimyouHandle sd;
    const bool shogunCase = IsShogunCase(&sd);
    // The draw comes after all the fixed conditions, so a house that cannot qualify takes nothing
    // from the generator.
    if (!PercentChance(Chance(regional, shogunCase, m_house, sd)))
        return false;
    // Set only on success; RunScene and OnEnd both give up without a valid post.
    m_post = p;
    return true;
}

// ---- the runner

void CEventRegionalPostGrant::GetTexts(const char* texts[3]) const
{
    texts[0] = m_post->GetName();
    texts[1] = GetPostRegionName(m_post);
    texts[2] = GetPostRegionSuffix(m_post);
}

void CEventRegionalPostGrant::RunScene()
{
    if (!IsValidYakushoku(m_post) || !IsValidDaimyou(m_house))
        return;
    // GetTexts fills the first three entries. The others are initialised so that the message code
    // is not handed stray pointers.
    const char* texts[10] = {"", "", "", "", "", "", "", "", "", ""};
    GetTexts(texts);
    CDaimyouHandle sd;
    const bool shogunCase = IsShogunCase(&sd);
    // When a player holds post 0 that house does not speak for itself, and the general wording is
    // used instead.
    const bool shogunSpeaks = shogunCase && !sd->IsPlayer();
    CBushouHandle h = GetHead();
    if (m_house->IsPlayer()) {
        const bool retainers = m_house->CountGenerals() >= 2;
        // An envoy from the shogun's house is preferred, then a retainer of the house itself. A
        // made-up envoy is the last choice, for a house with only its head.
        m_course = shogunSpeaks && sd->CountGenerals() >= 2 ? kCourseShogunEnvoy
                   : retainers                              ? kCourseOwnRetainer
                                                            : kCourseEnvoy;
        if (m_course == kCourseShogunEnvoy) {
            CDaimyouHandle holder = IsValidDaimyou(sd) ? sd : FindDaimyouByValue(kHouseValue);
            // The null castle makes DrawRetainer choose from the whole house.
            m_envoy = DrawRetainer(holder, CShiroHandle());
            m_retainer = retainers ? DrawRetainer(m_house, m_house->GetHeadquarters()) : h;
        } else if (m_course == kCourseOwnRetainer) {
            m_retainer = DrawRetainer(m_house, m_house->GetHeadquarters());
        } else {
            m_envoy = MakeTemporarySpeaker("幕府", "使者", kEnvoyId);
        }
        // The result is not looked at, because nothing is asked: the closing message and the grant
        // follow with or without a scene.
        PlayEventScene(kSceneRegionalPostGrant, this);
        ShowMessage(GetMessageTextEx(texts, nullptr, shogunSpeaks ? 11023 : 11035, 1, h), 58);
        return;
    }
    CShiroHandle seat = m_house->GetHeadquarters();
    if (IsValidShiro(seat))
        GetUiSink().CenterMapOnForced(seat->GetPosition().x, seat->GetPosition().y);
    if (shogunSpeaks)
        ShowPictureMessage(kPictureShogun, GetMessageTextEx(texts, nullptr, 11024, 2, h, sd->GetGeneral()), -1);
    else
        ShowPictureMessage(kPictureGrant, GetMessageTextEx(texts, nullptr, 11036, 1, h), -1);
}

// Applies the grant without checking the process result, since this event has no refusal.
void CEventRegionalPostGrant::OnEnd()
{
    if (!IsValidDaimyou(m_house) || !IsValidYakushoku(m_post))
        return;
    m_post->SetDaimyou(m_house);
    m_house->AddMerit(10);
    m_house->AddCourtValue(10);
    CBushouList generals;
    m_house->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->AddRighteousness(5);
    CDaimyouList houses;
    houses.CollectAll();
    // It is the other houses' friendship towards the new holder that rises; the holder is skipped.
    for (POSITION pos = houses.GetHeadPosition(); pos;) {
        CDaimyouHandle x = houses.GetNext(pos);
        if (x != m_house)
            x->AddFriendship(m_house, 5);
    }
}
