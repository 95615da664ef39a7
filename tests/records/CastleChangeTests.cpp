// Who stays, falls back or leaves when a castle changes hands, with every roll
// forced: a pledged general always goes over, one of opposite temper never.
// Demolition, and the founding of a branch castle.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Certain to go over to a general of the house.
void Pledge(CBushouHandle g, CDaimyouHandle house)
{
    // The pledge names one house, so a test has to pass the clan that will take the castle. Status
    // and castle lists stay as they are; the pledge tells once ChangeOwner rolls for the general.
    g->SetCollaborator();
    g->SetLinkedDaimyou(house);
}

// Of a temper as far from the lord's as can be: he never goes over.
void Steadfast(CBushouHandle g, CBushouHandle lord)
{
    // Affinity runs in a circle of 100, so half a turn is the greatest distance: a lord at 70
    // gives (70 + 50) % 100 = 20, which lies 50 away in both directions.
    g->SetAffinity((lord->GetAffinity() + 50) % 100);
}

bool Shown(const RecordingSink& sink, uint32_t id)
{
    // The ids are held in a local vector so that begin and end belong to the same container.
    // Calling the getter once for each would be undefined behaviour if it returns by value.
    const std::vector<uint32_t> ids = sink.GameMessageIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

// World shared by the TEST_F cases: one standard world, with the Oda branch castle and its lord at
// hand. GoogleTest builds a new fixture for each test, so a castle lost or demolished in one is
// whole again in the next. Tests that try several flag values on separate worlds are plain TESTs
// with a builder inside their loop.
class CastleChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard world has to stand before the two handles are read from it.
        b.BuildStandard();
        branch = b.odaBranch;
        branchLord = branch->GetLord();
    }
    // A general of the castle who is still on his way to it.
    CBushouHandle Arrival(int id, CShiroHandle castle)
    {
        // AddGeneral lists him in the castle as one present, so he is taken off that list before
        // he joins the arrivals. Left on both, he would meet the in-castle roll as well as the
        // arrival's.
        CBushouHandle g = b.AddGeneral(id, "到", "達", 4, castle);
        castle->RemoveGeneral(g);
        g->SetOrder(39);
        castle->AddArrivedGeneral(g);
        return g;
    }
    CGundanUnitHandle Corps(int leaderId, int memberId, CShiroHandle castle)
    {
        CBushouHandle a = b.AddGeneral(leaderId, "隊", "長", 3, castle);
        CBushouHandle m = b.AddGeneral(memberId, "隊", "員", 5, castle);
        castle->RemoveGeneral(a);
        castle->RemoveGeneral(m);
        return b.AddCorps(castle, {a, m}, castle->GetPosition().x + 3, castle->GetPosition().y + 3);
    }
    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink it refers to: members are built in order and destroyed in reverse,
    // so the scope ends while the sink still exists.
    ScopedSink scope{sink};
    CShiroHandle branch;
    CBushouHandle branchLord;
};

