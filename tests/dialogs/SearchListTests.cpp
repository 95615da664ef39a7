// The castle and daimyo search lists and the castle process base.
#include "dialogs/ShiroProcess.h"
#include "map/MapPoint.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/DaimyouListEx.h"
#include "records/Shiro.h"
#include "records/ShiroListEx.h"
#include "records/Unit.h"
#include "tests/dialogs/ListIds.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three provinces in a row (0 - 1 - 2); clan 1 holds castles 0 and 5, clan 2
// castles 1 and 10, clan 3 castle 6.
class SearchLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int p = 0; p < 3; ++p)
            b.AddProvince(p, "國");
        CCountryHandle(0)->SetNeighbour(0, 1);
        CCountryHandle(1)->SetNeighbour(0, 0);
        CCountryHandle(1)->SetNeighbour(1, 2);
        CCountryHandle(2)->SetNeighbour(0, 1);
        for (int slot = 1; slot < 6; ++slot) {
            CCountryHandle(0)->SetNeighbour(slot, 255);
            CCountryHandle(2)->SetNeighbour(slot, 255);
            if (slot > 1)
                CCountryHandle(1)->SetNeighbour(slot, 255);
        }
        GetCountryTables().Build();
        for (int id = 1; id <= 3; ++id)
            clans.push_back(b.AddClan(id, b.AddGeneral(id, "姓", "名", BUSHOU_DAIMYOU)));
        c0 = b.AddCastle(0, "甲", 20, 20, clans[0]);
        c1 = b.AddCastle(1, "乙", 26, 20, clans[1]);
        c5 = b.AddCastle(5, "丙", 40, 20, clans[0]);
        c6 = b.AddCastle(6, "丁", 44, 20, clans[2]);
        c10 = b.AddCastle(10, "戊", 70, 20, clans[1]);
        for (CShiroHandle c : {c0, c1, c5, c6, c10})
            c->AddGeneral(c->GetOwner()->GetGeneral());
    }

    WorldBuilder b;
    std::vector<CDaimyouHandle> clans;
    CShiroHandle c0, c1, c5, c6, c10;
};

TEST_F(SearchLists, DistanceSearchDirectionsAndAllowance)
{
    const CMapPoint from(20, 20);
    CShiroListEx list;
    const int steps = from.Distance(c6->GetPosition());
    // Castle 10 lies beyond castle 6; the rest come in id order, farthest
    // first, or nearest first.
    ASSERT_EQ(4, list.SelectNearPoint(from, steps, -1, nullptr));
    EXPECT_EQ("0 1 5 6", Ids(list));
    list.SelectNearPoint(from, steps, 1, nullptr);
    EXPECT_EQ("6 5 1 0", Ids(list));
    CShiroList reversed;
    for (CShiroHandle c : {c6, c5, c1, c0})
        reversed.AddTail(c);
    list.SelectNearPoint(from, steps, 0, &reversed);
    EXPECT_EQ("0 1 5 6", Ids(list));
    list.SelectNearPoint(from, steps, -1, &reversed);
    EXPECT_EQ("6 5 1 0", Ids(list)) << "-1 keeps the source order";

    // An allowance of 9 looks 5 steps out.
    const CMapPoint at(c0->GetPosition().x, c0->GetPosition().y);
    CShiroListEx reach;
    reach.SelectReachable(clans[0], at, 9, 0, 0, nullptr, nullptr);
    CShiroListEx five;
    five.SelectNearPoint(at, 5, 0, nullptr);
    EXPECT_EQ(Ids(five), Ids(reach));

    // A point off the map or a maximum below 1 packs -1, selects nothing and
    // leaves the list as it was.
    EXPECT_EQ(-1, CShiroListEx::PackDistance(CMapPoint(-1, -1), 5));
    EXPECT_EQ(-1, CShiroListEx::PackDistance(from, 0));
    list.SelectNearPoint(from, steps, -1, nullptr);
    const std::string before = Ids(list);
    EXPECT_EQ(0, list.SelectNearPoint(CMapPoint(-1, -1), 5, -1, nullptr));
    EXPECT_EQ(0, list.SelectNearPoint(from, 0, -1, nullptr));
    EXPECT_EQ(0, list.SelectByTravelTime(CMapPoint(-1, -1), 3, 4, -1, nullptr));
    EXPECT_EQ(0, list.SelectNearCountry(c0, -1, -1, nullptr));
    EXPECT_EQ(0, list.SelectReachable(clans[0], CMapPoint(-1, -1), 9, 1, 0, nullptr, nullptr));
    EXPECT_EQ(before, Ids(list));
}

