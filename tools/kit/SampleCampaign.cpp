#include "tools/kit/SampleCampaign.h"

#include "tools/kit/CampaignRecords.h"
#include "tools/kit/GeneralRecord.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleLand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kit {
using namespace campaign;
namespace {
using savefile::kBlocks;

// --- names, built from tables of characters (each a Big5 character)

const char* const kSurnameA[] = {"木", "川", "田", "山", "原", "井", "村", "本", "松", "竹", "野", "島",
                                 "岡", "森", "谷", "石", "橋", "澤", "岸", "池", "宮", "阪", "浦", "堀"};
const char* const kSurnameB[] = {"邊", "部", "口", "內", "瀨", "尾", "沼", "林", "塚", "藤", "倉", "江",
                                 "見", "志", "根", "代", "條", "津", "葉", "淵"};
const char* const kGivenA[] = {"清", "忠", "長", "光", "政", "康", "景", "重", "秀", "義", "元", "直",
                               "正", "勝", "宗", "資", "房", "晴", "盛", "貞", "道", "利", "泰", "高"};
const char* const kGivenB[] = {"久", "次", "吉", "則", "興", "賴", "綱", "隆", "昌", "家", "氏", "經",
                               "行", "國", "春", "寬", "輝", "通", "友", "明", "俊", "親", "時", "治"};
const char* const kCastleA[] = {"高", "松", "岩", "鷹", "白", "黑", "青", "龍", "虎", "鶴",
                                "金", "銀", "朝", "夕", "雲", "霧", "月", "星", "風", "花"};
const char* const kCastleB[] = {"山", "尾", "岡", "峰", "原", "谷", "岸", "島", "森", "瀨", "川", "津", "丘", "阪", "江", "濱"};
const char* const kLandA[] = {"東", "西", "南", "北", "上", "下", "奧", "中"};
const char* const kLandB[] = {"葦", "萩", "桐", "楓", "柏", "栗", "梓", "椿"};
const char* const kTreasureA[] = {"霜", "雪", "雷", "嵐", "翠", "紅", "紫", "蒼", "玄", "朱", "碧", "銀", "金", "白",
                                  "黑", "春", "秋", "冬", "夏", "曉", "宵", "鳳", "龜", "鹿", "雁"};
const char* const kTreasureB[] = {"丸", "切", "作", "銘", "影", "光", "鳴", "舞", "音", "雲", "花", "月", "石", "鈴"};
// The grades a court rank can have, from 1 (the lowest) to 23; a rank's name
// begins with its grade's, so that the list reads in order of dignity.
const char* const kGradeNames[24] = {
    "", "正八位下", "正八位上", "從七位下", "從七位上", "正七位下", "正七位上", "從六位下",
    "從六位上", "正六位下", "正六位上", "從五位下", "從五位上", "正五位下", "正五位上", "從四位下",
    "正四位下", "正四位上", "從三位", "正三位", "從二位", "正二位", "從一位", "正一位",
};
const char* const kRankB[] = {"大", "中", "少", "權", "左", "右", "上", "下", "內", "外"};
const char* const kRankC[] = {"輔", "丞", "佐", "監", "頭"};
const char* const kPostA[] = {"管", "奉", "守", "探", "評", "執", "侍", "政", "番", "目", "檢", "勘"};
const char* const kPostB[] = {"領", "行", "護", "題", "定", "事", "所", "眾", "頭", "付"};

template <size_t N> const char* Pick(const char* const (&table)[N], unsigned i) { return table[i % N]; }

// A stateless mix of the scenario, a record and a salt: the kit's own draws.
unsigned Mix(unsigned a, unsigned b, unsigned c)
{
    uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u) * 40503u ^ c * 2246822519u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// The start of each scenario, as years since 1450.
struct Start {
    int year, month, clans;
};
const Start kStarts[SampleScenarios] = {{96, 3, 40}, {110, 5, 30}, {120, 9, 20}, {132, 3, 12}};

struct Names {
    std::string surname, given;
};

// One general id is one person in every scenario: the id alone picks both
// halves of the name (unique), the birth year and the person's gifts; only
// where he serves and what he holds differ from scenario to scenario.
Names GeneralName(int id)
{
    const unsigned s = static_cast<unsigned>(id * 131);
    return {std::string(Pick(kSurnameA, s)) + Pick(kSurnameB, s / 24),
            std::string(Pick(kGivenA, s / 7 + static_cast<unsigned>(id))) + Pick(kGivenB, s / 3)};
}

std::string CastleName(int id)
{
    const unsigned k = static_cast<unsigned>(id) * 97u % 320u;
    return std::string(Pick(kCastleA, k % 20)) + Pick(kCastleB, k / 20);
}


// --- the scenario being built

// A person's own draws, the same in every scenario.
int PersonDraw(int id, int salt, int below)
{
    return static_cast<int>(Mix(0xC457u, static_cast<unsigned>(id), static_cast<unsigned>(salt)) % static_cast<unsigned>(below));
}

enum { kAllGenerals = 850 };
static_assert(kAllGenerals == kBlocks[savefile::Generals].records, "every general record is someone");

// Ids among the sons' that the stories give to grown men: they serve as
// retainers in every scenario, of no father.
const int kGrownCast[] = {675, 676, 678, 799, 808};

int FatherOf(int id);
int BornYear(int id);

// Years (since 1450) in which a general entered service, where a story
// needs a young retainer: general 5 serves from 1558.
struct CastService {
    int general, year;
};
const CastService kCastService[] = {{5, 108}};

// The line of the general with this id: the first forty are the lines of
// the houses (the sect's line 37 is no house's); the others have none.
// General 0 is of line 21, the line of the castle works, general 21 of line
// 0; general 40 heads the line of the shogunate, 42, and general 41 line 41.
// General 5 is of line 26, whose names change with his rise, and general 26
// of line 5.
int LineOf(int id)
{
    if (id == 0 || id == 21)
        return 21 - id;
    if (id == 5 || id == 26)
        return 31 - id;
    if (id == 40)
        return 42;
    if (id == 41)
        return 41;
    return id < 37 ? id : id < 40 ? id + 1 : 255;
}

// Castle 145, the capital, and the cast the historical events ask for there.
enum { kCapitalCastle = 145, kCapitalProvince = 29 };

// --- the historical events' cast, scenario by scenario. One general id is
// one person everywhere; these rows only say where he stands in a scenario.
// Rows apply in order, and a row never moves a person an earlier row placed.

// Provinces that two houses hold apart.
struct CastApart {
    int scenario, a, b;
};
const CastApart kCastApart[] = {{0, 44, 45}, {1, 44, 45}, {1, 45, 48}};

// The house holding province `with` (-1: the capital's) also holds
// `province`; a house whose last province that was takes one outside
// `keepFrom`-`keepTo` first.
struct CastProvince {
    int scenario, province, with, keepFrom, keepTo;
};
const CastProvince kCastProvinces[] = {
    {1, 46, 48, 44, 48}, {1, 47, 48, 44, 48},
    {2, 31, -1, 14, 45}, {2, 44, -1, 14, 45}, {2, 45, -1, 14, 45}, {2, 46, 47, 44, 48},
    {3, 18, -1, 14, 45}, {3, 28, -1, 14, 45}, {3, 33, -1, 14, 45}, {3, 44, -1, 14, 45}, {3, 45, -1, 14, 45},
};

// `general` heads the house holding `seat`, and rules from it.
struct CastHead {
    int scenario, general, seat;
};
const CastHead kCastHeads[] = {
    {0, 539, 225}, {0, 7, 220},
    {1, 0, 225},   {1, 7, 220},   {1, 30, 240},
    {2, 0, kCapitalCastle}, {2, 124, 235}, {2, 31, 150}, {2, 5, 135},
    {3, 0, kCapitalCastle},
};
// `general` serves the house holding `castle` and stands in it.
struct CastPlace {
    int scenario, general, castle;
};
const CastPlace kCastPlaces[] = {
    {0, 0, 225},   {0, 171, 225},
    {1, 103, 220}, {1, 5, 225},   {1, 124, 240},
    {2, 3, kCapitalCastle},
    {3, 167, 145}, {3, 176, 145}, {3, 174, 145}, {3, 168, 225}, {3, 5, 90},
    {3, 3, 140},   {3, 501, 140}, {3, 456, 140}, {3, 1, 165},
    {1, 8, 240},
    {2, 8, 230},
    {3, 4, 165},
};
// Heads of the lines a scenario's events look for, each with a house of
// its own (not the capital's) whose crest is its line.
struct CastLine {
    int scenario, general;
};
const CastLine kCastLines[] = {
    {0, 19},
    {1, 26}, {1, 125}, {1, 41},
    {2, 37}, {2, 39}, {2, 40}, {2, 19}, {2, 799}, {2, 675}, {2, 189}, {2, 32}, {2, 112}, {2, 126},
    {3, 26}, {3, 20}, {3, 110},
};
// `general` serves `lord`'s house in the lord's own castle, or (away) in
// another castle of the house.
struct CastRetainer {
    int scenario, general, lord;
    bool away;
};
const CastRetainer kCastRetainers[] = {
    {0, 21, 19, false},
    {1, 239, 26, false}, {1, 15, 26, false}, {1, 31, 125, false},
    {2, 346, 19, false}, {2, 20, 19, false}, {2, 233, 19, false}, {2, 21, 19, false},
    {2, 45, 799, false}, {2, 808, 799, false},
    {2, 34, 675, false}, {2, 269, 675, false}, {2, 676, 675, false}, {2, 678, 675, true},
    {2, 55, 189, true},  {2, 191, 189, false},
    {2, 12, 112, false}, {2, 402, 112, false},
    {2, 161, 32, false}, {2, 321, 126, false},
    {3, 161, 20, false}, {3, 10, 110, false}, {3, 58, 110, false}, {3, 188, 26, false}, {3, 377, 26, false},
};
// A retainer's merit in a scenario; his rank follows it, as the month
// change ranks him: general 5 is a junior in 1560, a senior in 1582.
struct CastMerit {
    int scenario, general, merit;
};
const CastMerit kCastMerits[] = {{1, 5, 78}, {3, 5, 450}};
int RankForMerit(int merit) { return merit >= 999 ? 1 : merit >= 600 ? 2 : merit >= 300 ? 3 : merit >= 100 ? 4 : 5; }
// Generals who are ronin in a scenario, and those dead before it starts.
struct CastPerson {
    int scenario, general;
};
const CastPerson kCastRonin[] = {{2, 193}, {3, 6}};
const CastPerson kCastDead[] = {{2, 30}, {3, 19}};

// A princess by her father and husband (-1 none); she lives in her
// husband's house, or else her father's.
struct CastPrincess {
    int scenario, princess, father, husband, born;
};
const CastPrincess kCastPrincesses[] = {
    {0, 0, 7, -1, 82}, {1, 0, 7, 0, 82}, {2, 0, 7, 0, 82}, {3, 0, 7, 0, 82},
    // General 0's daughters, who go with general 1 when the house splits.
    {3, 1, 0, -1, 113}, {3, 3, 0, -1, 115}, {3, 4, 0, -1, 116}, {3, 5, 0, -1, 117},
    // General 30's daughters: one weds general 8, one general 346.
    {1, 6, 30, -1, 94}, {2, 7, 30, 346, 92},
    // General 0's daughters promised to general 8's heir and to general 31.
    {2, 2, 0, -1, 106}, {2, 1, 0, -1, 113},
};
// The houses of two heads: allied, bound by marriage, or neither.
struct CastTie {
    int scenario, headA, headB;
    bool allied, married;
};
const CastTie kCastTies[] = {
    {0, 539, 7, false, false},
    {1, 0, 7, true, true},
    {2, 0, 37, false, false}, {2, 0, 39, false, false}, {2, 0, 40, false, false},
    {1, 125, 41, true, false}, {2, 19, 124, true, true},
};
// A treasure given to a general, after those he holds.
struct CastTreasure {
    int scenario, treasure, general;
};
const CastTreasure kCastTreasures[] = {{3, 320, 456}, {2, 126, 126}, {2, 187, 126}};
// The story so far: the event flags a scenario starts with.
struct CastFlags {
    int scenario;
    uint32_t flags;
};
const CastFlags kCastFlags[] = {
    {1, 1u << 1 | 1u << 2},
    // 1570: general 5's line has taken its first new surname.
    {2, 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 16},
    // 1582: general 26's house was counselled and inherited its post in 1561.
    {3, 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 26
            | 1u << 27},
};
// Castles renamed by the story before a scenario starts.
struct CastName {
    int scenario, castle;
    const char* name;
};
const CastName kCastNames[] = {{2, 220, "岐阜"}, {3, 220, "岐阜"}, {3, 155, "安土"}};

// --- the people. The stories' cast and the first forty-two (the heads of
// the houses' lines) are of one generation, born 1500-1529 and alive in
// every scenario. Everyone else belongs to a family of six generations,
// each born some 33 years after his father, the families' first ones from
// 1478 to 1519: births and comings of age are spread over the years to
// 1700, so that every scenario has its old men, its grown generals, its
// minors and its unborn, and the land never runs out of generals.

bool IsCast(int person)
{
    static const std::vector<bool> cast = [] {
        std::vector<bool> c(kAllGenerals, false);
        auto mark = [&c](int id) {
            if (id >= 0 && id < kAllGenerals)
                c[static_cast<size_t>(id)] = true;
        };
        for (int id = 0; id < 42; ++id)
            mark(id);
        for (int id : kGrownCast)
            mark(id);
        for (const CastService& r : kCastService)
            mark(r.general);
        for (const CastHead& r : kCastHeads)
            mark(r.general);
        for (const CastPlace& r : kCastPlaces)
            mark(r.general);
        for (const CastLine& r : kCastLines)
            mark(r.general);
        for (const CastRetainer& r : kCastRetainers) {
            mark(r.general);
            mark(r.lord);
        }
        for (const CastMerit& r : kCastMerits)
            mark(r.general);
        for (const CastPerson& r : kCastRonin)
            mark(r.general);
        for (const CastPerson& r : kCastDead)
            mark(r.general);
        for (const CastPrincess& r : kCastPrincesses) {
            mark(r.father);
            mark(r.husband);
        }
        for (const CastTie& r : kCastTies) {
            mark(r.headA);
            mark(r.headB);
        }
        for (const CastTreasure& r : kCastTreasures)
            mark(r.general);
        return c;
    }();
    return person >= 0 && person < kAllGenerals && cast[static_cast<size_t>(person)];
}

enum { kGenerations = 6, kGenerationYears = 33 };

// The families' members in id order: a family's first ones, then their
// sons, and so on, one family line after the other within a generation.
const std::vector<int>& FamilyMembers()
{
    static const std::vector<int> members = [] {
        std::vector<int> m;
        for (int id = 0; id < kAllGenerals; ++id)
            if (!IsCast(id))
                m.push_back(id);
        return m;
    }();
    return members;
}

int FamilyLines() { return (static_cast<int>(FamilyMembers().size()) + kGenerations - 1) / kGenerations; }

int FamilyIndex(int id)
{
    const std::vector<int>& m = FamilyMembers();
    const auto at = std::lower_bound(m.begin(), m.end(), id);
    return at != m.end() && *at == id ? static_cast<int>(at - m.begin()) : -1;
}

// The father of a family's son, -1 for the cast and the families' first ones.
int FatherOf(int id)
{
    const int i = FamilyIndex(id);
    return i < FamilyLines() ? -1 : FamilyMembers()[static_cast<size_t>(i - FamilyLines())];
}

// Birth years (since 1450): the cast 1500-1529; a family's first one
// 1478-1519, spread over the lines, and each of his descendants a
// generation after the one before, give or take four years.
int BornYear(int id)
{
    const int i = FamilyIndex(id);
    if (i < 0)
        return 50 + PersonDraw(id, 2, 30);
    const int lines = FamilyLines(), line = i % lines, generation = i / lines;
    return 28 + line * kGenerationYears / lines + generation * kGenerationYears + PersonDraw(id, 2, 9);
}

// The 4-bit lifespan, a natural span of 5 x lifespan + 30 years: the cast
// outlive the last scenario's first years; the families die between 51
// and 96, most in their sixties and seventies, their first two generations
// from 61 on, so that the early games have the men to man their castles.
int LifespanOf(int id)
{
    if (FamilyIndex(id) < 0) {
        const int span = 1595 - 1450 + PersonDraw(id, 3, 15) - BornYear(id);
        return std::max(7, std::min(15, (span - 30 + 4) / 5));
    }
    if (FamilyIndex(id) < 2 * FamilyLines())
        return 6 + PersonDraw(id, 3, 8);
    return 4 + std::min(PersonDraw(id, 3, 10), PersonDraw(id, 27, 10) + 2);
}

// The last year (since 1450) he lives through, as the month change's deaths
// of old age first take him the year after.
int LastYear(int id) { return BornYear(id) + 5 * LifespanOf(id) + 30; }


struct Scenario {
    int number;
    CampaignFile f;
    const SampleLand& land = GetSampleLand();
    std::vector<int> clanOf;            // by province; every province is held
    std::vector<std::vector<int>> held; // castles by clan, ascending
    std::vector<int> head;              // by clan
    std::vector<std::vector<int>> generalsAt; // by castle: lord first
    std::vector<std::vector<int>> roninAt;
    std::vector<General> generals;
    std::vector<Names> names;
    std::vector<int> treasureOf;
    int year;

