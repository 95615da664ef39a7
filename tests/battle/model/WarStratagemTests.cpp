// A unit's stratagems and fast-horse orders: who may use them, their chances
// and what they do.
#include "battle/model/WarButaiBody.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarDefs.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"

#include <gtest/gtest.h>

namespace {
// A large field battle: army 0 of `own` units, army 1 of `enemy` units with
// a strategist, everybody on the field near the middle.
struct FieldOfWits : CorpsBattle {
    FieldOfWits(int own = 3, int enemy = 6) : CorpsBattle(100, 2)
    {
        a = Corps(0, own, 10, 5);
        b = Corps(1, enemy, 11, 6);
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        b->GetMembers(enemyMembers);
        if (enemy > 1) {
            EXPECT_EQ(1, Army(1)->AssignGunshi(enemyMembers.GetValidAt(1)));
        }
        SortieAll();
        manager->SetActiveGundan(Army(0));
        for (int side = 0; side < 2; ++side) {
            Army(side)->SetMorale(50);
            for (POSITION pos = Army(side)->GetFieldList().GetHeadPosition(); pos;)
                Army(side)->GetFieldList().GetNext(pos)->SetCell(-1, -1);
        }
    }
    CWarButai* Unit(int side, int i) const { return GetButaiAtIndex(Army(side)->GetFieldList(), i); }
    CWarButaiBody* Body(int side, int i) const { return static_cast<CWarButaiBody*>(Unit(side, i)->GetBody()); }
    CWarButai* Put(int side, int i, int x, int y, int facing = 0)
    {
        CWarButai* u = Unit(side, i);
        if (u) {
            u->SetCell(x, y);
            u->SetFacing(facing);
        }
        return u;
    }
    CGundanUnitHandle a, b;
    CBushouList enemyMembers;
};
} // namespace

TEST(WarStratagem, TheInfightingPartnerIsTheFacedNeighbourTheOnlyOneOrTheStrongest)
{
    struct Case {
        const char* what;
        int facing;
        CPoint neighbours[3];
        int troops[3];
        int partner; // index into the neighbours
    };
    const Case cases[] = {
        {"the faced one wins over a stronger one", kWarEast, {CPoint(6, 5), CPoint(5, 6), CPoint(-1, -1)}, {100, 900, 0}, 0},
        {"the only one", kWarNorth, {CPoint(5, 6), CPoint(-1, -1), CPoint(-1, -1)}, {100, 0, 0}, 0},
        {"the strongest of several", kWarNorth, {CPoint(6, 5), CPoint(5, 6), CPoint(4, 5)}, {100, 900, 300}, 1},
        {"the first of equals", kWarNorth, {CPoint(6, 5), CPoint(5, 6), CPoint(-1, -1)}, {500, 500, 0}, 0},
    };
    for (const Case& c : cases) {
        FieldOfWits t;
        CWarButai* target = t.Put(1, 0, 5, 5, c.facing);
        CWarButai* expected = nullptr;
        int own = 0;
        int enemy = 1;
        for (int i = 0; i < 3; ++i) {
            if (c.neighbours[i].x < 0)
                continue;
            // Partners of either army: own units and the target's comrades alike.
            CWarButai* u = i % 2 ? t.Put(0, own++, c.neighbours[i].x, c.neighbours[i].y)
                                 : t.Put(1, enemy++, c.neighbours[i].x, c.neighbours[i].y);
            u->LoseTroopsTo(u->GetTroops() - c.troops[i], 0);
            if (i == c.partner)
                expected = u;
        }
        EXPECT_EQ(expected, CWarButaiBody::FindDoushiuchiPartner(target)) << c.what;
    }
}