TEST_F(SearchLists, ProvinceAndHostilitySearches)
{
    CShiroListEx list;
    list.SelectNearCountry(c0, 0, -1, nullptr);
    EXPECT_EQ("0 1", Ids(list));
    list.SelectNearCountry(c0, 1, 0, nullptr);
    EXPECT_EQ("0 1 5 6", Ids(list));

    // Without a source the daimyo's own castles; with bounds 0..0 all of them.
    list.SelectByHostility(clans[0], 0, 0, -1, nullptr);
    EXPECT_EQ("0 5", Ids(list));
    // Bands past 127 pack without a sign and still read back.
    clans[1]->SetFriendship(clans[0], 0);
    clans[1]->SetEnemy(clans[0]);
    CShiroList all;
    all.CollectAll();
    list.SelectByHostility(clans[0], 150, 200, -1, &all);
    EXPECT_EQ("1 10", Ids(list));

    // An invalid subject leaves the list as it was.
    EXPECT_EQ(0, list.SelectNotAllied(NullDaimyouHandle, nullptr));
    EXPECT_EQ("1 10", Ids(list));
    clans[0]->SetAlliance(clans[2]);
    list.SelectNotAllied(clans[0], nullptr);
    EXPECT_EQ("1 10", Ids(list));
}

TEST_F(SearchLists, DaimyouNearAClanOrAProvince)
{
    CDaimyouListEx list;
    // Clan 1 holds castles in provinces 0 and 1: their owners, in castle order.
    list.SelectNearDaimyou(clans[0], 0);
    EXPECT_EQ("1 2 3", Ids(list));
    list.SelectNearCountry(CCountryHandle(0), 1);
    EXPECT_EQ("1 3", Ids(list)) << "one hop leaves the province itself out";
    list.SelectNearCountry(CCountryHandle(0), 0);
    EXPECT_EQ("1 2", Ids(list));
    list.SelectNearCountry(CCountryHandle(0), 2);
    EXPECT_EQ("1 2 3", Ids(list));
    EXPECT_EQ(0, list.SelectNearShiro(NullShiroHandle, 1));
    EXPECT_EQ("1 2 3", Ids(list)) << "an invalid castle leaves the list alone";
    EXPECT_EQ(0, list.SelectNearDaimyou(NullDaimyouHandle, 1));
    EXPECT_TRUE(list.IsEmpty());

    list.SelectByHostility(clans[0], 0, 200, -1, nullptr);
    EXPECT_EQ("1 2 3", Ids(list));
    EXPECT_FALSE(IsValidDaimyou(list.GetAtIndex(-1)));
    EXPECT_FALSE(IsValidDaimyou(list.GetAtIndex(3)));
    EXPECT_TRUE(list.GetAtIndex(2).IsEqual(clans[2]));

    clans[0]->SetAlliance(clans[2]);
    list.SelectAllies(clans[0], nullptr);
    EXPECT_EQ("3", Ids(list));
    list.SelectNotAllied(clans[0], nullptr);
    EXPECT_EQ("2", Ids(list));
}

class SubSteps : public CShiroProcess {
public:
    SubSteps(CProcess* parent, CShiroHandle castle, int steps) : CShiroProcess(parent, castle), m_steps(steps) {}
    int StepSub(int sub) override { return --m_steps > 0 ? sub + 1 : -1; }

private:
    int m_steps;
};

TEST_F(SearchLists, CastleProcessRecountsOpenSidesThenRunsItsSubSteps)
{
    std::vector<std::string> log;
    TestIssuer issuer(log);
    CShiroProcess none(&issuer, NullShiroHandle);
    EXPECT_FALSE(none.CanStart());
    CShiroHandle empty = b.AddCastle(11, "己", 80, 30);
    CShiroProcess unowned(&issuer, empty);
    EXPECT_FALSE(unowned.CanStart());

    issuer.Push(new SubSteps(&issuer, c0, 1));
    EXPECT_EQ("||parent", issuer.RunPasses(3));
    issuer.Push(new SubSteps(&issuer, c0, 3));
    EXPECT_EQ("||||parent", issuer.RunPasses(5));
}

}  // namespace