    explicit Scenario(int n) : number(n), clanOf(SampleLand::Provinces, -1), year(kStarts[n].year) {}

    // Clans grow from seeds spread over the land, a province at a time each
    // round, over the neighbour lists; later scenarios have fewer seeds.
    void Clans()
    {
        const int clans = kStarts[number].clans;
        held.assign(clans, {});
        std::vector<std::vector<int>> provinces(clans);
        for (int c = 0; c < clans; ++c) {
            const int p = c * SampleLand::Provinces / clans;
            clanOf[p] = c;
            provinces[c].push_back(p);
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (int c = 0; c < clans; ++c) {
                int take = -1;
                for (size_t i = 0; i < provinces[c].size() && take < 0; ++i)
                    for (int j = 0; j < SampleLand::MaxNeighbours && take < 0; ++j) {
                        const int q = land.neighbours[provinces[c][i]][j];
                        if (q != 255 && clanOf[q] < 0)
                            take = q;
                    }
                if (take >= 0) {
                    clanOf[take] = c;
                    provinces[c].push_back(take);
                    grew = true;
                }
            }
        }
        // A province no neighbour list reaches goes to the first clan.
        for (int p = 0; p < SampleLand::Provinces; ++p)
            if (clanOf[p] < 0)
                clanOf[p] = 0;
        Capital();
        CastProvinces();
        for (const SampleLand::CastleSpot& s : land.castles)
            held[clanOf[s.id / 5]].push_back(s.id);
    }

