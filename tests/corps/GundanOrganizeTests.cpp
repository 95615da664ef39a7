// Two corps of one house sharing out generals and goods, and a corps marching
// to a cell to divide there.
#include "commands/OrderCodes.h"
#include "corps/GundanCommand.h"
#include "corps/GundanOrganizeCommand.h"
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs organise and split orders against a small built world and checks what becomes of the corps
// on the map. An order is either pushed to a test issuer and carried through a fixed number of
// passes, or built on the stack without an issuer to look at its Check and failure code alone. In
// the plain organise order the acting corps merges into its partner, so tests look for the
// survivor under the partner's handle. Extra corps of one general each are made from the main
// castle as partners, followers or obstacles.
class GundanOrganize : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    CUnit& U(CGundanUnitHandle corps) { return *ToUnitHandle(corps).Get(); }
    // Makes a corps with a single general, who leaves the main castle first so that he is not held
    // in two places. The id must be new for each call within a test.
    CGundanUnitHandle OdaCorps(int id, int x, int y)
    {
        CBushouHandle g = b.AddGeneral(id, "某", "甲", 2, b.odaMain);
        b.odaMain->RemoveGeneral(g);
        return b.AddCorps(b.odaMain, {g}, x, y);
    }
    // The command is handed to the issuer, and the tests do not touch it again. Twelve passes are
    // the bound within which an order must reach the state a test expects.
    void Run(CCommand* command)
    {
        issuer.Push(command);
        issuer.RunPasses(12);
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    // The issuer is given the log, so the log is declared first and outlives it.
    TestIssuer issuer{log};
};

TEST_F(GundanOrganize, AMergeCapsTheGoodsAndTheDaimyoLeadsItAfterwards)
{
    // The daimyo marches in the acting corps; its partner stands next to it.
    CGundanUnitHandle acting = b.odaCorps;
    // The members are listed before the daimyo joins. The final count is therefore this number
    // plus two: the daimyo and the partner's own commander.
    CBushouList before;
    U(acting).GetMembers(before);
    b.odaMain->RemoveGeneral(b.odaHead);
    U(acting).AddMember(b.odaHead);
    b.odaHead->SetUnit(ToUnitHandle(acting));
    CMapPoint beside = U(acting).GetPosition();
    beside.StepInDirection(1);
    CGundanUnitHandle partner = OdaCorps(30, beside.x, beside.y);
    CBushouHandle partnerLead = partner->GetCommander();
    U(acting).SetRations(30000);
    U(partner).SetRations(30000);
    U(acting).SetGold(100);
    // A corps that follows the acting one will follow the partner.
    CGundanUnitHandle follower = OdaCorps(31, 90, 120);
    // Order 4 with the acting corps as target makes this the follower whose target must be
    // rewritten when that corps disappears.
    U(follower).SetMembersOrder(4);
    U(follower).SetMembersGundanTarget(acting);

    Run(new CGundanOrganizeCommand(&issuer, acting, partner));
    EXPECT_FALSE(IsValidGundanUnit(acting)) << "merged into its partner";
    ASSERT_TRUE(IsValidGundanUnit(partner));
    EXPECT_TRUE(partner->GetCommander().IsEqual(b.odaHead)) << "ahead of the former commander";
    EXPECT_EQ(2 + static_cast<int>(before.GetCount()), U(partner).GetMemberCount());
    EXPECT_TRUE(U(partner).IsMember(partnerLead));
    // 30000 + 30000 would be 60000, but a corps holds at most 50000, so 10000 are dropped.
    EXPECT_EQ(50000, U(partner).GetRations()) << "the excess is lost";
    EXPECT_EQ(100, U(partner).GetGold());
    EXPECT_TRUE(U(follower).GetTargetGundan().IsEqual(partner));
    EXPECT_TRUE(U(partner).HasActed());
}

// A player's choice that takes every general into the acting corps.
class TakeAll : public CGundanOrganizeCommand {
public:
    using CGundanOrganizeCommand::CGundanOrganizeCommand;
    // Both sets are filled from the corps as they stand, then the partner's generals are moved
    // over one by one until his set is empty. Only generals change sets here; the goods amounts
    // are left as filled in. Returning true accepts the division.
    bool ChooseTransfers(CGundanUnitHandle corps, CGundanUnitHandle partner, CUnitMemberSet& own,
                         CUnitMemberSet& other) override
    {
        FillComposition(own, corps);
        FillComposition(other, partner);
        while (!other.IsEmpty())
            own.AddTail(other.RemoveHead());
        return true;
    }
};

