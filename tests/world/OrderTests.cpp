// A general's current order: what leaving an order gives back, how targets and
// road cells are packed, the pace table, the stores the order parameters hold,
// and the words that describe a target.
#include "map/MapCell.h"
#include "platform/core/String.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

class Orders : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(Orders, LeavingATributeGivesTheGoldBackToHisCastle)
{
    CBushouHandle g = b.odaRetainer;
    const int gold = b.odaMain->GetGold();
    // StartTribute loads the general but takes nothing from the castle. Leaving the order
    // therefore ends 500 above the starting gold, not back at it.
    g->StartTribute(500);
    EXPECT_EQ(500, g->GetTributeAmount());
    EXPECT_EQ(500, g->GetGold()) << "the gold accessors read the tribute";
    // 37 is the tribute order he already has. Only a real change of order may release what he
    // carries.
    g->SetOrder(37);
    EXPECT_EQ(gold, b.odaMain->GetGold()) << "setting the same order releases nothing";
    g->SetOrder(0);
    EXPECT_EQ(gold + 500, b.odaMain->GetGold());
    EXPECT_EQ(0, g->GetGold());
    EXPECT_EQ(0, g->GetTributeAmount());

    // Without a castle he keeps carrying it.
    CBushouHandle wanderer = b.AddGeneral(60, "行", "商", 5);
    wanderer->StartTribute(200);
    wanderer->SetOrder(0);
    EXPECT_EQ(200, wanderer->GetGold());
}

TEST_F(Orders, LeavingAnOrderReleasesWhatItReserved)
{
    CBushouHandle g = b.odaRetainer;
    CItemHandle gift = b.odaTeaSet;
    // The test sets the promise itself, so the checks below look only at when SetOrder clears it.
    gift->SetFlags(gift->GetFlags() | CItem::FlagPromised);
    g->StartGift(gift);
    EXPECT_TRUE(g->GetOrderGift().IsEqual(gift));
    EXPECT_EQ(0, g->GetGold()) << "P1 holds the gift, not gold";
    g->SetGold(77);
    EXPECT_TRUE(g->GetOrderGift().IsEqual(gift)) << "the gold setter leaves the gift alone";
    // 28 is the gift order he is already on, so the promise must survive this call.
    g->SetOrder(28);
    EXPECT_TRUE(gift->GetFlags() & CItem::FlagPromised);
    g->SetOrder(0);
    EXPECT_FALSE(gift->GetFlags() & CItem::FlagPromised);

    CHimeHandle bride(4);
    bride->SetStatus(8);
    // As with the gift, the reservation is made here by hand, and leaving the marriage order must
    // lift it.
    bride->SetReserved();
    g->StartMarriage(bride);
    EXPECT_TRUE(g->GetOrderBride().IsEqual(bride));
    g->SetOrder(0);
    EXPECT_FALSE(bride->IsReserved());

    g->SetOrder(16);
    g->SetRoadStart(3, 4);
    g->SetRoadEnd(5, 6);
    g->SetWorkProgress(120);
    g->SetOrder(0);
    // Road start, road end and progress occupy these parameters during order 16. If they stayed,
    // the next order would find old road data in them.
    EXPECT_EQ(0u, g->GetOrderParam(1));
    EXPECT_EQ(0u, g->GetOrderParam(2));
    EXPECT_EQ(0u, g->GetOrderParam(3));
}

// A target cell is packed as x * 256 + y, a road cell as x + y * 256. For (12, 34) that gives 3106
// and 8716, so reading one with the other's rule would swap x and y.
TEST_F(Orders, TargetsAndRoadCellsPackXAndYInOppositeBytes)
{
    CBushouHandle g = b.odaRetainer;
    g->SetMapCellTarget(12, 34);
    EXPECT_EQ(7, g->GetOrderTargetKind());
    EXPECT_EQ(12u * 256 + 34, g->GetOrderTargetId());
    EXPECT_EQ(CMapPoint(12, 34), g->GetOrderTargetPoint());
    g->SetRoadStart(12, 34);
    EXPECT_EQ(12u + 34 * 256, g->GetOrderParam(2));
    EXPECT_EQ(CMapPoint(12, 34), g->GetRoadStart());

    // Valid cells run from 0 to 199 in x and 0 to 169 in y. The invalid rows follow a valid one,
    // so kind 255 also shows that a bad cell replaces the old target instead of leaving it.
    struct Case {
        int x, y, kind;
    } cells[] = {{0, 0, 7}, {199, 169, 7}, {200, 0, 255}, {0, 170, 255}, {-1, 5, 255}};
    for (const Case& c : cells) {
        g->SetMapCellTarget(c.x, c.y);
        EXPECT_EQ(c.kind, g->GetOrderTargetKind()) << c.x << "," << c.y;
    }

    g->SetGeneralTarget(b.takedaHead);
    EXPECT_TRUE(g->GetOrderTargetBushou().IsEqual(b.takedaHead));
    // A general as target is located at the castle he belongs to, and the daimyou target below
    // leads to the same castle.
    EXPECT_EQ(b.takedaMain->GetPosition(), g->GetOrderTargetPosition());
    EXPECT_TRUE(g->GetOrderTargetHomeCastle().IsEqual(b.takedaMain));
    g->SetDaimyouTarget(b.takeda);
    EXPECT_TRUE(g->GetOrderTargetHomeCastle().IsEqual(b.takedaMain));
    // A default-made handle clears the target.
    g->SetGeneralTarget(CBushouHandle());
    EXPECT_FALSE(g->HasOrderTarget());

    b.odaHead->SetStatus(BUSHOU_RETIRED);
    b.odaHead->SetCastleTarget(b.takedaMain);
    EXPECT_FALSE(b.odaHead->HasOrderTarget()) << "a retired general takes no target";
}