    // A cast head's house rules from its seat; the house that holds the
    // capital rules from it; the others from their first castle.
    int Seat(size_t c) const
    {
        for (const CastHead& h : kCastHeads)
            if (h.scenario == number && clanOf[static_cast<size_t>(h.seat / 5)] == static_cast<int>(c))
                return h.seat;
        for (int id : held[c])
            if (id == kCapitalCastle)
                return id;
        return held[c][0];
    }

    int ProvincesOf(int c) const
    {
        int n = 0;
        for (int p = 0; p < SampleLand::Provinces; ++p)
            n += clanOf[p] == c;
        return n;
    }
    // A province changes hands unless it is the giver's last.
    void Give(int p, int c)
    {
        const int from = clanOf[p];
        if (from != c && ProvincesOf(from) > 1)
            clanOf[p] = c;
    }
    // Gives a province even when it is its house's last: that house takes
    // another one first, outside provinces keepFrom-keepTo.
    void GiveAll(int p, int c, int keepFrom, int keepTo)
    {
        const int from = clanOf[p];
        for (int q = SampleLand::Provinces - 1; q >= 0 && from != c && ProvincesOf(from) == 1; --q)
            if ((q < keepFrom || q > keepTo) && clanOf[q] != c && clanOf[q] != from && ProvincesOf(clanOf[q]) > 1)
                clanOf[q] = from;
        Give(p, c);
    }
    // March 1546: the capital's house holds castle 125's province too (the
    // heirloom claim); September 1570 as well (the market right). March 1582: it rules the nine provinces of the
    // home region and twenty in all (the offer of post 0, the regional post).
    void Capital()
    {
        const int c = clanOf[kCapitalProvince];
        if (number == 0 || number == 2)
            GiveAll(25, c, 25, 29);
        if (number != 3)
            return;
        for (int p = 23; p <= 31; ++p)
            GiveAll(p, c, 23, 31);
        for (int d = 1; d < SampleLand::Provinces && ProvincesOf(c) < 20; ++d)
            for (int p : {23 - d, 31 + d})
                if (p >= 0 && p < SampleLand::Provinces && ProvincesOf(c) < 20)
                    Give(p, c);
    }

    void CastProvinces()
    {
        // The second province goes to a neighbour's house, or a house of the
        // far side of the land.
        for (const CastApart& r : kCastApart) {
            if (r.scenario != number || clanOf[r.a] != clanOf[r.b])
                continue;
            int to = -1;
            for (int j = 0; j < SampleLand::MaxNeighbours && to < 0; ++j) {
                const int q = land.neighbours[r.b][j];
                if (q != 255 && clanOf[q] != clanOf[r.a])
                    to = clanOf[q];
            }
            for (int q = 0; q < SampleLand::Provinces && to < 0; ++q)
                if (clanOf[q] != clanOf[r.a])
                    to = clanOf[q];
            Give(r.b, to);
        }
        for (const CastProvince& r : kCastProvinces)
            if (r.scenario == number)
                GiveAll(r.province, clanOf[static_cast<size_t>(r.with < 0 ? int(kCapitalProvince) : r.with)], r.keepFrom,
                        r.keepTo);
    }

    int Draw(int id, int salt, int below) { return static_cast<int>(Mix(static_cast<unsigned>(number), static_cast<unsigned>(id), static_cast<unsigned>(salt)) % static_cast<unsigned>(below)); }

    // Where each person stands when the scenario starts: a grown man alive
    // serves, holds a castle of his own or wanders as a ronin; the others
    // are minors, unborn or dead.
    enum Stage { Grown, Minor, Unborn, Dead };
    Stage StageOf(int id) const
    {
        if (BornYear(id) > year)
            return Unborn;
        // One whose years (a treasure may shorten them by five) run out in
        // the scenario's first year died before it.
        if (LastYear(id) < year + 7)
            return Dead;
        return BornYear(id) + 15 > year ? Minor : Grown;
    }

