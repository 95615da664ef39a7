// What the court dialogs with one choice decide: the candidates best
// diplomat first, the travel time of the first of them, and the envoy's
// comment on the request's own chance.
#include "diplomacy/CourtDialogChoice.h"

#include "diplomacy/ChouteiRequestCommands.h"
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
    ScopedTestMessages messages({}, {{1251, "[person0.0]:[variant]"}, {1257, "[variant]"}});
    b.odaRetainer->SetPolitics(60);
    b.odaOfficer->SetPolitics(60);
    b.odaOfficer->SetDiplomacySkill();
    CBushouList executors;
    executors.AddTail(b.odaRetainer);
    executors.AddTail(b.odaOfficer);
    ASSERT_EQ(nullptr, GetCourtDialogRow(3)) << "the petitions have dialogs of their own";
    CCourtDialogChoice edict(*GetCourtDialogRow(2), executors);
    EXPECT_TRUE(edict.GetExecutors().GetHead().IsEqual(b.odaOfficer)) << "a diplomat breaks the tie";
    EXPECT_FALSE(edict.CanExecute()) << "two candidates: nobody chosen";
    CString text;
    EXPECT_FALSE(edict.FormatPreview(text));
    edict.FormatTravelTime(text);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_FALSE(edict.SetExecutor(b.takedaRetainer));
    ASSERT_TRUE(edict.SetExecutor(b.odaRetainer));
    b.oda->SetCourtValue(120);
    ASSERT_TRUE(edict.FormatPreview(text));
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + ":" + std::to_string(GetEdictChance(b.odaRetainer)),
              std::string(text));

    CBushouList one;
    one.AddTail(b.odaRetainer);
    CCourtDialogChoice pardon(*GetCourtDialogRow(5), one);
    EXPECT_TRUE(pardon.GetExecutor().IsEqual(b.odaRetainer)) << "the only one, chosen";
    ASSERT_TRUE(pardon.FormatPreview(text));
    EXPECT_EQ(std::to_string(GetPardonChance(b.odaRetainer)), std::string(text));
    pardon.Clear();
    EXPECT_FALSE(pardon.CanExecute());

    CCourtDialogChoice none(*GetCourtDialogRow(1), CBushouList());
    none.FormatTravelTime(text);
    EXPECT_TRUE(text.IsEmpty()) << "no candidate, no travel time";
}

}  // namespace
