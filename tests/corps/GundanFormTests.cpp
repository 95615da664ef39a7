// Putting a corps together at a castle on the live records, and the sortie
// of a castle's generals.
#include "corps/GundanFormChoice.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Drives CGundanFormChoice on a newly built world and checks what it moves between the castle, the
// house, the generals and the corps. A test constructs the form, calls Open, changes members, men
// or goods, and ends with Confirm or Cancel. The form writes straight into the records, so the
// tests read those records to judge it, and compare world snapshots where Cancel must undo
// everything. The sink supplies queued yes/no answers and keeps the notices and questions raised.
class GundanForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        castle = b.odaMain;
        castle->SetSoldiers(3000);
        castle->SetHorses(400);
        castle->SetGuns(300);
        castle->SetRations(6000);
        castle->SetGold(900);
        // The castle holds one cannon and the house two, so the two counters show which store a
        // cannon was drawn from or went back to.
        castle->SetCannonsInUse(1);
        b.oda->SetCannons(2);
        b.oda->SetIronShips(1);
    }
    CBushouList List(std::initializer_list<CBushouHandle> generals)
    {
        CBushouList list;
        for (CBushouHandle g : generals)
            list.AddTail(g);
        return list;
    }
    CGundanUnitHandle NewCorps() { return b.World().CreateGundanUnit(); }

    WorldBuilder b;
    RecordingSink sink;
    // Must stay below sink: members are built in declaration order and destroyed in reverse, so
    // sink exists for the whole life of scoped, which refers to it.
    ScopedSink scoped{sink};
    CShiroHandle castle;
};

TEST_F(GundanForm, CancelAfterEveryKindOfChangePutsTheRecordsBackExactly)
{
    // Taken before NewCorps, yet it must match after Cancel while the corps still exists, so a
    // corps without members may leave no trace in the snapshot.
    const std::vector<uint8_t> before = SnapshotWorld(b.World());
    CGundanUnitHandle corps = NewCorps();
    CGundanFormChoice form(castle, corps);
    form.Open();
    EXPECT_LT(castle->GetRations(), 6000) << "the default load left the castle";
    form.ChooseMembers(List({b.odaOfficer, b.odaRetainer, b.odaHead}));
    ASSERT_EQ(3, form.GetMemberCount());
    EXPECT_TRUE(form.GetCommander().IsEqual(b.odaHead)) << "the daimyo leads";
    form.CycleTroopType(b.odaRetainer);
    form.CycleTroopType(b.odaOfficer);
    form.CycleTroopType(b.odaOfficer);
    form.SetSoldiers(b.odaOfficer, 120);
    form.ToggleCannon(b.odaRetainer);  // the castle's own cannon
    form.ToggleCannon(b.odaOfficer);   // one from the house's pool
    form.ToggleIronclad(b.odaHead);
    for (int good = 0; good < kGoodCount; ++good)
        form.SetGoods(good, 77 + good);
    form.MaxSoldiers();
    form.ChooseMembers(List({b.odaOfficer, b.odaHead}));  // the retainer gives all back
    EXPECT_NE(before, SnapshotWorld(b.World()));
    form.Cancel();
    EXPECT_EQ(before, SnapshotWorld(b.World()));
    EXPECT_EQ(0, ToUnitHandle(corps)->GetMemberCount());
}