    // Castles held by independent lords: branch castles no story needs, of
    // houses with four castles or more, one a province at most.
    std::vector<bool> independent;
    void Independents()
    {
        static const int kCount[SampleScenarios] = {12, 10, 8, 6};
        independent.assign(kBlocks[savefile::Shiro].records, false);
        std::vector<bool> kept(kBlocks[savefile::Shiro].records, false);
        for (int id : {int(kCapitalCastle), 125, 155, 220})
            kept[static_cast<size_t>(id)] = true;
        for (const CastHead& h : kCastHeads)
            kept[static_cast<size_t>(h.seat)] = true;
        for (const CastPlace& p : kCastPlaces)
            kept[static_cast<size_t>(p.castle)] = true;
        for (size_t c = 0; c < held.size(); ++c)
            kept[static_cast<size_t>(Seat(c))] = true;
        std::vector<int> order;
        for (const SampleLand::CastleSpot& s : land.castles)
            if (s.id % 5 && !kept[static_cast<size_t>(s.id)])
                order.push_back(s.id);
        std::sort(order.begin(), order.end(),
                  [this](int a, int b) { return Draw(a, 60, 1 << 20) < Draw(b, 60, 1 << 20); });
        std::vector<bool> province(SampleLand::Provinces, false);
        int left = kCount[number];
        for (int id : order) {
            std::vector<int>& castles = held[static_cast<size_t>(ClanHolding(id))];
            if (left == 0 || province[static_cast<size_t>(id / 5)] || castles.size() < 4)
                continue;
            castles.erase(std::find(castles.begin(), castles.end(), id));
            independent[static_cast<size_t>(id)] = true;
            province[static_cast<size_t>(id / 5)] = true;
            --left;
        }
    }

    // Heads at their clans' seats, a lord in every other castle, retainers
    // spread over the clans' castles and ronin over the land, all grown men
    // in the order of their ids; the minors, the unborn and the dead.
    void Generals()
    {
        generalsAt.assign(kBlocks[savefile::Shiro].records, {});
        roninAt.assign(kBlocks[savefile::Shiro].records, {});
        head.assign(held.size(), -1);
        for (int id = 0; id < kAllGenerals; ++id) {
            names.push_back(GeneralName(id));
            generals.push_back(General{id, nullptr, nullptr, 14});
        }
        std::vector<int> grown;
        for (int id = 0; id < kAllGenerals; ++id) {
            const Stage stage = StageOf(id);
            generals[static_cast<size_t>(id)].status = stage == Minor ? 9 : stage == Unborn ? 10 : 14;
            if (stage == Grown)
                grown.push_back(id);
        }
        size_t next = 0;
        auto place = [&](int status, int castle) {
            const int id = grown[next++];
            General& g = generals[static_cast<size_t>(id)];
            g.status = status;
            g.castle = castle;
            (status == 7 ? roninAt : generalsAt)[static_cast<size_t>(castle)].push_back(id);
            return id;
        };
        // The stories' cast serve as retainers, where the stories move them
        // about; the castles' lords and the ronin are of the families.
        std::stable_partition(grown.begin() + static_cast<long>(std::min(held.size(), grown.size())), grown.end(),
                              [](int id) { return !IsCast(id); });
        // The independent lords and a few ronin are of the families' grown
        // men: they are set aside before the clans' castles are manned, or
        // the cast, who come last, would be all that is left.
        static const size_t kRoninCount = 10, kLargeClans = 5;
        const size_t lords = static_cast<size_t>(std::count(independent.begin(), independent.end(), true));
        std::vector<int> wanderers;
        for (size_t i = grown.size(); i-- > held.size() && wanderers.size() < kRoninCount + lords;)
            if (!IsCast(grown[i])) {
                wanderers.push_back(grown[i]);
                grown.erase(grown.begin() + static_cast<long>(i));
            }
        // The independent lords are of them too, taken first.
        std::vector<int> lordsOf(wanderers.begin(), wanderers.begin() + static_cast<long>(std::min(lords, wanderers.size())));
        wanderers.erase(wanderers.begin(), wanderers.begin() + static_cast<long>(lordsOf.size()));
        grown.insert(grown.end(), wanderers.rbegin(), wanderers.rend());
        const size_t roninFrom = grown.size() - wanderers.size();
        for (size_t c = 0; c < held.size(); ++c) {
            head[c] = place(0, Seat(c));
            generals[static_cast<size_t>(head[c])].clan = static_cast<int>(c);
        }
        for (size_t c = 0; c < held.size(); ++c)
            for (size_t i = 0; i < held[c].size(); ++i)
                if (held[c][i] != Seat(c))
                    place(1 + static_cast<int>((i + 1) % 2), held[c][i]);
        for (int castle = 0; castle < static_cast<int>(independent.size()); ++castle)
            if (independent[static_cast<size_t>(castle)] && !lordsOf.empty()) {
                General& g = generals[static_cast<size_t>(lordsOf.back())];
                g.status = 6;
                g.castle = castle;
                generalsAt[static_cast<size_t>(castle)].push_back(g.id);
                lordsOf.pop_back();
            }
        // Of those left, the seats of the largest clans first take enough
        // to send road works out (four besides the head); the others serve
        // over the land, and the ronin stay at castles of it.
        std::vector<size_t> bySize(held.size());
        for (size_t c = 0; c < held.size(); ++c)
            bySize[c] = c;
        std::stable_sort(bySize.begin(), bySize.end(),
                         [this](size_t a, size_t b) { return held[a].size() > held[b].size(); });
        for (size_t k = 0; k < std::min(bySize.size(), kLargeClans); ++k)
            for (int i = 0; i < 4 && next < roninFrom; ++i)
                place(1 + Draw(i, 1, 5), Seat(bySize[k]));
        const std::vector<SampleLand::CastleSpot>& spots = land.castles;
        for (int i = 0; next < roninFrom; ++i) {
            const int castle = spots[static_cast<size_t>(i) * 7 % spots.size()].id;
            if (!independent[static_cast<size_t>(castle)])
                place(1 + Draw(i, 1, 5), castle);
        }
        for (size_t i = 0; next < grown.size(); ++i)
            place(7, spots[(i * 29 + 3) % spots.size()].id);
        fathers.assign(generals.size(), -1);
        for (size_t i = 0; i < generals.size(); ++i)
            fathers[i] = FatherOf(static_cast<int>(i));
        CastGenerals();
        // A minor is tied to the house his father serves or heads; the
        // unborn follow their fathers wherever these then serve.
        for (size_t i = 0; i < generals.size(); ++i)
            if (fathers[i] >= 0 && generals[i].status == 9) {
                if (generals[static_cast<size_t>(fathers[i])].status <= 5)
                    generals[i].clan = ClanOfGeneral(fathers[i]);
            }
        // Lines go with the person; sons are of their fathers' lines.
        bloodlines.assign(generals.size(), 255);
        for (size_t i = 0; i < generals.size(); ++i)
            bloodlines[i] = static_cast<uint8_t>(LineOf(static_cast<int>(i)));
        for (size_t i = 0; i < generals.size(); ++i)
            if (fathers[i] >= 0) {
                bloodlines[i] = bloodlines[static_cast<size_t>(fathers[i])];
                names[i].surname = names[static_cast<size_t>(fathers[i])].surname;
            }
    }
    // Two people trade places: status, castle and house go with the place.
    void SwapRoles(int a, int b)
    {
        if (a == b)
            return;
        General& x = generals[static_cast<size_t>(a)];
        General& y = generals[static_cast<size_t>(b)];
        std::swap(x.status, y.status);
        std::swap(x.castle, y.castle);
        std::swap(x.clan, y.clan);
        auto swapIn = [a, b](std::vector<int>& ids) {
            for (int& id : ids)
                id = id == a ? b : id == b ? a : id;
        };
        for (std::vector<int>& at : generalsAt)
            swapIn(at);
        for (std::vector<int>& at : roninAt)
            swapIn(at);
        swapIn(head);
    }