TEST_F(CastleChange, TheLastMainCastleSendsNobodyToTheBranchCastles)
{
    // Id 6 is no multiple of 5, which makes Kofu a branch castle. Takeda therefore still holds a
    // castle when the main one falls, but not one that can serve as a fallback.
    CShiroHandle kofu = b.AddCastle(6, "甲府", 84, 44, b.takeda);
    CBushouHandle kofuLord = b.AddGeneral(22, "馬場", "昌信", 2, kofu);
    (void)kofuLord;
    // His temper is set against the retainer who takes the castle, not against the head of the Oda
    // clan, since the retainer is the general handed to ChangeOwner.
    Steadfast(b.takedaRetainer, b.odaRetainer);
    b.takedaMain->ChangeOwner(b.odaRetainer, b.oda, 0x1, CShiroHandle());
    EXPECT_TRUE(b.takedaRetainer->IsRonin());
    EXPECT_TRUE(b.takedaMain->HasRonin(b.takedaRetainer));
    EXPECT_FALSE(kofu->HasArrivedGeneral(b.takedaRetainer));
    // The clan ends although Kofu was not attacked: a branch castle does not keep a house alive
    // once its last main castle is gone.
    EXPECT_FALSE(IsValidDaimyou(b.takeda));
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

// The two rows differ in bit 0x2 alone (0x3 is 0x1 with 0x2 added), so a difference in outcome
// comes from that bit. The garrison and the arrival must fare alike in both; the corps must not.
TEST(CastleChangeFlags, FlagTwoStopsTheUnitsRollsOnly)
{
    // The Takeda head takes the Oda branch castle; the main castle is the fallback.
    const struct {
        unsigned flags;
        bool unitGoesOver;
    } cases[] = {{0x1, true}, {0x3, false}};
    for (const auto& k : cases) {
        // A new world for each row, since the change of owner moves people and castles for good.
        WorldBuilder w;
        w.BuildStandard();
        CShiroHandle c = w.odaBranch;
        CBushouHandle a = w.AddGeneral(40, "到", "達", 4, c);
        c->RemoveGeneral(a);
        a->SetOrder(39);
        c->AddArrivedGeneral(a);
        CBushouHandle inCastle = w.AddGeneral(41, "在", "城", 4, c);
        CBushouHandle h = w.AddGeneral(42, "隊", "長", 3, c);
        CBushouHandle m = w.AddGeneral(43, "隊", "員", 5, c);
        c->RemoveGeneral(h);
        c->RemoveGeneral(m);
        CUnitHandle unit = ToUnitHandle(w.AddCorps(c, {h, m}, 57, 67));
        // Everyone but the member m is pledged, so with rolls allowed the corps must split: its
        // leader goes over and m, made steadfast below, does not.
        for (CBushouHandle g : {a, inCastle, h})
            Pledge(g, w.takeda);
        Steadfast(m, w.takedaHead);

        c->ChangeOwner(w.takedaHead, w.takeda, k.flags, CShiroHandle());
        const char* label = k.flags == 0x1 ? "flags 1" : "flags 3";
        EXPECT_TRUE(c->HasArrivedGeneral(a)) << label << ": the arrival's roll with a fallback castle stands";
        EXPECT_TRUE(a->GetDaimyou().IsEqual(w.takeda)) << label;
        EXPECT_TRUE(c->HasGeneral(inCastle)) << label << ": in-castle rolls stand";
        EXPECT_TRUE(inCastle->GetDaimyou().IsEqual(w.takeda)) << label;
        if (k.unitGoesOver) {
            // Those who stay come into the castle from their unit's cell.
            EXPECT_TRUE(h->GetDaimyou().IsEqual(w.takeda)) << label;
            EXPECT_TRUE(h->GetCastle().IsEqual(c)) << label;
            EXPECT_FALSE(w.odaMain->HasUnit(unit)) << label;
            EXPECT_TRUE(w.odaMain->HasArrivedGeneral(m)) << label << ": the steadfast member falls back";
        } else {
            // The leader is pledged and would surely have gone over had he been rolled for. That
            // he is still Oda's shows the roll was skipped, not lost.
            EXPECT_TRUE(w.odaMain->HasUnit(unit)) << label << ": the unit falls back whole";
            EXPECT_TRUE(unit->HasMember(m)) << label;
            EXPECT_TRUE(h->GetDaimyou().IsEqual(w.oda)) << label;
        }
        EXPECT_EQ("", CheckWorldInvariants(w.World())) << label;
        EXPECT_EQ(-1, ConsistencyWalkRepairs(w.World())) << label;
    }
}

// Bits 0x4 and 0x8 are tried apart and together, because either one is enough to keep the fall of
// the clan from settling its head. With flags 0 he becomes a ronin in the castle he lost.
TEST(CastleChangeFlags, FlagsFourAndEightLeaveTheFallenHeadToTheCaller)
{
    // Takeda's only castle falls to the Oda head; Takeda falls with it.
    const unsigned cases[] = {0x0, 0x4, 0x8, 0xC};
    for (unsigned flags : cases) {
        WorldBuilder w;
        w.BuildStandard();
        w.takedaMain->ChangeOwner(w.odaHead, w.oda, flags, CShiroHandle());
        // An assertion that ends the test, since the checks on a fallen head mean nothing while
        // his clan still stands.
        ASSERT_FALSE(IsValidDaimyou(w.takeda)) << "flags " << flags;
        EXPECT_TRUE(w.oda->HasCastle(w.takedaMain)) << "flags " << flags;
        EXPECT_FALSE(w.takedaMain->HasGeneral(w.takedaHead)) << "flags " << flags << ": he leaves his places";
        if (flags == 0) {
            EXPECT_TRUE(w.takedaHead->IsRonin()) << "the fall settles him";
            EXPECT_TRUE(w.takedaMain->HasRonin(w.takedaHead));
        } else {
            // He keeps the status of daimyou although his clan is no longer valid and the castle
            // no longer lists him. A caller passing 0x4 or 0x8 must settle him itself.
            EXPECT_TRUE(w.takedaHead->IsDaimyou()) << "flags " << flags << ": untouched by the fall";
            EXPECT_FALSE(w.takedaMain->HasRonin(w.takedaHead)) << "flags " << flags;
        }
        EXPECT_EQ("", CheckWorldInvariants(w.World())) << "flags " << flags;
    }
}

TEST_F(CastleChange, WithoutAFallbackFlagTwoMakesArrivalsRonin)
{
    // A house holding one branch castle only: nowhere to fall back to.
    b.AddProvince(2, "美濃");
    // Clan and castle depend on each other: the clan needs its head, the castle its clan. So the
    // head is made without a castle and placed last, both in the castle's list and in his own
    // record.
    CBushouHandle head = b.AddGeneral(50, "齋藤", "道三", BUSHOU_DAIMYOU);
    CDaimyouHandle saito = b.AddClan(9, head);
    CShiroHandle c = b.AddCastle(11, "墨股", 90, 90, saito);
    c->AddGeneral(head);
    head->SetCastle(c);
    const unsigned flags[] = {0x1, 0x3};
    for (unsigned f : flags) {
        // Both rounds share one world, and the generals of the first are still in it, so the
        // second round takes new ids: 51 and 53, then 52 and 54.
        CBushouHandle a = Arrival(f == 0x1 ? 51 : 52, c);
        Pledge(a, b.takeda);
        CBushouHandle stay = b.AddGeneral(f == 0x1 ? 53 : 54, "在", "城", 4, c);
        Pledge(stay, b.takeda);
        c->ChangeOwner(b.takedaHead, b.takeda, f, CShiroHandle());
        // Compare FlagTwoStopsTheUnitsRollsOnly, where a pledged arrival goes over under 0x3 too,
        // because the main castle is there to fall back on. Without a fallback 0x3 denies him the
        // roll, and he ends as a ronin despite his pledge.
        EXPECT_EQ(f == 0x1, a->GetDaimyou().IsEqual(b.takeda)) << "flags " << f;
        EXPECT_EQ(f == 0x3, a->IsRonin()) << "flags " << f;
        EXPECT_TRUE(stay->GetDaimyou().IsEqual(b.takeda)) << "flags " << f << ": in-castle rolls stand";
        // Hand the castle back for the next round.
        c->ChangeOwner(head, saito, 0x3, CShiroHandle());
    }
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(CastleChange, AnIndependentTakerSendsArrivalsToTheFallbackWithoutARoll)
{
    CBushouHandle taker = b.AddGeneral(30, "土岐", "賴藝", BUSHOU_INDEPENDENT);
    taker->SetCastle(branch);
    CBushouHandle a = Arrival(40, branch);
    Pledge(a, b.oda);
    // The null clan means that the taker holds the castle for himself, with no house behind him
    // for an arrival to join.
    branch->ChangeOwner(taker, CDaimyouHandle(), 0x1, CShiroHandle());
    EXPECT_TRUE(b.odaMain->HasArrivedGeneral(a));
    EXPECT_TRUE(a->GetDaimyou().IsEqual(b.oda));
}

TEST(CastleChangeDaimyo, ADaimyoInTheLostCastleMakesForTheFallback)
{
    // Taken by Takeda, or left to nobody: either way his house keeps the
    // main castle, and he goes there rather than staying nowhere.
    for (bool taken : {true, false}) {
        WorldBuilder w;
        w.BuildStandard();
        CShiroHandle branch = w.odaBranch;
        // Moving the head takes three steps: off the old castle's list, onto the new one's, and
        // his own castle reference. Skipping one would leave lists and record in disagreement
        // before the change of owner begins.
        w.odaMain->RemoveGeneral(w.odaHead);
        branch->AddGeneral(w.odaHead);
        w.odaHead->SetCastle(branch);
        branch->ChangeOwner(taken ? w.takedaHead : CBushouHandle(), taken ? w.takeda : CDaimyouHandle(), 0x1,
                            CShiroHandle());
        const char* label = taken ? "taken" : "left to nobody";
        EXPECT_TRUE(w.odaMain->HasArrivedGeneral(w.odaHead)) << label;
        // For a general on the road this position is where he started from, not where he is bound;
        // his destination shows in whose arrivals he is listed.
        EXPECT_TRUE(w.odaHead->GetOrderTargetPosition() == branch->GetPosition())
            << label << ": he sets off from the lost castle";
        EXPECT_TRUE(w.odaHead->IsDaimyou()) << label;
        EXPECT_FALSE(w.oda->HasCastle(branch)) << label;
        EXPECT_EQ("", CheckWorldInvariants(w.World())) << label;
        EXPECT_EQ(-1, ConsistencyWalkRepairs(w.World())) << label;
    }
}

// The notice appears when either clan is a player's, with 1058 for a taker with a clan and 1059
// for an independent one. Flag 0x1 silences it even for a player.
TEST(CastleChangeNotice, TheNoticeIsForPlayerClansOnly)
{
    // Which of the two clans is a player's: 1 the old owner, 2 the new one.
    const struct {
        int player;
        unsigned flags;
        bool independent;
        // Zero means no notice: it equals neither id, so both checks below then demand absence. A
        // row expecting 1058 likewise fails if 1059 is shown beside it.
        uint32_t expected;
    } cases[] = {
        {0, 0, false, 0}, {1, 0, false, 1058}, {1, 0x1, false, 0}, {1, 0, true, 1059}, {2, 0, false, 1058},
    };
    for (const auto& k : cases) {
        WorldBuilder w;
        RecordingSink s;
        ScopedSink sc{s};
        w.BuildStandard();
        if (k.player == 1)
            w.oda->SetPlayer();
        if (k.player == 2)
            w.takeda->SetPlayer();
        CBushouHandle taker = w.takedaHead;
        if (k.independent) {
            taker = w.AddGeneral(30, "土岐", "賴藝", BUSHOU_INDEPENDENT);
            taker->SetCastle(w.odaBranch);
        }
        w.odaBranch->ChangeOwner(taker, k.independent ? CDaimyouHandle() : w.takeda, k.flags, CShiroHandle());
        EXPECT_EQ(k.expected == 1058, Shown(s, 1058)) << k.player << " " << k.flags << " " << k.independent;
        EXPECT_EQ(k.expected == 1059, Shown(s, 1059)) << k.player << " " << k.flags << " " << k.independent;
    }
}

TEST_F(CastleChange, TargetsOrdersPlansAndDelegationAreCleared)
{
    b.takedaMain->SetTargetCastleRaw(branch);
    b.takedaRetainer->SetOrder(24);
    b.takedaRetainer->SetCastleTarget(branch);
    CMapCellList domain;
    CMapCellList block;
    block.CollectAround(nullptr, 0, branch->GetPosition(), 1);
    CMapCellHandle planned = block.GetHead();
    // 135 plus the castle's id modulo 5 is the mark of a cell in a branch castle's surroundings;
    // for id 6 it is 136. It ties the planned cell to this castle, so that its plan is the one
    // cleared.
    planned->SetCastleSite(135 + branch->GetId() % 5);
    planned->SetPlanMark(3);
    branch->GetPlanOrder()[0] = 4;
    b.odaMain->SetDelegated();

    branch->ChangeOwner(b.takedaHead, b.takeda, 0x1, CShiroHandle());
    // A castle without a target points at itself rather than at null, so a validity test on the
    // raw target would not tell the two apart.
    EXPECT_TRUE(b.takedaMain->GetTargetCastleRaw().IsEqual(b.takedaMain)) << "itself: no target";
    EXPECT_FALSE(b.takedaRetainer->GetOrderTargetCastle().IsEqual(branch));
    // 255 is the empty value for plan marks and plan orders alike; 0 would not do as a sign of
    // clearing.
    EXPECT_EQ(255, planned->GetPlanMark());
    EXPECT_EQ(255, branch->GetPlanOrder()[0]);
    EXPECT_TRUE(b.takeda->HasCastle(branch));
    EXPECT_FALSE(b.oda->HasCastle(branch));
    EXPECT_TRUE(b.odaMain->IsDelegated()) << "the branch castle has a new owner: its main castle is not its own";
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(CastleChange, DemolitionSendsEveryoneToTheFallback)
{
    CBushouHandle ronin = b.AddGeneral(45, "浪", "人", BUSHOU_RONIN, branch);
    // The cell is looked up while the castle still stands, so the checks after the demolition do
    // not depend on the position kept in a dead record.
    CMapCellHandle cell(branch->GetPosition());
    branch->Demolish();
    EXPECT_FALSE(IsValidShiro(branch));
    EXPECT_FALSE(b.oda->HasCastle(branch));
    // The two go by different ways: the lord joins the arrivals of the main castle, while the
    // ronin is put straight among its ronin.
    EXPECT_TRUE(b.odaMain->HasArrivedGeneral(branchLord));
    EXPECT_TRUE(b.odaMain->HasRonin(ronin));
    EXPECT_EQ(255, cell->GetCastleSite());
    EXPECT_EQ(255, cell->GetKensetsu());
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleChange, ADemolitionWithNoFallbackLeavesTheNullCastleAlone)
{
    // An unowned castle: nowhere of its owner to go.
    b.oda->RemoveCastle(branch);
    // Ownership is kept on both sides, in the clan's list and in the castle's owner, so both are
    // cut to make the castle truly unowned.
    branch->SetOwner(CDaimyouHandle());
    CBushouHandle ronin = b.AddGeneral(45, "浪", "人", BUSHOU_RONIN, branch);
    branch->Demolish();
    // A missing fallback is a null castle, and people sent there would gather in this shared
    // record. The three counts show that arrivals, garrison and ronin were all kept out of it.
    EXPECT_EQ(0, NullShiro.GetArrivedCount());
    EXPECT_EQ(0, NullShiro.GetGeneralCount());
    EXPECT_EQ(0, NullShiro.CountRonin(0));
    EXPECT_TRUE(branchLord->IsRonin()) << "the garrison becomes ronin";
    EXPECT_TRUE(b.odaMain->HasRonin(branchLord)) << "in the nearest castle left";
    EXPECT_TRUE(b.odaMain->HasRonin(ronin));
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleChange, DemolitionCancelsTheOrdersAimedAtTheCastle)
{
    CGundanUnitHandle corps = b.AddCorps(b.takedaMain, {b.takedaRetainer}, 70, 50);
    b.takedaMain->RemoveGeneral(b.takedaRetainer);
    b.takedaRetainer->SetOrder(1);
    b.takedaRetainer->SetCastleTarget(branch);
    CBushouHandle plotter = b.AddGeneral(23, "真田", "幸隆", 3, b.takedaMain);
    b.takedaMain->RemoveGeneral(plotter);
    plotter->SetOrder(23);
    // A general away on an errand is kept among the arrivals of his own castle, so the demolition
    // has to reach orders held there as well as those of corps in the field.
    b.takedaMain->AddArrivedGeneral(plotter);
    plotter->SetCastleTarget(branch);
    branch->Demolish();
    // The same lost target ends in two ways: the corps leader drops to order 0 where he is, while
    // the plotter has a journey to make and changes from 23 to 40.
    EXPECT_EQ(0, b.takedaRetainer->GetOrder());
    EXPECT_EQ(40, plotter->GetOrder()) << "the plotter sets off home";
    (void)corps;
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(CastleChange, ABranchCastleIsPlannedAndFounded)
{
    CShiroHandle site = b.World().FindFreeBranchCastle(b.odaMain->GetCountry());
    // Ids divisible by 5 belong to main castles. The remainder is also added to the cell marks
    // below, so it must not be 0 here.
    ASSERT_TRUE(site->GetId() % 5 != 0);
    const CMapPoint at(30, 30);
    CMapCellList block;
    block.CollectAround(nullptr, 0, at, 1);
    for (POSITION pos = block.GetHeadPosition(); pos;)
        block.GetNext(pos)->SetCountryId(0);
    // Placing the site reserves the record and marks the map, but the castle is not valid until
    // Found is called.
    site->PlaceSite(at);
    EXPECT_TRUE(site->IsSiteReserved());
    EXPECT_FALSE(IsValidShiro(site));
    // All nine cells of the block, the centre included, carry the planning mark: 143 plus the
    // remainder, so 144 for an id such as 6.
    for (POSITION pos = block.GetHeadPosition(); pos;)
        EXPECT_EQ(143 + site->GetId() % 5, block.GetNext(pos)->GetCastleSite());

    CShiroFounding request;
    request.owner = b.oda;
    request.name = "小牧山";
    request.title = 0;
    request.x = at.x;
    request.y = at.y;
    request.maxDefense = 60;
    site->Found(request);
    EXPECT_TRUE(IsValidShiro(site));
    EXPECT_TRUE(b.oda->HasCastle(site));
    EXPECT_TRUE(site->IsSiteReserved()) << "the reservation stays";
    // A new castle starts with no defence at all; the request sets the ceiling of 60, not the
    // present value.
    EXPECT_EQ(0, site->GetDefense());
    EXPECT_EQ(60, site->GetMaxDefense());
    EXPECT_EQ(4, site->GetLandNeighbourCount());
    EXPECT_EQ(127 + site->GetId() % 5, CMapCellHandle(at)->GetCastleSite());
    int area = 0;
    // Founding replaces the planning marks: the centre takes 127 plus the remainder and the cells
    // around it 135 plus the remainder. With remainder 1 that is one cell of 128 and eight of 136.
    // Each comparison adds 0 or 1 to the sum.
    for (POSITION pos = block.GetHeadPosition(); pos;)
        area += block.GetNext(pos)->GetCastleSite() == 135 + site->GetId() % 5;
    EXPECT_EQ(8, area);
    CMapCellList domain;
    EXPECT_EQ(8, site->CollectDomainCells(domain));
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

// Oda still has its main castle, yet the lord does not withdraw there: with no taker he stays and
// holds the castle as an independent. A daimyou in the same place leaves for the fallback, as
// ADaimyoInTheLostCastleMakesForTheFallback shows.
TEST_F(CastleChange, ACastleLeftToNobodyIsHeldByItsGarrison)
{
    branch->ChangeOwner(CBushouHandle(), CDaimyouHandle(), 0x3, CShiroHandle());
    EXPECT_FALSE(IsValidDaimyou(branch->GetOwner()));
    EXPECT_TRUE(branchLord->IsIndependent()) << branchLord->GetStatus();
    EXPECT_TRUE(branch->HasIndependentLord());
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}
