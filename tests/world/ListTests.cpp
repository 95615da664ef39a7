// Handle lists: collecting, finding, set operations, stable sorting, shuffling.
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/BushouCandidateList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {
// GetNext hands back the current element and moves pos on, so pos turns null after the last
// element and an empty list gives an empty vector. The null handle is listed too, as 0xFFFF.
std::vector<int> Ids(const CBushouList& list)
{
    std::vector<int> ids;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNext(pos)->GetId());
    return ids;
}

// Used only in failure messages. The ids 10 and 11 give "{ 10 11 }", an empty vector gives "{ }".
std::string Show(const std::vector<int>& ids)
{
    std::string s = "{";
    for (int id : ids)
        s += " " + std::to_string(id);
    return s + " }";
}

// Keeps order and duplicates and does not check the ids, so a test can put an empty slot such as
// 300 in a list on purpose.
CBushouList ListOf(std::initializer_list<int> ids)
{
    CBushouList list;
    for (int id : ids)
        list.AddTail(CBushouHandle(id));
    return list;
}

int32_t KeyByMerit(CBushouHandle g, int32_t) { return g->GetMerit(); }
// Shared by the tests that use CountingKey and never reset by the key itself, so each of them sets
// it to 0 before it counts.
int g_keyCalls = 0;
// The key is the id, so a highest-first sort gives descending ids.
int32_t CountingKey(CBushouHandle g, int32_t)
{
    ++g_keyCalls;
    return g->GetId();
}
// Non-zero keeps the general: 11 gives 1 and stays, 12 gives 0 and is left out.
int FilterOddId(CBushouHandle g, int32_t) { return g->GetId() % 2; }
} // namespace

class HandleLists : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(HandleLists, CollectAllVisitsRegularAndExtraGeneralsButNoCaptains)
{
    b.AddGeneral(930, "雜賀", "一", 5);
    b.AddGeneral(1400, "足輕", "頭", 5);
    CBushou* extra931 = b.AddGeneral(852, "雜賀", "二", 5).Get();
    // The record in slot 852 now carries id 931. Neither number may turn up in the result, and
    // neither may 1400, while 930 does.
    extra931->SetRawId(931);
    CBushouList all;
    all.CollectAll();
    const std::vector<int> ids = Ids(all);
    const std::vector<int> expected = {10, 11, 12, 13, 14, 15, 16, 20, 21, 930};
    EXPECT_EQ(expected, ids) << "got " << Show(ids);
}

TEST_F(HandleLists, CollectIfKeepsTheFilteredValidRecords)
{
    CBushouList serving;
    // With -1 both halves of the argument are 0xFFFF and limit nothing, yet general 14, the ronin,
    // is still left out.
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 15, 16, 20, 21}), Ids(serving)) << Show(Ids(serving));

    CBushouList ofCastle;
    // The castle sits in the high word and is 0 here, while 0xFFFF in the low word leaves the
    // house open. Compared with -1, generals 13, 20 and 21 drop out.
    ofCastle.CollectIf(FilterBushouByHouseAndCastle, static_cast<int32_t>(0xFFFF | (0u << 16)));
    EXPECT_EQ((std::vector<int>{10, 11, 12, 15, 16}), Ids(ofCastle)) << "castle 0: " << Show(Ids(ofCastle));

    CBushouList ronin;
    ronin.CollectIf(FilterBushouByStatus, BUSHOU_RONIN);
    EXPECT_EQ((std::vector<int>{14}), Ids(ronin));

    CShiroList castles;
    EXPECT_EQ(3, castles.CollectAll());
}