// The standard fixture: Oda's corps of two against Takeda's main castle and an
// empty castle; Oda holds two castles.
TEST(StrengthSearches, CastlesWeakerThanACorps)
{
    WorldBuilder b;
    b.BuildStandard();
    CShiroHandle empty = b.AddCastle(10, "空", 90, 40);
    CBushouList members;
    ToUnitHandle(b.odaCorps)->GetMembers(members);
    members.GetHead()->SetSoldiers(700);
    members.GetTail()->SetSoldiers(500);
    b.takedaMain->SetDefense(0);  // no watchtowers: the generals alone man the walls
    b.takedaMain->SetSoldiers(5000);
    b.takedaRetainer->SetActed();
    const int all = b.takedaMain->GetDefendingSoldiers(1);
    const int idle = b.takedaMain->GetDefendingSoldiers(0);
    ASSERT_LT(idle, 1200);
    ASSERT_GE(all, 1200);

    const struct {
        int mode;
        int direction;
        const char* ids;
    } cases[] = {
        // Only the idle head defends against mode 0; the empty castle has no defence at all.
        {0, 1, "5 10"},
        {0, 0, "10 5"},
        {0, -1, "5 10"},
        // Counting the retainer too the castle holds out.
        {1, 0, "10"},
    };
    for (const auto& c : cases) {
        CShiroListEx list;
        list.SelectWeakerThanGundanUnit(b.odaCorps, c.mode, c.direction, nullptr, 0);
        EXPECT_EQ(Ids(list), c.ids) << "mode " << c.mode << ", direction " << c.direction;
    }

    // Equal is not weaker; appending keeps what was there.
    b.takedaMain->SetSoldiers(idle);
    members.GetHead()->SetSoldiers(idle - 500);
    CShiroListEx list;
    list.AddTail(b.odaBranch);
    EXPECT_EQ(2, list.SelectWeakerThanGundanUnit(b.odaCorps, 0, -1, nullptr, 1));
    EXPECT_EQ(Ids(list), "1 10");
    // No corps, no strength: nothing is weaker, and the list is still replaced.
    EXPECT_EQ(0, list.SelectWeakerThanGundanUnit(CGundanUnitHandle(), 0, -1, nullptr, 0));
    (void)empty;
}

TEST(StrengthSearches, DaimyouKeysSumTheirCastleFigure)
{
    WorldBuilder b;
    b.BuildStandard();
    b.odaMain->SetSoldiers(50000);
    b.odaBranch->SetSoldiers(300);
    b.odaRetainer->SetActed();
    CBushouList members;
    ToUnitHandle(b.odaCorps)->GetMembers(members);
    members.GetHead()->SetSoldiers(700);
    members.GetTail()->SetSoldiers(500);
    // Without watchtowers only the generals man the walls.
    b.odaMain->SetDefense(0);

    using Figure = int (*)(CShiroHandle);
    const struct {
        const char* name;
        CDaimyouListEx::Key key;
        Figure figure;
    } keys[] = {
        {"castle", CDaimyouListEx::KeyCastleStrength, [](CShiroHandle c) { return c->ComputeStrength(0); }},
        {"defence", CDaimyouListEx::KeyDefenseStrength, [](CShiroHandle c) { return c->GetDefendingSoldiers(0); }},
        {"garrison", CDaimyouListEx::KeyGarrisonStrength, [](CShiroHandle c) { return c->GetGarrisonCapacity(); }},
        {"field", CDaimyouListEx::KeyFieldStrength, [](CShiroHandle c) { return c->GetCorpsSoldiers(); }},
    };
    std::vector<int> seen;
    for (const auto& k : keys) {
        const int sum = k.figure(b.odaMain) + k.figure(b.odaBranch);
        EXPECT_EQ(k.key(b.oda, 0), sum) << k.name;
        EXPECT_EQ(k.key(b.takeda, 0), 0) << k.name << ": Takeda's castle has no soldiers";
        EXPECT_EQ(k.key(CDaimyouHandle(), 0), 0) << k.name;
        seen.push_back(sum);
    }
    // The fixture tells the four figures apart.
    EXPECT_EQ(seen[3], 1200);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << keys[i].name << " and " << keys[j].name;
}
