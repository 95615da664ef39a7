// The aftermath's captives judged by a player's sheet or the computer's
// rolls, the placement of a general after the battle, the merit he earns,
// the battle tallies and the waits for the main view's animations.
#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "runtime/TickCount.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldInvariants.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers the captive sheet from a queue and notes what it offered.
class JudgeSink : public FlowSink {
public:
    // Stands in for the player at the sheet. It copies all it was offered before answering,
    // because the aftermath files the captive elsewhere as soon as it has the answer.
    int DecideOnCaptive(int generalId, const char* const texts[4], const bool allowed[4]) override
    {
        Sheet s;
        s.generalId = generalId;
        for (int i = 0; i < 4; ++i) {
            // A slot without a text arrives as null, and a string cannot be made from that. The
            // marker also lets a test tell a missing offer from an empty one.
            s.texts[i] = texts[i] ? texts[i] : "<none>";
            s.allowed[i] = allowed[i];
        }
        // Asked while the sheet is still open, which proves that the captive's own decision was
        // rolled before the player chose. It stays -1 when the test has not named its aftermath.
        s.willJoin = aftermath ? aftermath->WillCaptiveJoin() : -1;
        sheets.push_back(s);
        // With no answers left the sheet is closed without a choice, so a captive the test did not
        // plan for does not stop the run.
        if (choices.empty())
            return -1;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    // A number other than 0 makes the aftermath wait for the notice that carries it; with 0, as
    // most tests leave it, there is nothing to wait for.
    int StartCastleAnimation(int, int) override { return castleAnimation; }
    void OpenPlayerChoice() override { ++playerChoices; }
    bool AnimateMapUnit(int unitId, const CMapPointList&) override
    {
        walks.push_back(unitId);
        return walkStarts;
    }

    struct Sheet {
        int generalId = 0;
        std::array<std::string, 4> texts;
        std::array<bool, 4> allowed{};
        int willJoin = -1;
    };
    std::deque<int> choices;
    std::vector<Sheet> sheets;
    // Only borrowed, and set after the process is made, because the sink has to be in place
    // earlier.
    CWarResultProcess* aftermath = nullptr;
    int castleAnimation = 0;
    int playerChoices = 0;
    std::vector<int> walks;
    bool walkStarts = false;
};

// An aftermath of the two clans' heads (decided 0 none, 1 first, 2 second).
std::unique_ptr<CWarResultProcess> MakeAftermath(CorpsBattle& t, int decided, bool siege, CBushouHandle first = {},
                                                 CBushouHandle second = {}, CProcess* parent = nullptr)
{
    // Armies are created only when the test has not set up a battle of its own. They hold no
    // units, so the states that go through the armies find nobody to move.
    if (!t.Army(0))
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
    CWarResultRecord r;
    // Leaving out the first or second general means the head of that house. A test names another
    // man when it matters that the leader and his lord are not the same person.
    r.m_firstBushou = IsValidBushou(first) ? first : t.heads[0];
    r.m_secondBushou = IsValidBushou(second) ? second : t.heads[1];
    r.m_firstGundan = t.Army(0);
    r.m_secondGundan = t.Army(1);
    r.m_decidedGundan = decided == 1 ? t.Army(0) : decided == 2 ? t.Army(1) : nullptr;
    r.m_isSiege = siege;
    r.m_outcome = decided ? 1 : 5;
    r.m_mapSize = 2;
    // Held by a unique_ptr for tests that call single methods. A test that pushes the process must
    // release it first, or it would be deleted while the root still runs it.
    std::unique_ptr<CWarResultProcess> a(new CWarResultProcess(parent));
    a->InitFromBattle(r);
    // Works out whether a player takes part (no units: nothing else moves).
    a->ReturnTroops();
    return a;
}

// Group and side together name one list, so a general filed in the right group but on the wrong
// side is not found.
bool InList(CWarResultProcess& a, int group, int side, CBushouHandle g)
{
    return CWarResultProcess::FindBushouPosition(*a.GetBushouList(group, side), g) != nullptr;
}

// The numbers of the messages the judging shows. The tests expect each text to be its own number,
// so a wrong message shows up as a wrong number. At namespace scope the list keeps its values for
// the whole run.
const std::initializer_list<int> kJudgeMessages = {2007, 2008, 2011, 2015, 2016, 2019, 2020,
                                                   2023, 2024, 2026, 2029, 2030};
} // namespace

