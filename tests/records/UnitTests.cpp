// Strategic units: succession hands the order and goods on without loss, the
// last member's departure ends the unit on every path without touching freed
// memory, and the picture, work power and lists follow the unit's kind.
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// The goods a unit carries, gathered so that one comparison covers all five amounts.
struct Goods {
    int gold, rations, horses, guns, porters;
    bool operator==(const Goods& o) const
    {
        return gold == o.gold && rations == o.rations && horses == o.horses && guns == o.guns && porters == o.porters;
    }
};

// Adds up what the generals' own records hold. Summing over old and new commander alike catches
// both faults of a bad handover: goods left out lower the total, goods copied but not taken from
// the old commander raise it.
Goods Carried(std::initializer_list<CBushouHandle> generals)
{
    Goods t{0, 0, 0, 0, 0};
    for (CBushouHandle g : generals) {
        t.gold += g->GetGold();
        t.rations += g->GetProvisions();
        t.horses += g->GetHorses();
        t.guns += g->GetGuns();
        t.porters += g->GetPorters();
    }
    return t;
}

// The reference leads straight to the record, so it must not be used after the world has freed the
// unit.
CUnit& U(CGundanUnitHandle h) { return *ToUnitHandle(h).Get(); }
} // namespace

class Units : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        a = b.AddGeneral(30, "池田", "恒興", 3, b.odaMain);
        c = b.AddGeneral(31, "森", "可成", 4, b.odaMain);
        d = b.AddGeneral(32, "佐久間", "信盛", 4, b.odaMain);
        // The first general in the list, a, becomes the commander. The tests rely on this when
        // they remove him to force a succession.
        corps = b.AddCorps(b.odaMain, {a, c, d}, 70, 70);
        CUnit& u = U(corps);
        // The amounts and the order counter are set through the unit but kept in its commander's
        // record, which is why a change of commander has to move them.
        u.SetMembersOrder(1);
        u.SetMembersCastleTarget(b.takedaMain);
        u.SetOrderCounter(7);
        u.SetGold(300);
        u.SetRations(400);
        u.SetHorses(50);
        u.SetGuns(20);
        u.SetPorters(90);
    }
    WorldBuilder b;
    RecordingSink sink;
    // Declared after sink because members are destroyed in reverse order: the scope must end while
    // the sink it refers to still exists.
    ScopedSink scope{sink};
    CBushouHandle a, c, d;
    CGundanUnitHandle corps;
};

TEST_F(Units, ANewCommanderCarriesTheOrderAndTheGoodsOnce)
{
    // Taken before the removal and over all three generals. The former commander stays in the
    // later sums too, so goods stranded with him would be noticed.
    const Goods before = Carried({a, c, d});
    CUnit& u = U(corps);
    u.RemoveMember(a);
    EXPECT_TRUE(u.GetCommander().IsEqual(c)) << "a computer corps takes the next member";
    EXPECT_EQ(2, u.GetMemberCount());
    EXPECT_EQ(before, Carried({a, c, d})) << "goods neither lost nor doubled";
    EXPECT_EQ((Goods{0, 0, 0, 0, 0}), Carried({a})) << "the former commander carries nothing";
    EXPECT_EQ(300, c->GetGold());
    EXPECT_EQ(1, c->GetOrder());
    EXPECT_EQ(7, c->GetOrderCounter());
    EXPECT_TRUE(u.GetTargetCastle().IsEqual(b.takedaMain));
    // d is neither the old commander nor the new one, so this shows that the target is kept by the
    // plain members as well.
    EXPECT_TRUE(d->GetOrderTargetCastle().IsEqual(b.takedaMain)) << "the whole unit keeps the target";
    EXPECT_TRUE(sink.commanderChoices.empty());

    // An explicit change of commander moves the same state again.
    u.SetCommander(d);
    EXPECT_TRUE(u.GetCommander().IsEqual(d));
    EXPECT_EQ(before, Carried({a, c, d}));
    EXPECT_EQ(300, d->GetGold());
    EXPECT_EQ(7, d->GetOrderCounter());
}

