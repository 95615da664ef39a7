// The attack patterns: the squared-share formula and its modifiers, the reach
// of each kind, the troop kinds' patterns, the strikes of the melee, ranged and
// formation attacks, and the rewards of the victor.
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiBody.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarMeireiMap.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {
// Two armies of plain foot units on a level 25 x 25 plain; the units stand
// off the map until a test puts them somewhere. Army 0 is acting.
struct Clash : CorpsBattle {
    // Brings both armies to one neutral state, so that a test sets only the values it is about.
    // With battle and command at 0 the ability term vanishes and a foot unit's strength is its
    // kind's part alone, 6 x 3 = 18, which is where the 54 against 18 of the joint assault comes
    // from.
    explicit Clash(int perSide = 1, int soldiers = 300, int sizeCode = 2, const kit::WarMapRecord& r = PlainRecord())
        : CorpsBattle(100, 1)
    {
        map = LoadWarMap(r, sizeCode);
        a = Corps(0, perSide, 10, 5, soldiers);
        b = Corps(1, perSide, 11, 6, soldiers);
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        SortieAll();
        manager->SetActiveGundan(Army(0));
        for (int side = 0; side < 2; ++side) {
            // Morale 50 makes the morale factor 50 + 50 = 100, which keeps the hand-worked
            // strengths round. The figures in the tests below depend on it.
            Army(side)->SetMorale(50);
            for (int i = 0; i < perSide; ++i) {
                CBushouHandle g = General(side, i);
                g->SetBattle(0);
                g->SetCommand(0);
                g->SetIntelligence(0);
                // SetupFieldBattle and SortieAll have given the units their own state by now, so
                // the cells are cleared last. Otherwise a unit a test does not mention could block
                // a cell or join a strike.
                Unit(side, i)->SetCell(-1, -1);
            }
        }
    }
    // The index is a place in the army's field list and says nothing about rank: CrossClash looks
    // the commander-in-chief up, and the clashes worked out by hand assert that unit 0 is he.
    CWarButai* Unit(int side, int i) const { return GetButaiAtIndex(Army(side)->GetFieldList(), i); }
    CBushouHandle General(int side, int i) const { return Unit(side, i)->GetBushou(); }
    // Returns null when the army has no unit i, and callers use the result unchecked, so ask only
    // for indices below perSide. The facing has to be given each time because it enters the
    // damage.
    CWarButai* Put(int side, int i, int x, int y, int facing)
    {
        CWarButai* u = Unit(side, i);
        if (u) {
            u->SetCell(x, y);
            u->SetFacing(facing);
        }
        return u;
    }
    CGundanUnitHandle a, b;
};

// A kit record whose cells rise by the height given per cell.
kit::WarMapRecord HillRecord(CPoint at, int height)
{
    // Only the cell at `at` is changed; the rest keeps the plain's height, so height is also the
    // difference to every other cell.
    kit::WarMapRecord r = PlainRecord();
    r.At(at.x, at.y).height = static_cast<uint8_t>(height);
    return r;
}
} // namespace

TEST(WarAttackFormula, SharesSquaresAndBaseDamage)
{
    struct Case {
        const char* what;
        int sa, sd, base, ratio, loss;
    };
    // Three to one shows the squares at work: shares 75 and 25, squares 5625 and 625, so 166 x
    // 5625 / 6250 = 149 after the cut. With no strength on either side the shares count as equal,
    // and half the base, 50, remains. The ratio term is added last: 50 + 10 = 60.
    const Case cases[] = {
        {"equal strengths halve the base", 100, 100, 100, 10, 60},
        {"a share under 1 % leaves only the ratio term", 0, 100, 100, 7, 7},
        {"no strength on either side", 0, 0, 100, 0, 50},
        {"three to one", 300, 100, 166, 0, 149},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loss, CWarAttackPattern::GetShareLoss(c.sa, c.sd, c.base, c.ratio)) << c.what;

    CWarAttackTsuujou normal;
    CWarAttackIssei joint;
    // 500 / 10 + 300 / 15 = 50 + 20 = 70.
    EXPECT_EQ(70, normal.GetBaseDamage(500, 300));
    // The plain sum would be 200 + 66 = 266, so a large striking unit does not count in full.
    EXPECT_EQ(166, normal.GetBaseDamage(2000, 1000));
    // The base does not drop to 0, even with nobody on either side.
    EXPECT_EQ(1, normal.GetBaseDamage(0, 0));
    // Three strikers of 100 against 300: 300 / 10 + 300 / 15.
    EXPECT_EQ(50, joint.GetBaseDamage(300, 300));
    EXPECT_EQ(866, joint.GetBaseDamage(9000, 0));
}

TEST(WarAttackFormula, StrengthFromAbilityAptitudeMoraleAndKind)
{
    Clash t;
    CWarButai* a = t.Put(0, 0, 5, 5, 0);
    t.General(0, 0)->SetBattle(80);
    t.General(0, 0)->SetCommand(40);
    // Aptitude 3 gives the factor 6 used in both terms below. Battle feeds the attack and command
    // the defence, so the two get different values here to show a mix-up.
    t.General(0, 0)->SetInfantryAptitude(3);
    CWarAttackTsuujou normal;
    // 80 x 6 x (50 + 50) / 1000 + 6 x 3; 40 x 6 x 100 / 1000 + 6 x 3.
    EXPECT_EQ(66, normal.GetUnitAttack(a));
    EXPECT_EQ(42, normal.GetUnitDefense(a));
    t.Army(0)->SetMorale(120);
    // 80 x 6 x (50 + 120) / 1000 = 81, plus the kind's 18, is 99. Morale scales the ability term
    // and leaves the kind's term alone.
    EXPECT_EQ(99, normal.GetUnitAttack(a));
}