// The chance is asked for directly and compared as a number, so no roll and no seed is involved.
TEST(WarResultJudge, TheRecruitChanceFollowsAffinityLoyaltyAndTheJudge)
{
    CorpsBattle t(12, 1, false);
    auto a = MakeAftermath(t, 1, false);
    const CBushouHandle judge = t.heads[0];
    judge->SetAffinity(10);
    // Captives of the judge's own house: no prestige lead adds to the chance.
    struct Case {
        const char* name;
        int affinity;  // the captive's, the judge's being 10
        bool collaborator;
        bool independent;
        int player, computer;
    };
    // With the judge at 10, the captive at 60 is 50 away and gets 0. The independent one at 20 is
    // 10 away and gets 80 - 10 = 70, and the one at 10 gets the full 80. The pledge overrides
    // distance: 20 away, yet 100.
    const Case cases[] = {
        {"pledged in secret to the judge's house", 30, true, false, 100, 100},
        {"as far from the judge as can be", 60, false, false, 0, 0},
        {"an independent force: 80 less the distance", 20, false, true, 70, 70},
        {"an independent force next to the judge", 10, false, true, 80, 80},
    };
    for (const Case& c : cases) {
        // A new general for each case, so that a pledge or a changed status does not carry over
        // into the next one.
        const CBushouHandle g = t.General(0);
        g->SetAffinity(c.affinity);
        if (c.collaborator) {
            g->SetCollaborator();
            g->SetLinkedDaimyou(judge->GetDaimyou());
        }
        if (c.independent)
            g->SetStatus(6);
        EXPECT_EQ(c.player, a->RecruitChance(judge, g, true)) << c.name;
        EXPECT_EQ(c.computer, a->RecruitChance(judge, g, false)) << c.name;
    }
    // A computer never recruits a daimyo or a rebel, whatever the chance.
    const CBushouHandle rebel = t.General(1);
    rebel->SetStatus(11);
    for (CBushouHandle g : {t.heads[1], rebel}) {
        // Both are given the very pledge that was worth 100 above. Getting 0 in spite of it shows
        // that the bar on daimyo and rebels comes before the pledge.
        g->SetCollaborator();
        g->SetLinkedDaimyou(judge->GetDaimyou());
        EXPECT_EQ(0, a->RecruitChance(judge, g, false));
        EXPECT_FALSE(a->ComputerRecruits(judge, g));
    }
}

// Runs each seed twice from the start and compares both the decisions and the generator's
// position, so a roll added, dropped or moved between the runs is noticed.
TEST(WarResultJudge, AComputerJudgeSparesTheAbleAndTheRollsComeInAFixedOrder)
{
    for (int seed = 1; seed <= 40; ++seed) {
        std::vector<int> decisions[2];
        uint32_t after[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            // Reset inside the loop, ahead of the world being built, so both runs see the same
            // numbers from their first draw on.
            CRandomSeedScope scope(seed);
            CorpsBattle t(12, 1, false);
            auto a = MakeAftermath(t, 1, false);
            const CBushouHandle able = t.General(1);
            // One ability of 70 or more is enough to be spared, and 75 passes that line whatever
            // his other abilities are.
            able->SetBattle(75);
            // The distance to the judge is drawn as well, so over the forty seeds captives both
            // near and far are judged.
            able->SetAffinity(RandomBelow(100));
            const CBushouHandle weak = t.General(1);
            // All four are set, since a single high ability left over from the general's creation
            // would bring him under the rule for the able.
            weak->SetPolitics(10), weak->SetBattle(10), weak->SetIntelligence(10), weak->SetCommand(10);
            weak->SetAffinity(RandomBelow(100));
            const CBushouHandle rebel = t.General(1);
            rebel->SetStatus(12);
            // The order decides which draws each man gets, so it must be the same in both runs.
            // The places in the list are used below: 0 the able, 1 the weak, 2 the rebel.
            for (CBushouHandle g : {able, weak, rebel})
                decisions[run].push_back(a->DecideCaptive(t.heads[0], g));
            // The weak captive has no check of his own, because his fate depends on the rolls; he
            // is covered by the comparison of the two runs.
            EXPECT_NE(0, decisions[run][0]) << "best ability 70 or more: never executed";
            EXPECT_EQ(0, decisions[run][2]) << "a rebel is always executed";
            // The judge and captive of the last decision stay readable afterwards, and the rebel
            // was judged last.
            EXPECT_TRUE(a->GetCaptive().IsEqual(rebel));
            EXPECT_TRUE(a->GetJudge().IsEqual(t.heads[0]));
            after[run] = static_cast<uint32_t>(RandomBelow(1 << 30));
        }
        EXPECT_EQ(decisions[0], decisions[1]) << seed;
        EXPECT_EQ(after[0], after[1]) << "the same draws were taken " << seed;
    }
    // An independent judge and one without a house release without a roll.
    CorpsBattle t(12, 1, false);
    auto a = MakeAftermath(t, 1, false);
    const CBushouHandle g = t.General(1);
    const CBushouHandle independent = t.General(0);
    // Status 6 is what makes him an independent force, so he has no house for which he could
    // recruit.
    independent->SetStatus(6);
    CRandomSeedScope scope(7);
    const uint32_t before = static_cast<uint32_t>(RandomBelow(1 << 30));
    // Starts seed 7 over, so the next draw must again be the value just noted. Had one of the two
    // decisions below rolled, the last check would get the second number of the sequence instead.
    CRandomSeedScope again(7);
    // A decision of 1 is a release, just as 0 is an execution. The second call shows that an empty
    // judge handle is accepted and gives the same answer.
    EXPECT_EQ(1, a->DecideCaptive(independent, g));
    EXPECT_EQ(1, a->DecideCaptive(CBushouHandle(), g));
    EXPECT_EQ(before, static_cast<uint32_t>(RandomBelow(1 << 30))) << "no draw was taken";
}