TEST_F(Units, RoadCellsGoToTheSuccessor)
{
    CUnit& u = U(corps);
    // Start and end cell belong to the commander's record, like the goods. The unit's getters read
    // them through whoever leads, so without the handover they would change when a leaves.
    u.SetMembersOrder(16);
    u.SetStartCell(12, 34);
    u.SetEndCell(56, 78);
    u.RemoveMember(a);
    EXPECT_EQ(CMapPoint(12, 34), u.GetStartCell());
    EXPECT_EQ(CMapPoint(56, 78), u.GetEndCell());
    EXPECT_TRUE(c->GetRoadStart() == CMapPoint(12, 34));
}

TEST_F(Units, ThePlayerChoosesAmongTheOthersOnlyWhenThereIsAChoice)
{
    // Only a player's house is asked for a successor. The first test has the same corps under the
    // computer and expects no question.
    b.oda->SetPlayer();
    CUnit& u = U(corps);
    struct Case {
        int answer;
        bool quiet;
        int asked;
        // The answer counts among the remaining candidates, this index among all three generals.
        // Answer 1 therefore means index 2, and a fallback to the first candidate means index 1.
        int successorIndex; // among a, c, d
    } cases[] = {
        {1, false, 1, 2},  // picks the second candidate, d
        {-1, false, 1, 1}, // nothing chosen: the first candidate
        {7, false, 1, 1},  // an answer outside the candidates: the first
        {1, true, 0, 1},   // the quiet form never asks
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        // Every case needs a world of its own, since the removal changes the corps for good.
        WorldBuilder fresh;
        fresh.BuildStandard();
        fresh.oda->SetPlayer();
        CBushouHandle m[3] = {fresh.AddGeneral(30, "池田", "恒興", 3, fresh.odaMain),
                              fresh.AddGeneral(31, "森", "可成", 4, fresh.odaMain),
                              fresh.AddGeneral(32, "佐久間", "信盛", 4, fresh.odaMain)};
        CGundanUnitHandle h = fresh.AddCorps(fresh.odaMain, {m[0], m[1], m[2]}, 70, 70);
        // The sink is shared by all the cases, so questions from the previous one must be cleared
        // before counting.
        sink.commanderChoices.clear();
        sink.commanderAnswer = k.answer;
        if (k.quiet)
            U(h).RemoveMemberQuietly(m[0]);
        else
            U(h).RemoveMember(m[0]);
        EXPECT_EQ(k.asked, static_cast<int>(sink.commanderChoices.size()));
        // The first entry exists only if a question was asked, so the quiet case must not read it.
        if (k.asked) {
            EXPECT_EQ((std::vector<int>{31, 32}), sink.commanderChoices[0]);
        }
        EXPECT_TRUE(U(h).GetCommander().IsEqual(m[k.successorIndex]));
    }
    // Handles look up their records in the current world. The fresh worlds of the loop are gone by
    // now, so the fixture's world must be made current again before u and its generals are used.
    SetCurrentWorld(&b.World());
    // With two members the other one is taken without asking.
    sink.commanderChoices.clear();
    // Removing c asks nothing because he does not lead. Only then is a removed, with d as the
    // single candidate.
    u.RemoveMember(c);
    u.RemoveMember(a);
    EXPECT_TRUE(sink.commanderChoices.empty());
    EXPECT_TRUE(u.GetCommander().IsEqual(d));
}

TEST_F(Units, ADaimyoAmongTheMembersLeads)
{
    CGundanUnitHandle h = b.World().CreateGundanUnit();
    CBushouList list;
    list.AddTail(a);
    list.AddTail(c);
    // He is put last on purpose: going by list order alone, a would lead.
    list.AddTail(b.odaHead);
    // Both must leave their old corps before they join the new one. The list holds handles, so it
    // stays good across the removals.
    U(corps).RemoveMember(a);
    U(corps).RemoveMember(c);
    CUnitSetup setup(list, CMapPoint(40, 41), 2);
    // In spite of its name, this field carries the order: 39 is read back from a member below. The
    // 2 given to the constructor is the direction, and amounts[0] becomes the gold.
    setup.reserved = 39;
    setup.target = CMapPoint(44, 45);
    setup.amounts[0] = 120;
    ASSERT_TRUE(U(h).SetMembers(setup));
    EXPECT_TRUE(U(h).GetCommander().IsEqual(b.odaHead));
    EXPECT_EQ(3, U(h).GetMemberCount());
    EXPECT_EQ(2, U(h).GetDirection());
    EXPECT_EQ(CMapPoint(40, 41), U(h).GetPosition());
    EXPECT_EQ(39, a->GetOrder());
    EXPECT_EQ(CMapPoint(44, 45), c->GetOrderTargetPoint());
    EXPECT_EQ(120, U(h).GetGold());
    EXPECT_TRUE(b.odaMain->HasUnit(ToUnitHandle(h)));
    EXPECT_FALSE(b.odaMain->HasGeneral(b.odaHead)) << "he left the castle for the unit";
}