    std::vector<bool> cast;
    int ClanHolding(int castle) const { return clanOf[static_cast<size_t>(castle / 5)]; }

    void CastGenerals()
    {
        cast.assign(generals.size(), false);
        for (const CastHead& h : kCastHeads)
            if (h.scenario == number) {
                SwapRoles(h.general, head[static_cast<size_t>(ClanHolding(h.seat))]);
                cast[static_cast<size_t>(h.general)] = true;
            }
        // A line's head takes the house of a head no row placed, from the last.
        std::vector<bool> taken(held.size(), false);
        taken[static_cast<size_t>(clanOf[kCapitalProvince])] = true;
        for (size_t c = 0; c < held.size(); ++c)
            taken[c] = taken[c] || cast[static_cast<size_t>(head[c])];
        for (const CastLine& l : kCastLines) {
            if (l.scenario != number)
                continue;
            size_t c = held.size();
            while (c > 0 && taken[c - 1])
                --c;
            if (c == 0)
                continue;
            taken[c - 1] = true;
            SwapRoles(l.general, head[c - 1]);
            cast[static_cast<size_t>(l.general)] = true;
        }
        for (const CastPlace& p : kCastPlaces) {
            if (p.scenario != number)
                continue;
            const General& g = generals[static_cast<size_t>(p.general)];
            if (g.castle == p.castle && g.status >= 1 && g.status <= 5) {
                cast[static_cast<size_t>(p.general)] = true;
                continue;
            }
            for (int other : generalsAt[static_cast<size_t>(p.castle)]) {
                const General& o = generals[static_cast<size_t>(other)];
                if (!cast[static_cast<size_t>(other)] && o.status >= 1 && o.status <= 5) {
                    SwapRoles(p.general, other);
                    cast[static_cast<size_t>(p.general)] = true;
                    break;
                }
            }
            if (!cast[static_cast<size_t>(p.general)])
                MoveRetainer(p.general, p.castle);
        }
        for (const CastRetainer& r : kCastRetainers) {
            if (r.scenario != number)
                continue;
            const int at = generals[static_cast<size_t>(r.lord)].castle;
            if (at < 0)
                continue;
            int castle = at;
            if (r.away)
                for (int id : held[static_cast<size_t>(ClanHolding(at))])
                    if (id != at) {
                        castle = id;
                        break;
                    }
            if (castle != at || !r.away)
                PlaceAt(r.general, castle);
        }
        for (const CastMerit& r : kCastMerits) {
            General& g = generals[static_cast<size_t>(r.general)];
            if (r.scenario == number && g.status >= 1 && g.status <= 5)
                g.status = RankForMerit(r.merit);
        }
        for (const CastPerson& r : kCastRonin)
            if (r.scenario == number)
                MakeRonin(r.general);
        for (const CastPerson& r : kCastDead)
            if (r.scenario == number)
                MakeDead(r.general);
    }

    // `id` serves the house holding `castle` and stands in it: he trades
    // places with a retainer there no row placed, or moves in besides.
    void PlaceAt(int id, int castle)
    {
        const General& g = generals[static_cast<size_t>(id)];
        if (g.castle == castle && g.status >= 1 && g.status <= 5) {
            cast[static_cast<size_t>(id)] = true;
            return;
        }
        for (int other : generalsAt[static_cast<size_t>(castle)]) {
            const General& o = generals[static_cast<size_t>(other)];
            if (other != id && !cast[static_cast<size_t>(other)] && o.status >= 1 && o.status <= 5) {
                SwapRoles(id, other);
                cast[static_cast<size_t>(id)] = true;
                return;
            }
        }
        MoveRetainer(id, castle);
    }

    // A retainer trades places with a ronin no row placed; a head leaves
    // his house to a retainer of his castle first.
    void MakeRonin(int id)
    {
        const General& g = generals[static_cast<size_t>(id)];
        if (g.status == 0 && g.castle >= 0 && !cast[static_cast<size_t>(id)])
            for (int other : generalsAt[static_cast<size_t>(g.castle)]) {
                const General& o = generals[static_cast<size_t>(other)];
                if (other != id && !cast[static_cast<size_t>(other)] && o.status >= 1 && o.status <= 5) {
                    SwapRoles(id, other);
                    break;
                }
            }
        if (g.status < 1 || g.status > 5)
            return;
        for (const std::vector<int>& at : roninAt)
            for (int other : at)
                if (!cast[static_cast<size_t>(other)]) {
                    SwapRoles(id, other);
                    cast[static_cast<size_t>(id)] = true;
                    return;
                }
    }

    // A retainer dead before the scenario leaves his castle's chain; a lord
    // leaves its command to the next in it first. Heads stay alive.
    void MakeDead(int id)
    {
        General& g = generals[static_cast<size_t>(id)];
        if (g.status >= 1 && g.status <= 5)
            FreeToLeave(id, -1);
        if (g.status < 1 || g.status > 5 || g.castle < 0)
            return;
        std::vector<int>& at = generalsAt[static_cast<size_t>(g.castle)];
        if (at.size() < 2)
            return;
        if (at.front() == id)
            std::swap(at[0], at[1]);
        at.erase(std::find(at.begin(), at.end(), id));
        g.status = 14;
        g.castle = -1;
        g.clan = -1;
        cast[static_cast<size_t>(id)] = true;
    }

    // One who cannot leave his place (a head, a ronin, a castle's only
    // general) first trades it with a retainer no row placed, of a castle
    // other than `avoid` that keeps a lord without him.
    void FreeToLeave(int id, int avoid)
    {
        const General& g = generals[static_cast<size_t>(id)];
        if (g.status >= 1 && g.status <= 5 && g.castle >= 0 && generalsAt[static_cast<size_t>(g.castle)].size() >= 2)
            return;
        for (int other = 0; other < static_cast<int>(generals.size()); ++other) {
            const General& o = generals[static_cast<size_t>(other)];
            if (other == id || cast[static_cast<size_t>(other)] || IsCast(other) || o.status < 1 || o.status > 5 ||
                o.castle < 0 || o.castle == avoid)
                continue;
            const std::vector<int>& at = generalsAt[static_cast<size_t>(o.castle)];
            if (at.size() >= 2 && at.front() != other) {
                SwapRoles(id, other);
                return;
            }
        }
    }

    // A castle with no one left to trade places takes the retainer in
    // besides; his own castle keeps its lord.
    void MoveRetainer(int id, int castle)
    {
        const General& g = generals[static_cast<size_t>(id)];
        FreeToLeave(id, castle);
        if (g.status < 1 || g.status > 5 || g.castle < 0)
            return;
        std::vector<int>& from = generalsAt[static_cast<size_t>(g.castle)];
        if (from.size() < 2)
            return;
        // The lord of his castle leaves its command to the next in it.
        if (from.front() == id && !cast[static_cast<size_t>(from[1])])
            SwapRoles(id, from[1]);
        if (from.front() == id)
            return;
        from.erase(std::find(from.begin(), from.end(), id));
        generalsAt[static_cast<size_t>(castle)].push_back(id);
        generals[static_cast<size_t>(id)].castle = castle;
        cast[static_cast<size_t>(id)] = true;
    }

    // The line the sect's uprisings follow is no clan's.
    enum { kSectBloodline = 37 };
    std::vector<int> fathers;
    std::vector<uint8_t> bloodlines;

