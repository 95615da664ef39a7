// A general's treasure chain, walked through the treasures' own links.
#include "tests/support/WorldBuilder.h"
#include "world/ItemChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Turns a chain into the ids of its treasures in link order, by letting CopyToList collect them
// and reading the ids from that list. It shows what the links say, not the stored count, which is
// why the tests check both.
std::vector<int> Walk(const CItemChain& chain)
{
    CItemList list;
    chain.CopyToList(list);
    std::vector<int> ids;
    // GetNext returns the current element and moves pos on, so the loop header has no step of its
    // own; an empty list starts with a null pos and gives an empty result.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNext(pos)->GetId());
    return ids;
}
} // namespace

class ItemChains : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each id equals the index in t, so the expected id lists in the tests can be read as
        // indices into t.
        for (int i = 0; i < 5; ++i)
            t[i] = b.AddTreasure(i, "寶", 23, 5);
    }
    WorldBuilder b;
    CItemHandle t[5];
};

TEST_F(ItemChains, AddRemoveAndIndex)
{
    CItemChain chain;
    for (int i = 0; i < 4; ++i)
        chain.Add(t[i]);
    // Add returns the resulting count. The fifth call passes a treasure already held, so the count
    // stays at 4 and the order below is unchanged.
    EXPECT_EQ(4, chain.Add(t[2])) << "a treasure is never held twice";
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Walk(chain));
    EXPECT_EQ(2, chain.IndexOf(t[2]));
    EXPECT_EQ(-1, chain.IndexOf(t[4]));

    // Filled with t[4] beforehand, so the check that GetAt reports a null predecessor for index 0
    // cannot pass on a handle that was null from the start.
    CItemHandle before = t[4];
    EXPECT_TRUE(chain.GetAt(0, &before).IsEqual(t[0]));
    EXPECT_TRUE(before.IsEqual(NullItemHandle));
    EXPECT_TRUE(chain.GetAt(4, nullptr).IsEqual(NullItemHandle));
    EXPECT_TRUE(chain.GetLast().IsEqual(t[3]));

    // The rows run in order on one chain, each starting from what the last one left: 0,1,2,3 loses
    // a middle treasure, then the last, then the first, ending at 2.
    struct Case {
        int remove;
        std::vector<int> left;
    } cases[] = {{1, {0, 2, 3}}, {3, {0, 2}}, {0, {2}}};
    for (const Case& c : cases) {
        chain.Remove(t[c.remove]);
        EXPECT_EQ(c.left, Walk(chain)) << "after removing " << c.remove;
        EXPECT_TRUE(t[c.remove]->GetNextItem().IsEqual(NullItemHandle)) << "a removed treasure is unlinked";
        EXPECT_EQ(static_cast<int>(c.left.size()), chain.GetCount());
    }
}

TEST_F(ItemChains, AddFirstCutsALoopInTheStoredLinks)
{
    t[0]->SetNextItem(t[1]);
    t[1]->SetNextItem(t[0]);
    CItemChain chain;
    EXPECT_EQ(2, chain.AddFirst(t[0]));
    EXPECT_EQ((std::vector<int>{0, 1}), Walk(chain));
    EXPECT_TRUE(t[1]->GetNextItem().IsEqual(NullItemHandle));
}

