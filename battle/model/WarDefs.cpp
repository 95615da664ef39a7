/*
 * Supplies the battle's constant tables through small lookup functions, most of which check their
 * index and answer out-of-range values with an empty text or a neutral number. Two terrain kinds
 * are computed from the castle's defence instead of being read from their table row. The formation
 * names, matchup texts and matchup matrix share one numbering and have to be changed together.
 */
#include "battle/model/WarDefs.h"

#include "battle/model/WarMap.h"
#include "records/Shiro.h"

namespace {
// Indexed by direction number, with y growing southward. Opposite directions lie two entries
// apart, as OppositeDirection expects.
const CPoint kOffsets[4] = {CPoint(0, -1), CPoint(1, 0), CPoint(0, 1), CPoint(-1, 0)};

const char* const kDirectionNames[4] = {"北", "東", "南", "西"};
const char* const kPolicyNames[4] = {"攻擊", "守備", "撤退", "參戰"};
const char* const kTroopKindNames[9] = {"步兵", "長槍", "弓兵", "騎兵", "騎鐵", "槍兵", "關船", "安宅", "鐵甲"};
const char* const kActionWords[3] = {"未", "完", "不可"};
const char* const kStateNames[4] = {"普通", "混亂", "挑釁", "伏兵"};
const char* const kRoleNames[4] = {"主將", "副將", "軍師", "軍糧"};
const char* const kMapPictures[3] = {"WarMapS.vrd", "WarMapM.vrd", "WarMapL.vrd"};
const char* const kJinkeiNames[9] = {"無陣", "鶴翼", "魚鱗", "雁行", "偃月", "衡軛", "長蛇", "鋒矢", "方圓"};
const char* const kJinkeiStrong[9] = {"", "偃月‧衡軛", "長蛇", "方圓", "魚鱗", "鋒矢", "鶴翼", "鶴翼‧雁行", "鋒矢"};
const char* const kJinkeiWeak[9] = {"", "鋒矢‧長蛇", "偃月", "鋒矢", "鶴翼", "鶴翼", "魚鱗", "衡軛‧方圓", "雁行"};

struct Terrain {
    const char* name;
    int a;
    int b;
};
// The zeros of kinds 15 and 16 are never returned, since both effect getters handle these kinds
// before reading the table.
const Terrain kTerrains[kWarTerrainKinds] = {
    {"草原", 12, 15}, {"淺灘", 6, 6},   {"旱地", 12, 12}, {"林", 15, 17},   {"護城河", 3, 3},
    {"地表", 15, 12}, {"河", 3, 3},     {"屯兵處", 15, 15}, {"城", 15, 19}, {"森林", 12, 19},
    {"村莊", 15, 17}, {"濕地", 3, 6},   {"水田", 9, 9},   {"沙灘", 9, 9},   {"海", 15, 15},
    {"瞭望台", 0, 0}, {"主城", 0, 0},   {"丘陵", 15, 12}, {"柵欄", 0, 0},   {"土牆", 0, 0},
};

// Row is the own formation, column the other. The matrix is mirrored: where [1][4] is 1, [4][1] is
// 2. An edit needs its counterpart, and the strong and weak texts above must follow.
const signed char kCompatibility[9][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 2, 2, 0}, {0, 0, 0, 0, 2, 0, 1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 2, 1}, {0, 2, 1, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0, 1, 0},
    {0, 1, 2, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 2, 0, 0, 2}, {0, 0, 0, 2, 0, 0, 0, 1, 0},
};

const int kAptitudeFactors[6] = {2, 3, 5, 6, 9, 13};

int Min(int a, int b) { return a < b ? a : b; }

// The defence of the castle fought over; the null castle's without a map.
int CastleDefence()
{
    CWarMap* map = CWarMap::Get();
    return map ? map->GetCastleHandle()->GetDefense() : CShiroHandle()->GetDefense();
}

template <int N>
const char* Entry(const char* const (&table)[N], int n)
{
    return n >= 0 && n < N ? table[n] : "";
}
} // namespace

// Has no range check, so kWarNoDirection, which GetDirectionOfOffset can return, must be filtered
// out before calling this.
CPoint GetDirectionOffset(int d) { return kOffsets[d]; }

int GetDirectionOfOffset(CPoint offset)
{
    for (int d = 0; d < 4; ++d)
        if (kOffsets[d] == offset)
            return d;
    return kWarNoDirection;
}

const char* GetDirectionName(int d) { return Entry(kDirectionNames, d); }
const char* GetWarPolicyName(int n) { return Entry(kPolicyNames, n); }
const char* GetTerrainName(int kind) { return IsWarTerrainKind(kind) ? kTerrains[kind].name : ""; }
const char* GetJinkeiName(int n) { return Entry(kJinkeiNames, n); }
const char* GetJinkeiStrongText(int n) { return Entry(kJinkeiStrong, n); }
const char* GetJinkeiWeakText(int n) { return Entry(kJinkeiWeak, n); }
const char* GetTroopKindName(int kind) { return Entry(kTroopKindNames, kind); }
const char* GetButaiStateName(int n) { return Entry(kStateNames, n); }
const char* GetWarMapPictureName(int sizeCode) { return Entry(kMapPictures, sizeCode); }

int GetTerrainEffectA(int kind)
{
    // Integer division makes the value rise in steps: defence 100 gives 3 + 14 = 17, and from 160
    // on the cap of 19 holds.
    if (kind == 15)
        return Min(CastleDefence() / 32 + 14, 19);
    if (kind == 16)
        return Min(CastleDefence() / 32 + 16, 21);
    return IsWarTerrainKind(kind) ? kTerrains[kind].a : 0;
}

int GetTerrainEffectB(int kind)
{
    if (kind == 15)
        return Min(CastleDefence() / 32 + 17, 23);
    // Divides by 20 where the other castle formulas use 32: defence 100 gives 5 + 19 = 24, and the
    // cap of 27 is reached at 160.
    if (kind == 16)
        return Min(CastleDefence() / 20 + 19, 27);
    return IsWarTerrainKind(kind) ? kTerrains[kind].b : 0;
}

int GetJinkeiCompatibility(int own, int other)
{
    if (own < 0 || own > 8 || other < 0 || other > 8)
        return 0;
    return kCompatibility[own][other];
}

int GetAptitudeFactor(int level) { return level >= 0 && level <= 5 ? kAptitudeFactors[level] : 1; }