// Rations are counted per started 900 men: 360 for a year's march, 30 for a month in the castle.
// Of 3000 men 1400 march and 1600 stay, two started 900s on each side. From 1000 rations 2 x 360 =
// 720 go along; from 500 only 500 - 60 = 440 can; from 50 none, as the castle's 60 come first.
// With 1000 men all march, which is again two started 900s, and nothing is held back.
TEST_F(GundanForm, TheDefaultRationLoadIsAYearForThoseWhoMarchAndAMonthForThoseWhoStay)
{
    // Idle generals at the branch castle lead 800 + 600 = 1400 men.
    b.AddGeneral(30, "某", "甲", 4, b.odaBranch);
    struct Case {
        int soldiers, rations, load;
    } const cases[] = {
        {3000, 1000, 720},  // two started 900s march: 720; two stay: 60 kept
        {3000, 500, 440},   // what is left after the castle's month
        {1000, 1000, 720},  // all march, nobody stays
        {3000, 50, 0},      // not even the castle's month
    };
    for (const Case& c : cases) {
        b.odaBranch->SetSoldiers(c.soldiers);
        b.odaBranch->SetRations(c.rations);
        CGundanFormChoice form(b.odaBranch, NewCorps());
        form.Open();
        EXPECT_EQ(c.load, form.GetGoods(kGoodRations)) << c.soldiers << " men, " << c.rations << " rations";
        EXPECT_EQ(c.rations - c.load, b.odaBranch->GetRations());
        form.Cancel();
        EXPECT_EQ(c.rations, b.odaBranch->GetRations());
    }
}

// Type 1 is limited by horses and type 2 by guns, one per man: with 100 horses, 300 men of type 0
// become 100 of type 1, and 200 return to the castle. A type that cannot be supplied is passed
// over, so the round may end where it began, as in the first row; the call still returns true.
TEST_F(GundanForm, TheTroopTypeButtonSkipsWhatTheCastleCannotSupply)
{
    struct Case {
        int type, horses, guns, kitetsu;
        int nextType, nextSoldiers;
    } const cases[] = {
        {0, 0, 0, 0, 0, 300},      // no horses, no guns: back to infantry
        {0, 100, 0, 0, 1, 100},    // cavalry with what horses there are
        {1, 0, 50, 0, 2, 50},      // spears next
        {2, 500, 500, 0, 0, 300},  // without 騎鐵 spears go back to infantry
        {2, 500, 500, 1, 4, 300},  // with it mounted guns
        {3, 500, 500, 0, 3, 300},  // navy keeps its type
    };
    for (const Case& c : cases) {
        CGundanUnitHandle corps = NewCorps();
        CGundanFormChoice form(castle, corps);
        form.Open();
        form.ChooseMembers(List({b.odaOfficer}));
        // The type is written directly to the record below, so he must hold no men at that moment.
        // The large stocks then let 300 men of any type in the table be equipped, and only after
        // that are the row's own stocks set.
        form.SetSoldiers(b.odaOfficer, 0);
        castle->SetHorses(1000);
        castle->SetGuns(1000);
        b.odaOfficer->SetTroopType(c.type);
        form.SetSoldiers(b.odaOfficer, 300);
        castle->SetHorses(c.horses);
        castle->SetGuns(c.guns);
        if (c.kitetsu)
            b.odaOfficer->SetTacticKitetsu();
        const int soldiers = castle->GetSoldiers() + 300;
        EXPECT_TRUE(form.CycleTroopType(b.odaOfficer));
        EXPECT_EQ(c.nextType, b.odaOfficer->GetTroopType()) << "from type " << c.type;
        EXPECT_EQ(c.nextSoldiers, b.odaOfficer->GetSoldiers()) << "from type " << c.type;
        EXPECT_EQ(soldiers, castle->GetSoldiers() + b.odaOfficer->GetSoldiers()) << "no man made or lost";
        // Set on the record and not through the form, so the test clears it itself; the next row
        // uses the same general.
        b.odaOfficer->ClearTacticKitetsu();
        form.Cancel();
    }
}

