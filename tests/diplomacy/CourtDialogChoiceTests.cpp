// What the court dialogs decide: the candidates best diplomat first, the
// travel time of the first of them, and the envoy's comment on the
// request's own chance; the petitions' house taken only from those offered;
// the tribute's gold within the castle's and its comment's late start.
#include "diplomacy/CourtDialogChoice.h"

#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "records/Daimyou.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CourtDialog, OffersTheBestDiplomatFirstAndSpeaksOfTheRequestsChance)
{
    WorldBuilder b;
    b.BuildStandard();
    RecordingSink sink;
    ScopedSink scope(sink);
    // The replaced messages print only the speaker and the variant, so the chance handed to the
    // message can be read straight from the preview text.
    ScopedTestMessages messages({}, {{1251, "[person0.0]:[variant]"}, {1257, "[variant]"}});
    b.odaRetainer->SetPolitics(60);
    b.odaOfficer->SetPolitics(60);
    b.odaOfficer->SetDiplomacySkill();
    CBushouList executors;
    // The retainer is added first, so finding the officer at the head shows that the list was
    // sorted and not just copied.
    executors.AddTail(b.odaRetainer);
    executors.AddTail(b.odaOfficer);
    ASSERT_EQ(nullptr, GetCourtDialogRow(3)) << "the petitions have dialogs of their own";
    // The row is dereferenced, which is why only kinds that have one are used here; the petition
    // kind checked above gives null.
    CCourtDialogChoice edict(*GetCourtDialogRow(2), executors);
    EXPECT_TRUE(edict.GetExecutors().GetHead().IsEqual(b.odaOfficer)) << "a diplomat breaks the tie";
    EXPECT_FALSE(edict.CanExecute()) << "two candidates: nobody chosen";
    CString text;
    EXPECT_FALSE(edict.FormatPreview(text));
    // Travel time needs no chosen envoy, as it is taken from the first candidate, while the
    // preview above refuses to speak without one.
    edict.FormatTravelTime(text);
    EXPECT_FALSE(text.IsEmpty());
    // A man who is not among the candidates is refused, and the next call shows that a candidate
    // is accepted.
    EXPECT_FALSE(edict.SetExecutor(b.takedaRetainer));
    ASSERT_TRUE(edict.SetExecutor(b.odaRetainer));
    b.oda->SetCourtValue(120);
    ASSERT_TRUE(edict.FormatPreview(text));
    // The expected number comes from the chance function itself, so this checks that the dialog
    // passes on the right chance and leaves the formula to other tests.
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + ":" + std::to_string(GetEdictChance(b.odaRetainer)),
              std::string(text));

    CBushouList one;
    one.AddTail(b.odaRetainer);
    CCourtDialogChoice pardon(*GetCourtDialogRow(5), one);
    EXPECT_TRUE(pardon.GetExecutor().IsEqual(b.odaRetainer)) << "the only one, chosen";
    ASSERT_TRUE(pardon.FormatPreview(text));
    EXPECT_EQ(std::to_string(GetPardonChance(b.odaRetainer)), std::string(text));
    // Clear also drops a choice that was made automatically, and the only candidate is not chosen
    // again by himself.
    pardon.Clear();
    EXPECT_FALSE(pardon.CanExecute());

    CCourtDialogChoice none(*GetCourtDialogRow(1), CBushouList());
    none.FormatTravelTime(text);
    EXPECT_TRUE(text.IsEmpty()) << "no candidate, no travel time";
}