TEST_F(Units, AConfusedMemberConfusesTheUnitUntilHeLeaves)
{
    CBushouHandle e = b.AddGeneral(33, "村井", "貞勝", 4, b.odaMain);
    // Set on the newcomer alone, before he joins. The flags checked on the other three can
    // therefore come only from his joining, and they must go again when he leaves.
    e->SetConfusion();
    CUnit& u = U(corps);
    u.AddMember(e);
    EXPECT_TRUE(a->GetFlag11() && c->GetFlag11() && d->GetFlag11());
    u.RemoveMember(e);
    EXPECT_FALSE(a->GetFlag11() || c->GetFlag11() || d->GetFlag11());
}

// Every way a unit loses its last member ends it once: it leaves its castle's
// chain and the world's list at once and stays readable (not valid) until the
// world frees it.
TEST_F(Units, TheLastDepartureEndsTheUnitOnEveryPath)
{
    // One way of ending a unit. The action gets the unit and its world, so it can add generals or
    // castles of its own before the unit loses its last member.
    struct Path {
        const char* name;
        std::function<void(CUnit&, WorldBuilder&)> run;
        bool housed; // the members end in a castle
    };
    const Path paths[] = {
        {"members leave one by one",
         [](CUnit& u, WorldBuilder&) {
             // The members are copied to a list first, because each removal changes the unit's own
             // membership. GetNext moves the position on before the removal takes place.
             CBushouList m;
             u.GetMembers(m);
             for (POSITION p = m.GetHeadPosition(); p;)
                 u.RemoveMember(m.GetNext(p));
         },
         false},
        {"delete", [](CUnit& u, WorldBuilder&) { u.Delete(0); }, true},
        {"delete twice", [](CUnit& u, WorldBuilder&) { u.Delete(0); u.Delete(0); }, true},
        {"move into the castle", [](CUnit& u, WorldBuilder& w) { u.MoveMembersToCastle(w.odaMain, 0); }, true},
        {"disband", [](CUnit& u, WorldBuilder& w) { w.odaMain->DisbandUnit(CUnitHandle(&u), 1); }, true},
        {"absorbed by the castle", [](CUnit& u, WorldBuilder& w) { w.odaMain->TakeInUnit(CUnitHandle(&u), 1); }, true},
        {"castle receives it", [](CUnit& u, WorldBuilder& w) { w.odaMain->ReceiveUnit(CUnitHandle(&u)); }, true},
        {"reorganised into nobody", [](CUnit& u, WorldBuilder&) { u.Reorganise(CUnitMemberSet()); }, true},
        {"exchanged into nobody",
         [](CUnit& u, WorldBuilder& w) {
             // The other corps needs a member that it keeps, so that only u is left with an empty
             // set and ends.
             CBushouHandle x = w.AddGeneral(33, "蜂屋", "賴隆", 4, w.odaMain);
             CGundanUnitHandle other = w.AddCorps(w.odaMain, {x}, 52, 62);
             CUnitMemberSet theirs;
             theirs.AddTail(x);
             u.ExchangeMembers(other, CUnitMemberSet(), theirs);
         },
         true},
        {"return to castle", [](CUnit& u, WorldBuilder& w) { u.ReturnToCastle(w.odaMain); }, true},
        {"its castle falls with no castle to fall back on",
         [](CUnit&, WorldBuilder& w) {
             // The branch castle falls first. Were the main castle taken while the branch still
             // stood, the members would have somewhere to fall back to.
             w.odaBranch->ChangeOwner(w.takedaHead, w.takeda, 0x3, NullShiroHandle);
             w.odaMain->ChangeOwner(w.takedaHead, w.takeda, 0x3, NullShiroHandle);
         },
         false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        WorldBuilder w;
        w.BuildStandard();
        CBushouHandle m1 = w.AddGeneral(30, "池田", "恒興", 3, w.odaMain);
        CBushouHandle m2 = w.AddGeneral(31, "森", "可成", 4, w.odaMain);
        CGundanUnitHandle h = w.AddCorps(w.odaMain, {m1, m2}, 50, 60);
        // Someone else holds the unit in a copied list all the while.
        CUnitList held;
        w.World().CopyUnitList(held);
        // Fetched before the action runs and read after it. This works only because an ended unit
        // stays in memory until FreeDeadUnits.
        CUnit& u = U(h);
        path.run(u, w);
        EXPECT_TRUE(u.IsDead());
        EXPECT_FALSE(IsValidUnit(ToUnitHandle(h)));
        EXPECT_FALSE(w.odaMain->HasUnit(ToUnitHandle(h)));
        EXPECT_FALSE(w.World().GetUnitList().Find(ToUnitHandle(h)));
        EXPECT_FALSE(IsValidUnit(m1->GetUnit()));
        EXPECT_FALSE(IsValidUnit(m2->GetUnit()));
        // The copied list still contains the ended unit. Asking it for its validity and member
        // count must read a live record, which a memory checker would confirm.
        for (POSITION p = held.GetHeadPosition(); p;) {
            CUnitHandle x = held.GetNext(p);
            (void)IsValidUnit(x); // still readable, never freed memory
            (void)x->GetMemberCount();
        }
        // Must come before FreeDeadUnits, after which u refers to nothing. Deleting an ended unit
        // again has to change nothing.
        u.Delete(0); // and again from a stale holder
        w.World().FreeDeadUnits();
        // The walk is run only where the members end in a castle. In the other paths they belong
        // neither to a unit nor to a castle, so -1 is not demanded there.
        if (path.housed) {
            EXPECT_EQ(-1, ConsistencyWalkRepairs(w.World()));
        }
    }
}

TEST_F(Units, ExchangingIntoAnEmptySetEndsTheOtherCorpsAndSendsItsMembersHome)
{
    CBushouHandle x = b.AddGeneral(34, "蜂屋", "賴隆", 4, b.odaMain);
    CGundanUnitHandle other = b.AddCorps(b.odaMain, {x}, 50, 60);
    CUnitMemberSet mine;
    // c goes in before a, and the order of the set decides: he leads afterwards, although a led
    // until now.
    mine.AddTail(c);
    mine.AddTail(a);
    mine.gold = 77;
    U(corps).ExchangeMembers(other, mine, CUnitMemberSet());
    EXPECT_FALSE(IsValidGundanUnit(other));
    EXPECT_TRUE(b.odaMain->HasGeneral(x)) << "the unit stood on its castle: he is home at once";
    EXPECT_TRUE(U(corps).GetCommander().IsEqual(c));
    EXPECT_EQ(2, U(corps).GetMemberCount());
    // The amount in the set replaces the old one: 77, not 300 + 77.
    EXPECT_EQ(77, U(corps).GetGold());
    EXPECT_FALSE(IsValidUnit(d->GetUnit())) << "d was in neither set";
}

TEST_F(Units, PicturesByKindAndHouse)
{
    const int colour = b.oda->GetColour();
    CUnit& u = U(corps);
    // The picture id is remembered once worked out, so it is dropped here to make the next call
    // choose again.
    u.InvalidatePicture();
    EXPECT_EQ(736 + colour, u.GetPictureId()) << "three members";
    for (int i = 0; i < 9; ++i)
        u.AddMember(b.AddGeneral(40 + i, "某", "甲", 5, b.odaMain));
    // 3 + 9 members reach the larger picture. Nothing is invalidated by hand in between, so
    // AddMember has to do that itself.
    EXPECT_EQ(602 + colour, u.GetPictureId()) << "twelve members";

    CBushouHandle w1 = b.AddGeneral(60, "某", "乙", 5, b.odaMain);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.odaMain, {w1}, 90, 90);
    CUnit& n = *ToUnitHandle(works).Get();
    n.MakeConstructionUnit();
    n.SetMembersOrder(16);
    // The target is the cell the unit already stands on, which is what makes it count as working
    // on its site.
    n.SetMembersCellTarget(90, 90);
    n.SetOrderCounter(3);
    EXPECT_EQ(809, n.GetPictureId()) << "paving on its site";
    // The corps moves onto the cell, but it is the work unit's picture that depends on it. That
    // one is dropped by hand, and the answer goes from 809 to 806.
    u.SetMapPosition(90, 90);
    n.InvalidatePicture();
    EXPECT_EQ(806, n.GetPictureId()) << "a corps shares the cell";
    n.MakeDevelopmentUnit();
    n.InvalidatePicture();
    EXPECT_EQ(804, n.GetPictureId());
    EXPECT_EQ(2, n.GetKindCode());
    EXPECT_STREQ("開發", n.GetKindName());
}

