// What the diplomacy dialogs decide: the envoys best diplomat first, a lone
// envoy or offering chosen at once, only offered targets taken, when each
// kind may be ordered, the first candidate's travel time to the target's
// head, and the envoy's comment on the kind's own chance.
#include "diplomacy/GaikouDialogChoice.h"

#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GaikouDialog : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    ScopedTestMessages messages{{}, {{1237, "1237:[variant]"}, {1245, "1245:[variant]"}, {1247, "1247:[variant]"}}};
    CBushouList envoys;
    CDaimyouList houses;
    CShiroList castles;
    CHimeList brides;
    CItemList treasures;

    void SetUp() override
    {
        b.BuildStandard();
        b.odaRetainer->SetPolitics(60);
        b.odaOfficer->SetPolitics(60);
        b.odaOfficer->SetDiplomacySkill();
        envoys.AddTail(b.odaRetainer);
        envoys.AddTail(b.odaOfficer);
        houses.AddTail(b.takeda);
    }
    CDiplomacyOffer Offer() const { return CDiplomacyOffer{envoys, houses, castles, brides, treasures}; }
};

TEST_F(GaikouDialog, TheBestDiplomatLeadsAndOnlyOfferedTargetsAreTaken)
{
    CGaikouDialogChoice alliance(1, Offer());
    EXPECT_TRUE(alliance.GetExecutors().GetHead().IsEqual(b.odaOfficer)) << "a diplomat breaks the tie";
    EXPECT_FALSE(IsValidBushou(alliance.GetExecutor())) << "two candidates: nobody chosen";
    EXPECT_FALSE(alliance.SetExecutor(b.takedaRetainer)) << "not a candidate";
    CString text;
    alliance.FormatTravelTime(text);
    EXPECT_TRUE(text.IsEmpty()) << "no target yet";

    alliance.PickDaimyou(b.oda);
    EXPECT_FALSE(IsValidDaimyou(alliance.GetTargetDaimyou())) << "not offered";
    alliance.PickDaimyou(b.takeda);
    EXPECT_STREQ(b.takeda->GetClanName(), alliance.GetTargetName());
    alliance.FormatTravelTime(text);
    EXPECT_FALSE(text.IsEmpty()) << "the first candidate's journey, before any envoy is chosen";
    EXPECT_FALSE(alliance.CanExecute());
    EXPECT_FALSE(alliance.FormatPreview(text));

    ASSERT_TRUE(alliance.SetExecutor(b.odaRetainer));
    ASSERT_TRUE(alliance.CanExecute());
    ASSERT_TRUE(alliance.FormatPreview(text));
    EXPECT_EQ("1237:" + std::to_string(GetAllianceChance(b.odaRetainer, b.takeda)), std::string(text));
    // The map left on nothing clears the house picked earlier.
    alliance.PickDaimyou(CDaimyouHandle());
    EXPECT_FALSE(alliance.CanExecute());

    CDiplomacyChoice result;
    alliance.PickDaimyou(b.takeda);
    alliance.Clear();
    alliance.GetResult(result);
    EXPECT_FALSE(IsValidBushou(result.executor));
    EXPECT_FALSE(IsValidDaimyou(result.targetDaimyou));
}

TEST_F(GaikouDialog, EachKindNeedsItsOwnTargetAndOffering)
{
    envoys.RemoveTail();  // one envoy: chosen at once
    const CShiroHandle held = b.AddCastle(2, "犬山", 56, 58);
    b.AddGeneral(40, "織田", "信清", BUSHOU_INDEPENDENT, held);
    castles.AddTail(held);
    const uint8_t record[6] = {0, 0, static_cast<uint8_t>(1530 - 1450), 100, 5, 30};
    CHimeHandle(0)->Create(record, b.odaHead, b.oda);
    brides.AddTail(CHimeHandle(0));
    treasures.AddTail(b.AddTreasure(0, "平蜘蛛", 1, 5, b.odaHead));
    treasures.AddTail(b.AddTreasure(1, "九十九茄子", 1, 3, b.odaHead));

    // Absorption aims at a castle and shows its full name.
    CGaikouDialogChoice absorb(3, Offer());
    EXPECT_TRUE(absorb.GetExecutor().IsEqual(b.odaRetainer));
    absorb.PickDaimyou(b.takeda);
    EXPECT_FALSE(absorb.CanExecute());
    absorb.PickCastle(held);
    EXPECT_TRUE(absorb.CanExecute());
    EXPECT_STREQ(held->GetFullName(), absorb.GetTargetName());

    // The lone bride is chosen; the two treasures wait for the player.
    CGaikouDialogChoice marriage(2, Offer());
    EXPECT_TRUE(marriage.GetBride().IsEqual(CHimeHandle(0)));
    marriage.PickDaimyou(b.takeda);
    EXPECT_TRUE(marriage.CanExecute());
    CGaikouDialogChoice gift(5, Offer());
    gift.PickDaimyou(b.takeda);
    EXPECT_FALSE(gift.CanExecute());
    EXPECT_FALSE(gift.SetTreasure(b.AddTreasure(2, "不動國行", 1, 5, b.takedaHead))) << "not offered";
    ASSERT_TRUE(gift.SetTreasure(CItemHandle(1)));
    ASSERT_TRUE(gift.CanExecute());
    CString text;
    ASSERT_TRUE(gift.FormatPreview(text));
    EXPECT_EQ("1245:" + std::to_string(GetGiftChance(b.odaRetainer, b.takeda, CItemHandle(1))), std::string(text));

    // Breaking an alliance speaks of no chance; the help request of its own.
    CGaikouDialogChoice breaking(6, Offer());
    breaking.PickDaimyou(b.takeda);
    EXPECT_TRUE(breaking.CanExecute());
    EXPECT_FALSE(breaking.FormatPreview(text));
    CGaikouDialogChoice help(7, Offer());
    help.PickDaimyou(b.takeda);
    ASSERT_TRUE(help.FormatPreview(text));
    EXPECT_EQ("1247:" + std::to_string(GetHelpChance(b.odaRetainer, b.takeda)), std::string(text));

    CDiplomacyChoice result;
    gift.GetResult(result);
    EXPECT_TRUE(result.treasure.IsEqual(CItemHandle(1)));
    EXPECT_TRUE(result.targetDaimyou.IsEqual(b.takeda));
}

}  // namespace