TEST(CourtDialog, APetitionTakesItsEnvoyAndAnOfferedHouseAndSpeaksOfItsOwnChance)
{
    WorldBuilder b;
    b.BuildStandard();
    RecordingSink sink;
    ScopedSink scope(sink);
    // The court values and the officer's abilities are set so that the petitions have something to
    // work with; an assertion after the loop confirms a subjugation chance above 0.
    b.oda->SetCourtValue(150);
    b.takeda->SetCourtValue(40);
    b.odaOfficer->SetPolitics(95);
    b.odaOfficer->SetIntelligence(90);
    b.odaOfficer->SetDiplomacySkill();
    CBushouList executors;
    executors.AddTail(b.odaRetainer);
    executors.AddTail(b.odaOfficer);
    CDaimyouList targets;
    targets.AddTail(b.takeda);
    // Pairs each petition kind with its preview message and the function that must supply the
    // number in it.
    struct Case {
        int kind;
        uint32_t message;
        int (*chance)(CBushouHandle, CDaimyouHandle);
    } cases[] = {{3, 1253, GetSubjugationChance}, {4, 1255, GetTraitorChance}, {6, 1259, GetRecommendChance},
                 {8, 1263, GetSlanderChance}};
    for (const Case& c : cases) {
        // Replaced anew in each round, so a preview that asked for another petition's message
        // would not produce the expected text.
        ScopedTestMessages messages({}, {{c.message, "[person0.0]/[person1.0]/[person2.0]:[variant]"}});
        const CCourtPetitionRow* row = GetCourtPetitionRow(c.kind);
        // Fatal on purpose, because the row is dereferenced in the lines that follow.
        ASSERT_NE(nullptr, row) << c.kind;
        EXPECT_EQ(c.message, row->previewMessage);
        CCourtPetitionChoice choice(*row, executors, targets);
        EXPECT_TRUE(choice.GetExecutors().GetHead().IsEqual(b.odaOfficer)) << "the better diplomat first";
        EXPECT_FALSE(IsValidBushou(choice.GetExecutor())) << "two candidates: nobody chosen";
        CString text;
        choice.FormatTravelTime(text);
        EXPECT_FALSE(text.IsEmpty()) << c.kind;
        ASSERT_TRUE(choice.SetExecutor(b.odaOfficer));
        EXPECT_FALSE(choice.CanExecute()) << "no house yet";
        EXPECT_FALSE(choice.FormatPreview(text)) << "no word before both are chosen";
        // PickTarget is not checked by a result here; a refused house shows in the target staying
        // invalid. The player's own house was not put on the list.
        choice.PickTarget(b.oda);
        EXPECT_FALSE(IsValidDaimyou(choice.GetTarget())) << "a house not on offer is no target";
        choice.PickTarget(b.takeda);
        ASSERT_TRUE(choice.CanExecute());
        choice.FormatTargetName(text);
        EXPECT_EQ(std::string(b.takeda->GetClanName()), std::string(text));
        ASSERT_TRUE(choice.FormatPreview(text));
        // The three persons are the envoy, the head of his own house and the head of the chosen
        // house, followed by the chance for exactly this pair.
        EXPECT_EQ(std::string(b.odaOfficer->GetFullName()) + "/" + b.odaHead->GetFullName() + "/" +
                      b.takedaHead->GetFullName() + ":" + std::to_string(c.chance(b.odaOfficer, b.takeda)),
                  std::string(text))
            << c.kind;
        choice.Clear();
        EXPECT_FALSE(IsValidBushou(choice.GetExecutor()) || IsValidDaimyou(choice.GetTarget()));
    }
    EXPECT_GT(GetSubjugationChance(b.odaOfficer, b.takeda), 0) << "the case speaks of a real chance";
    EXPECT_EQ(nullptr, GetCourtPetitionRow(7));

    CBushouList one;
    one.AddTail(b.odaRetainer);
    CCourtPetitionChoice single(*GetCourtPetitionRow(3), one, targets);
    EXPECT_TRUE(single.GetExecutor().IsEqual(b.odaRetainer)) << "the only one, chosen";
    // The envoy was chosen by himself, but a petition also needs a house, and that is not filled
    // in even when only one is on offer.
    EXPECT_FALSE(single.CanExecute());
}

