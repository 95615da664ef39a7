// What a plot's dialog offers and decides: the candidates best plotter first,
// a castle's generals as targets in the plot's order, when the plot may be
// ordered, and the plotter's comment on his chance.
#include "diplomacy/PlotDialogChoice.h"

#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Ids(const CBushouList& list)
{
    std::vector<int> ids;
    // GetNext returns the entry at pos and moves pos on, and pos becomes null after the last
    // entry. An empty list therefore gives an empty vector.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNext(pos)->GetId());
    return ids;
}

// Each test builds its own CPlotDialogChoice from a plot number and these two lists. The weaker
// plotter is put in first, 60 before 90, so that the order by intelligence differs from the order
// of insertion. The one castle on offer holds the clan head and two generals, which lets a test
// tell plots that may aim at the head from those that may not.
struct PlotDialog : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouList executors;
    CShiroList targets;
    CBushouHandle lowLoyal, highLoyal;

    void SetUp() override
    {
        b.BuildStandard();
        b.oda->SetPlayer();
        executors.AddTail(b.odaRetainer);
        executors.AddTail(b.odaOfficer);
        targets.AddTail(b.takedaMain);
        b.odaRetainer->SetIntelligence(60);
        b.odaOfficer->SetIntelligence(90);
        // A castle led by its clan head, with two retainers of differing loyalty.
        highLoyal = b.takedaRetainer;
        // Serves in the same castle as highLoyal, so both come up as targets there; the tests that
        // need a difference in loyalty set it through righteousness.
        lowLoyal = b.AddGeneral(22, "真田", "幸隆", 4, b.takedaMain);
    }
};

TEST_F(PlotDialog, CandidatesComeBestPlotterFirstAndASingleOneIsChosen)
{
    CPlotDialogChoice choice(5, executors, targets);
    EXPECT_EQ((std::vector<int>{b.odaOfficer->GetId(), b.odaRetainer->GetId()}), Ids(choice.GetExecutors()));
    EXPECT_FALSE(IsValidBushou(choice.GetExecutor())) << "two candidates: nobody chosen yet";
    // A ninja breaks a tie of wits.
    b.odaRetainer->SetIntelligence(90);
    b.odaRetainer->SetSpecialSkillNinja();
    // Built anew after the change, so that the candidates are sorted by the new values. Both now
    // have 90 and the ninja skill decides.
    CPlotDialogChoice tie(5, executors, targets);
    EXPECT_EQ(b.odaRetainer->GetId(), tie.GetExecutors().GetHead()->GetId());

    CBushouList one;
    one.AddTail(b.odaRetainer);
    // An invalid handle does not count as a candidate, so this list of two still has a single
    // choice, who is picked at once.
    one.AddTail(CBushouHandle());
    CPlotDialogChoice single(1, one, targets);
    EXPECT_TRUE(single.GetExecutor().IsEqual(b.odaRetainer)) << "the only valid candidate";
    // Only a candidate may be chosen.
    EXPECT_FALSE(choice.SetExecutor(b.takedaRetainer));
    // The refused general leaves the choice as it was, with nobody picked.
    EXPECT_FALSE(IsValidBushou(choice.GetExecutor()));
}

TEST_F(PlotDialog, EachPlotOffersTheCastlesGeneralsInItsOwnOrder)
{
    // Righteousness weighs in loyalty: the later general of the castle is the less loyal.
    highLoyal->SetRighteousness(100);
    lowLoyal->SetRighteousness(0);
    // A precondition for the table: were the loyalties equal, the expected order of plots 1 to 4
    // would prove nothing.
    ASSERT_LT(lowLoyal->GetLoyalty(), highLoyal->GetLoyalty());
    const CBushouHandle first = lowLoyal, second = highLoyal;
    // Plots 1 to 4 leave out the clan head and put the less loyal general first. Plot 5 includes
    // the head and lists highLoyal before lowLoyal, the reverse of the loyalty order. Plot 6 has
    // no generals to offer.
    struct Case {
        int kind;
        std::vector<int> offered;
    } cases[] = {
        // The clan head leads the castle: only the assassin may aim at him,
        // and the assassin's list goes by rank.
        {1, {first->GetId(), second->GetId()}},
        {2, {first->GetId(), second->GetId()}},
        {3, {first->GetId(), second->GetId()}},
        {4, {first->GetId(), second->GetId()}},
        {5, {b.takedaHead->GetId(), highLoyal->GetId(), lowLoyal->GetId()}},
        {6, {}},
    };
    for (const Case& c : cases) {
        CPlotDialogChoice choice(c.kind, executors, targets);
        CBushouList offered;
        choice.GetTargetGenerals(b.takedaMain, offered);
        EXPECT_EQ(c.offered, Ids(offered)) << c.kind;
    }
}