TEST_F(HandleLists, FindPositionNeverFindsTheNullRecordAndCountsFromTheStart)
{
    CBushouList list = ListOf({10, 11, 12, 11});
    list.AddTail(NullBushouHandle);
    // The null handle was just added at the tail, so this shows that the search refuses it even
    // when the list holds it.
    EXPECT_EQ(nullptr, list.FindPosition(NullBushouHandle, nullptr, nullptr));

    int index = -7;
    // Position 2 holds general 12. The search from there passes over the 11 at position 1 and
    // finds the one at position 3, one step from the start, hence index 1.
    POSITION second = list.FindIndex(2);
    POSITION found = list.FindPosition(CBushouHandle(11), second, &index);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(1, index) << "the index counts from the start position";
    EXPECT_EQ(found, list.FindIndex(3));

    // -7 can't be a real index, so it shows whether the call wrote to the variable.
    index = -7;
    EXPECT_EQ(nullptr, list.FindPosition(CBushouHandle(20), nullptr, &index));
    EXPECT_EQ(-7, index) << "the index is not written when nothing is found";

    EXPECT_EQ(1, list.RemoveHandle(CBushouHandle(11)));
    EXPECT_EQ((std::vector<int>{10, 12, 11, 0xFFFF}), Ids(list)) << "the first 11 goes; the null record keeps id 0xFFFF";
    EXPECT_EQ(0, list.RemoveHandle(CBushouHandle(21)));
}

TEST_F(HandleLists, SubtractUnionAndAppendIf)
{
    CBushouList list = ListOf({10, 11, 11, 12});
    // One of the two 11s goes, 20 is not in the list and is ignored, and the result is the count
    // that remains: 4 - 1 = 3.
    EXPECT_EQ(3, list.Subtract(ListOf({11, 20})));
    EXPECT_EQ((std::vector<int>{10, 11, 12}), Ids(list)) << "one occurrence per element: " << Show(Ids(list));

    // With an empty other list the result is 0, not the count, so a caller can't read the return
    // value as the list size in that case.
    EXPECT_EQ(0, list.Subtract(CBushouList()));
    EXPECT_EQ(3, static_cast<int>(list.GetCount())) << "an empty other list changes nothing";

    // 12 is already present, so only 20 and 21 are added: 3 + 2 = 5. Union with an empty list
    // returns 0, as Subtract does.
    EXPECT_EQ(5, list.Union(ListOf({12, 20, 21})));
    EXPECT_EQ((std::vector<int>{10, 11, 12, 20, 21}), Ids(list));
    EXPECT_EQ(0, list.Union(CBushouList()));

    CBushouList odd = ListOf({10});
    // The filter passes 11, 13 and 21. The result is the size of the whole list, 1 + 3 = 4, not
    // the number appended.
    EXPECT_EQ(4, odd.AppendIf(ListOf({11, 12, 13, 14, 21}), FilterOddId, 0));
    EXPECT_EQ((std::vector<int>{10, 11, 13, 21}), Ids(odd)) << Show(Ids(odd));
    EXPECT_EQ(0, odd.AppendIf(CBushouList(), FilterOddId, 0));

    CBushouList copy;
    copy.AddTail(CBushouHandle(10));
    EXPECT_EQ(0, copy.Copy(CBushouList()));
    EXPECT_EQ(0, static_cast<int>(copy.GetCount())) << "copying an empty list leaves this one empty";

    CBushouList withDead = ListOf({10, 11});
    CBushouHandle(11)->SetSurname("");
    CBushouHandle(11)->Clear();
    // Both generals were in play when withDead was built. Copy tests validity at the time of
    // copying, so clearing 11 afterwards is enough to drop it.
    copy.Copy(withDead);
    EXPECT_EQ((std::vector<int>{10}), Ids(copy)) << "a record that left play is not copied";
}

TEST_F(HandleLists, GetValidAtAnswersTheNullHandleOutsideTheList)
{
    CBushouList list = ListOf({10, 11});
    int at = 1;
    EXPECT_TRUE(list.GetValidAt(at).IsEqual(CBushouHandle(11)));
    // One index before the start and one just past the end of a list of two.
    for (int bad : {-1, 2}) {
        EXPECT_TRUE(list.GetValidAt(bad).IsEqual(NullBushouHandle)) << "index " << bad;
    }
    CBushouHandle(11)->Clear();
    EXPECT_TRUE(list.GetValidAt(at).IsEqual(NullBushouHandle)) << "an element that left play";
    int zero = 0;
    EXPECT_TRUE(CBushouList().GetValidAt(zero).IsEqual(NullBushouHandle));
}