// Each case answers one sheet and follows the captive to the list, the equipment and the two
// popups that result. Recruiting takes both the player's wish and the captive's consent; every
// other answer but execution ends in release.
TEST(WarResultJudge, APlayersCaptivesAreJudgedInTheSheetAndGoWhereTheChoiceSends)
{
    ScopedTestMessages messages(kJudgeMessages);
    struct Case {
        const char* name;
        bool collaborator;  // else as far from the judge as can be: he never joins
        bool daimyo;
        int choice;  // the sheet's answer
        int group;   // where he ends, on the side of that group
        int sideOfGroup;
        bool offersRecruit;
        std::string openingText;
    };
    // Group 5 holds the recruited, on the captor's side 0. The released go to group 2 and the
    // executed to 3, both on the captive's own side 2. Asking an unwilling man to serve has the
    // same end as closing the sheet.
    const Case cases[] = {
        {"a willing captive recruited", true, false, 0, 5, 0, true, "2008"},
        {"an unwilling captive asked to serve is released", false, false, 0, 2, 2, true, "2011"},
        {"released", false, false, 1, 2, 2, true, "2011"},
        {"executed", false, false, 2, 3, 2, true, "2011"},
        {"the sheet closed without a choice", false, false, -1, 2, 2, true, "2011"},
        {"a clan head who keeps his main castle cannot serve", false, true, 0, 2, 2, false, "2011"},
    };
    for (const Case& c : cases) {
        JudgeSink sink;
        ScopedSink scoped(sink);
        CorpsBattle t(12, 1, false);
        // Has to come before MakeAftermath, which already works out whether a player takes part.
        // Set later, the captive would be left to the computer's rolls.
        t.clans[0]->SetPlayer();
        // A plain general leads the first army here, so that the judge, who must be his lord, can
        // be told apart from the captor himself.
        const CBushouHandle captor = t.General(0);
        auto a = MakeAftermath(t, 1, false, captor);
        sink.aftermath = a.get();
        ASSERT_EQ(1, a->IsPlayerInvolved());
        const CBushouHandle g = c.daimyo ? t.heads[1] : t.General(1);
        t.heads[0]->SetAffinity(0);
        // A distance of 50 makes the chance 0 and the pledge makes it 100, so the captive's
        // consent is certain either way and no seed is needed.
        g->SetAffinity(c.collaborator ? 5 : 50);
        if (c.collaborator) {
            g->SetCollaborator();
            g->SetLinkedDaimyou(t.clans[0]);
        }
        g->SetCannon(1);
        // Counted after the cannon was given to him, so that only what the judging does to the
        // count can change it.
        const int cannons = t.castles[1]->GetCannonsInUse();
        a->AddBushou(CWarResultProcess::kResultCaptured, 0, g);
        sink.choices.push_back(c.choice);
        a->HandleCaptured();

        ASSERT_EQ(1u, sink.sheets.size()) << c.name;
        const JudgeSink::Sheet& s = sink.sheets[0];
        EXPECT_EQ(g->GetId(), s.generalId) << c.name;
        EXPECT_EQ(c.collaborator ? 1 : 0, s.willJoin) << "rolled before the sheet: " << c.name;
        EXPECT_EQ(c.openingText, s.texts[0]) << c.name;
        EXPECT_EQ(c.offersRecruit ? (c.collaborator ? "2026" : "2015") : "<none>", s.texts[1]) << c.name;
        // The offer can be on the sheet and yet be barred: an unwilling captive brings text 2015
        // with the choice not allowed, while for the clan head there is no text at all.
        EXPECT_EQ(c.collaborator && c.offersRecruit, s.allowed[1]) << c.name;
        EXPECT_EQ(c.collaborator ? "2016" : "2019", s.texts[2]) << c.name;
        EXPECT_EQ("2023", s.texts[3]) << c.name;
        EXPECT_TRUE(a->GetJudge().IsEqual(t.heads[0])) << "the captor's lord judges: " << c.name;

        EXPECT_TRUE(InList(*a, c.group, c.sideOfGroup, g)) << c.name;
        int group = 0, side = 0;
        // The search goes through the groups for him, so finding the expected one also rules out a
        // leftover entry in a group it looks at sooner.
        ASSERT_TRUE(a->FindBushouGroup(g, group, side));
        EXPECT_EQ(c.group, group) << "filed once: " << c.name;
        EXPECT_FALSE(InList(*a, CWarResultProcess::kResultCaptured, 0, g)) << c.name;
        EXPECT_FALSE(g->HasCannon()) << c.name;
        EXPECT_EQ(cannons, t.castles[1]->GetCannonsInUse()) << "a field battle's captor castle is his own";
        // The closing message follows the list he ended in and not the answer given: answer 0
        // leads to 2030 for the willing and to 2020 for the unwilling.
        const int outcome = c.group == 5 ? 2030 : c.group == 3 ? 2024 : 2020;
        // Exactly two: the announcement before the sheet and the result after it. A third would
        // mean that he was judged or reported twice.
        ASSERT_EQ(2u, sink.popups.size()) << c.name;
        EXPECT_EQ("2007", sink.popups[0].text) << c.name;
        EXPECT_EQ(std::to_string(outcome), sink.popups[1].text) << c.name;
        EXPECT_EQ(outcome == 2030 ? 15 : 58, sink.popups[1].displayType) << c.name;
    }
}

