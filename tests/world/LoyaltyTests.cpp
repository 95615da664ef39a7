// Loyalty, affinity, prestige stance and effective abilities of a general.
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {
// No general of the fixture shares a bloodline unless a test says so.
void ClearBloodlines()
{
    // Only ids 0 to 849 are covered. 255 stands for no bloodline, and slots without a valid
    // general are left untouched.
    for (int id = 0; id < 850; ++id) {
        CBushouHandle g(id);
        if (IsValidBushou(g))
            g->SetBloodline(255);
    }
}
} // namespace

class Loyalty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world must be built first, because ClearBloodlines changes only generals who are
        // valid at that moment.
        b.BuildStandard();
        ClearBloodlines();
    }
    // House prestige comes from the head's prestige treasure (kind 34).
    void SetHousePrestige(int value)
    {
        // The house's castles count toward its prestige besides the head's treasure.
        CItemHandle t = b.AddTreasure(40, "印", 34, 1, b.odaHead);
        // The treasure carries only what the castles don't already give. If they score 30, a
        // wanted prestige of 200 needs a treasure of 170.
        t->SetAmounts(value - b.oda->GetCastleScore(), 0);
        // The new amount counts only once the head's treasure bonus has been worked out again.
        b.odaHead->RecomputeTreasureBonus();
    }
    WorldBuilder b;
};

// The expected values fit righteousness / 2 weighted by W (100, 70, 30 and 0 for stances 0 to 3),
// plus two thirds of 50 - distance, plus 5, with each part rounded down. Stance 1, righteousness
// 80 and distance 10 give 40 x 70% = 28 and 40 x 2 / 3 = 26, so 28 + 26 + 5 = 59.
TEST_F(Loyalty, FormulaTable)
{
    struct Case {
        int stance, righteousness, distance, prestige, expected;
    } cases[] = {
        {3, 90, 0, 0, 38},     // W 0: only the personal part 33 + 5
        {0, 100, 50, 0, 55},   // W 100: righteousness / 2 + 5
        {1, 80, 10, 0, 59},    // 28 + (26 + 5)
        {2, 60, 20, 0, 34},    // 9 + (20 + 5)
        {3, 0, 50, 200, 55},   // prestige part 150 / 3 = 50, + 5
        {3, 0, 50, 50, 5},     // prestige of 50 or less gives nothing
        {3, 90, 0, 255, 100},  // 68 + 38 caps at 100
    };
    CBushouHandle g = b.odaRetainer;
    for (const Case& c : cases) {
        // A prestige of 0 leaves the house as it is, and a treasure from an earlier row stays in
        // effect. Rows without prestige therefore have to come before those that set it.
        if (c.prestige)
            SetHousePrestige(c.prestige);
        g->SetPrestigeStanceBase(c.stance);
        g->SetPrestigeAdjust(0);
        // The ceiling is raised before righteousness is set, and the assertion below stops the
        // test if a value was not stored as given.
        g->SetMaxRighteousnessBase(100);
        b.odaHead->SetAffinity(20);
        // The largest sum is 20 + 50 = 70, so the distance never wraps round the circle.
        g->SetAffinity(20 + c.distance);
        g->SetRighteousness(c.righteousness);
        ASSERT_EQ(c.righteousness, g->GetRighteousness());
        EXPECT_EQ(c.expected, g->GetLoyalty()) << "stance " << c.stance << " righteousness " << c.righteousness
                                               << " distance " << c.distance << " prestige " << c.prestige;
    }
}

TEST_F(Loyalty, OverrideAndMissingHouse)
{
    CBushouHandle g = b.odaRetainer;
    const int computed = g->GetLoyalty();
    g->FixLoyalty();
    EXPECT_EQ(computed, g->GetLoyalty());
    g->UnfixLoyalty();
    // Both links are cut, the castle's list of generals and the general's own castle.
    b.odaMain->RemoveGeneral(g);
    g->SetCastle(NullShiroHandle);
    EXPECT_EQ(0, g->GetLoyalty()) << "no castle, no lord";
}

// The circle has 100 steps and the shorter way counts: 2 to 97 is 95 one way and 5 the other, 10
// to 61 is 51 and 49. No distance exceeds 50, which is also the answer for the null handle.
TEST_F(Loyalty, AffinityDistanceOnTheCircle)
{
    struct Case {
        int a, b, expected;
    } cases[] = {{2, 97, 5}, {0, 50, 50}, {10, 61, 49}, {30, 30, 0}, {99, 0, 1}};
    for (const Case& c : cases) {
        b.odaRetainer->SetAffinity(c.a);
        b.odaOfficer->SetAffinity(c.b);
        EXPECT_EQ(c.expected, b.odaRetainer->GetAffinityDistance(b.odaOfficer)) << c.a << " to " << c.b;
        EXPECT_EQ(c.expected, b.odaOfficer->GetAffinityDistance(b.odaRetainer)) << c.b << " to " << c.a;
    }
    EXPECT_EQ(50, b.odaRetainer->GetAffinityDistance(NullBushouHandle));
}

// The stance is base plus adjustment held within 0 to 3: 3 + 1 stays 3, and 0 - 2 stays 0.
TEST_F(Loyalty, PrestigeStanceClampsBaseAndAdjustment)
{
    struct Case {
        int base, adjust, expected;
    } cases[] = {{3, 1, 3}, {0, -2, 0}, {1, 1, 2}, {2, -1, 1}};
    CBushouHandle g = b.odaRetainer;
    for (const Case& c : cases) {
        g->SetPrestigeStanceBase(c.base);
        g->SetPrestigeAdjust(c.adjust);
        EXPECT_EQ(c.expected, g->GetPrestigeStance()) << "base " << c.base << " adjust " << c.adjust;
    }
    // The adjustment lies in bits 8 to 11 of flag word 2. Writing the word directly stores a value
    // without going through the setter, and the mask keeps the other bits.
    g->SetFlagWord(2, static_cast<uint16_t>((g->GetFlagWord(2) & ~0x0F00) | (8 << 8)));
    EXPECT_EQ(0, g->GetPrestigeAdjust()) << "a stored 8 lies outside -3..3";
}

// Battle stops at 110 and aptitude at 5: 70 + 40 reaches 110 exactly, 70 + 60 = 130 is cut to 110,
// and 3 + 4 = 7 is cut to 5.
TEST_F(Loyalty, EffectiveAbilitiesAndAptitudesAreCapped)
{
    CBushouHandle g = b.odaOfficer; // battle 70 raw
    CItemHandle blade = b.AddTreasure(41, "刀", 1, 1);
    struct Case {
        int amount, aptitudeAmount, battle, infantry;
    } cases[] = {{15, 0, 85, 3}, {40, 1, 110, 4}, {60, 4, 110, 5}};
    g->SetAptitudeWord(3); // infantry 3
    g->GiveTreasure(blade);
    for (const Case& c : cases) {
        blade->SetAmounts(c.amount, c.aptitudeAmount);
        g->RecomputeTreasureBonus();
        EXPECT_EQ(c.battle, g->GetBattle()) << "bonus " << c.amount;
        EXPECT_EQ(70, g->GetBattle(1)) << "raw";
        EXPECT_EQ(c.infantry, g->GetInfantryAptitude()) << "aptitude bonus " << c.aptitudeAmount;
    }
}