TEST_F(Units, WorkPowerAndMoveGrade)
{
    CBushouHandle w1 = b.AddGeneral(60, "某", "乙", 5, b.odaMain);
    w1->SetPolitics(100);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.odaMain, {w1}, 90, 90);
    CUnit& n = *ToUnitHandle(works).Get();
    // Politics of 100 gives a power of 102 for work 0. Work 1 counts only generals with the
    // agriculture skill: 0 without it, 20 with it.
    EXPECT_EQ(102, n.GetWorkPower(0));
    EXPECT_EQ(0, n.GetWorkPower(1)) << "no agriculture skill, nobody counts";
    w1->SetAgricultureSkill();
    EXPECT_EQ(20, n.GetWorkPower(1));
    CMapCellHandle cell(CMapPoint(90, 90));
    // The flag is added to those the cell already has. The cell is the one the unit stands on, and
    // the power falls to 102 * 8 / 10 = 81 in whole numbers.
    cell->SetFlags(cell->GetFlags() | 0x0100);
    EXPECT_EQ(102 * 8 / 10, n.GetWorkPower(0)) << "heavy snow";
    EXPECT_EQ(1, n.GetMoveGrade()) << "a domestic-work unit";
    EXPECT_EQ(4, U(corps).GetMoveGrade()) << "a small corps moves 34";
}