TEST(WarAttackFormula, FacingStatusAndTerrainModifiers)
{
    Clash t;
    // North is towards smaller y, so (5, 4) lies in front of this unit, (4, 5) at its side and (6,
    // 6) behind it at a slant.
    CWarButai* d = t.Put(1, 0, 5, 5, kWarNorth);
    CWarButai* a = t.Unit(0, 0);
    struct Case {
        CPoint at;
        int bonus, malus;
    };
    const Case cases[] = {{CPoint(5, 4), 100, 100}, {CPoint(4, 5), 140, 80}, {CPoint(6, 6), 160, 60}};
    for (const Case& c : cases) {
        a->SetCell(c.at.x, c.at.y);
        int bonus = 100;
        CWarAttackPattern::ApplyFacingBonus(bonus, a, d);
        EXPECT_EQ(c.bonus, bonus) << c.at.x << "," << c.at.y;
        int malus = 100;
        // The arguments swap places: now d strikes and a is struck, and it is still d's facing
        // that counts. Striking to the side costs 20 %, striking backwards 40 %.
        CWarAttackPattern::ApplyFacingMalus(malus, d, a);
        EXPECT_EQ(c.malus, malus) << c.at.x << "," << c.at.y;
    }
    int v = 100;
    CWarAttackPattern::ApplyStatusMalus(v, d);
    CWarAttackPattern::ApplyStatusBonus(v, d);
    // Both steps work on the same value in turn, so the 30 % is taken from 85, not from 100: 25.5
    // is cut to 25 and the sum is 110.
    EXPECT_EQ(85 + 25, v);
    d->Confuse();
    v = 100;
    CWarAttackPattern::ApplyStatusMalus(v, d);
    EXPECT_EQ(75, v);
    CWarAttackPattern::ApplyStatusBonus(v, d);
    // A confused unit strikes 25 % weaker and is hit 40 % harder: 75 + 30 = 105.
    EXPECT_EQ(105, v);

    // Terrain B: 15 leaves the loss, 17 (wood) protects, 3 (moat) exposes.
    struct Ground {
        int terrain, loss;
    };
    for (const Ground& g : {Ground{0, 240}, Ground{3, 220}, Ground{4, 360}}) {
        // The terrain belongs to the map record, so every case needs a battle of its own.
        Clash on(1, 300, 2, PlainRecord(g.terrain));
        CWarButai* unit = on.Put(1, 0, 5, 5, 0);
        int loss = 240;
        CWarAttackPattern::ApplyTerrain(loss, unit);
        EXPECT_EQ(g.loss, loss) << "terrain " << g.terrain;
    }
}

TEST(WarAttackFormula, ALossIsCappedAtTwiceTheStrikersAndTakesOnlyTheTroopsThere)
{
    Clash t(1, 1000);
    CWarButai* a = t.Put(0, 0, 5, 6, kWarNorth);
    // Facing north, the defender turns its back on the striker at (5, 6). Together with the
    // confusion and the striker's high values this pushes the raw loss past the cap, so that the
    // cap alone decides the result.
    CWarButai* d = t.Put(1, 0, 5, 5, kWarNorth);
    // The first argument is the number of men lost, not the number left: 1000 - 50 = 950 go and 50
    // stay. The cap is then 2 x 50 = 100.
    a->LoseTroopsTo(a->GetTroops() - 50, 0);
    t.General(0, 0)->SetBattle(255);
    t.General(0, 0)->SetInfantryAptitude(5);
    t.Army(0)->SetMorale(120);
    d->Confuse();
    CWarAttackTsuujou normal;
    // The result tells whether the struck unit still has troops: true here with 900 left, false
    // below with none.
    EXPECT_TRUE(normal.CalcDamage(a, d));
    EXPECT_EQ(100, normal.GetLastDamage());
    EXPECT_EQ(900, d->GetTroops());

    // A strike larger than the troops takes what is there, and the wounded come from that.
    d->LoseTroopsTo(d->GetTroops() - 30, 0);
    // Read after the setup loss and the first strike, so that the difference holds the second
    // strike's wounded alone. They may be 30 at most, the men who were there, although the strike
    // itself is larger.
    const int woundedBefore = d->GetWounded();
    EXPECT_FALSE(normal.CalcDamage(a, d));
    EXPECT_EQ(0, d->GetTroops());
    EXPECT_LE(d->GetWounded() - woundedBefore, 30);
}

TEST(WarAttackFormula, JointAssaultSumsItsStrikers)
{
    Clash t(3, 100);
    CWarButai* d = t.Put(1, 0, 5, 5, kWarSouth);
    // A negative loss adds men, 100 + 200 = 300, which makes the struck unit as large as its three
    // strikers together.
    d->LoseTroopsTo(-200, 0);
    ASSERT_EQ(300, d->GetTroops());
    CWarButai* a = t.Put(0, 0, 5, 6, kWarNorth);
    t.Put(0, 1, 4, 5, kWarEast);
    t.Put(0, 2, 6, 5, kWarWest);
    CWarAttackIssei joint;
    // The target's cell comes first, the striker's second; all the CanAttack calls here follow
    // this order.
    ASSERT_TRUE(joint.CanAttack(5, 5, 5, 6));
    // 54 against 18 is 75 to 25: 50 x 5625 / 6250 + 300 x 30 / 300 = 75; -15 %
    // for the striker's state, +30 % for the struck one's, level ground.
    EXPECT_TRUE(joint.CalcDamage(a, d));
    // Each percentage is cut to a whole number before it is applied: 75 - 11 = 64, then 64 + 19 =
    // 83, and 300 - 83 = 217. Multiplying by 85 / 100 and 130 / 100 would give 81. The joiners at
    // the flanks add strength but no facing bonus, since the leading striker a stands in front.
    EXPECT_EQ(217, d->GetTroops());

    // Bow units, confused units and units that acted never join.
    struct Joiner {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything. It also
        // serves as the identity of the case in the check below.
        void (*spoil)(CWarButai*);
    };
    const Joiner joiners[] = {
        {"able", [](CWarButai*) {}},
        {"bow", [](CWarButai* u) { u->ChangeKind(kKindBow); }},
        {"confused", [](CWarButai* u) { u->Confuse(); }},
        {"acted", [](CWarButai* u) { u->FinishAction(); }},
    };
    for (const Joiner& j : joiners) {
        Clash u(2, 100);
        u.Put(1, 0, 5, 5, 0);
        u.Put(0, 0, 5, 6, 0);
        j.spoil(u.Put(0, 1, 4, 5, kWarEast));
        // Only the first entry leaves the second unit able to join. The arguments are the struck
        // cell and the leading striker's cell; the striker himself does not count as a joiner.
        EXPECT_EQ(j.spoil == joiners[0].spoil, CWarAttackIssei::HasJoiners(CPoint(5, 5), CPoint(5, 6))) << j.what;
    }
}