TEST_F(GundanOrganize, TakingEveryGeneralDissolvesThePartnerAndRedirectsNobody)
{
    CGundanUnitHandle acting = b.odaCorps;
    CMapPoint beside = U(acting).GetPosition();
    beside.StepInDirection(2);
    CGundanUnitHandle partner = OdaCorps(30, beside.x, beside.y);
    CGundanUnitHandle follower = OdaCorps(31, 90, 120);
    U(follower).SetMembersOrder(4);
    U(follower).SetMembersGundanTarget(acting);
    Run(new TakeAll(&issuer, acting, partner));
    EXPECT_FALSE(IsValidGundanUnit(partner));
    ASSERT_TRUE(IsValidGundanUnit(acting));
    // The two generals of the acting corps and the partner's one. The acting corps survives this
    // time, so its follower keeps its target.
    EXPECT_EQ(3, U(acting).GetMemberCount());
    EXPECT_TRUE(U(follower).GetTargetGundan().IsEqual(acting));
}

TEST_F(GundanOrganize, ACorpsLeftOnACastleEntersItAndWrongPartnersAreRefused)
{
    CGundanUnitHandle acting = b.odaCorps;
    const CMapPoint castle = b.odaBranch->GetPosition();
    CMapPoint beside = castle;
    beside.StepInDirection(0);
    // The acting corps stands next to the castle and its partner on the castle cell. The merge
    // ends on the partner's cell, and from there the merged corps goes into the castle.
    U(acting).SetMapPosition(beside.x, beside.y);
    CGundanUnitHandle partner = OdaCorps(30, castle.x, castle.y);
    CBushouHandle lead = partner->GetCommander();
    Run(new CGundanOrganizeCommand(&issuer, acting, partner));
    EXPECT_FALSE(IsValidGundanUnit(partner)) << "the merged corps on the castle went in";
    EXPECT_TRUE(b.odaBranch->HasGeneral(lead));

    CBushouHandle t = b.AddGeneral(40, "某", "乙", 2, b.takedaMain);
    b.takedaMain->RemoveGeneral(t);
    CGundanUnitHandle theirs = b.AddCorps(b.takedaMain, {t}, 90, 90);
    CGundanUnitHandle ours = OdaCorps(41, 92, 92);
    CGundanUnitHandle mate = OdaCorps(42, 94, 94);
    // A partner of another house gives 3055 and an empty handle 3057. The mate of the same house
    // leaves the code at -1, which stands for no numbered refusal.
    struct {
        CGundanUnitHandle partner;
        int code;
    } const cases[] = {{theirs, 3055}, {mate, -1}, {CGundanUnitHandle(), 3057}};
    for (const auto& c : cases) {
        // Built without an issuer, since only Check is called and the order is never run.
        CGundanOrganizeCommand order(nullptr, ours, c.partner);
        order.Check();
        EXPECT_EQ(c.code, order.GetFailureCode());
    }
    CGundanOrganizeCommand self(nullptr, ours, ours);
    EXPECT_FALSE(self.Check());
    EXPECT_EQ(3110, self.GetFailureCode());
}

// A merge on a cell of another house's castle domain leaves the corps in the
// field: its generals never join that castle and serve its lord. Only the
// house's own castle (or an empty one) takes a corps in.
TEST_F(GundanOrganize, AMergeOnAnotherHousesLandStaysInTheField)
{
    const CMapPoint theirs = b.takedaMain->GetPosition();
    CMapPoint at = theirs;
    at.StepInDirection(2);
    at.StepInDirection(2);
    CMapPoint beside = at;
    beside.StepInDirection(1);
    // Both cells are entered in the castle's domain, so the result does not depend on which cell
    // the corps merge on. The site number is the castle's id divided by 5.
    for (const CMapPoint& p : {at, beside})
        CMapCellHandle(p)->SetCastleSite(b.takedaMain->GetId() / 5);
    // Guards the setup: if the cell did not lead to the Takeda castle, staying in the field would
    // prove nothing.
    ASSERT_TRUE(CMapCellHandle(at)->GetCastle().IsEqual(b.takedaMain));
    CGundanUnitHandle acting = OdaCorps(30, beside.x, beside.y);
    CGundanUnitHandle partner = OdaCorps(31, at.x, at.y);
    CBushouHandle lead = partner->GetCommander();
    Run(new CGundanOrganizeCommand(&issuer, acting, partner));
    ASSERT_TRUE(IsValidGundanUnit(partner)) << "the merged corps stays where it stands";
    EXPECT_EQ(2, U(partner).GetMemberCount());
    EXPECT_FALSE(b.takedaMain->HasGeneral(lead));
    EXPECT_TRUE(lead->GetDaimyou().IsEqual(b.oda));

    // Entering is refused outright at another house's castle, and the corps
    // keeps its goods; its own castle takes it in.
    U(partner).SetRations(700);
    EXPECT_FALSE(GundanEnterShiro(partner, b.takedaMain, 0));
    ASSERT_TRUE(IsValidGundanUnit(partner));
    EXPECT_EQ(700, U(partner).GetRations());
    EXPECT_TRUE(lead->GetDaimyou().IsEqual(b.oda));
    EXPECT_TRUE(GundanEnterShiro(partner, b.odaMain, 0));
    EXPECT_FALSE(IsValidGundanUnit(partner));
    EXPECT_TRUE(b.odaMain->HasGeneral(lead));
}