TEST_F(GundanForm, ACannonGoesBackWhereItCameFrom)
{
    CGundanFormChoice form(castle, NewCorps());
    form.Open();
    form.ChooseMembers(List({b.odaRetainer, b.odaOfficer}));
    // The castle holds one drawn cannon, the house two more.
    EXPECT_TRUE(form.ToggleCannon(b.odaRetainer));
    EXPECT_EQ(0, castle->GetCannonsInUse());
    EXPECT_EQ(2, b.oda->GetCannons());
    EXPECT_TRUE(form.ToggleCannon(b.odaOfficer));
    EXPECT_EQ(1, b.oda->GetCannons());
    // Returned cannons refill what was drawn from the castle first, then the pool.
    EXPECT_TRUE(form.ToggleCannon(b.odaRetainer));
    EXPECT_EQ(1, castle->GetCannonsInUse()) << "the castle's cannon went back to the castle";
    EXPECT_EQ(1, b.oda->GetCannons());
    EXPECT_TRUE(form.ToggleCannon(b.odaOfficer));
    EXPECT_EQ(2, b.oda->GetCannons()) << "the pool's cannon went back to the pool";
    EXPECT_EQ(1, castle->GetCannonsInUse());
    b.oda->SetCannons(0);
    castle->SetCannonsInUse(0);
    EXPECT_FALSE(form.CanToggleCannon(b.odaOfficer));
    EXPECT_FALSE(form.ToggleCannon(b.odaOfficer));
    EXPECT_FALSE(b.odaOfficer->HasCannon());
    // The one iron ship goes to one general only.
    EXPECT_TRUE(form.ToggleIronclad(b.odaRetainer));
    EXPECT_FALSE(form.CanToggleIronclad(b.odaOfficer));
    form.Cancel();
}

TEST_F(GundanForm, OkFormsTheCorpsAndDropsMembersWithoutSoldiers)
{
    CGundanUnitHandle corps = NewCorps();
    CGundanFormChoice form(castle, corps);
    form.Open();
    form.ChooseMembers(List({b.odaRetainer, b.odaOfficer}));
    form.ChooseCommander(b.odaOfficer);
    EXPECT_TRUE(form.GetCommander().IsEqual(b.odaOfficer));
    // The commander without soldiers: a notice, the form stays open.
    form.SetSoldiers(b.odaOfficer, 0);
    EXPECT_FALSE(form.CanConfirm());
    EXPECT_FALSE(form.Confirm());
    ASSERT_EQ(1u, sink.popups.size());
    form.SetSoldiers(b.odaOfficer, 500);
    form.SetSoldiers(b.odaRetainer, 0);
    // He takes the castle's only cannon although he leads nobody, so dropping him on Confirm has
    // to return it.
    form.ToggleCannon(b.odaRetainer);
    form.SetGoods(kGoodGold, 300);
    form.SetGoods(kGoodPorters, 100);
    const int rations = form.GetGoods(kGoodRations);
    const int soldiers = castle->GetSoldiers();
    // A member without soldiers is asked about; refused, the form stays open.
    sink.yesNoAnswers = {false, true};
    // The queued answers are used one per call: the first Confirm is refused, and the form can be
    // confirmed again as it stands.
    EXPECT_FALSE(form.Confirm());
    EXPECT_TRUE(form.Confirm());
    CUnit& u = *ToUnitHandle(corps).Get();
    EXPECT_EQ(1, u.GetMemberCount());
    EXPECT_TRUE(u.GetCommander().IsEqual(b.odaOfficer));
    EXPECT_EQ(500, b.odaOfficer->GetSoldiers());
    EXPECT_EQ(300, u.GetGold());
    EXPECT_EQ(rations, u.GetRations());
    EXPECT_EQ(100, u.GetPorters());
    EXPECT_EQ(soldiers, castle->GetSoldiers());
    EXPECT_EQ(castle->GetPosition(), u.GetPosition());
    EXPECT_TRUE(castle->HasGeneral(b.odaRetainer));
    EXPECT_FALSE(castle->HasGeneral(b.odaOfficer));
    EXPECT_FALSE(b.odaRetainer->HasCannon()) << "the dropped member's cannon went back";
    EXPECT_EQ(1, castle->GetCannonsInUse());
}