TEST(WarAttackReach, BowAndGunByOffsetAndHeight)
{
    struct Case {
        const char* what;
        CPoint target;
        int attackerHeight;
        bool bow, gun;
    };
    // The cases fit one rule: add the offsets in x and y, and compare with 2 for the bow or 3 for
    // the gun, plus one for each step the shooter stands higher. The knight's step is 2 + 1 = 3,
    // too far for a bow on level ground; five straight from two above is 3 + 2 = 5, just in reach
    // of a gun.
    const Case cases[] = {
        {"two straight", CPoint(7, 5), 0, true, true},
        {"diagonal", CPoint(6, 6), 0, true, true},
        {"knight's step", CPoint(7, 6), 0, false, true},
        {"knight's step from above", CPoint(7, 6), 1, true, true},
        {"three straight from above", CPoint(8, 5), 1, true, true},
        {"three straight", CPoint(8, 5), 0, false, true},
        {"four straight", CPoint(9, 5), 0, false, false},
        {"four straight from above", CPoint(9, 5), 1, false, true},
        {"five straight", CPoint(10, 5), 0, false, false},
        {"five straight from two above", CPoint(10, 5), 2, false, true},
    };
    for (const Case& c : cases) {
        // No unit is put on the map: the reach is asked between two cells, and the height comes
        // from the record's cell (5, 5).
        Clash t(1, 300, 2, HillRecord(CPoint(5, 5), c.attackerHeight));
        CWarAttackYumi bow;
        CWarAttackTeppou gun;
        EXPECT_EQ(c.bow, bow.CanAttack(c.target.x, c.target.y, 5, 5)) << c.what;
        EXPECT_EQ(c.gun, gun.CanAttack(c.target.x, c.target.y, 5, 5)) << c.what;
    }
}

TEST(WarAttackReach, AUnitsReachMapIsWhereItStoodAtItsLastUpdate)
{
    Clash t;
    CWarButai* a = t.Put(0, 0, 5, 5, kWarNorth);
    t.Put(1, 0, 20, 20, kWarNorth);
    EXPECT_EQ(0, a->GetAttackPointBits(CPoint(6, 5), 0)) << "no map before the first update";
    // Counts the cells with any attack bit over the whole 25 x 25 map, to compare with the number
    // UpdateAttackPoints returns.
    auto covered = [&]() {
        int n = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x)
                n += a->GetAttackPointBits(CPoint(x, y), 0) != 0;
        return n;
    };
    const int count = a->UpdateAttackPoints();
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, covered());
    EXPECT_EQ(1, a->GetAttackPointBits(CPoint(6, 5), 0) & 1) << "a normal attack on a neighbour";
    // The second argument lists the bits to ignore. Bit 1 stands for the normal attack, so with it
    // masked the same cell no longer shows that attack.
    EXPECT_EQ(0, a->GetAttackPointBits(CPoint(6, 5), 1) & 1) << "the mask's bits are left out";
    EXPECT_EQ(0, a->GetAttackPointBits(CPoint(8, 5), 0));
    // A cell off the map answers 0 and needs no check by the caller.
    EXPECT_EQ(0, a->GetAttackPointBits(CPoint(-1, 5), 0));
    a->SetCell(10, 10);
    // SetCell moves the unit but leaves its reach map alone. Whoever moves a unit and then asks
    // for its reach must update the map in between, or gets the answer for the old cell.
    EXPECT_NE(0, a->GetAttackPointBits(CPoint(6, 5), 0)) << "kept until the next update";
    EXPECT_TRUE(t.Army(0)->IsCellInReach(CPoint(6, 5)));
    // Redraws the maps of the army's units, after which both the unit's and the army's answers
    // follow the move to (10, 10).
    t.Army(0)->UpdateReachMaps();
    EXPECT_EQ(0, a->GetAttackPointBits(CPoint(6, 5), 0));
    EXPECT_NE(0, a->GetAttackPointBits(CPoint(11, 10), 0));
    EXPECT_FALSE(t.Army(0)->IsCellInReach(CPoint(6, 5)));
}

TEST(WarAttackReach, NoGunsOrCannonOnAWetDay)
{
    Clash t;
    uint32_t seed = 1;
    // The weather is drawn at random, so seeds are tried until Init gives a wet day. The bound of
    // 1000 keeps the loop finite, and the assertion after it tells a failed search from a real
    // result.
    do {
        CRandomSeedScope scope(seed++);
        t.manager->GetWeatherObject().Init(2, CCountryHandle());
    } while (!IsWetWeather(t.manager->GetWeather()) && seed < 1000);
    ASSERT_TRUE(IsWetWeather(t.manager->GetWeather()));
    EXPECT_TRUE(CWarAttackYumi().CanAttack(6, 5, 5, 5));
    EXPECT_FALSE(CWarAttackTeppou().CanAttack(6, 5, 5, 5));
    EXPECT_FALSE(CWarAttackTaihou().CanAttack(6, 5, 5, 5));
    t.General(0, 0)->SetTacticKasen();
    // Knowing the tactic is not enough: the wet day forbids fire arrows, though the bow itself
    // still shoots.
    EXPECT_FALSE(CWarAttackYumi::CanShootFire(t.Unit(0, 0)));
}

TEST(WarAttackReach, ACannonShellNeverScattersOntoItsGunner)
{
    Clash t;
    CWarButai* a = t.Put(0, 0, 5, 6, 0);
    CWarButai* d = t.Put(1, 0, 5, 5, 0);
    // Collects the cells that were really hit. The distance check alone would also pass if the
    // shell landed on the target every time; the count of 4 proves that it reaches (5, 5), (4, 5),
    // (6, 5) and (5, 4), while (5, 6), the gunner's cell, is left out.
    std::set<std::pair<int, int>> seen;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        CRandomSeedScope scope(seed);
        const CPoint c = CWarAttackTaihou::GetScatterCell(a, d);
        ASSERT_FALSE(c == a->GetCell()) << "seed " << seed;
        ASSERT_LE(std::abs(c.x - 5) + std::abs(c.y - 5), 1) << "seed " << seed;
        seen.insert(std::make_pair(c.x, c.y));
    }
    // Distance 1 keeps the spread at 1: the target and its three other neighbours.
    EXPECT_EQ(4u, seen.size());
}