// No seed is fixed, so only what holds for every roll is checked: the able are not executed, the
// rebel is, and nobody is left among the captured.
TEST(WarResultJudge, CaptivesOfBothArmiesAreJudgedAfterADrawAndTheUnjudgedGoFree)
{
    JudgeSink sink;
    ScopedSink scoped(sink);
    CorpsBattle t(12, 1, false);
    // With no winner both leaders act as judges, the first for the captives filed on side 0 and
    // the second for those on side 2.
    auto a = MakeAftermath(t, 0, false);
    const CBushouHandle theirs = t.General(1);
    const CBushouHandle ours = t.General(0);
    for (CBushouHandle g : {theirs, ours}) {
        g->SetCannon(1);
        g->SetIronclad(1);
        // Well above the 70 that spares a man, so whichever way the rolls go neither of them can
        // end among the fallen.
        g->SetBattle(90);
    }
    const CBushouHandle rebel = t.General(1);
    rebel->SetStatus(11);
    a->AddBushou(CWarResultProcess::kResultCaptured, 0, theirs);
    a->AddBushou(CWarResultProcess::kResultCaptured, 0, rebel);
    a->AddBushou(CWarResultProcess::kResultCaptured, 2, ours);
    // A captive of a side with no judge stays until the end and goes free.
    const CBushouHandle loose = t.General(1);
    // Side 1 belongs to neither leader, so no one decides about him. He must still be cleared out
    // of the captured list, and he ends on his own side, 2.
    a->AddBushou(CWarResultProcess::kResultCaptured, 1, loose);
    // Noted before the judging, so that the one ship gained can be told from those the house
    // already had.
    const int ships = t.clans[0]->GetIronShips();
    a->HandleCaptured();
    EXPECT_TRUE(sink.sheets.empty()) << "computer judges";
    // The side is the captive's own, not his captor's: he was filed under side 0 and, belonging to
    // the second house, falls on side 2.
    EXPECT_TRUE(InList(*a, CWarResultProcess::kResultFallen, 2, rebel));
    for (int side = 0; side < CWarResultProcess::SideCount; ++side)
        EXPECT_TRUE(a->GetBushouList(CWarResultProcess::kResultCaptured, side)->IsEmpty()) << side;
    EXPECT_TRUE(InList(*a, CWarResultProcess::kResultField, 2, loose));
    EXPECT_FALSE(InList(*a, CWarResultProcess::kResultFallen, 2, theirs)) << "the able are spared";
    EXPECT_FALSE(InList(*a, CWarResultProcess::kResultFallen, 0, ours));
    EXPECT_FALSE(theirs->HasCannon() || theirs->HasIronclad() || ours->HasCannon() || ours->HasIronclad());
    EXPECT_EQ(ships + 1, t.clans[0]->GetIronShips()) << "the second army's ironclad went to the first's house";
}