TEST_F(GundanForm, SlidersOnlyCarryWhatTheCastleStillHas)
{
    CGundanFormChoice form(castle, NewCorps());
    form.Open();
    form.ChooseMembers(List({b.odaRetainer}));
    // He is emptied as type 0 so that he holds no horses when the castle's stock is put back to
    // 400; the 300 riders then draw theirs through the form.
    b.odaRetainer->SetTroopType(0);
    form.SetSoldiers(b.odaRetainer, 0);
    castle->SetHorses(400);
    b.odaRetainer->SetTroopType(1);
    form.SetSoldiers(b.odaRetainer, 300);
    // 400 horses at opening: 300 ride with the troops, 100 can be carried.
    EXPECT_EQ(100, form.GetGoodsLimit(kGoodHorses));
    EXPECT_EQ(100, form.SetGoods(kGoodHorses, 5000));
    EXPECT_EQ(0, castle->GetHorses());
    EXPECT_EQ(900, form.SetGoods(kGoodGold, 5000));
    EXPECT_EQ(0, castle->GetGold());
    // The amount replaces the old load and is not added to it: going from 900 to 10 puts 890 back.
    EXPECT_EQ(10, form.SetGoods(kGoodGold, 10));
    EXPECT_EQ(890, castle->GetGold());
    form.Cancel();
}

TEST_F(GundanForm, MaxSoldiersFillsEveryMemberAndTakesTheExcessBack)
{
    CGundanFormChoice form(castle, NewCorps());
    form.Open();
    form.ChooseMembers(List({b.odaRetainer, b.odaOfficer}));
    form.SetSoldiers(b.odaOfficer, 10);
    b.odaRetainer->SetSoldiers(950);  // above his 900
    const int men = castle->GetSoldiers() + 950 + 10;
    // The 950 men were written to the record without leaving the castle, so the total counts them
    // in. Now 50 go back from the retainer and 590 go to the officer: the castle gives 540 and no
    // man is lost.
    form.MaxSoldiers();
    EXPECT_EQ(900, b.odaRetainer->GetSoldiers());
    EXPECT_EQ(600, b.odaOfficer->GetSoldiers());
    EXPECT_EQ(men, castle->GetSoldiers() + 1500);
    form.Cancel();
}

TEST_F(GundanForm, TheSortieTakesFiveIdleGeneralsFilledAsFarAsTheCastleReaches)
{
    castle->SetSoldiers(1500);
    b.odaOfficer->SetActed();
    std::vector<CBushouHandle> extra;
    for (int id = 30; id < 34; ++id)
        extra.push_back(b.AddGeneral(id, "某", "甲", 5, castle));
    const std::vector<uint8_t> before = SnapshotWorld(b.World());
    {
        CGundanFormChoice sortie(castle);
        sortie.Open();
        CBushouList chosen;
        ASSERT_EQ(5, sortie.GetSortieGenerals(chosen));
        EXPECT_FALSE(chosen.FindPosition(b.odaOfficer, nullptr, nullptr)) << "he has acted";
        // Open fills the generals one after another: of 1500 men the head gets 1000 and the
        // retainer the last 500, so the other three stand without soldiers.
        EXPECT_EQ(1000, b.odaHead->GetSoldiers());
        EXPECT_EQ(500, b.odaRetainer->GetSoldiers());
        EXPECT_EQ(0, castle->GetSoldiers());
        EXPECT_FALSE(sortie.CanChooseCommander());
        EXPECT_FALSE(sortie.AreGoodsEnabled());
        // Six asked for, the officer among them: five idle ones stay.
        sortie.ChooseMembers(List({extra[3], extra[2], extra[1], extra[0], b.odaRetainer, b.odaOfficer, b.odaHead}));
        // A choice by hand obeys the same rules as the default one: whoever has acted is left out,
        // and five is the most.
        EXPECT_EQ(5, sortie.GetMemberCount());
        EXPECT_FALSE(sortie.GetMembers().FindPosition(b.odaOfficer, nullptr, nullptr));
        sortie.Cancel();
    }
    EXPECT_EQ(before, SnapshotWorld(b.World()));
    // The castle has its 1500 men again, so Open shares them out as before; the three generals
    // left without soldiers cause one question together, and two remain.
    CGundanFormChoice sortie(castle);
    sortie.Open();
    sink.yesNoAnswers = {true};
    EXPECT_TRUE(sortie.Confirm()) << "those without soldiers are dropped after one question";
    EXPECT_EQ(1u, sink.questions.size());
    CBushouList chosen;
    EXPECT_EQ(2, sortie.GetSortieGenerals(chosen));
    EXPECT_TRUE(chosen.GetHead().IsEqual(b.odaHead));
}