// The unit lists: kind walks stop at the first unit of another kind.
TEST_F(Units, ListsWalkTheirKindAndSortStably)
{
    CBushouHandle w[3] = {b.AddGeneral(60, "某", "乙", 5, b.odaMain), b.AddGeneral(61, "某", "丙", 5, b.odaMain),
                          b.AddGeneral(62, "某", "丁", 5, b.odaMain)};
    // Each unit's x coordinate is its number plus one, which the sort key and the order checks
    // below use to tell the units apart.
    CNaiseiUnitHandle n0 = b.AddWorkUnit(b.odaMain, {w[0]}, 1, 1);
    CNaiseiUnitHandle n1 = b.AddWorkUnit(b.odaMain, {w[1]}, 2, 2);
    CNaiseiUnitHandle n2 = b.AddWorkUnit(b.odaMain, {w[2]}, 3, 3);
    CGundanUnitList corpsList;
    // Two corps although the test built only one: the other comes with the standard world.
    EXPECT_EQ(2, corpsList.CollectAll());
    EXPECT_TRUE(corpsList.GetHead().IsEqual(corps)) << "the newest corps first";
    CNaiseiUnitList works;
    EXPECT_EQ(3, works.CollectAll());
    EXPECT_TRUE(works.GetHead().IsEqual(n2));
    EXPECT_TRUE(works.GetTail().IsEqual(n0));

    // An empty corps between the two is skipped, not a stop.
    CGundanUnitHandle empty = b.World().CreateGundanUnit();
    (void)empty;
    EXPECT_EQ(2, corpsList.CollectAll());
    CUnitList all;
    // The two corps with members and the three work units; the empty corps is not counted. Valid
    // places are therefore 0 to 4, and -1 and 5 both give a null handle.
    EXPECT_EQ(5, all.CollectAll());
    EXPECT_TRUE(all.GetValidAt(-1).IsEqual(CUnitHandle()));
    EXPECT_TRUE(all.GetValidAt(5).IsEqual(CUnitHandle()));

    // Keys [5, 3, 5, 1] over n0, n1, n2, n3: equal keys keep their order.
    CBushouHandle w3 = b.AddGeneral(63, "某", "戊", 5, b.odaMain);
    CNaiseiUnitHandle n3 = b.AddWorkUnit(b.odaMain, {w3}, 4, 4);
    CNaiseiUnitList l;
    l.AddTail(n0);
    l.AddTail(n1);
    l.AddTail(n2);
    l.AddTail(n3);
    // Maps x = 1, 2, 3, 4 to the keys 5, 3, 5, 1, so the units at 1 and 3 tie.
    auto key = [](CNaiseiUnitHandle h, int32_t) -> int32_t {
        const int x = ToUnitHandle(h)->GetPosition().x;
        return x == 1 || x == 3 ? 5 : (x == 2 ? 3 : 1);
    };
    ASSERT_EQ(1, l.SortByKey(key, 0, 0));
    std::vector<int> order;
    for (POSITION p = l.GetHeadPosition(); p;)
        order.push_back(ToUnitHandle(l.GetNext(p))->GetPosition().x);
    // Ascending, the keys read 1, 3, 5, 5, and the unit at 1 stays ahead of the one at 3.
    EXPECT_EQ((std::vector<int>{4, 2, 1, 3}), order);
    ASSERT_EQ(1, l.SortByKey(key, 0, 1));
    order.clear();
    for (POSITION p = l.GetHeadPosition(); p;)
        order.push_back(ToUnitHandle(l.GetNext(p))->GetPosition().x);
    // The last argument turns the order to descending. It is a sort of its own and not a reversal,
    // which would put 3 before 1: ties keep their order in this direction too.
    EXPECT_EQ((std::vector<int>{1, 3, 2, 4}), order);

    // Selecting from the list itself filters it in place.
    auto odd = [](CNaiseiUnitHandle h, int32_t) { return ToUnitHandle(h)->GetPosition().x % 2; };
    // The list holds x = 1, 3, 2, 4 at this point and serves as source and destination at once.
    // The units at 1 and 3 remain, so the answer is 2.
    EXPECT_EQ(2, l.Select(odd, nullptr, 0, 0, &l, 0));
    EXPECT_EQ(0, l.AppendIfFrom(CNaiseiUnitList(), nullptr, 0)) << "an empty source answers 0";
}