// Goes through the ways a general can be placed, from the plain one to the one that takes him out
// of play, all by direct calls to PlaceBushou.
TEST(WarResultPlace, AGeneralIsSettledByHisSideAndTheCastleHeIsGiven)
{
    CorpsBattle t(12, 1, false);
    auto a = MakeAftermath(t, 1, false);
    ASSERT_TRUE(a->GetFirstShiro().IsEqual(t.castles[0]));
    ASSERT_TRUE(a->GetSecondShiro().IsEqual(t.castles[1]));

    // A winner with no castle given goes home as an arriving general.
    const CGundanUnitHandle corps = t.Corps(0, 2, 30, 30);
    CBushouList members;
    ToUnitHandle(corps)->GetMembers(members);
    const CBushouHandle walker = members.GetTail();
    // The empty castle handle means that none was chosen for him, so the method has to fall back
    // on his side's castle.
    a->PlaceBushou(walker, CShiroHandle());
    CBushouList arrived;
    t.castles[0]->GetArrivedGenerals(arrived);
    // Either sign of his going home is accepted, being on the arrived list or having the castle as
    // his own. What may not remain is his place in the corps, which is checked next.
    EXPECT_TRUE(CWarResultProcess::FindBushouPosition(arrived, walker) || walker->GetCastle().IsEqual(t.castles[0]));
    EXPECT_FALSE(walker->GetUnit().IsEqual(ToUnitHandle(corps))) << "he left the corps";

    // A castle whose lord is an independent force makes him one too.
    const CShiroHandle free = t.world.AddCastle(11, "獨", 40, 40, t.clans[1]);
    // The castle is the second house's, and so is the man placed in it below. His independence can
    // therefore come only from the lord's status 6, not from the castle's owner.
    const CBushouHandle lord = t.world.AddGeneral(150, "獨", "立", 6, free);
    ASSERT_TRUE(free->GetLord().IsEqual(lord));
    const CBushouHandle joiner = t.General(1);
    a->PlaceBushou(joiner, free);
    EXPECT_TRUE(joiner->IsIndependent());
    EXPECT_TRUE(joiner->GetCastle().IsEqual(free));

    // No castle of his side's and none of his own: a ronin.
    CShutsujinResult none;
    // An expedition result with nothing but its outcome filled in gives an aftermath that knows no
    // castles, so there is no side's castle to fall back on.
    none.outcome = 1;
    CWarResultProcess lone;
    lone.InitFromExpedition(none);
    const CBushouHandle homeless = t.world.AddGeneral(160, "浪", "人", 3);
    lone.PlaceBushou(homeless, CShiroHandle());
    // A ronin needs a castle to wander in: with none he is out of play.
    EXPECT_TRUE(homeless->IsDead());

    // The dead are never placed.
    const CBushouHandle dead = t.General(1);
    // Taken out of play before he is placed, and then given a perfectly good castle, so only his
    // being dead can stop the placement.
    dead->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
    ASSERT_TRUE(dead->IsDead());
    a->PlaceBushou(dead, t.castles[0]);
    EXPECT_TRUE(dead->IsDead());
    EXPECT_FALSE(dead->GetCastle().IsEqual(t.castles[0]));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World()));
}

TEST(WarResultPlace, AnUprisingIsDissolvedWithEveryoneWhoMarchedWithIt)
{
    CorpsBattle t(12, 1, false);
    // The second army won, so the rebels on the first side are the beaten ones.
    auto owned = MakeAftermath(t, 2, false);
    CWarResultProcess& a = *owned;
    // An uprising of the first side: its whole unit is dissolved, the castle unused.
    const CBushouHandle rebel = t.world.AddGeneral(400, "一", "揆", 11);
    const CBushouHandle follower = t.world.AddGeneral(401, "一", "從", 3, t.castles[0]);
    // He was created inside the castle and is about to march. Left on its list, he would stand in
    // the castle and in the corps at once.
    t.castles[0]->RemoveGeneral(follower);
    const CGundanUnitHandle uprising = t.world.AddCorps(t.castles[0], {rebel, follower}, 14, 14);
    // Placing the leader settles the whole corps: the castle passed in is ignored, and the
    // follower leaves play without being placed himself.
    a.PlaceBushou(rebel, t.castles[0]);
    // His handle may no longer be valid after the corps was dissolved, so either sign of his
    // leaving is accepted.
    EXPECT_TRUE(rebel->IsDead() || !IsValidBushou(rebel));
    EXPECT_TRUE(follower->IsDead()) << "a general who marched with it leaves play";
    // The corps may be gone or remain as an empty shell. An invalid one is not asked for its
    // members and counts as having none.
    EXPECT_EQ(0, IsValidUnit(ToUnitHandle(uprising)) ? ToUnitHandle(uprising)->GetMemberCount() : 0);
    // Placing him again finds nobody to clear.
    a.PlaceBushou(rebel, t.castles[0]);
    EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World()));
}