TEST(CourtDialog, TheTributeGivesOneUpToTheCastlesGoldAtMostTenThousand)
{
    WorldBuilder b;
    b.BuildStandard();
    RecordingSink sink;
    ScopedSink scope(sink);
    CBushouList executors;
    executors.AddTail(b.odaRetainer);
    executors.AddTail(b.odaOfficer);
    // The maximum is the smaller of the castle's gold and 10000, so 12000 gold leaves 2000 behind
    // with the slider at its start.
    struct Case {
        int gold, maximum, leftAtStart;
    } cases[] = {{500, 500, 0}, {12000, 10000, 2000}, {1, 1, 0}};
    for (const Case& c : cases) {
        CTributeChoice choice(executors, c.gold);
        EXPECT_EQ(c.maximum, choice.GetMaximum()) << c.gold;
        EXPECT_EQ(c.maximum, choice.GetPosition()) << "the slider starts at the most";
        EXPECT_EQ(c.leftAtStart, choice.GetGoldLeft()) << c.gold;
        // The slider's position and the amount differ here: the position is already at the
        // maximum, but the amount stays 0 until an envoy is chosen.
        EXPECT_EQ(0, choice.GetAmount()) << "nothing goes without an envoy";
        EXPECT_FALSE(choice.CanExecute());
        choice.SetPosition(0);
        EXPECT_EQ(1, choice.GetPosition()) << "at least one";
        // Far above the maximum in each row, so the position has to be cut back to it, just as 0
        // was raised to 1.
        choice.SetPosition(c.gold + 50000);
        EXPECT_EQ(c.maximum, choice.GetPosition());
        ASSERT_TRUE(choice.SetExecutor(b.odaRetainer));
        EXPECT_EQ(c.maximum, choice.GetAmount());
        EXPECT_TRUE(choice.CanExecute());
    }
    EXPECT_FALSE(CTributeChoice(executors, 100).SetExecutor(b.takedaRetainer)) << "only a candidate goes";
    // An empty castle is the exception to the minimum of one: even with an envoy chosen, the
    // amount is 0 and the order cannot be given.
    CTributeChoice none(executors, 0);
    ASSERT_TRUE(none.SetExecutor(b.odaRetainer));
    EXPECT_FALSE(none.CanExecute()) << "no gold, no tribute";
    EXPECT_EQ(0, none.GetAmount());
}

TEST(CourtDialog, TheTributesCommentSpeaksOfTheSlidersAmountAndALoneEnvoyWaitsOneUpdate)
{
    WorldBuilder b;
    b.BuildStandard();
    RecordingSink sink;
    ScopedSink scope(sink);
    ScopedTestMessages messages({}, {{1261, "[person0.0]:[variant]"}});
    b.oda->SetCourtValue(100);
    CBushouList two;
    two.AddTail(b.odaRetainer);
    two.AddTail(b.odaOfficer);
    CTributeChoice choice(two, 3000);
    CString text;
    // TakePreview depends on the calls made before it, so the order of the steps in this test
    // matters.
    EXPECT_FALSE(choice.TakePreview(text)) << "no envoy, no word";
    ASSERT_TRUE(choice.SetExecutor(b.odaRetainer));
    // The slider is moved after the envoy was chosen, so the comment has to follow the new amount
    // and not the 3000 it started with.
    choice.SetPosition(100);
    ASSERT_TRUE(choice.TakePreview(text));
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + ":" + std::to_string(GetTributeChance(b.odaRetainer, 100)),
              std::string(text));
    // Pins down the number in the comparison above: for 100 gold the comment carries a chance of
    // 0.
    EXPECT_EQ(0, GetTributeChance(b.odaRetainer, 100));
    choice.SetPosition(1201);
    ASSERT_TRUE(choice.TakePreview(text));
    // With 1201 gold the same envoy's comment carries 100, written out here as a fixed number.
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + ":100", std::string(text));

    CBushouList one;
    one.AddTail(b.odaRetainer);
    CTributeChoice alone(one, 3000);
    EXPECT_TRUE(alone.GetExecutor().IsEqual(b.odaRetainer));
    // The first call is used up by the automatic choice and returns false; only the second one
    // gives the text. An envoy chosen through SetExecutor, as above, speaks at the first call.
    EXPECT_FALSE(alone.TakePreview(text)) << "chosen at the start: no word yet";
    EXPECT_TRUE(alone.TakePreview(text)) << "the next update speaks";
    alone.Clear();
    EXPECT_EQ(0, alone.GetAmount());
}

}  // namespace