// The stored links a chain starts from, as the next treasure of t[0]..t[4]
// (-1 none), and what adding t[0] first leaves: a chain whose walk ends keeps
// its links and counts them; a loop is cut where it first closes.
TEST_F(ItemChains, AddFirstCountsAnEndingWalkAndCutsOnlyLoops)
{
    struct Case {
        const char* what;
        int next[5];
        // Index of the treasure flagged as destroyed. The walk stops before it, so 0 -> 1 -> 2
        // with 2 destroyed counts two treasures, but the link from 1 to 2 is kept because that
        // walk ends without a loop.
        int destroyed; // -1 none
        std::vector<int> walk;
        int nextAfter[5];
    } cases[] = {
        {"a plain chain", {1, 2, -1, -1, -1}, -1, {0, 1, 2}, {1, 2, -1, -1, -1}},
        {"a lone treasure", {-1, -1, -1, -1, -1}, -1, {0}, {-1, -1, -1, -1, -1}},
        {"ends at a destroyed treasure", {1, 2, 3, -1, -1}, 2, {0, 1}, {1, 2, 3, -1, -1}},
        {"a loop to itself", {0, -1, -1, -1, -1}, -1, {0}, {-1, -1, -1, -1, -1}},
        {"a loop back to the first", {1, 2, 0, -1, -1}, -1, {0, 1, 2}, {1, 2, -1, -1, -1}},
        {"a loop behind the first", {1, 2, 3, 1, -1}, -1, {0, 1, 2, 3}, {1, 2, 3, -1, -1}},
        {"a loop at the end", {1, 2, 3, 4, 3}, -1, {0, 1, 2, 3, 4}, {1, 2, 3, 4, -1}},
    };
    for (const Case& c : cases) {
        // The five treasures are shared by all rows, so every link and flag is written again, or a
        // loop or destroyed flag from one row would leak into the next.
        for (int i = 0; i < 5; ++i) {
            t[i]->SetNextItem(c.next[i] < 0 ? NullItemHandle : t[c.next[i]]);
            t[i]->SetFlags(i == c.destroyed ? CItem::FlagDestroyed : 0);
        }
        CItemChain chain;
        EXPECT_EQ(static_cast<int>(c.walk.size()), chain.AddFirst(t[0])) << c.what;
        EXPECT_EQ(c.walk, Walk(chain)) << c.what;
        for (int i = 0; i < 5; ++i) {
            CItemHandle expected = c.nextAfter[i] < 0 ? NullItemHandle : t[c.nextAfter[i]];
            EXPECT_TRUE(t[i]->GetNextItem().IsEqual(expected)) << c.what << ": the link of " << i;
        }
    }

    // Onto a chain that holds treasures, the new first one is linked to them.
    for (CItemHandle h : t) {
        // The last row leaves 0 to 4 linked in a line; clearing that lets the chain below start
        // from unlinked treasures.
        h->SetNextItem(NullItemHandle);
        h->SetFlags(0);
    }
    CItemChain chain;
    chain.Add(t[1]);
    chain.Add(t[2]);
    // Gives t[0] a stored link to a treasure outside the chain. AddFirst has to replace it with a
    // link to t[1]; if it survived, 4 would turn up in the walk.
    t[0]->SetNextItem(t[4]);
    EXPECT_EQ(3, chain.AddFirst(t[0]));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Walk(chain));
    EXPECT_EQ(3, chain.AddFirst(t[2])) << "a held treasure is not added again";
}

TEST_F(ItemChains, RemoveAllOfALoopingChainEnds)
{
    CItemChain chain;
    chain.Add(t[0]);
    chain.Add(t[1]);
    chain.Add(t[2]);
    // Closes the ring 0 -> 1 -> 2 -> 0, so a RemoveAll that waited for a null link would not
    // return.
    t[2]->SetNextItem(t[0]); // damage the links behind the chain's back
    EXPECT_EQ(0, chain.RemoveAll(1));
    EXPECT_EQ(0, chain.GetCount());
    EXPECT_TRUE(t[2]->GetNextItem().IsEqual(t[0])) << "keep-links leaves the links alone";

    chain.Add(t[0]);
    t[0]->SetNextItem(t[1]);
    t[1]->SetNextItem(t[0]);
    EXPECT_EQ(0, chain.RemoveAll(0));
    EXPECT_TRUE(t[0]->GetNextItem().IsEqual(NullItemHandle));
}

TEST_F(ItemChains, CopiesShareTheLinksButNotTheCount)
{
    CItemChain a;
    a.Add(t[0]);
    a.Add(t[1]);
    a.Add(t[2]);
    CItemChain copy;
    copy = a;
    // Relinks 0 straight to 2 in the treasures themselves. The copy follows the same links and so
    // walks two treasures, while its own count still says 3.
    a.Remove(t[1]);
    EXPECT_EQ(3, copy.GetCount());
    EXPECT_EQ((std::vector<int>{0, 2}), Walk(copy));
}

TEST_F(ItemChains, TreasureBonusesOfAGeneral)
{
    b.BuildStandard();
    // The standard clan head holds a blade (kind 1) and a tea set (kind 0, grade 2).
    const CAbilityBonus& bonus = b.odaHead->GetAbilityBonus();
    EXPECT_EQ(5, bonus.value[CAbilityBonus::Battle]);
    EXPECT_EQ((11 - 2) * 3, bonus.value[CAbilityBonus::Righteousness]);
    EXPECT_EQ(75, b.odaHead->GetBattle()) << "70 raw + 5";
    EXPECT_EQ(1, b.odaHead->GetInfantryAptitude());
    EXPECT_EQ(1, b.odaHead->HasTeaMaster());

    CItemHandle a = b.AddTreasure(10, "甲", 0, 9);  // righteousness 6
    CItemHandle c = b.AddTreasure(11, "乙", 0, 8);  // righteousness 9
    CBushouHandle g = b.odaOfficer;
    g->GiveTreasure(a);
    g->GiveTreasure(c);
    EXPECT_EQ(15, g->GetRighteousnessBonus()) << "6 then 9 add up";
    // Both are taken back first, so the second round starts without a bonus and differs from the
    // first only in the order of giving.
    g->TakeTreasure(a, 0);
    g->TakeTreasure(c, 0);
    g->GiveTreasure(c);
    g->GiveTreasure(a);
    EXPECT_EQ(9, g->GetRighteousnessBonus()) << "9 then 6 keeps 9";
}