TEST(WarButaiKind, ChangeAmongFootKindsOnlyRefreshingValuesAndPatterns)
{
    struct Case {
        int from, to, held, attack, defense;
        bool issei, yumi, totsugeki;
    };
    // Spear, bow and foot may change into one another. A change between foot and cavalry is
    // refused in both directions, and the unit keeps its kind, values and patterns.
    const Case cases[] = {
        {kKindLongSpear, kKindBow, kKindBow, 3, 4, false, true, false},
        {kKindBow, kKindLongSpear, kKindLongSpear, 3, 8, true, false, false},
        {kKindLongSpear, kKindFoot, kKindFoot, 6, 6, true, false, false},
        {kKindFoot, kKindFoot, kKindFoot, 6, 6, true, false, false},
        {kKindCavalry, kKindFoot, kKindCavalry, 10, 5, true, false, true},
        {kKindFoot, kKindCavalry, kKindFoot, 6, 6, true, false, false},
    };
    for (const Case& c : cases) {
        CWarAttackPatternList patterns;
        CWarButaiKind kind(c.from);
        // The patterns of the first kind must be in the list before the change, since ChangeKind
        // replaces them there.
        kind.AddPatterns(patterns);
        // The result is the kind held before the call, whether or not the change was allowed. To
        // learn whether it took effect, ask GetKind afterwards.
        EXPECT_EQ(c.from, kind.ChangeKind(c.to, patterns));
        EXPECT_EQ(c.held, kind.GetKind()) << c.from << "->" << c.to;
        EXPECT_EQ(c.attack, kind.GetAttack()) << c.from << "->" << c.to;
        EXPECT_EQ(c.defense, kind.GetDefense()) << c.from << "->" << c.to;
        // An exact count rather than a mere presence: the change from foot to foot must neither
        // drop the pattern nor add it twice.
        EXPECT_EQ(c.issei ? 1 : 0, patterns.CountKind(kPatternIssei)) << c.from << "->" << c.to;
        EXPECT_EQ(c.yumi ? 1 : 0, patterns.CountKind(kPatternYumi)) << c.from << "->" << c.to;
        EXPECT_EQ(c.totsugeki ? 1 : 0, patterns.CountKind(kPatternTotsugeki)) << c.from << "->" << c.to;
    }
}

TEST(WarButaiKind, ThePatternsOfEveryKindOnceEach)
{
    struct Case {
        int kind;
        unsigned bits; // without the cannon of a castle battle
    };
    // Bit 1, the normal attack, appears in none of these sums, so a kind does not bring that
    // attack itself.
    const Case cases[] = {{0, 8}, {1, 8}, {2, 2}, {3, 16 | 8}, {4, 16 | 4 | 8}, {5, 4}, {6, 2 | 8}, {7, 2 | 8}, {8, 32 | 4 | 8}};
    for (const Case& c : cases) {
        CWarAttackPatternList patterns;
        CWarButaiKind kind(c.kind);
        kind.AddPatterns(patterns);
        // Added a second time on purpose: the list must refuse every pattern it already holds,
        // which the count of 1 per kind below confirms.
        kind.AddPatterns(patterns);
        unsigned bits = 0;
        for (int i = 0; i < patterns.GetCount(); ++i) {
            EXPECT_EQ(1, patterns.CountKind(patterns.GetAt(i)->GetPatternKind())) << "kind " << c.kind;
            bits |= static_cast<unsigned>(patterns.GetAt(i)->GetPatternBit());
        }
        EXPECT_EQ(c.bits, bits) << "kind " << c.kind;
        // Removal has to undo the double addition completely and leave the list empty.
        kind.RemovePatterns(patterns);
        EXPECT_EQ(0, patterns.GetCount()) << "kind " << c.kind;
    }
}

namespace {
// A pattern that tells when it is deleted.
class WatchedPattern : public CWarAttackTsuujou {
public:
    explicit WatchedPattern(bool& deleted) : m_deleted(deleted) {}
    ~WatchedPattern() override { m_deleted = true; }

private:
    // Refers to the test's own flag, which must outlive the pattern: the destructor writes to it.
    bool& m_deleted;
};
} // namespace

TEST(WarButaiKind, ARefusedPatternIsNotKept)
{
    CWarAttackPatternList patterns;
    ASSERT_NE(nullptr, patterns.AddUnique(kPatternTsuujou));
    EXPECT_EQ(nullptr, patterns.AddUnique(kPatternTsuujou));
    bool deleted = false;
    // The list takes charge of the pointer even when it refuses it, and deletes it at once. A
    // caller must not delete or use the pattern after a null result.
    EXPECT_EQ(nullptr, patterns.AddUnique(new WatchedPattern(deleted)));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(1, patterns.GetCount());
}

TEST(WarButaiKind, TheCannonOnlyInACastleBattleWithACannonOrOnAnIronclad)
{
    struct Case {
        bool castle, carried;
        int kind;
        int cannons;
    };
    // For a foot unit both conditions are needed, the castle battle and the carried cannon.
    // Cavalry gets no cannon even with both, and the ironclad has one with neither.
    const Case cases[] = {{true, true, kKindFoot, 1},  {false, true, kKindFoot, 0}, {true, false, kKindBow, 0},
                          {true, true, kKindCavalry, 0}, {false, false, kKindTekkousen, 1}};
    for (const Case& c : cases) {
        CorpsBattle t(100, 1, c.castle);
        CBushouHandle g = t.General(0);
        g->SetCannon(c.carried ? 1 : 0);
        CWarAttackPatternList patterns;
        CWarButaiKind(c.kind, g).AddPatterns(patterns);
        EXPECT_EQ(c.cannons, patterns.CountKind(kPatternTaihou)) << c.castle << c.carried << c.kind;
    }
}

TEST(WarAttackMelee, ANormalAttackThatConfusesGetsNoCounter)
{
    for (uint32_t seed = 1; seed < 60; ++seed) {
        CRandomSeedScope scope(seed);
        Clash t(1, 1000);
        CWarButai* a = t.Put(0, 0, 5, 6, kWarNorth);
        CWarButai* d = t.Put(1, 0, 5, 5, kWarSouth);
        // Both sides get a high battle value so that a counter costs the attacker men. With a
        // counter of no effect, 1000 men left would not show that there was none.
        t.General(0, 0)->SetBattle(200);
        t.General(1, 0)->SetBattle(200);
        CWarAttackTsuujou normal;
        EXPECT_TRUE(normal.Execute(a, d));
        EXPECT_LT(d->GetTroops(), 1000);
        // Holds in both directions: a confused defender leaves the attacker's 1000 men whole, and
        // one that keeps its head must have taken some.
        EXPECT_EQ(d->IsConfused(), a->GetTroops() == 1000) << "seed " << seed;
    }
}

TEST(WarAttackMelee, AChargeBetweenMissingUnitsDoesNotEndTheBattle)
{
    Clash t;
    CWarAttackTotsugeki charge;
    // True means that the battle goes on. A charge without a striker or a target must therefore
    // answer true, or the caller would take it for the end of the battle.
    EXPECT_TRUE(charge.Execute(nullptr, t.Unit(1, 0)));
    EXPECT_TRUE(charge.Execute(t.Unit(0, 0), nullptr));
    EXPECT_EQ(1, t.manager->ResolveAttack(t.Unit(0, 0), nullptr, &charge));
    EXPECT_EQ(0, t.manager->IsBattleOver());
}

