// The castle and daimyo search lists and the castle process base.
#include "dialogs/DaimyouListEx.h"
#include "dialogs/ShiroListEx.h"
#include "dialogs/ShiroProcess.h"
#include "map/MapPoint.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class List>
std::string Ids(const List& list)
{
    std::string s;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        s += (s.empty() ? "" : " ") + std::to_string(list.GetNext(pos)->GetId());
    return s;
}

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

    // A point off the map or a maximum below 1 packs -1 and selects nothing.
    EXPECT_EQ(-1, CShiroListEx::PackDistance(CMapPoint(-1, -1), 5));
    EXPECT_EQ(-1, CShiroListEx::PackDistance(from, 0));
    EXPECT_EQ(0, list.SelectNearPoint(CMapPoint(-1, -1), 5, -1, nullptr));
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