// Generals 10 and 12 share merit 30, and 11 and 15 share merit 10. Each pair must keep its list
// order in both directions, so the descending result is not simply the ascending one reversed.
// Direction 2 sorts like 0.
TEST_F(HandleLists, SortIsStableInBothDirections)
{
    const int merits[] = {30, 10, 30, 20, 10};
    const int ids[] = {10, 11, 12, 13, 15};
    CBushouList list;
    for (int i = 0; i < 5; ++i) {
        CBushouHandle(ids[i])->SetMerit(merits[i]);
        list.AddTail(CBushouHandle(ids[i]));
    }
    struct Case {
        int direction;
        std::vector<int> expected;
    } cases[] = {
        {0, {11, 15, 13, 10, 12}},
        {2, {11, 15, 13, 10, 12}},
        {1, {10, 12, 13, 11, 15}},
    };
    for (const Case& c : cases) {
        // Each case sorts a fresh copy. Sorting the previous result again would no longer test
        // ties against the original order.
        CBushouList sorted = list;
        EXPECT_EQ(1, sorted.Sort(KeyByMerit, 0, c.direction));
        EXPECT_EQ(c.expected, Ids(sorted)) << "direction " << c.direction << ": got " << Show(Ids(sorted));
    }

    g_keyCalls = 0;
    CBushouList one = ListOf({10});
    EXPECT_EQ(1, one.Sort(CountingKey, 0, 0));
    EXPECT_EQ(0, g_keyCalls) << "a list of one element calls no key";
    // Five calls for five elements means the keys are not computed again for each comparison. The
    // counter is still 0 from the check above.
    list.Sort(CountingKey, 0, 1);
    EXPECT_EQ(5, g_keyCalls) << "each key is computed once";
}

TEST_F(HandleLists, ShuffleFollowsTheGamesGenerator)
{
    CBushouList list = ListOf({10, 11, 12, 13, 14, 15, 16});
    const std::vector<int> before = Ids(list);
    std::vector<int> first;
    {
        CRandomSeedScope seed(1234);
        list.Shuffle(2);
        first = Ids(list);
    }
    {
        CRandomSeedScope seed(1234);
        // 2 numbers x 7 elements x 2 passes = 28 draws, which bring the generator to the state the
        // shuffle must leave behind.
        for (int i = 0; i < 2 * 7 * 2; ++i)
            NextRandom();
        const uint32_t afterDraws = GetRandomSeed();
        // The draws above moved the generator on, so it goes back to the first shuffle's seed
        // before the second one.
        SetRandomSeed(1234);
        CBushouList again = ListOf({10, 11, 12, 13, 14, 15, 16});
        again.Shuffle(2);
        EXPECT_EQ(first, Ids(again)) << "the same seed gives the same order";
        EXPECT_EQ(afterDraws, GetRandomSeed()) << "a shuffle draws 2 x count x passes numbers";
    }
    std::vector<int> sorted = first;
    // The ids in before are already ascending, so sorting the shuffled ids is enough to compare
    // the two as sets that keep duplicates.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(before, sorted) << "a shuffle keeps every element: " << Show(first);

    CRandomSeedScope seed(99);
    CBushouList one = ListOf({10});
    // By the formula above this would draw 2 x 1 x 3 = 6 numbers, but a list that can't change
    // must leave the seed at 99.
    one.Shuffle(3);
    EXPECT_EQ(99u, GetRandomSeed()) << "a list of one element draws nothing";
}

