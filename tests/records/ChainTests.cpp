// The intrusive chains of castles, generals and units: loops left by damaged
// links are cut on loading, and the chains stay in step with their members.
#include "records/GundanUnit.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <vector>

class Chains : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(Chains, AClanKeepsItsCastlesInIdOrder)
{
    CShiroHandle c4 = b.AddCastle(4, "岩倉", 56, 66);
    CShiroHandle c2 = b.AddCastle(2, "犬山", 52, 62);
    b.oda->AddCastle(c4);
    b.oda->AddCastle(c2);
    CShiroList castles;
    b.oda->GetCastles(castles);
    std::vector<int> ids;
    for (POSITION pos = castles.GetHeadPosition(); pos;)
        ids.push_back(castles.GetNext(pos)->GetId());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4}), ids);
    EXPECT_EQ(1, b.oda->CountCountries());

    b.takeda->AddCastle(c2);
    EXPECT_FALSE(b.oda->HasCastle(c2)) << "a castle changes hands, not chains";
    EXPECT_TRUE(c2->GetOwner().IsEqual(b.takeda));
    EXPECT_EQ(3, b.oda->CountCastles());
}

TEST_F(Chains, LinkFirstCutsALoopAndCountsTheRest)
{
    CShiroChain chain;
    CShiroHandle a(0), c(1);
    a->SetNextCastle(c);
    c->SetNextCastle(a);
    EXPECT_EQ(2, chain.LinkFirst(a));
    EXPECT_TRUE(c->GetNextCastle().IsEqual(NullShiroHandle));
    EXPECT_EQ(2, chain.Append(c)) << "appending a castle already held changes nothing";
    EXPECT_EQ(1, chain.Remove(a));
    EXPECT_EQ(0, chain.Remove(c));
    EXPECT_TRUE(chain.GetFirst().IsEqual(NullShiroHandle));

    CBushouChain generals;
    CBushouHandle x(11), y(12), z(13);
    x->SetNextInCastle(y);
    y->SetNextInCastle(z);
    z->SetNextInCastle(x);
    EXPECT_EQ(3, generals.LinkFirst(x));
    EXPECT_TRUE(z->GetNextInCastle().IsEqual(NullBushouHandle));
    EXPECT_EQ(3, generals.InsertAt(3, CBushouHandle(14))) << "no member at the end position to insert before";

    // A loop entered past the first member: the link back to its entry goes.
    CBushouChain others;
    CBushouHandle g[6] = {CBushouHandle(10), CBushouHandle(14), CBushouHandle(15),
                          CBushouHandle(16), CBushouHandle(20), CBushouHandle(21)};
    for (int i = 0; i < 5; ++i)
        g[i]->SetNextInCastle(g[i + 1]);
    g[5]->SetNextInCastle(g[2]);
    EXPECT_EQ(6, others.LinkFirst(g[0]));
    EXPECT_TRUE(g[5]->GetNextInCastle().IsEqual(NullBushouHandle));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(g[i]->GetNextInCastle().IsEqual(g[i + 1])) << "link " << i << " is kept";
}

TEST_F(Chains, AddingAGeneralKeepsTheClanHeadFirst)
{
    CBushouList list;
    b.odaMain->GetGenerals(list);
    ASSERT_GE(list.GetCount(), 2);
    EXPECT_TRUE(list.GetHead().IsEqual(b.odaHead));
    b.odaMain->RemoveGeneral(b.odaHead);
    EXPECT_FALSE(b.odaMain->GetLord().IsEqual(b.odaHead));
    b.odaMain->AddGeneral(b.odaHead);
    EXPECT_TRUE(b.odaMain->GetLord().IsEqual(b.odaHead));

    CBushouHandle captain = b.AddGeneral(1400, "足輕", "頭", 5);
    captain->SetCastle(b.odaMain);
    b.odaMain->AddGeneral(captain);
    EXPECT_FALSE(b.odaMain->HasGeneral(captain)) << "a captain is never placed in a castle";
    EXPECT_TRUE(captain->GetCastle().IsEqual(NullShiroHandle));
}

TEST_F(Chains, AUnitLosingItsCommanderTakesTheNextMember)
{
    CUnit* corps = b.odaCorps.GetUnit();
    corps->RemoveMember(CBushouHandle(15));
    EXPECT_TRUE(corps->GetCommander().IsEqual(CBushouHandle(16)));
    EXPECT_TRUE(CBushouHandle(15)->GetUnit().IsEqual(NullUnitHandle));
    EXPECT_EQ(1, IsValidGundanUnit(b.odaCorps));
}

TEST_F(Chains, CastleRecordRoundTrip)
{
    uint8_t record[90];
    b.odaMain->SaveRecord(record);
    CShiroHandle spare(300);
    EXPECT_EQ(1, spare->LoadRecord(record));
    EXPECT_STREQ("清洲", spare->GetName());
    EXPECT_TRUE(spare->GetPosition() == b.odaMain->GetPosition());
    record[30] ^= 1;
    EXPECT_EQ(0, spare->LoadRecord(record)) << "a damaged castle record is reported";
}

namespace {
// A chain over an array: member i links to links[i]; -1 is the end and an
// index of 50 or more is not a member.
struct SIndex {
    int i;
    bool IsEqual(SIndex other) const { return i == other.i; }
};

struct SArrayChain {
    std::vector<int> links;
    bool IsMember(SIndex c) const { return c.i >= 0 && c.i < 50; }
    SIndex Next(SIndex c) const { return SIndex{IsMember(c) ? links[c.i] : -1}; }
    void ClearNext(SIndex c) { links[c.i] = -1; }
};
} // namespace

// The one-pass count beside the loop cut it falls back on: every length up to
// past two powers of two, each ending plainly, at a non-member or looping back
// to any member.
TEST(ChainWalk, CountAndCutAgreeWithTheTwoWalkersOnEveryShape)
{
    for (int n = 1; n <= 9; ++n) {
        for (int back = -2; back < n; ++back) {
            SArrayChain fast;
            for (int i = 0; i < n; ++i)
                fast.links.push_back(i + 1 < n ? i + 1 : (back == -2 ? 50 : back));
            SArrayChain slow = fast;
            // The chains hand the walks a step that is sound only from a member.
            auto next = [](SArrayChain& c) {
                return [&c](SIndex h) {
                    EXPECT_TRUE(c.IsMember(h)) << "stepped on from " << h.i;
                    return c.Next(h);
                };
            };
            auto member = [](SArrayChain& c) { return [&c](SIndex h) { return c.IsMember(h); }; };
            auto clear = [](SArrayChain& c) { return [&c](SIndex h) { c.ClearNext(h); }; };

            const int count = CountChainCuttingLoop(SIndex{0}, next(fast), member(fast), clear(fast));
            CutChainLoop(SIndex{0}, next(slow), member(slow), clear(slow));
            int expected = 0;
            for (SIndex c{0}; slow.IsMember(c); c = slow.Next(c))
                ++expected;

            EXPECT_EQ(n, count) << "length " << n << ", end " << back;
            EXPECT_EQ(expected, count) << "length " << n << ", end " << back;
            EXPECT_EQ(slow.links, fast.links) << "length " << n << ", end " << back;
            if (back >= 0) {
                EXPECT_EQ(-1, fast.links[n - 1]) << "the link back into the loop goes; length " << n;
            }
        }
    }
}