// The codes sit on both sides of each step in the table: 23 and 24, 38 and 39, 40 and 41. 24 and
// 38 give 80, 39 and 40 give 160, and the others tested give 60.
TEST_F(Orders, PaceByOrderCode)
{
    struct Case {
        int code, pace;
    } cases[] = {{0, 60}, {1, 60}, {23, 60}, {24, 80}, {38, 80}, {39, 160}, {40, 160}, {41, 60}, {99, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pace, GetOrderPace(c.code)) << "code " << c.code;
}

// False marks a store that the order uses for its own data: its getter gives 0 and changes to it
// are dropped. Order 37 keeps gold true because the gold accessors then work on the tribute.
TEST_F(Orders, StoresThatTheOrderOwnsReadZeroAndIgnoreChanges)
{
    struct Case {
        int order;
        bool gold, provisions, horses, guns;
    } cases[] = {
        {0, true, true, true, true},     {25, false, true, true, true}, {28, false, true, true, true},
        {37, true, true, true, true},    {7, true, false, true, true},  {13, true, false, false, false},
        {16, true, false, false, false}, {17, true, false, true, true}, {18, true, true, true, true},
    };
    CBushouHandle g = b.odaRetainer;
    for (const Case& c : cases) {
        // Order 0 comes first so that the previous row's order is left properly. Clearing the
        // parameters next keeps that row's amounts out of the sums below, since AddProvisions and
        // AddGuns add to what is there.
        g->SetOrder(0);
        for (int i = 0; i < 5; ++i)
            g->SetOrderParam(i, 0);
        g->SetOrder(c.order);
        g->SetGold(10);
        g->AddProvisions(20);
        g->SetHorses(30);
        g->AddGuns(40);
        EXPECT_EQ(c.gold ? 10 : 0, g->GetGold()) << "order " << c.order;
        EXPECT_EQ(c.provisions ? 20 : 0, g->GetProvisions()) << "order " << c.order;
        EXPECT_EQ(c.horses ? 30 : 0, g->GetHorses()) << "order " << c.order;
        EXPECT_EQ(c.guns ? 40 : 0, g->GetGuns()) << "order " << c.order;
    }
    g->SetOrder(0);
    g->SetGold(49990);
    // 49990 + 100 = 50090 is cut to the limit of 50000, and taking 60000 stops at 0 instead of
    // going negative.
    g->AddGold(100);
    EXPECT_EQ(50000, g->GetGold());
    g->SubGold(60000);
    EXPECT_EQ(0, g->GetGold());
}

TEST_F(Orders, ReturningToCastle)
{
    CBushouHandle inside = b.odaRetainer;
    inside->SetOrder(3);
    inside->StartReturnToCastle();
    EXPECT_EQ(3, inside->GetOrder()) << "a general inside his castle keeps his order";

    CBushouHandle away = b.AddGeneral(61, "遠", "征", 4);
    away->SetCastle(b.odaMain);
    b.odaMain->AddArrivedGeneral(away);
    // The way home is measured from this target cell. The counter becomes twice the distance from
    // there to (50, 60), and the order becomes 40.
    away->SetMapCellTarget(50, 70);
    away->StartReturnToCastle();
    EXPECT_EQ(40, away->GetOrder());
    EXPECT_EQ(2 * CMapPoint(50, 70).Distance(CMapPoint(50, 60)), away->GetOrderCounter());
}

TEST_F(Orders, DescriptionsOfTargets)
{
    CString offset;
    // The first number is positive to the east, the second positive to the south, and the
    // north-south part is written first. The space between the parts stays even when one is
    // missing, so (0, 0) gives a single space and (5, 0) starts with one.
    struct Case {
        int a, b;
        const char* text;
    } offsets[] = {{2, -3, "北3 東2"}, {0, 0, " "}, {-1, 4, "南4 西1"}, {5, 0, " 東5"}};
    for (const Case& c : offsets) {
        FormatCompassOffset(c.a, c.b, offset);
        EXPECT_STREQ(c.text, offset) << c.a << "," << c.b;
    }

    CBushouHandle g = b.odaRetainer;
    EXPECT_STREQ("", g->DescribeOrder());
    g->SetGeneralTarget(b.takedaHead);
    CString expected;
    expected.Format("%s %s", "武田家", "武田信玄");
    EXPECT_STREQ(expected, g->DescribeOrder());
    // A general without a house gets the word for ronin where the house name would stand.
    g->SetGeneralTarget(b.odaRonin);
    expected.Format("%s %s", "浪人", "瀧川一益");
    EXPECT_STREQ(expected, g->DescribeOrder());

    CHimeHandle p(6);
    p->SetStatus(8);
    p->SetGivenNameIndex(20);
    // Her surname comes from her father, so the expected name is his surname followed by the given
    // name with index 20.
    p->SetFatherId(static_cast<unsigned>(b.odaHead->GetId()));
    p->SetDaimyou(b.oda);
    g->SetPrincessTarget(p);
    CString herName("織田");
    herName += CHime::GetGivenNameText(20);
    expected.Format("%s %s", "織田家", static_cast<const char*>(herName));
    EXPECT_STREQ(expected, g->DescribeOrder());

    const CMapPoint castle = b.odaMain->GetPosition();
    CMapPoint cell = castle;
    cell.Step(2, -3);
    // The cell needs a province, since the castle it is described by is looked for within that
    // province.
    CMapCellHandle(cell)->SetCountryId(0);
    g->SetMapCellTarget(cell.x, cell.y);
    CString castleName(b.odaMain->GetFullName());
    expected.Format("%s %s", static_cast<const char*>(castleName), "北3 東2");
    EXPECT_STREQ(expected, g->DescribeOrder());
}

TEST_F(Orders, MapPositionOfADeadGeneralIsWhereHeLeftPlay)
{
    CBushouHandle g = b.odaOfficer;
    g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
    EXPECT_EQ(b.odaMain->GetPosition(), g->GetMapPosition());
    // The search by province needs the cell to belong to one. The branch castle has to win over
    // the main castle.
    CMapCellHandle(CMapPoint(53, 63))->SetCountryId(0);
    EXPECT_TRUE(FindNearestCastleInProvince(CMapPoint(53, 63)).IsEqual(b.odaBranch));
    EXPECT_TRUE(b.odaRetainer->FindNearestCastleOfHouse(b.oda).IsEqual(b.odaBranch))
        << "his own castle is left out when he stands on it";
}

TEST_F(Orders, CellTargetsNameTheCastleToRepairTheNearestCastleOrTheCell)
{
    CBushouHandle worker = b.odaOfficer;
    // He leaves the castle's list before he joins the work unit, so he is not in both places.
    b.odaMain->RemoveGeneral(worker);
    const CMapPoint castle = b.odaMain->GetPosition();
    CMapPoint beside = castle;
    beside.Step(0, 1); // across the castle's down-left edge
    b.AddWorkUnit(b.odaMain, {worker}, beside.x, beside.y);
    CMapCellHandle(beside)->SetCountryId(0);

    CMapPoint distant = castle;
    distant.Step(-3, 0);
    CMapCellHandle(distant)->SetCountryId(0);
    // These two cells get no province here. Their names come from the building number and the
    // terrain feature set below.
    const CMapPoint battlefield(120, 20), lake(121, 20);
    CMapCellHandle(battlefield)->SetKensetsu(115);
    CMapCellHandle(lake)->SetTerrainFeature(4);

    const CString name(b.odaMain->GetFullName());
    // The table holds bare pointers into these strings, so they must outlive it and stay unchanged
    // until the loop ends.
    CString repair, south, west;
    repair.Format("尾張 %s", static_cast<const char*>(name));
    south.Format("%s 南1 ", static_cast<const char*>(name));
    // The first space belongs to the format and the second to the offset text, whose north-south
    // part is empty. In the line above, the trailing space is the offset's missing east-west part.
    west.Format("%s  西3", static_cast<const char*>(name));
    CBushouHandle corpsGeneral = ToUnitHandle(b.odaCorps)->GetCommander();
    // Order 15 names the castle under repair only for the worker on or right beside it. With order
    // 0, at three cells' distance or for a corps general, the same castle appears with an offset
    // instead.
    struct Case {
        const char* what;
        CBushouHandle actor;
        int order;
        CMapPoint cell;
        const char* text;
    } cases[] = {
        {"repairing beside his castle", worker, 15, beside, repair},
        {"repairing the castle cell itself", worker, 15, castle, repair},
        {"another order beside the castle", worker, 0, beside, south},
        {"repairing where no castle of his is near", worker, 15, distant, west},
        {"a corps general on repair beside the castle", corpsGeneral, 15, beside, south},
        {"repairing outside any province", worker, 15, battlefield, "長篠"},
        {"a cell outside any province", worker, 0, lake, "琵琶湖"},
    };
    for (const Case& c : cases) {
        c.actor->SetOrder(c.order);
        c.actor->SetMapCellTarget(c.cell.x, c.cell.y);
        EXPECT_STREQ(c.text, c.actor->DescribeOrder()) << c.what;
    }
}