TEST(WarAttackMelee, AChargeNeedsAFreeLevelMiddleCellAndNoSpears)
{
    struct Case {
        const char* what;
        int middleHeight, attackerHeight;
        bool blockMiddle, spears;
        bool allowed;
    };
    const Case cases[] = {
        {"open ground", 0, 0, false, false, true},
        {"a unit in the way", 0, 0, true, false, false},
        {"long spears", 0, 0, false, true, false},
        {"middle higher", 1, 0, false, false, false},
        {"middle one lower", 0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        kit::WarMapRecord r = PlainRecord();
        // The charge runs from (5, 7) over (5, 6) to (5, 5). Both ends get the same height, so the
        // cases vary only the middle cell against them: one higher forbids the charge, one lower
        // does not.
        r.At(5, 6).height = static_cast<uint8_t>(c.middleHeight);
        r.At(5, 7).height = static_cast<uint8_t>(c.attackerHeight);
        r.At(5, 5).height = static_cast<uint8_t>(c.attackerHeight);
        Clash t(2, 300, 2, r);
        t.Put(0, 0, 5, 7, kWarNorth);
        CWarButai* d = t.Put(1, 0, 5, 5, kWarSouth);
        // The blocker belongs to the charger's own army; a comrade stands in the way as much as an
        // enemy would.
        if (c.blockMiddle)
            t.Put(0, 1, 5, 6, kWarNorth);
        if (c.spears) {
            d->ChangeKind(kKindLongSpear);
            // A refused change keeps the old kind without a word, and the case would then test an
            // ordinary foot unit.
            ASSERT_EQ(kKindLongSpear, d->GetKind());
        }
        EXPECT_EQ(c.allowed, CWarAttackTotsugeki().CanAttack(5, 5, 5, 7)) << c.what;
    }
}

TEST(WarAttackRanged, AShellOnOwnMenEarnsNothingAndTheUnitLeaves)
{
    int friendly = 0;
    for (uint32_t seed = 1; seed < 300; ++seed) {
        CRandomSeedScope scope(seed);
        Clash t(1, 500);
        CWarButai* a = t.Put(0, 0, 5, 6, kWarNorth);
        t.General(0, 0)->SetSpearAptitude(5);
        t.General(0, 0)->SetNavyAptitude(5);
        t.Put(1, 0, 5, 5, kWarSouth);
        // Own ships round the target: the shell misses nearly always, and a
        // shell that lands on a ship may sink it.
        for (CPoint at : {CPoint(4, 5), CPoint(6, 5), CPoint(5, 4)}) {
            // Names the base class's General, because Clash declares its own with other meaning
            // and hides it.
            CBushouHandle g = t.CorpsBattle::General(0, 100);
            g->SetTroopType(3);
            CWarButaiHead* ship = new CWarButaiHead;
            ship->Attach(new CWarButaiBody(t.Army(0), g, 0));
            ship->SetCell(at.x, at.y);
            t.Army(0)->AppendToList(ship, CWarGundan::FieldList);
        }
        // Read before the shot, since the check is that the merit does not move at all.
        const int merit = t.General(0, 0)->GetMerit();
        CWarAttackTaihou cannon;
        EXPECT_TRUE(cannon.Execute(a, t.Unit(1, 0)));
        // A retreated unit of army 0 is the sign that the shell sank one of its own ships. Seeds
        // without one hit something else or sank nothing, and are skipped.
        const int retreated = t.Army(0)->CountList(CWarGundan::RetreatedList);
        if (retreated == 0)
            continue;
        ++friendly;
        EXPECT_EQ(1, retreated) << "seed " << seed;
        // The ship's unit leaves by retreat and is not taken prisoner by the enemy.
        EXPECT_EQ(0, t.Army(1)->CountList(CWarGundan::CapturedList)) << "seed " << seed;
        EXPECT_EQ(merit, t.General(0, 0)->GetMerit()) << "seed " << seed;
        // The loss of an own unit costs the army 10 points of the 50 it started with.
        EXPECT_EQ(40, t.Army(0)->GetMorale()) << "seed " << seed;
    }
    // Without this the test would pass even if no seed ever reached the checks above.
    EXPECT_GT(friendly, 0);
}

TEST(WarAttackRewards, MeritByRankAndKin)
{
    struct Case {
        int loserStatus;
        bool escaped;
        int distance, merit;
    };
    // An escape earns two thirds of a capture: 20 gives 13, and 5 gives 3. For a kinsman the merit
    // grows as his affinity nears the lord's: 20 at a distance of 50, 24 at 25 and 30 at 0.
    const Case cases[] = {{0, false, 50, 20}, {0, true, 50, 13}, {5, false, 50, 5},
                          {5, true, 50, 3},   {0, false, 0, 30}, {0, false, 25, 24}};
    for (const Case& c : cases) {
        Clash t;
        CBushouHandle w = t.General(0, 0);
        ASSERT_TRUE(w->IsLordsKin());
        // The lord's affinity is fixed first so that the distance between the two is exactly the
        // case's figure.
        w->GetLordBushou()->SetAffinity(10);
        w->SetAffinity(10 + c.distance);
        t.General(1, 0)->SetStatus(c.loserStatus);
        const int before = w->GetMerit();
        CWarButai* winner = t.Unit(0, 0);
        CWarButai* loser = t.Unit(1, 0);
        CWarAttackPattern::AwardMerit(winner, c.escaped ? CWarAttackPattern::GetEscapeMerit(loser)
                                                        : CWarAttackPattern::GetCaptureMerit(loser));
        EXPECT_EQ(c.merit, w->GetMerit() - before) << c.loserStatus << " " << c.escaped << " " << c.distance;
    }
    // A capture of a foot captain shared by four: one each.
    Clash t(4);
    t.General(1, 0)->SetStatus(5);
    CWarButaiPtrList winners;
    int before[4];
    for (int i = 0; i < 4; ++i) {
        winners.AddTail(t.Unit(0, i));
        // A distance of 50 leaves the merit without a bonus, so that only the sharing is seen: a
        // capture at status 5 is worth 5, and 5 / 4 = 1 for each, the rest being dropped.
        t.General(0, i)->SetAffinity(t.General(0, i)->GetLordBushou()->GetAffinity() + 50);
        before[i] = t.General(0, i)->GetMerit();
    }
    CWarAttackPattern::AwardListMerit(winners, CWarAttackPattern::GetCaptureMerit(t.Unit(1, 0)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1, t.General(0, i)->GetMerit() - before[i]) << i;
}

TEST(WarAttackRewards, TheOnlyTacticTheWinnerLacksIsWhatIsLearned)
{
    int learned = 0;
    for (uint32_t seed = 1; seed < 30; ++seed) {
        CRandomSeedScope scope(seed);
        Clash t;
        CBushouHandle w = t.General(0, 0);
        w->SetIntelligence(100);
        w->SetTacticRenpatsu();
        t.General(1, 0)->SetTacticKasen();
        t.General(1, 0)->SetTacticRenpatsu();
        CWarAttackPattern::TryLearnTactic(t.Unit(0, 0), t.Unit(1, 0));
        // The loser has neither of these tactics, so the winner cannot get them from him.
        EXPECT_FALSE(w->HasTacticTotsuki() || w->HasTacticKitetsu()) << "seed " << seed;
        learned += w->HasTacticKasen() ? 1 : 0;
    }
    // The 29 seeds must give both outcomes: the tactic can be learned, but it is not certain.
    EXPECT_GT(learned, 0);
    EXPECT_LT(learned, 29);
}

TEST(WarAttackRewards, TheSmallestAptitudeGapIsLearnedAndTiesShareTheChance)
{
    // Foot against foot with no foot gap: cavalry and navy lag by one, the gun by three.
    std::set<int> chosen;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        CRandomSeedScope scope(seed);
        Clash t;
        CBushouHandle w = t.General(0, 0);
        CBushouHandle l = t.General(1, 0);
        // A gap is the loser's aptitude less the winner's. Foot has 3 - 3 = 0 and is passed over,
        // although it is the smallest number: there is nothing to learn. Cavalry and navy tie at 2
        // - 1 = 1 and beat the gun's 3 - 0 = 3.
        w->SetInfantryAptitude(3);
        l->SetInfantryAptitude(3);
        w->SetCavalryAptitude(1);
        l->SetCavalryAptitude(2);
        w->SetSpearAptitude(0);
        l->SetSpearAptitude(3);
        w->SetNavyAptitude(1);
        l->SetNavyAptitude(2);
        const int t1 = CWarAttackPattern::ChooseAptitudeToLearn(t.Unit(0, 0), t.Unit(1, 0));
        EXPECT_TRUE(t1 == 1 || t1 == 3) << "seed " << seed << " chose " << t1;
        chosen.insert(t1);
    }
    // Both tied aptitudes must turn up over the seeds; a rule that took the first of them would
    // leave one value here.
    EXPECT_EQ(2u, chosen.size());
}

TEST(WarAttackRewards, MountedGunsRaiseNoAptitudeByTheirKind)
{
    for (uint32_t seed = 1; seed < 50; ++seed) {
        CRandomSeedScope scope(seed);
        Clash u;
        CBushouHandle w = u.General(0, 0);
        w->SetTroopType(4);
        // The unit that Clash made was set up as foot, so the changed troop type is given a body
        // of its own, which lives on the stack for this one call.
        CWarButaiBody body(u.Army(0), w, 0);
        ASSERT_EQ(kKindMountedGun, body.GetKind());
        u.General(1, 0)->SetInfantryAptitude(5);
        const int cavalry = w->GetCavalryAptitude();
        const int gun = w->GetSpearAptitude();
        CWarAttackPattern::TryRaiseKindAptitude(&body, u.Unit(1, 0));
        EXPECT_EQ(cavalry, w->GetCavalryAptitude());
        EXPECT_EQ(gun, w->GetSpearAptitude());
    }
}

namespace {
// Two formations of the cross (one cell each way) face each other across a
// row: army 0's commander-in-chief on (10, 8) with two members beside him,
// army 1's on (10, 9) with three members in his cross. Every unit stands in
// its own leader's command area and has joined him.
struct CrossClash : Clash {
    CrossClash() : Clash(4, 1000)
    {
        const CPoint cells[2][4] = {{CPoint(10, 8), CPoint(9, 8), CPoint(11, 8), CPoint(-1, -1)},
                                    {CPoint(10, 9), CPoint(9, 9), CPoint(11, 9), CPoint(10, 10)}};
        for (int side = 0; side < 2; ++side) {
            leader[side] = Army(side)->FindShushou();
            int slotNext = 1;
            for (int i = 0; i < 4; ++i) {
                CWarButai* u = Unit(side, i);
                // The leader takes place 0 wherever he stands in the field list, and the others
                // fill places 1 to 3 in list order.
                const int slot = u == leader[side] ? 0 : slotNext++;
                u->SetCell(cells[side][slot].x, cells[side][slot].y);
                u->SetFacing(side == 0 ? kWarSouth : kWarNorth);
                // On a large map a member answers to its leader when told to join him.
                if (slot > 0 && cells[side][slot].x >= 0) {
                    u->SetOrder(kOrderJoin, leader[side], -1, -1);
                    members[side].push_back(u);
                }
            }
            Army(side)->GetShushou()->SetJinkei(8);
        }
        // Drawn last, because the areas depend on the cells, orders and formations set above.
        map->ShowAllMeireiAreas();
    }
    CWarButai* leader[2] = {nullptr, nullptr};
    // In the order of the places: for army 1 that is (9, 9), (11, 9) and (10, 10), the order the
    // cases below index by.
    std::vector<CWarButai*> members[2];
};
} // namespace

TEST(WarAttackJinkei, TheDefendingSideIsTheLeadersFreeUnitsOrTheLeaderAlone)
{
    enum { kFit, kConfused, kProvoked };
    struct Case {
        const char* what;
        int leaderStatus;
        int memberStatus[3];
        int target;   // -1 the leader, else a member
        // Example: 1 | 4 means the leader and members[1][1]. The attacked member, index 0, is
        // confused in that case and so stays out of the clash it was the target of.
        int losers;   // bit 0 the leader, bits 1..3 the members
    };
    const Case cases[] = {
        {"members shaken, the leader attacked", kFit, {kConfused, kProvoked, kConfused}, -1, 1},
        {"a shaken member attacked: its leader answers", kFit, {kConfused, kProvoked, kConfused}, 1, 1},
        // Provocation leaves the areas as they were drawn: the leader still
        // holds the members, none of them free, himself neither.
        {"the leader provoked too", kProvoked, {kConfused, kConfused, kProvoked}, 0, 1},
        // A confused leader drops his formation and commands nobody.
        {"the leader confused: the member fights alone", kConfused, {kConfused, kFit, kProvoked}, 0, 2},
        {"one member still fit stands with the leader", kFit, {kConfused, kFit, kProvoked}, 0, 1 | 4},
    };
    for (const Case& c : cases) {
        CRandomSeedScope scope(5);
        CrossClash t;
        // Checked before anyone is shaken, since a confused leader would no longer hold his
        // members and the cases would start from the wrong formation.
        for (int side = 0; side < 2; ++side)
            for (CWarButai* m : t.members[side])
                ASSERT_EQ(t.leader[side], t.map->GetCommandingLeader(m)) << c.what;
        auto set = [](CWarButai* u, int status) {
            if (status == kConfused)
                u->Confuse();
            else if (status == kProvoked)
                u->Provoke();
        };
        for (int i = 0; i < 3; ++i)
            set(t.members[1][static_cast<size_t>(i)], c.memberStatus[i]);
        set(t.leader[1], c.leaderStatus);
        CWarButai* defender = c.target < 0 ? t.leader[1] : t.members[1][static_cast<size_t>(c.target)];

        CWarAttackJinkei jinkei;
        // The result follows the defending leader's troops even when he took no part in the clash
        // himself.
        const bool goesOn = jinkei.Execute(t.leader[0], defender);

        // The same order as the bits of losers, so that bit i speaks of units[i].
        CWarButai* units[4] = {t.leader[1], t.members[1][0], t.members[1][1], t.members[1][2]};
        for (int i = 0; i < 4; ++i) {
            if (c.losers & (1 << i))
                EXPECT_LT(units[i]->GetTroops(), 1000) << c.what << ": unit " << i << " was in the clash";
            else
                EXPECT_EQ(1000, units[i]->GetTroops()) << c.what << ": unit " << i << " was out of the clash";
        }
        EXPECT_EQ(t.leader[1]->GetTroops() > 0, goesOn) << c.what;
        // The attacking formation fought whole: its members have acted.
        for (CWarButai* m : t.members[0])
            EXPECT_TRUE(m->HasActed() || m->GetTroops() == 0) << c.what;
        // The sum is compared, not the single units: the counter is spread over the formation, and
        // the test asks only that someone was hit.
        EXPECT_LT(t.leader[0]->GetTroops() + t.members[0][0]->GetTroops() + t.members[0][1]->GetTroops(), 3000)
            << c.what << ": the defenders struck back";
    }
}

// Clashes worked out by hand. Foot units of 300 with foot aptitude 2 (factor 5)
// at morale 50, both leaders of command 50: a unit's part is
// 50 x 5 x 100 / 1000 = 25, its kind 6 x 3 = 18, and its formation's bonus x 10.
// Side 0 is a leader with one member behind him, side 1 a lone leader in front;
// the crane wing (attack 4, defence 1) is strong against the crescent (attack 3,
// defence 3), the crescent weak against it. The base damage takes the two
// sides' sizes: striking / (10 - 2) + struck / (15 - 1).
//
// Crane wing strikes crescent: sa = 83 + 83 = 166, sd = 73: shares 69 / 31,
//   squares 4761 / 961; base 600 / 8 + 300 / 14 = 96;
//   96 x 4761 / 5722 + 600 x 30 / 300 = 79 + 60 = 139; less 15 % = 119;
//   from the front, unchanged; the struck side's 30 % = 154; strong x 3 / 2 = 231.
//   Back: sa = 73, sd = 53 + 53 = 106: shares 40 / 60, squares 1600 / 3600;
//   base 300 / 8 + 600 / 14 = 79; 79 x 1600 / 5200 + 300 x 30 / 600 = 24 + 15 = 39;
//   less 15 % = 34; weak x 2 / 3 = 22, spread 22 x 2 / (1 + 2 x 1) = 14 in front, 7 behind.
// Crescent strikes crane wing: sa = 73 + 73 = 146, sd = 53: shares 73 / 27,
//   squares 5329 / 729; 96 x 5329 / 6058 + 60 = 84 + 60 = 144; less 15 % = 123;
//   30 % more = 159; weak x 2 / 3 = 106.
//   Back: sa = 83, sd = 146: shares 36 / 64, squares 1296 / 4096;
//   79 x 1296 / 5392 + 15 = 18 + 15 = 33; less 15 % = 29; strong x 3 / 2 = 43,
//   spread 43 x 2 / 3 = 28 in front, 14 behind.
TEST(WarAttackJinkei, ClashesWorkedOutByHand)
{
    struct Case {
        const char* what;
        int attackerKind, defenderKind;
        int leader0, member0, leader1;
    };
    // Written as the starting 300 less the loss worked out above, so that a changed rule can be
    // traced back to its figure.
    const Case cases[] = {
        {"crane wing against crescent", 1, 4, 300 - 14, 300 - 7, 300 - 231},
        {"crescent against crane wing", 4, 1, 300 - 28, 300 - 14, 300 - 106},
    };
    for (const Case& c : cases) {
        CRandomSeedScope scope(3);
        Clash t(2, 300);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 2; ++i) {
                // Clash has set command to 0, and the formation's strength rests on it; battle
                // stays 0 and plays no part. For the crane wing striking, 25 + 18 + 4 x 10 = 83
                // per unit.
                t.General(side, i)->SetInfantryAptitude(2);
                t.General(side, i)->SetCommand(50);
            }
        CWarButai* a = t.Put(0, 0, 10, 10, kWarEast);
        // The second unit of army 1 stays off the map, which is what makes this leader a lone one.
        CWarButai* d = t.Put(1, 0, 11, 10, kWarWest);
        ASSERT_TRUE(a->IsShushou() && d->IsShushou());
        t.Army(0)->GetShushou()->SetJinkei(c.attackerKind);
        t.Army(0)->GetShushou()->SetJinkeiDirection(kWarEast);
        t.Army(1)->GetShushou()->SetJinkei(c.defenderKind);
        t.Army(1)->GetShushou()->SetJinkeiDirection(kWarWest);
        // The member on a place of the attacking formation out of the defender's reach.
        CWarButai* b = nullptr;
        // The places a formation covers are not written down here but searched for: the member is
        // put on a cell and told to join, the areas are drawn again, and the first cell where a
        // commands him is kept.
        for (int y = 7; y <= 13 && !b; ++y)
            for (int x = 7; x <= 10 && !b; ++x) {
                // Skips the cells next to the defender, and with them (10, 10), where the leader
                // stands. A member there would not count as standing behind, and the spread of 2
                // to 1 in the hand calculation would no longer fit.
                if (std::abs(x - 11) <= 1 && std::abs(y - 10) <= 1)
                    continue;
                t.Put(0, 1, x, y, kWarEast)->SetOrder(kOrderJoin, a, -1, -1);
                t.map->ShowAllMeireiAreas();
                if (t.map->GetCommandingLeader(t.Unit(0, 1)) == a)
                    b = t.Unit(0, 1);
            }
        ASSERT_NE(nullptr, b) << c.what;
        // The defender must command himself, or his formation's bonus would be missing from the
        // figures.
        ASSERT_EQ(d, t.map->GetCommandingLeader(d)) << c.what;
        CWarAttackJinkei jinkei;
        jinkei.Execute(a, d);
        EXPECT_EQ(c.leader0, a->GetTroops()) << c.what;
        EXPECT_EQ(c.member0, b->GetTroops()) << c.what;
        EXPECT_EQ(c.leader1, d->GetTroops()) << c.what;
    }
}