TEST_F(PlotDialog, ThePlotMayBeOrderedOnceEverythingIsChosenAndCancelClearsIt)
{
    // There are two candidates, so no executor is preselected, and CanExecute stays false until
    // castle, target and executor have all been set.
    CPlotDialogChoice choice(5, executors, targets);
    EXPECT_FALSE(choice.PickCastle(b.odaBranch)) << "not on offer";
    EXPECT_TRUE(choice.PickCastle(b.takedaMain));
    EXPECT_FALSE(choice.CanExecute());
    // The target is tested against the castle already picked, so the castle has to be chosen
    // first.
    EXPECT_FALSE(choice.SetTargetBushou(b.odaHead)) << "not in the castle";
    EXPECT_TRUE(choice.SetTargetBushou(b.takedaHead));
    EXPECT_FALSE(choice.CanExecute()) << "no acting general";
    CString travel;
    // Called before an executor is set: the text must not depend on one having been chosen.
    choice.FormatTravelTime(travel);
    EXPECT_FALSE(travel.IsEmpty()) << "the first candidate stands for the castle's generals";
    EXPECT_TRUE(choice.SetExecutor(b.odaRetainer));
    EXPECT_TRUE(choice.CanExecute());
    const CPlotChoice result = choice.GetResult();
    EXPECT_TRUE(result.executor.IsEqual(b.odaRetainer));
    EXPECT_TRUE(result.targetBushou.IsEqual(b.takedaHead));
    EXPECT_TRUE(result.targetShiro.IsEqual(b.takedaMain));
    choice.Clear();
    EXPECT_FALSE(choice.CanExecute());
    // Clear drops the castle as well, so the result no longer holds a valid one.
    EXPECT_FALSE(IsValidShiro(choice.GetResult().targetShiro));

    // The ruse aims at the castle alone.
    CPlotDialogChoice ruse(6, executors, targets);
    // For plot 6 an executor and a castle are enough. Its target general is refused and stays
    // invalid in the result, and CanExecute does not wait for one.
    ruse.SetExecutor(b.odaOfficer);
    EXPECT_FALSE(ruse.SetTargetBushou(b.takedaHead));
    EXPECT_TRUE(ruse.PickCastle(b.takedaMain));
    EXPECT_TRUE(ruse.CanExecute());
    EXPECT_FALSE(IsValidBushou(ruse.GetResult().targetBushou));
}

TEST_F(PlotDialog, ANewCastleDropsATargetWhoDoesNotServeThere)
{
    b.takedaMain->SetDefense(50);
    CShiroHandle second = b.AddCastle(6, "海津", 84, 44, b.takeda);
    CBushouHandle there = b.AddGeneral(23, "甘利", "虎泰", 3, second);
    // Added before the choice is built, since PickCastle accepts only castles on offer.
    targets.AddTail(second);
    CPlotDialogChoice choice(3, executors, targets);
    choice.SetExecutor(b.odaRetainer);
    ASSERT_TRUE(choice.PickCastle(b.takedaMain));
    ASSERT_TRUE(choice.SetTargetBushou(highLoyal));
    // Picking the same castle again keeps him.
    ASSERT_TRUE(choice.PickCastle(b.takedaMain));
    EXPECT_TRUE(choice.GetTargetBushou().IsEqual(highLoyal));
    // highLoyal serves in the first castle, so changing castles discards him, and the plot cannot
    // be ordered until someone from the new castle is named.
    ASSERT_TRUE(choice.PickCastle(second));
    EXPECT_FALSE(IsValidBushou(choice.GetTargetBushou()));
    EXPECT_FALSE(choice.CanExecute());
    EXPECT_TRUE(choice.SetTargetBushou(there));
    EXPECT_TRUE(choice.CanExecute());
}

TEST_F(PlotDialog, ThePreviewSpeaksOfThePlotsOwnChance)
{
    // The templates print the names and the bare chance, so the whole text can be compared with
    // the value of the chance function.
    ScopedTestMessages messages({}, {{9077, "[person0.0]:[person2.0]:[variant]"}, {9069, "[variant]"},
                                     {9079, "[castle0.0]:[variant]"}});
    CPlotDialogChoice choice(5, executors, targets);
    CString text;
    EXPECT_FALSE(choice.FormatPreview(text)) << "nothing chosen";
    choice.SetExecutor(b.odaOfficer);
    choice.PickCastle(b.takedaMain);
    choice.SetTargetBushou(lowLoyal);
    // The abilities change after the choices are made, and the expected text uses the chance as it
    // is now, so the preview has to work from current values. The wide gap, 110 against 10,
    // favours the plotter.
    b.odaOfficer->SetIntelligence(110);
    b.odaOfficer->SetBattle(110);
    lowLoyal->SetIntelligence(10);
    lowLoyal->SetBattle(10);
    ASSERT_TRUE(choice.FormatPreview(text));
    EXPECT_EQ(std::string(b.odaOfficer->GetFullName()) + ":" + lowLoyal->GetFullName() + ":" +
                  std::to_string(GetAssassinateChance(b.odaOfficer, lowLoyal)),
              std::string(text));

    CPlotDialogChoice ruse(6, executors, targets);
    ruse.SetExecutor(b.odaOfficer);
    ruse.PickCastle(b.takedaMain);
    ASSERT_TRUE(ruse.FormatPreview(text));
    EXPECT_EQ(std::string(b.takedaMain->GetFullName()) + ":" +
                  std::to_string(GetRuseChance(b.odaOfficer, b.takedaMain)),
              std::string(text));

    // Betrayal of a general already won over: the plotter is sure of it.
    lowLoyal->SetCollaborator();
    // Being a collaborator linked to the plotter's own house is what makes him already won over.
    // The preview then shows 101, a value above the percent scale.
    lowLoyal->SetLinkedDaimyou(b.oda);
    CPlotDialogChoice betrayal(1, executors, targets);
    betrayal.SetExecutor(b.odaOfficer);
    betrayal.PickCastle(b.takedaMain);
    betrayal.SetTargetBushou(lowLoyal);
    ASSERT_TRUE(betrayal.FormatPreview(text));
    EXPECT_EQ("101", std::string(text));
}

}  // namespace