TEST_F(GundanForm, AMusteredCorpsOpensWithItsGeneralsAndIsRegroupedOnOk)
{
    // A provisional corps of the retainer stands at the castle with his men.
    castle->RemoveGeneral(b.odaRetainer);
    b.odaRetainer->SetSoldiers(400);
    const CMapPoint at = castle->GetPosition();
    CGundanUnitHandle corps = b.AddCorps(castle, {b.odaRetainer}, at.x, at.y);
    {
        const std::vector<uint8_t> before = SnapshotWorld(b.World());
        CGundanFormChoice form(castle, corps);
        form.Open();
        ASSERT_EQ(1, form.GetMemberCount());
        EXPECT_TRUE(form.GetCommander().IsEqual(b.odaRetainer));
        form.ChooseMembers(List({b.odaRetainer, b.odaOfficer}));
        // A member from the start keeps his 400, whereas a newly chosen general is filled up, as
        // the officer's 600 at the end show.
        EXPECT_EQ(400, b.odaRetainer->GetSoldiers()) << "his men stay with him";
        form.Cancel();
        EXPECT_EQ(before, SnapshotWorld(b.World()));
        EXPECT_EQ(1, ToUnitHandle(corps)->GetMemberCount());
    }
    CGundanFormChoice form(castle, corps);
    form.Open();
    form.ChooseMembers(List({b.odaRetainer, b.odaOfficer}));
    form.SetGoods(kGoodGold, 50);
    ASSERT_TRUE(form.Confirm());
    CUnit& u = *ToUnitHandle(corps).Get();
    EXPECT_EQ(2, u.GetMemberCount());
    EXPECT_TRUE(u.IsMember(b.odaOfficer));
    EXPECT_FALSE(castle->HasGeneral(b.odaOfficer));
    EXPECT_EQ(50, u.GetGold());
    EXPECT_EQ(600, b.odaOfficer->GetSoldiers());
}

}  // namespace

// The third argument names the generals who go as garrison. Open then loads the whole stock of
// 6000 and the load is fixed: SetGoods ignores the 100 and returns 6000. The limit for gold is 0
// although the castle holds 900.
TEST_F(GundanForm, AnExpeditionsGarrisonCarriesAllTheRationsAndItsSliderSaysSo)
{
    CGundanFormChoice form(castle, NewCorps(), List({b.odaHead, b.odaRetainer}));
    form.Open();
    EXPECT_FALSE(form.AreGoodsEnabled());
    EXPECT_EQ(6000, form.GetGoods(kGoodRations));
    EXPECT_EQ(0, castle->GetRations());
    EXPECT_EQ(6000, form.GetGoodsLimit(kGoodRations)) << "the slider can show the load it carries";
    EXPECT_EQ(6000, form.SetGoods(kGoodRations, 100)) << "and the player cannot change it";
    EXPECT_EQ(0, form.GetGoodsLimit(kGoodGold));
    form.Cancel();
}

// The castle pays only the difference: with a limit of 900 he keeps his 400 and draws 500, which
// takes the castle from 3000 to 2500.
TEST_F(GundanForm, ANewMemberWhoAlreadyLeadsMenIsToppedUpToHisLimit)
{
    b.odaRetainer->SetSoldiers(400);
    const int limit = b.odaRetainer->GetMaxSoldiers();
    ASSERT_GT(limit, 400);
    const int inCastle = castle->GetSoldiers();
    CGundanFormChoice form(castle, NewCorps());
    form.Open();
    form.ChooseMembers(List({b.odaRetainer}));
    EXPECT_EQ(limit, b.odaRetainer->GetSoldiers()) << "never above what he may lead";
    EXPECT_EQ(inCastle - (limit - 400), castle->GetSoldiers());
    form.Cancel();
}