TEST(WarAttackMark, TheMarkChanceGrowsWithMoraleAndBelongsToOneUnit)
{
    struct Case {
        int morale;
        int chance;
    };
    // Morale / 20 + 1, at most 7.
    for (const Case& c : {Case{0, 1}, Case{39, 2}, Case{50, 3}, Case{119, 6}, Case{120, 7}}) {
        Clash t(2);
        CWarButai* striker = t.Put(0, 0, 5, 6, kWarNorth);
        CWarButai* comrade = t.Put(0, 1, 6, 6, kWarNorth);
        t.Army(0)->SetMorale(c.morale);
        CWarAttackTsuujou normal;
        int marked = 0;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            bool expected;
            {
                CRandomSeedScope scope(seed);
                // Draws the roll in advance from the same seed. MarkAttacker must make this roll
                // as its first draw; any draw put before it would break the match.
                expected = PercentChance(c.chance);
            }
            CRandomSeedScope scope(seed);
            normal.MarkAttacker(striker);
            ASSERT_EQ(expected ? 1 : 0, normal.IsMarked(striker)) << "morale " << c.morale << " seed " << seed;
            EXPECT_EQ(0, normal.IsMarked(comrade));
            marked += expected;
        }
        EXPECT_GT(marked, 0) << "morale " << c.morale;
        // A new mark starts from none: an unlucky roll leaves nobody marked.
        uint32_t miss = 1;
        // Finds a seed whose roll fails. The loop needs no bound, as the chance is 7 % at most.
        for (;; ++miss) {
            CRandomSeedScope scope(miss);
            if (!PercentChance(c.chance))
                break;
        }
        CRandomSeedScope scope(miss);
        normal.MarkAttacker(comrade);
        EXPECT_EQ(0, normal.IsMarked(striker));
        EXPECT_EQ(0, normal.IsMarked(comrade));
    }
}