    int ClanOfGeneral(int id) const
    {
        const int castle = generals[static_cast<size_t>(id)].castle;
        if (castle < 0)
            return -1;
        return clanOf[castle / 5];
    }

    void Chains()
    {
        for (int castle = 0; castle < kBlocks[savefile::Shiro].records; ++castle) {
            for (const std::vector<int>* chain : {&generalsAt[castle], &roninAt[castle]})
                for (size_t i = 0; i + 1 < chain->size(); ++i)
                    generals[static_cast<size_t>((*chain)[i])].nextInCastle = (*chain)[i + 1];
        }
    }

    // Treasures: the first 250 held, one each, by the heads and the lords
    // first; the rest lie hidden.
    void Treasures()
    {
        std::vector<int> holders;
        for (const General& g : generals)
            if (g.status <= 7)
                holders.push_back(g.id);
        const int count = kBlocks[savefile::Items].records;
        for (int i = 0; i < count; ++i) {
            uint8_t* r = f.Record(savefile::Items, i);
            EmptyItem(r);
            const unsigned k = static_cast<unsigned>(i);
            std::string name = std::string(Pick(kTreasureA, k)) + Pick(kTreasureB, k / 25);
            PutText(r, 0, name.c_str(), 13);
            const int kind = Draw(i, 20, 35);
            r[22] = static_cast<uint8_t>(1 + Draw(i, 21, 10)); // ability amount
            r[23] = static_cast<uint8_t>(Draw(i, 22, 2));      // aptitude amount
            r[24] = static_cast<uint8_t>(Draw(i, 23, 2) ? 0x02 : 0x10);
            r[25] = static_cast<uint8_t>(kind);
            r[26] = static_cast<uint8_t>(1 + Draw(i, 24, 9)); // grade
            r[27] = static_cast<uint8_t>(kind);
            if (i < 250 && i < static_cast<int>(holders.size())) {
                General& owner = generals[static_cast<size_t>(holders[static_cast<size_t>(i)])];
                WriteU16(r, 18, static_cast<unsigned>(owner.id));
                owner.firstTreasure = i;
            }
        }
        for (const CastTreasure& t : kCastTreasures) {
            General& owner = generals[static_cast<size_t>(t.general)];
            if (t.scenario != number || owner.status > 7)
                continue;
            uint8_t* item = f.Record(savefile::Items, t.treasure);
            // Its holder till now held it alone, as every holder does here.
            const unsigned before = ReadU16(item, 18);
            if (before < generals.size() && generals[before].firstTreasure == t.treasure)
                generals[before].firstTreasure = -1;
            WriteU16(item, 14, 0xFFFFu);
            WriteU16(item, 18, static_cast<unsigned>(owner.id));
            if (owner.firstTreasure < 0) {
                owner.firstTreasure = t.treasure;
                continue;
            }
            int last = owner.firstTreasure;
            while (ReadU16(f.Record(savefile::Items, last), 14) != 0xFFFFu)
                last = static_cast<int>(ReadU16(f.Record(savefile::Items, last), 14));
            WriteU16(f.Record(savefile::Items, last), 14, static_cast<unsigned>(t.treasure));
        }
    }

    void WriteGenerals()
    {
        for (size_t i = 0; i < generals.size(); ++i) {
            General& s = generals[i];
            s.surname = names[i].surname.c_str();
            s.givenName = names[i].given.c_str();
            uint8_t* r = f.Record(savefile::Generals, s.id);
            WriteGeneral(s, r);
            GeneralRecord g;
            ReadGeneralRecord(r, g);
            const int id = s.id;
            const int born = BornYear(id);
            g.birthYear = static_cast<uint8_t>(born);
            g.appearanceYear = static_cast<uint8_t>(born + 15);
            g.serviceYear = static_cast<uint8_t>(born + 16);
            for (const CastService& c : kCastService)
                if (c.general == id)
                    g.serviceYear = static_cast<uint8_t>(c.year);
            g.flags[0] = static_cast<uint16_t>((g.flags[0] & ~0x000F) | LifespanOf(id));
            // One in eight can win ronin over.
            if (PersonDraw(id, 26, 8) == 0)
                g.flags[5] = static_cast<uint16_t>(g.flags[5] | 0x0200);
            for (int a = 0; a < 4; ++a)
                g.abilities[a] = static_cast<uint8_t>(25 + PersonDraw(id, 4 + a, 75));
            g.flags[3] = 0;
            for (int a = 0; a < 4; ++a)
                g.flags[3] = static_cast<uint16_t>(g.flags[3] | ((1 + PersonDraw(id, 10 + a, 5)) << (4 * a)));
            for (int a = 0; a < 4; ++a)
                g.experience[a] = static_cast<uint8_t>(PersonDraw(id, 14 + a, 50));
            g.affinity = static_cast<uint8_t>(PersonDraw(id, 18, 100));  // 0-99, the range the rules read
            // How he stands to the old ways and to the foreign faith, 0-3,
            // and how much his lord's prestige weighs with him, 0-3, with
            // nobody yet having swayed it (the field keeps -3..3 as 0..6).
            g.flags[1] = static_cast<uint16_t>((g.flags[1] & ~0xFF00) | (PersonDraw(id, 24, 4) << 12)
                                               | (PersonDraw(id, 28, 4) << 8));
            g.flags[2] = static_cast<uint16_t>((g.flags[2] & ~0x0F00) | (3 << 8));
            // The heads of the houses' lines, who meet the foreigners first,
            // lean to their faith.
            const int faith = id < 42 ? 2 + PersonDraw(id, 25, 2) : PersonDraw(id, 25, 4);
            g.flags[2] = static_cast<uint16_t>((g.flags[2] & ~0x000F) | faith);
            g.righteousnessBase = static_cast<uint8_t>(30 + PersonDraw(id, 19, 60));
            g.righteousness = g.righteousnessBase;
            // No more than his rank may lead: 1000 for a lord, 100 fewer a rank below.
            g.soldiers = static_cast<uint16_t>(s.status <= 5 ? std::min(300 + 50 * Draw(id, 20, 20), 1000 - 100 * s.status) : 0);
            g.merit = static_cast<uint16_t>(s.status <= 5 ? 100 * Draw(id, 21, 10) : 0);
            for (const CastMerit& c : kCastMerits)
                if (c.scenario == number && c.general == id && s.status >= 1 && s.status <= 5)
                    g.merit = static_cast<uint16_t>(c.merit);
            g.bloodline = bloodlines[i];
            g.fatherId = static_cast<uint16_t>(fathers[i] < 0 ? 0xFFFF : fathers[i]);
            if (s.status >= 1 && s.status <= 5) {
                const int c = ClanOfGeneral(id);
                g.servedLordId = static_cast<uint16_t>(head[static_cast<size_t>(c)]);
            }
            WriteGeneralRecord(g, r);
        }
        for (int i = static_cast<int>(generals.size()); i < kBlocks[savefile::Generals].records; ++i)
            EmptyGeneral(f.Record(savefile::Generals, i));
    }

    // The pool of special generals starts free: princesses who take up arms
    // and the leaders of uprisings fill its slots in play.
    void SpecialGenerals()
    {
        for (int i = 0; i < kBlocks[savefile::ExtraGenerals].records; ++i)
            EmptyGeneral(f.Record(savefile::ExtraGenerals, i));
    }

    void Castles()
    {
        for (int i = 0; i < kBlocks[savefile::Shiro].records; ++i)
            EmptyCastle(f.Record(savefile::Shiro, i));
        for (size_t c = 0; c < held.size(); ++c)
            for (size_t i = 0; i < held[c].size(); ++i)
                WriteCastleOf(held[c][i], static_cast<int>(c), i + 1 < held[c].size() ? held[c][i + 1] : -1);
        for (int id = 0; id < static_cast<int>(independent.size()); ++id)
            if (independent[static_cast<size_t>(id)])
                WriteCastleOf(id, -1, -1);
    }