TEST_F(GundanOrganize, ASplitIsCheckedAndAStoredOneEndsUndivided)
{
    CGundanUnitHandle corps = b.odaCorps;
    const CMapPoint at = U(corps).GetPosition();
    CMapPoint beside = at;
    beside.StepInDirection(1);
    CMapPoint target = at;
    for (int i = 0; i < 3; ++i)
        target.StepInDirection(2);
    // This corps occupies the neighbouring cell and so makes it a refused target.
    OdaCorps(30, beside.x, beside.y);
    CGundanUnitHandle single = OdaCorps(31, 100, 100);
    // A refusal shows itself in one of two ways: a number in the code, or -1 together with a
    // literal text. Only -1 without a text means the split is accepted, and the Check expectation
    // below is computed from that.
    struct {
        const char* what;
        CGundanUnitHandle corps;
        CMapPoint point;
        int code;
        const char* text;
    } const cases[] = {
        {"one general", single, CMapPoint(100, 104), -1, "武將必須２人以上"},
        {"a castle cell", corps, b.odaMain->GetPosition(), 3051, nullptr},
        {"beside, occupied", corps, beside, 3052, nullptr},
        {"no point", corps, CMapPoint(-1, -1), -1, "對象座標無效"},
        {"free", corps, target, -1, nullptr},
    };
    // Counted after the extra corps are made, so a later difference can only come from the split
    // orders themselves.
    const int units = static_cast<int>(b.World().GetUnitList().GetCount());
    for (const auto& c : cases) {
        CGundanSplitCommand split(nullptr, c.corps, c.point);
        EXPECT_EQ(c.code == -1 && !c.text, split.Check()) << c.what;
        EXPECT_EQ(c.code, split.GetFailureCode()) << c.what;
        if (c.text) {
            CString text;
            split.GetFailureText(text);
            EXPECT_STREQ(c.text, text) << c.what;
        }
    }
    EXPECT_EQ(units, static_cast<int>(b.World().GetUnitList().GetCount())) << "the trial corps is gone again";

    // Walked there as the order phases rebuild it: the corps stands undivided.
    Run(new CGundanSplitCommand(&issuer, corps, target));
    // While order 5 is still stored the march is not over. Each round clears the acted marks, as a
    // new turn would, and builds the order from the corps alone, without the target. The limit of
    // three keeps a corps that never arrives from looping forever.
    for (int turn = 0; turn < 3 && U(corps).GetOrderCode() == 5; ++turn) {
        U(corps).ClearMembersActed();
        Run(new CGundanSplitCommand(&issuer, corps));
    }
    EXPECT_EQ(target, U(corps).GetPosition());
    EXPECT_EQ(0, U(corps).GetOrderCode());
    EXPECT_EQ(2, U(corps).GetMemberCount());
    EXPECT_EQ(units, static_cast<int>(b.World().GetUnitList().GetCount())) << "the reserved corps was released";
}

TEST_F(GundanOrganize, FreeCellsLeaveOutCastlesCorpsAndBuildersAtWork)
{
    const CMapPoint point(100, 100);
    CMapPointList cells;
    // With nothing around the point, all four neighbours are free; the later count of 2 is
    // measured against this.
    EXPECT_EQ(4, CollectFreeCellsAround(cells, point));
    std::vector<CMapPoint> n;
    for (int d = 0; d < 4; ++d) {
        CMapPoint p = point;
        p.StepInDirection(d);
        n.push_back(p);
    }
    OdaCorps(30, n[0].x, n[0].y);
    CBushouHandle g = b.AddGeneral(31, "某", "丙", 2, b.odaMain);
    b.odaMain->RemoveGeneral(g);
    CNaiseiUnitHandle builder = b.AddWorkUnit(b.odaMain, {g}, n[1].x, n[1].y);
    CUnit& w = *ToUnitHandle(builder).Get();
    // Order 14, a target equal to the unit's own cell and a running counter together make this
    // unit a builder at work, which blocks its cell.
    w.SetMembersOrder(14);
    w.SetMembersCellTarget(n[1].x, n[1].y);
    w.SetOrderCounter(5);
    CBushouHandle h = b.AddGeneral(32, "某", "丁", 2, b.odaMain);
    b.odaMain->RemoveGeneral(h);
    b.AddWorkUnit(b.odaMain, {h}, n[2].x, n[2].y);  // other work: the cell stays free
    // Of the four cells, the corps takes one and the builder another, leaving two.
    EXPECT_EQ(2, CollectFreeCellsAround(cells, point));
    EXPECT_TRUE(cells.Contains(n[2]));
    EXPECT_TRUE(cells.Contains(n[3]));
}

}  // namespace