TEST(WarAttackMark, AMarkedStrikeHitsHarderAndShakesTheDefendersArmy)
{
    Clash t(2);
    CWarButai* striker = t.Put(0, 0, 5, 6, kWarNorth);
    CWarButai* comrade = t.Put(0, 1, 6, 6, kWarNorth);
    CWarButai* defender = t.Put(1, 0, 5, 5, kWarSouth);
    // Morale 120 gives the best chance, 7 %, so that a lucky seed is found soon; the assertion
    // after the loop catches a search that found none.
    t.Army(0)->SetMorale(120);
    CWarAttackTsuujou normal;
    uint32_t seed = 1;
    for (; seed < 1000; ++seed) {
        CRandomSeedScope scope(seed);
        normal.MarkAttacker(striker);
        if (normal.IsMarked(striker))
            break;
    }
    ASSERT_EQ(1, normal.IsMarked(striker));

    struct Case {
        const char* what;
        CWarButai* attacker;
        int morale;
        int value;
        int lowMorale, highMorale;
    };
    // The mark adds 60 % to the strike and lowers the struck army's morale, which stops at 0. A
    // comrade of the marked unit causes neither.
    const Case cases[] = {
        {"the marked unit", striker, 50, 160, 40, 45},
        {"the marked unit, morale at the floor", striker, 3, 160, 0, 0},
        {"another unit of the army", comrade, 50, 100, 50, 50},
    };
    std::set<int> fallen;
    for (const Case& c : cases) {
        for (uint32_t s = 1; s <= 40; ++s) {
            CRandomSeedScope scope(s);
            // Set anew for every seed, since each marked strike lowers it and the falls would
            // otherwise add up.
            t.Army(1)->SetMorale(c.morale);
            int v = 100;
            normal.ApplyMarkedBonus(v, c.attacker, defender);
            EXPECT_EQ(c.value, v) << c.what;
            EXPECT_GE(t.Army(1)->GetMorale(), c.lowMorale) << c.what;
            EXPECT_LE(t.Army(1)->GetMorale(), c.highMorale) << c.what;
            // Only the falls from 50 are collected: from 3 the floor would cut them short and hide
            // the number drawn.
            if (c.attacker == striker && c.morale == 50)
                fallen.insert(c.morale - t.Army(1)->GetMorale());
        }
    }
    // The fall is drawn from 5 to 10.
    EXPECT_EQ((std::set<int>{5, 6, 7, 8, 9, 10}), fallen);
    // The same striker against the same defender now adds nothing, so the bonus hangs on the mark
    // and not on the unit.
    normal.ClearMark();
    int v = 100;
    normal.ApplyMarkedBonus(v, striker, defender);
    EXPECT_EQ(100, v);
}