    void WriteCastleOf(int id, int owner, int next)
    {
        std::string name = CastleName(id);
        for (const CastName& n : kCastNames)
            if (n.scenario == number && n.castle == id)
                name = n.name;
        const SampleLand::CastleSpot* spot = nullptr;
        for (const SampleLand::CastleSpot& s : land.castles)
            if (s.id == id)
                spot = &s;
        uint8_t* r = f.Record(savefile::Shiro, id);
        WriteCastle(r, Castle{name.c_str(), spot->x, spot->y, owner, generalsAt[static_cast<size_t>(id)].front(),
                              roninAt[static_cast<size_t>(id)].empty() ? -1 : roninAt[static_cast<size_t>(id)].front(),
                              -1, next});
        const bool main = id % 5 == 0;
        WriteU16(r, 30, static_cast<unsigned>(2000 + 100 * Draw(id, 30, 20)));
        WriteU16(r, 32, static_cast<unsigned>(5000 + 200 * Draw(id, 31, 20)));
        WriteU16(r, 38, static_cast<unsigned>((main ? 3000 : 1000) + 100 * Draw(id, 32, 10)));
        WriteU16(r, 42, main ? 100u : 50u);
        // A computer head rules from his house's strongest main castle: the
        // seats the stories name are their houses' strongest, so that their
        // heads stay there.
        bool storySeat = false;
        for (const CastHead& h : kCastHeads)
            storySeat = storySeat || (h.scenario == number && h.seat == id);
        WriteU16(r, 44, storySeat ? 180u : main ? 150u : 80u);
    }

    // Friendship by distance of the clans' homes, alliances and marriages
    // between some neighbours, both sides alike.
    void Houses()
    {
        for (int i = 0; i < 64; ++i)
            EmptyDaimyou(f.Record(savefile::Daimyou, i));
        const int clans = static_cast<int>(held.size());
        // A house's crest is its head's line; a head of no line takes a
        // crest no other house wears.
        std::vector<int> crest(static_cast<size_t>(clans), -1);
        std::vector<bool> worn(64, false);
        for (int c = 0; c < clans; ++c) {
            const int line = LineOf(head[static_cast<size_t>(c)]);
            if (line < 64 && !worn[static_cast<size_t>(line)]) {
                crest[static_cast<size_t>(c)] = line;
                worn[static_cast<size_t>(line)] = true;
            }
        }
        for (int c = 0; c < clans; ++c)
            for (int k = c % 64; crest[static_cast<size_t>(c)] < 0; k = (k + 1) % 64)
                if (!worn[static_cast<size_t>(k)]) {
                    crest[static_cast<size_t>(c)] = k;
                    worn[static_cast<size_t>(k)] = true;
                }
        for (int c = 0; c < clans; ++c)
            WriteDaimyou(f.Record(savefile::Daimyou, c), 0, held[c][0], head[c], crest[static_cast<size_t>(c)], c % 16);
        for (int a = 0; a < clans; ++a)
            for (int b = 0; b < clans; ++b) {
                uint8_t* r = f.Record(savefile::Daimyou, a);
                r[8 + b] = static_cast<uint8_t>(a == b ? 100 : 20 + Draw(a * 64 + b, 40, 60));
            }
        for (int a = 0; a + 1 < clans; a += 3) {
            const int b = a + 1;
            const bool marriage = Draw(a, 41, 2) == 0;
            const int bit = marriage ? 80 : 88;
            if (marriage)
                married.push_back({a, b});
            Tie(a, b, bit, true);
        }
        for (const CastTie& t : kCastTies) {
            if (t.scenario != number)
                continue;
            const int a = generals[static_cast<size_t>(t.headA)].clan, b = generals[static_cast<size_t>(t.headB)].clan;
            if (a < 0 || b < 0)
                continue;
            Tie(a, b, 88, t.allied);
            Tie(a, b, 80, t.married);
            for (size_t i = 0; i < married.size();)
                if ((married[i].first == a && married[i].second == b) || (married[i].first == b && married[i].second == a))
                    married.erase(married.begin() + static_cast<long>(i));
                else
                    ++i;
        }
    }

    // Both houses alike.
    void Tie(int a, int b, int bit, bool on)
    {
        uint8_t* ra = f.Record(savefile::Daimyou, a) + bit + b / 8;
        uint8_t* rb = f.Record(savefile::Daimyou, b) + bit + a / 8;
        if (on) {
            *ra = static_cast<uint8_t>(*ra | 1 << (b % 8));
            *rb = static_cast<uint8_t>(*rb | 1 << (a % 8));
        } else {
            *ra = static_cast<uint8_t>(*ra & ~(1 << (b % 8)));
            *rb = static_cast<uint8_t>(*rb & ~(1 << (a % 8)));
        }
    }

    std::vector<std::pair<int, int>> married; // the bride's house, the husband's

    // A daughter in every house, her father the head; the brides of the
    // marriages between houses are wed to the other house's head.
    void Princesses()
    {
        for (int i = 0; i < 64; ++i)
            EmptyHime(f.Record(savefile::Hime, i));
        for (size_t c = 0; c < held.size(); ++c) {
            uint8_t* h = f.Record(savefile::Hime, static_cast<int>(c));
            WriteU16(h, 2, static_cast<unsigned>(head[c]));
            WriteU16(h, 6, static_cast<unsigned>(c)); // her own face: faces 0-15 have their own texts
            h[8] = static_cast<uint8_t>(c % 30);
            h[9] = 8;
            h[10] = static_cast<uint8_t>(year - 12 + Draw(static_cast<int>(c), 50, 6));
            h[11] = static_cast<uint8_t>(h[10] + 14);
            h[12] = static_cast<uint8_t>(50 + Draw(static_cast<int>(c), 51, 20));
            h[14] = static_cast<uint8_t>(c);
        }
        for (const std::pair<int, int>& m : married) {
            uint8_t* h = f.Record(savefile::Hime, m.first);
            WriteU16(h, 4, static_cast<unsigned>(head[static_cast<size_t>(m.second)]));
            h[10] = static_cast<uint8_t>(year - 18 - Draw(m.first, 52, 6));
            h[11] = static_cast<uint8_t>(h[10] + 14);
        }
        for (const CastPrincess& p : kCastPrincesses) {
            if (p.scenario != number)
                continue;
            // The daughter who had the record moves to the first free one.
            int free = -1;
            for (int i = 63; i >= 0; --i)
                if (ReadU16(f.Record(savefile::Hime, i), 2) == 0xFFFF)
                    free = i;
            uint8_t* h = f.Record(savefile::Hime, p.princess);
            if (free >= 0 && ReadU16(h, 2) != 0xFFFF)
                std::memcpy(f.Record(savefile::Hime, free), h, 26);
            const int house = ClanOfPerson(p.husband >= 0 ? p.husband : p.father);
            WriteU16(h, 2, static_cast<unsigned>(p.father));
            WriteU16(h, 4, p.husband < 0 ? 0xFFFFu : static_cast<unsigned>(p.husband));
            WriteU16(h, 6, static_cast<unsigned>(p.princess));
            h[9] = 8;
            h[10] = static_cast<uint8_t>(p.born);
            h[11] = static_cast<uint8_t>(p.born + 14);
            h[14] = static_cast<uint8_t>(house < 0 ? 255 : house);
        }
    }