TEST_F(HandleLists, CandidateSelectionFiltersSortsAndAvoidsDuplicates)
{
    CBushouHandle(11)->SetPolitics(90);
    CBushouHandle(12)->SetPolitics(80);
    CBushouCandidateList candidates;
    // A null source means that all generals are looked through, and the final 0 replaces the
    // contents instead of appending.
    const int n = candidates.Select(FilterBushouByHouseAndCastle, ScoreAdministrator, -1, 1, nullptr, 0);
    EXPECT_EQ(8, n);
    EXPECT_EQ(11, candidates.GetHead()->GetId()) << "the best administrator first";
    // All eight matches are already in the list, so nothing is added and the total comes back
    // unchanged.
    EXPECT_EQ(8, candidates.CollectAllIf(FilterBushouByHouseAndCastle, -1)) << "no general is added twice";
    EXPECT_EQ(6, candidates.DropDaimyouHeads());
    // The list is its own source here, so its elements must be read before they are replaced.
    // Without a score the order of the earlier selection stays.
    EXPECT_EQ(4, candidates.Select(FilterOddId, nullptr, 0, 1, &candidates, 0)) << Show(Ids(candidates));
    EXPECT_EQ((std::vector<int>{11, 13, 15, 21}), Ids(candidates)) << "filtered in place, in order";
}

TEST_F(HandleLists, CandidateSelectionSortsOnlyWhenThereIsSomethingToSort)
{
    g_keyCalls = 0;
    CBushouCandidateList list;
    EXPECT_EQ(8, list.Select(FilterBushouByHouseAndCastle, nullptr, -1, 1, nullptr, 0));
    EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 15, 16, 20, 21}), Ids(list)) << "no score: id order";
    // Only general 14 passes, and he replaces the eight from before.
    EXPECT_EQ(1, list.Select(FilterBushouByStatus, CountingKey, BUSHOU_RONIN, 1, nullptr, 0));
    EXPECT_EQ(0, g_keyCalls) << "one candidate is not scored";

    CBushouList source = ListOf({13, 300, 11, 21});
    EXPECT_EQ(3, list.Select(FilterBushouByHouseAndCastle, CountingKey, -1, 1, &source, 0));
    EXPECT_EQ((std::vector<int>{21, 13, 11}), Ids(list)) << "the empty slot 300 is left out, highest first";
    EXPECT_EQ(3, g_keyCalls) << "each candidate is scored once";
    // The final 1 appends the same three matches to the three already there: 3 + 3 = 6.
    EXPECT_EQ(6, list.Select(FilterBushouByHouseAndCastle, nullptr, -1, 0, &source, 1)) << "appending keeps duplicates";
    EXPECT_EQ(0, list.CopyValid(nullptr));
    EXPECT_EQ(0, static_cast<int>(list.GetCount())) << "copying nothing empties the list";
}

TEST_F(HandleLists, ScoresOfTheSharedChoices)
{
    CBushouHandle g = b.odaOfficer;
    const int politics = g->GetPolitics();
    const int all = politics + g->GetBattle() + g->GetCommand() + g->GetIntelligence();
    EXPECT_EQ(politics, ScoreAdministrator(g, 0)) << "no skills";
    EXPECT_EQ(all, ScoreAllRounder(g, 1));
    // The bits are added with OR, so the other flags in the word keep their values.
    g->SetFlagWord(2, static_cast<uint16_t>(g->GetFlagWord(2) | 0x0010 | 0x0040)); // agriculture, construction
    g->SetFlagWord(5, static_cast<uint16_t>(g->GetFlagWord(5) | 0x0400));          // diplomacy
    EXPECT_EQ(politics + 25 + 20, ScoreAdministrator(g, 0));
    EXPECT_EQ(all, ScoreAllRounder(g, 0)) << "skills count only with a non-zero argument";
    // Each of the three skills adds 20 here, 60 in all, whereas the administrator score above
    // rises by 45.
    EXPECT_EQ(all + 3 * 20, ScoreAllRounder(g, 1));
}