TEST_F(Units, ColumnsFollowTheKind)
{
    CUnit& u = U(corps);
    EXPECT_STREQ("名稱", GetUnitAttrName(0));
    EXPECT_STREQ("未設定", GetUnitAttrName(27));
    EXPECT_EQ(0x10, GetUnitAttrWidth(0));
    EXPECT_EQ(2, GetUnitAttrType(1));
    EXPECT_EQ(300, u.GetAttrValue(16));
    EXPECT_STREQ("300", u.GetAttrText(16));
    EXPECT_STREQ("軍團", u.GetAttrText(9));
    // An unknown column gives -1, while column 14 gives 0x7fffffff. A caller has to tell the two
    // apart.
    EXPECT_EQ(-1, u.GetAttrValue(27));
    EXPECT_EQ(0x7fffffff, u.GetAttrValue(14));

    CBushouHandle w1 = b.AddGeneral(60, "某", "乙", 5, b.odaMain);
    w1->SetPolitics(100);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.odaMain, {w1}, 90, 90);
    CUnit& n = *ToUnitHandle(works).Get();
    n.SetMembersOrder(14);
    n.SetWorkProgress(10);
    EXPECT_EQ(0, n.GetAttrValue(8));
    EXPECT_EQ(-1, n.GetAttrValue(17));
    // The division rounds up: 10 units of progress at a power of 102 give 9 / 102 + 1 = 1. The 102
    // comes from the politics of 100 set above.
    EXPECT_EQ(1, n.GetAttrValue(7)) << "(10 - 1) / 102 + 1";
    // Only the text is withheld; the value of column 7 could be read just before. Once the house
    // belongs to the player, the same column shows its text.
    EXPECT_STREQ("", n.GetAttrText(5)) << "a computer house's work is not shown";
    EXPECT_STREQ("", n.GetAttrText(7));
    b.oda->SetPlayer();
    EXPECT_STRNE("", n.GetAttrText(7));
}