    // The house a general serves or heads, -1 for none.
    int ClanOfPerson(int id) const
    {
        const General& g = generals[static_cast<size_t>(id)];
        if (g.clan >= 0)
            return g.clan;
        return g.status >= 1 && g.status <= 5 ? ClanOfGeneral(id) : -1;
    }

    void Court()
    {
        const int ranks = kBlocks[savefile::Kani].records;
        for (int i = 0; i < ranks; ++i) {
            uint8_t* r = f.Record(savefile::Kani, i);
            EmptyKani(r);
            const unsigned k = static_cast<unsigned>(i);
            // The first ranks are the highest: grade 23 down to 1.
            const int grade = 23 - i * 23 / ranks;
            const std::string name = std::string(kGradeNames[grade]) + Pick(kRankB, k % 10) + Pick(kRankC, k / 10 + k);
            PutText(r, 0, name.c_str(), 13);
            r[19] = static_cast<uint8_t>(grade);
        }
        // The heads hold the lowest ranks to begin with.
        for (size_t c = 0; c < held.size(); ++c)
            WriteU16(f.Record(savefile::Kani, ranks - 1 - static_cast<int>(c)), 16, static_cast<unsigned>(head[c]));
        for (int i = 0; i < kBlocks[savefile::Posts].records; ++i) {
            uint8_t* r = f.Record(savefile::Posts, i);
            EmptyPost(r);
            const unsigned k = static_cast<unsigned>(i);
            const std::string name = std::string(Pick(kPostA, k)) + Pick(kPostB, k / 12 + k);
            PutText(r, 0, name.c_str(), 13);
            r[17] = static_cast<uint8_t>(5 + i % 20);
        }
    }

    void Map()
    {
        for (int i = 0; i < SampleLand::Cells; ++i)
            std::memcpy(f.Record(savefile::MapCells, i), land.cells[i], 10);
        // A main castle's picture follows its defence, as the game keeps it.
        for (const SampleLand::CastleSpot& s : land.castles) {
            if (s.id % 5)
                continue;
            const unsigned defence = ReadU16(f.Record(savefile::Shiro, s.id), 42);
            f.Record(savefile::MapCells, s.x * SampleLand::Height + s.y)[7] =
                static_cast<uint8_t>(defence >= 120 ? 17 : defence >= 60 ? 16 : 15);
            // The finished castle works show their own picture.
            if (s.id == 155 && (StoryFlags() & (1u << 9 | 1u << 10)) == (1u << 9 | 1u << 10))
                f.Record(savefile::MapCells, s.x * SampleLand::Height + s.y)[7] = 18;
        }
        Villages();
        for (int p = 0; p < SampleLand::Provinces; ++p) {
            uint8_t* r = f.Record(savefile::Countries, p);
            WriteProvince(r, SampleProvinceName(p).c_str(), -1);
            std::memcpy(r + 18, land.neighbours[p], SampleLand::MaxNeighbours);
        }
    }

    // The capital's lands are the best developed: level-3 villages on the
    // open cells of the blocks around castles 145 and 125 (the market right).
    void Villages()
    {
        for (int castle : {int(kCapitalCastle), 125}) {
            for (const SampleLand::CastleSpot& spot : land.castles) {
                if (spot.id != castle)
                    continue;
                for (int a = -2; a <= 2; ++a)
                    for (int b = -2; b <= 2; ++b) {
                        int x = spot.x, y = spot.y;
                        StepAlong(x, y, a, b);
                        if (x < 0 || y < 0 || x >= SampleLand::Width || y >= SampleLand::Height)
                            continue;
                        uint8_t* c = f.Record(savefile::MapCells, x * SampleLand::Height + y);
                        const int terrain = c[4], object = c[7], road = c[8];
                        const bool open = terrain == 138 || terrain == 139 || terrain == 140 || terrain == 145;
                        if (open && road == 255 && (object == 255 || object <= 14))
                            c[7] = 13;
                    }
            }
        }
    }

    // a steps along the map's first axis and b along its second, as the
    // game's map points step.
    static void StepAlong(int& x, int& y, int a, int b)
    {
        const bool oddA = (y & 1) != 0;
        if (a > 0)
            x += (a + (oddA ? 1 : 0)) / 2;
        else if (a < 0)
            x += (a - (oddA ? 0 : 1)) / 2;
        y += a;
        const bool oddB = (y & 1) != 0;
        if (b > 0)
            x -= (b + (oddB ? 0 : 1)) / 2;
        else if (b < 0)
            x -= (b - (oddB ? 1 : 0)) / 2;
        y += b;
    }

    uint32_t StoryFlags() const
    {
        uint32_t flags = 0;
        for (const CastFlags& c : kCastFlags)
            if (c.scenario == number)
                flags |= c.flags;
        return flags;
    }

    void State()
    {
        uint8_t* state = f.Record(savefile::GameState, 0);
        std::memset(state, 0, kBlocks[savefile::GameState].size);
        WriteU16(state, 206, 1000u + static_cast<unsigned>(number));
        // The shortest message wait; a player's battles on the battle screen unless
        // delegated, the other clans' settled on the main map as they happen.
        WriteU16(state, 210, 0x1100);
        std::memset(state + savefile::StatePlayersAt, 255, 8);
        std::memset(state + savefile::StateTurnOrderAt, 255, savefile::StateTurnOrderSize);
        for (size_t c = 0; c < held.size(); ++c)
            state[savefile::StateTurnOrderAt + static_cast<int>(c)] = static_cast<uint8_t>(c);
        state[savefile::StateStartYearAt] = static_cast<uint8_t>(year);
        state[savefile::StateStartMonthAt] = static_cast<uint8_t>(kStarts[number].month);
        state[savefile::StateYearAt] = static_cast<uint8_t>(year);
        state[savefile::StateMonthAt] = static_cast<uint8_t>(kStarts[number].month);
        state[savefile::StateScenarioAt] = static_cast<uint8_t>(number);
        // The foreign visitor arrived in July 1549, before every later start.
        if (kStarts[number].year * 12 + kStarts[number].month > 99 * 12 + 7)
            state[192] |= 0x01;
        for (int b = 0; b < 4; ++b)
            state[192 + b] = static_cast<uint8_t>(state[192 + b] | StoryFlags() >> (8 * b));
    }

    CampaignFile Build()
    {
        Clans();
        Independents();
        Generals();
        Chains();
        Treasures();
        WriteGenerals();
        SpecialGenerals();
        Castles();
        Houses();
        Princesses();
        Court();
        Map();
        State();
        char description[96];
        std::snprintf(description, sizeof description, "劇本%d %d年%d月", number, 1450 + year, kStarts[number].month);
        f.description = description;
        SealChecksums(f);
        return f;
    }
};

bool WriteSampleScenarios(const std::string& folder, std::string& error)
{
    for (int n = 0; n < SampleScenarios; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/SCEDA%02d.VRD", n);
        if (!WriteCampaignFile(SampleScenario(n), folder + name, error))
            return false;
    }
    return true;
}
} // namespace

int SampleClanCount(int scenario) { return kStarts[scenario].clans; }

std::string SampleGeneralName(int id)
{
    // The families' sons carry the surname of their line's first general.
    int first = id;
    while (FatherOf(first) >= 0)
        first = FatherOf(first);
    return GeneralName(first).surname + GeneralName(id).given;
}

int SampleGeneralBirthYear(int id) { return 1450 + BornYear(id); }

std::string SampleProvinceName(int id) { return std::string(kLandA[id / 8 % 8]) + kLandB[id % 8]; }

CampaignFile SampleScenario(int scenario)
{
    Scenario s(scenario);
    return s.Build();
}

VK_KIT_REGISTER((kit::SampleWriter{"scenarios", 0, &WriteSampleScenarios}));

} // namespace kit