TEST(WarStratagem, InfightingCostsBothAThird)
{
    FieldOfWits t;
    CWarButai* target = t.Put(1, 0, 5, 5, kWarEast);
    CWarButai* partner = t.Put(1, 1, 6, 5, kWarWest);
    CWarButaiBody* own = t.Body(0, 0);
    own->GetBushou()->SetIntelligence(100);
    target->GetBushou()->SetIntelligence(0);
    int done = 0;
    for (uint32_t seed = 1; seed < 20 && !done; ++seed) {
        CRandomSeedScope scope(seed);
        done = own->DoDoushiuchi(target);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(500 - 500 / 3, target->GetTroops());
    EXPECT_EQ(500 - 500 / 3, partner->GetTroops());
    EXPECT_EQ(kWarEast, target->GetFacing());
    EXPECT_EQ(kWarWest, partner->GetFacing());
}

TEST(WarStratagem, TheRumourIsTriedOncePerBattle)
{
    FieldOfWits t;
    CWarButai* own = t.Put(0, 0, 12, 12);
    t.Put(1, 0, 12, 14);
    CWarButai* strategist = t.Army(1)->FindButaiOfBushou(t.enemyMembers.GetValidAt(1));
    ASSERT_TRUE(strategist && strategist->IsGunshi());
    strategist->SetCell(13, 14);
    own->SetCanAct(1);
    t.Army(0)->GetShushou()->UpdateReach(nullptr);
    ASSERT_TRUE(own->GetBody()->CanRyuugen(1));
    EXPECT_FALSE(own->GetBody()->CanRyuugen(0));
    // The commander himself is clever beyond the rumour: it fails, and is spent.
    t.Unit(1, 0)->GetBushou()->SetIntelligence(100);
    own->GetBushou()->SetIntelligence(0);
    strategist->GetBushou()->SetAffinity(t.Unit(1, 0)->GetBushou()->GetAffinity());
    {
        CRandomSeedScope scope(7);
        own->DoRyuugen(strategist);
    }
    EXPECT_TRUE(own->HasUsedRyuugen());
    EXPECT_FALSE(own->GetBody()->CanRyuugen(1));
}

TEST(WarStratagem, ConfusionChanceAndFireDirections)
{
    FieldOfWits t;
    CWarButaiBody* own = t.Body(0, 0);
    t.Put(0, 0, 5, 5);
    CWarButai* enemy = t.Put(1, 2, 6, 5);
    // An enemy army in high spirits against equal minds: the least chance.
    t.Army(1)->SetMorale(95);
    own->GetBushou()->SetIntelligence(60);
    enemy->GetBushou()->SetIntelligence(60);
    EXPECT_EQ(1, own->GetKonranChance(enemy));
    t.Army(1)->SetMorale(50);
    // e = 40 + 20: 3600 / 100 + 1.
    own->GetBushou()->SetIntelligence(80);
    EXPECT_EQ(37, own->GetKonranChance(enemy));

    // North an own unit, east an enemy, south a fire, west free.
    t.Put(0, 1, 5, 4);
    t.map->SetBurning(CPoint(5, 6), 1);
    EXPECT_EQ((1 << kWarEast) | (1 << kWarWest), own->GetHoukaDirections());
}

// A sortie's reserve unit is picked in the battle view's unit list, one at
// most; only a pick spends a fast horse.
TEST(WarStratagem, TheSortiesReserveUnitIsPickedInTheViewsListOneAtMost)
{
    struct PickingView : CWarBattleView {
        CWarButai* ChooseOneButai(const CWarButaiPtrList& candidates) override
        {
            offered = static_cast<int>(candidates.GetCount());
            return pick && !candidates.IsEmpty() ? candidates.GetTail() : nullptr;
        }
        bool pick = false;
        int offered = -1;
    };
    for (const bool pick : {false, true}) {
        CorpsBattle t(100, 2);
        const CGundanUnitHandle a = t.Corps(0, 3, 10, 5), b = t.Corps(1, 2, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        PickingView view;
        view.pick = pick;
        t.manager->Start(0, nullptr, &view);
        CWarGundan* army = t.Army(0);
        ASSERT_GE(army->GetReserveList().GetCount(), 2) << "units wait in reserve";
        CWarButai* commander = army->FindShushou();
        ASSERT_NE(nullptr, commander);
        commander->SetHayaumaCount(3);
        RecordingSink sink;
        ScopedSink scope(sink);
        CWarButai* chosen = commander->ChooseShutsujinUnit();
        EXPECT_EQ(static_cast<int>(army->GetReserveList().GetCount()), view.offered) << pick;
        EXPECT_EQ(pick ? army->GetReserveList().GetTail() : nullptr, chosen) << pick;
        EXPECT_EQ(pick ? 2 : 3, commander->GetHayaumaCount()) << pick;
    }
}

TEST(WarStratagem, FastHorsesAreSpentWhateverTheOutcome)
{
    FieldOfWits t;
    CWarButai* commander = t.Army(0)->FindShushou();
    commander->SetHayaumaCount(5);
    RecordingSink sink;
    ScopedSink scope(sink);
    // Nobody is picked: no horse goes.
    EXPECT_EQ(nullptr, commander->ChooseShutsujinUnit());
    EXPECT_EQ(5, commander->GetHayaumaCount());
    // A shout at a unit in good order still costs a horse.
    const int answer = commander->DoIkkatsu(t.Unit(0, 1));
    EXPECT_TRUE(answer == 0 || answer == 4) << answer;
    EXPECT_EQ(4, commander->GetHayaumaCount());
    // The computer's castle never opens on this advice: a horse all the same.
    EXPECT_FALSE(commander->DoKankoku());
    EXPECT_EQ(3, commander->GetHayaumaCount());
    EXPECT_EQ(0, t.manager->IsBattleOver());
}

TEST(WarStratagem, InfightingTargetsAreTheShakenEnemiesInTheAreaBesideAComrade)
{
    FieldOfWits t(3, 9);
    CWarButai* commander = t.Army(0)->FindShushou();
    commander->SetCell(12, 12);
    // A commander of wide reach, so that the whole table but its far corner lies in his area.
    commander->GetBushou()->SetCommand(100);
    t.Army(0)->GetShushou()->UpdateReach(nullptr);
    enum { kFit, kConfused, kProvoked };
    struct Case {
        const char* what;
        CPoint cell;
        int status;
        bool target;
    };
    // Two shaken units side by side count each other as comrades; a comrade
    // only across a corner does not.
    const Case cases[] = {
        {"confused beside a provoked one", CPoint(13, 10), kConfused, true},
        {"provoked beside a confused one", CPoint(14, 10), kProvoked, true},
        {"fit, beside a confused one", CPoint(10, 10), kFit, false},
        {"confused beside a fit one", CPoint(10, 11), kConfused, true},
        {"confused, a comrade across the corner only", CPoint(11, 12), kConfused, false},
        {"confused and alone", CPoint(14, 14), kConfused, false},
        {"confused beside a comrade, out of the area", CPoint(2, 2), kConfused, false},
        {"the comrade out there", CPoint(3, 2), kFit, false},
    };
    std::vector<CWarButai*> expected;
    int i = 0;
    for (const Case& c : cases) {
        // Skip the enemy commander-in-chief: he stays off the field.
        CWarButai* u = t.Unit(1, i++);
        if (u == t.Army(1)->FindShushou())
            u = t.Unit(1, i++);
        ASSERT_NE(nullptr, u);
        t.Put(1, i - 1, c.cell.x, c.cell.y);
        if (c.status == kConfused)
            u->Confuse();
        else if (c.status == kProvoked)
            u->Provoke();
        EXPECT_EQ(c.cell.x > 5, t.Army(0)->IsInShushouArea(c.cell)) << c.what;
        if (c.target)
            expected.push_back(u);
    }
    CWarButaiPtrList found;
    EXPECT_EQ(static_cast<int>(expected.size()), commander->GetBody()->CollectDoushiuchiTargets(found));
    std::vector<CWarButai*> got;
    for (POSITION pos = found.GetHeadPosition(); pos;)
        got.push_back(found.GetNext(pos));
    EXPECT_EQ(expected, got);
}