// Asks for the award of one general at a time on a process that has run no state, so the merit
// found is exactly what AwardMerit gave.
TEST(WarResultMerit, MeritFollowsTheMapTheSiegeAndTheGroup)
{
    struct Case {
        const char* name;
        bool siege;
        int mapSize;
        int side;  // whose general: 0 the first house, 2 the second
        int decided;
        int group;
        int merit;
    };
    // The first two cases differ only in the group: 10 for a winner who held the field, 4 for one
    // who retreated. In the last, the general's side 2 is not the one that won, so he gets 0 in
    // spite of the large map.
    const Case cases[] = {
        {"field, medium map, winner on the field", false, 2, 0, 1, 0, 10},
        {"field, medium map, winner retreated", false, 2, 0, 1, 2, 4},
        {"field, large map", false, 3, 2, 2, 4, 18},
        {"siege of a main castle", true, 1, 0, 1, 5, 18},
        {"a held castle's defenders", true, 3, 2, 2, 0, 5},
        {"the loser earns nothing", false, 3, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CorpsBattle t(12, 1, c.siege);
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        // The second castle is a main castle (id 5).
        CWarResultRecord r;
        r.m_firstBushou = t.heads[0];
        r.m_secondBushou = t.heads[1];
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = c.decided == 1 ? t.Army(0) : t.Army(1);
        r.m_isSiege = c.siege;
        r.m_mapSize = c.mapSize;
        CWarResultProcess a;
        a.InitFromBattle(r);
        // Halving turns the side into the number of the house: side 0 gives house 0 and side 2
        // gives house 1.
        const CBushouHandle g = t.General(c.side / 2);
        // Set to zero first, so that the value read afterwards is the award alone.
        g->SetMerit(0);
        a.AwardMerit(c.group, g);
        EXPECT_EQ(c.merit, g->GetMerit()) << c.name;
        // The head of the same house is tried with the same group and result, so his rank is the
        // only thing that can turn the award into 0.
        t.heads[c.side / 2]->SetMerit(0);
        a.AwardMerit(c.group, t.heads[c.side / 2]);
        EXPECT_EQ(0, t.heads[c.side / 2]->GetMerit()) << "a daimyo earns none: " << c.name;
    }
}

namespace {
// A clock the test moves by hand. It has to be a plain function reading a global, so the time is
// kept outside the test body.
uint32_t g_judgeNow = 0;
uint32_t JudgeClock() { return g_judgeNow; }
} // namespace

// The same wait is set up four times and ended in four ways, each of which must lead to state 2
// and bring exactly one more popup.
TEST(WarResultWait, TheCastleAnimationEndsByItsOwnNoticeTheViewsNoticeAClickOrTheTimeOut)
{
    ScopedTestMessages messages({2001, 2005, 2006});
    const TickSource old = SetTickSource(JudgeClock);
    struct Case {
        const char* name;
        int ender;  // 0 its notice, 1 a left click, 2 the time-out, 3 the view's notice naming no animation
    };
    for (const Case& c :
         {Case{"its own notice", 0}, Case{"a click", 1}, Case{"the time-out", 2}, Case{"the view's notice", 3}}) {
        JudgeSink sink;
        ScopedSink scoped(sink);
        FlowView view;
        // Set back for each case, so that the time added for the time-out case does not reach into
        // the next wait.
        g_judgeNow = 1000;
        CorpsBattle t(12, 1, true);
        t.clans[0]->SetPlayer();
        t.manager->Start(0, nullptr, &view);
        // The number the sink will give to the animation. The wait is bound to it, which is why
        // IsWaiting answers 77 and a notice with 5 is passed over.
        sink.castleAnimation = 77;
        std::vector<std::string> log;
        TestIssuer root(log);
        auto owned = MakeAftermath(t, 1, true, {}, {}, &root);
        // The unique_ptr lets go before the push, because from then on the root runs the process
        // to its end.
        CWarResultProcess* a = owned.release();
        root.Push(a);
        root.RunPasses(3);
        ASSERT_EQ(1, a->GetState()) << c.name;
        EXPECT_EQ(77, a->IsWaiting()) << c.name;
        // Counted during the wait, as earlier states may have shown popups of their own; the
        // outcome must be the next one and not come sooner.
        const size_t shown = sink.popups.size();
        // A stale notice of another animation does not end the wait.
        a->OnNotify(0x8005, 5, 0);
        root.RunPasses(2);
        EXPECT_EQ(1, a->GetState()) << c.name;
        // 0x0201 is the window message for the left button going down. The clock is moved by
        // exactly the limit, so reaching it must be enough. In the last case the notice carries 0
        // instead of 77 and is taken as meaning whatever is being shown.
        if (c.ender == 0)
            a->OnNotify(0x8005, 77, 0);
        else if (c.ender == 1)
            a->OnWindowMessage(0x0201, 0, 0);
        else if (c.ender == 2)
            g_judgeNow += CWarResultProcess::kWaitTimeoutMs;
        else
            a->OnNotify(0x8005, 0, 0);
        // One pass is enough: the wait is over by the time the state is next run, and the outcome
        // comes in that same pass.
        root.RunPasses(1);
        EXPECT_EQ(2, a->GetState()) << c.name;
        EXPECT_EQ(shown + 1, sink.popups.size()) << "the outcome came: " << c.name;
        // Lets the aftermath run on to its end before the battle and the root it uses go out of
        // scope.
        root.RunPasses(30);
    }
    SetTickSource(old);
}

// Tries both sides of the limit: 7 clicks leave the choice closed and 8 open it. No house is made
// a player's here, which is the condition for it to open at all.
TEST(WarResultWait, WithNoPlayerLeftEightRightClicksOpenTheChoiceOfPlayers)
{
    for (int clicks : {7, 8}) {
        JudgeSink sink;
        ScopedSink scoped(sink);
        CorpsBattle t(12, 1, false);
        CGameStateHandle state(0);
        if (!IsValidGameState(state))
            GTEST_SKIP() << "no game state in this world";
        std::vector<std::string> log;
        TestIssuer root(log);
        auto owned = MakeAftermath(t, 1, false, {}, {}, &root);
        CWarResultProcess* a = owned.release();
        root.Push(a);
        // Outside state 1 clicks are not counted.
        a->OnWindowMessage(0x0204, 0, 0);
        EXPECT_EQ(0, a->GetRightClicks());
        // Only the test's own clock runs from here, and nothing moves it during the clicks, so the
        // wait cannot time out before they are all in.
        const TickSource old = SetTickSource(JudgeClock);
        for (int i = 0; i < 3 && a->GetState() != 1; ++i)
            root.RunPasses(1);
        ASSERT_EQ(1, a->GetState());
        // The outcome waits (as for the castle's animation) while he clicks.
        a->SetWaiting(9);
        for (int i = 0; i < clicks; ++i) {
            a->OnWindowMessage(0x0204, 0, 0);
            root.RunPasses(1);
        }
        // Right clicks are counted without ending the wait, unlike the left click that follows.
        EXPECT_EQ(1, a->GetState());
        EXPECT_EQ(clicks, a->GetRightClicks());
        a->OnWindowMessage(0x0201, 0, 0);
        root.RunPasses(30);
        SetTickSource(old);
        // The choice is looked for only after the remaining states have run, so it does not matter
        // at which of them it opens.
        EXPECT_EQ(clicks >= 8 ? 1 : 0, sink.playerChoices) << clicks;
    }
}

// Checks all six counters for both houses in each case, so a battle put down twice, under the
// wrong kind or for the wrong house is caught as well as one left out.
TEST(WarResultTally, TheBattleIsCountedForThePlayersHouseByItsKindAndOutcome)
{
    struct Case {
        const char* name;
        bool siege;
        int decided;
        int kind;  // the one counter of the player's house that rises
    };
    const Case cases[] = {
        {"a field battle won", false, 1, CGameState::FieldWins},
        {"a field battle lost", false, 2, CGameState::FieldLosses},
        {"a field battle drawn", false, 0, CGameState::FieldDraws},
        {"a siege won", true, 1, CGameState::SiegeWins},
        {"a siege lost", true, 2, CGameState::SiegeLosses},
        {"a siege drawn", true, 0, CGameState::SiegeDraws},
    };
    const int kinds[] = {CGameState::FieldWins, CGameState::FieldLosses, CGameState::FieldDraws,
                         CGameState::SiegeWins, CGameState::SiegeLosses, CGameState::SiegeDraws};
    for (const Case& c : cases) {
        JudgeSink sink;
        ScopedSink scoped(sink);
        CorpsBattle t(12, 1, c.siege);
        t.clans[0]->SetPlayer();
        CGameStateHandle state(0);
        ASSERT_TRUE(IsValidGameState(state));
        // Being marked as a player is not enough: the house is also entered in the game state,
        // which keeps the counters by house. It is taken out again at the end of the case.
        state->AddPlayerDaimyou(t.clans[0]);
        std::vector<std::string> log;
        TestIssuer root(log);
        auto owned = MakeAftermath(t, c.decided, c.siege, {}, {}, &root);
        root.Push(owned.release());
        // Three passes are enough for the battle to be counted; the rest of the aftermath runs
        // only after the checks.
        root.RunPasses(3);
        for (int kind : kinds) {
            // The counters are expected to start at 0 in each case, as every case builds its own
            // world.
            EXPECT_EQ(kind == c.kind ? 1u : 0u, state->GetBattles(kind, t.clans[0])) << c.name << " counter " << kind;
            EXPECT_EQ(0u, state->GetBattles(kind, t.clans[1])) << "a computer's house is not counted: " << c.name;
        }
        root.RunPasses(30);
        state->RemovePlayerDaimyou(t.clans[0]);
    }
}

// A clan head is handed the very castle that was just taken from him. Whether he stays there
// depends on his house having another.
TEST(WarResultPlace, ABeatenClanHeadOutOfHisLastMainCastleGoesToACastleHisHouseHolds)
{
    for (bool branch : {true, false}) {
        CorpsBattle t(12, 1, true);
        // Added before the aftermath is made, so that the castle is known to it from the start.
        const CShiroHandle other = branch ? t.world.AddCastle(8, "支", 70, 30, t.clans[1]) : CShiroHandle();
        auto a = MakeAftermath(t, 1, true);
        ASSERT_TRUE(a->IsLastCastleTaken());
        const CBushouHandle head = t.heads[1];
        // The castle passed in is the fallen one in both runs; with a branch castle the method has
        // to overrule it.
        a->PlaceBushou(head, t.castles[1]);
        if (branch) {
            EXPECT_TRUE(other->HasGeneral(head)) << "into the castle his house still holds";
            EXPECT_FALSE(t.castles[1]->HasGeneral(head));
        } else {
            // He is left where he is and not made a ronin, because his house still exists at this
            // point and needs a head who stands somewhere.
            EXPECT_TRUE(t.castles[1]->HasGeneral(head)) << "with nowhere to go he stays for his house's end";
        }
        EXPECT_TRUE(head->IsDaimyou());
        EXPECT_EQ("", CheckWorldInvariants(t.world.World())) << branch;
    }
}

// When the leader of a second corps goes home, his corps stays in being. Its command and the
// aftermath's own note of the leader must both pass to the next man.
TEST(WarResultPlace, AnOtherCorpsLeaderPlacedHandsHisCorpsToItsNextCommander)
{
    CorpsBattle t(12, 1, false);
    const CGundanUnitHandle first = t.Corps(0, 4, 10, 5);
    const CGundanUnitHandle second = t.Corps(1, 3, 11, 6);
    ASSERT_TRUE(t.SetUpBattle(first, second, false));
    t.SortieAll();
    // Two of the first army's generals form a corps of their own.
    POSITION at = t.Army(0)->GetFieldList().FindIndex(1);
    ASSERT_NE(at, nullptr);
    const CBushouHandle leader = t.Army(0)->GetFieldList().GetAt(at)->GetBushou();
    at = t.Army(0)->GetFieldList().FindIndex(2);
    const CBushouHandle follower = t.Army(0)->GetFieldList().GetAt(at)->GetBushou();
    first->RemoveMember(leader);
    first->RemoveMember(follower);
    // The leader is named first and so commands. The battle units of both stay in the first army,
    // where InitFromBattle finds him as the leader of another corps.
    const CGundanUnitHandle other = t.Corps(0, {leader, follower}, 12, 5);
    CWarResultRecord r;
    r.m_firstBushou = first->GetCommander();
    r.m_secondBushou = second->GetCommander();
    r.m_firstGundan = t.Army(0);
    r.m_secondGundan = t.Army(1);
    r.m_decidedGundan = t.Army(0);
    r.m_outcome = 1;
    r.m_mapSize = 2;
    CWarResultProcess a;
    a.InitFromBattle(r);
    ASSERT_TRUE(a.GetLeader(1).IsEqual(leader));
    // Of the commander's own house: his side is the commander's.
    ASSERT_EQ(0, a.GetSideOfBushou(leader));
    // No castle is given, so this is the same way home as for any winner, but with a corps behind
    // him that still has a member.
    a.PlaceBushou(leader, CShiroHandle());
    EXPECT_TRUE(t.castles[0]->HasGeneral(leader) || t.castles[0]->HasArrivedGeneral(leader)) << "home to his side's castle";
    // If the old leader stayed noted here, later states would go on treating a man already at home
    // as the head of a corps in the field.
    EXPECT_TRUE(a.GetLeader(1).IsEqual(follower)) << "the corps' new commander leads it now";
    EXPECT_TRUE(ToUnitHandle(other)->GetCommander().IsEqual(follower));
    EXPECT_EQ("", CheckWorldInvariants(t.world.World()));
}