TEST(WarAttackMelee, TheChargeSpreadLeansLowAgainstACavalryChargerOnly)
{
    struct Case {
        const char* what;
        bool attackerSkill, defenderSkill;
        // With v = 300 the narrow spread starts at 200 + 1 = 201 and the wide one at 100 + 1 =
        // 101. Both end at 301.
        bool wide; // v / 3 + r * 2 / 3 + 1 instead of v * 2 / 3 + r / 3 + 1
    };
    const Case cases[] = {
        {"neither", false, false, false},
        {"the defender only", false, true, true},
        {"the attacker only", true, false, false},
        {"both", true, true, false},
    };
    const int v0 = 300;
    for (const Case& c : cases) {
        Clash t;
        CWarButai* a = t.Put(0, 0, 5, 6, kWarNorth);
        CWarButai* d = t.Put(1, 0, 5, 5, kWarSouth);
        if (c.attackerSkill)
            t.General(0, 0)->SetTacticTotsuki();
        if (c.defenderSkill)
            t.General(1, 0)->SetTacticTotsuki();
        // Makes sure the unit reports the tactic given to its general, as the spread is chosen
        // from the units.
        ASSERT_EQ(c.attackerSkill, a->HasTotsuki() != 0);
        ASSERT_EQ(c.defenderSkill, d->HasTotsuki() != 0);
        const int floor = c.wide ? v0 / 3 + 1 : v0 * 2 / 3 + 1;
        // Starts at the upper limit, and highest at 0, so that the draws themselves set both.
        int lowest = v0 + 1;
        int highest = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            CRandomSeedScope scope(seed);
            // ApplyChargeSpread changes its argument, so every seed starts again from the full
            // value.
            int v = v0;
            CWarAttackTotsugeki::ApplyChargeSpread(v, a, d);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, floor) << c.what;
        EXPECT_LE(highest, v0 + 1) << c.what;
        // The draws reach down near the floor and up near the whole value.
        EXPECT_LT(lowest, floor + 10) << c.what;
        EXPECT_GT(highest, v0 - 10) << c.what;
    }
}
