// The prestige refresh computes again only the clans whose inputs changed:
// each kind of input, changed through the game's own setter, reaches the
// next refresh, which leaves every clan as a fresh computation would.
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "tests/support/PrestigeCheck.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Three clans, one holding the capital and a branch castle, another a post;
// a court rank and an heir at hand; every cache refreshed.
struct PrestigeLand {
    PrestigeLand()
    {
        b.BuildStandard();
        moriHead = b.AddGeneral(40, "毛利", "元就", BUSHOU_DAIMYOU);
        mori = b.AddClan(20, moriHead);
        b.AddProvince(29, "山城");
        capital = b.AddCastle(CDaimyou::CapitalCastle, "二條", 120, 90, mori);
        moriBranch = b.AddCastle(CDaimyou::CapitalCastle + 1, "伏見", 124, 94, mori);
        freeCastle = b.AddCastle(CDaimyou::CapitalCastle + 5, "小谷", 130, 90);
        post = b.AddPost(4, "管領", 20, b.takeda);
        rank = CKaniHandle(40);
        rank->SetName("從四位下");
        rank->SetLevel(9);
        heir = b.AddGeneral(41, "毛利", "隆元", 1);
        b.takeda->SetMerit(40);
        CDaimyou::RefreshAllPrestige();
    }
    WorldBuilder b;
    CBushouHandle moriHead, heir;
    CDaimyouHandle mori;
    CShiroHandle capital, moriBranch, freeCastle;
    CYakushokuHandle post;
    CKaniHandle rank;
};

class PrestigeRefresh : public ::testing::Test, public PrestigeLand {};

// Each change through the game's own setter, with a clan whose prestige it
// changes: the cache holds until the next refresh, which sees the change.
TEST(PrestigeRefreshInputs, EachKindOfInputReachesTheNextRefresh)
{
    using T = PrestigeLand;
    struct Case {
        const char* what;
        CDaimyouHandle (*clan)(T&);
        std::function<void(T&)> change;
        // Made and refreshed before the change, when the change needs it.
        std::function<void(T&)> before;
    };
    auto Mori = [](T& t) { return t.mori; };
    auto Oda = [](T& t) { return t.b.oda; };
    auto Takeda = [](T& t) { return t.b.takeda; };
    const Case cases[] = {
        {"merit set", Mori, [](T& t) { t.mori->SetMerit(12); }, nullptr},
        {"merit added", Mori, [](T& t) { t.mori->AddMerit(7); }, nullptr},
        {"merit taken", Mori,
         [](T& t) {
             t.mori->SubtractMerit(5);
         },
          [](T& t) {
             t.mori->SetMerit(10);
         }},
        {"a castle gained", Mori, [](T& t) { t.mori->AddCastle(t.freeCastle); }, nullptr},
        {"a castle lost", Mori, [](T& t) { t.mori->RemoveCastle(t.moriBranch); }, nullptr},
        {"the capital taken", Mori, [](T& t) { t.b.oda->AddCastle(t.capital); }, nullptr},
        {"the capital given owner", Mori, [](T& t) { t.capital->SetOwner(t.b.oda); }, nullptr},
        {"a castle of the chain out of play", Mori, [](T& t) { t.capital->SetName(""); }, nullptr},
        {"a castle of the chain moved off the map", Mori, [](T& t) { t.capital->SetPosition(-1, -1); }, nullptr},
        {"a castle's chain link cut", Mori, [](T& t) { t.capital->SetNextCastle(CShiroHandle()); }, nullptr},
        {"a post gained", Mori, [](T& t) { t.post->SetDaimyou(t.mori); }, nullptr},
        {"a post lost", Takeda, [](T& t) { t.post->ClearDaimyou(); }, nullptr},
        {"a post's level", Takeda, [](T& t) { t.post->SetLevel(3); }, nullptr},
        {"the head's court rank", Mori, [](T& t) { t.moriHead->GrantKani(t.rank); }, nullptr},
        {"the head's court rank set", Mori, [](T& t) { t.moriHead->SetKani(t.rank); }, nullptr},
        {"a rank's level", Mori,
         [](T& t) {
             t.rank->SetLevel(14);
         },
          [](T& t) {
             t.moriHead->SetKaniHandle(t.rank);
         }},
        {"a treasure of prestige given to the head", Mori,
         [](T& t) { t.b.AddTreasure(50, "天下一", 34, 1, t.moriHead); }, nullptr},
        {"the treasure taken from the head", Oda,
         [](T& t) {
             t.b.odaHead->TakeTreasure(CItemHandle(51), 0);
         },
          [](T& t) {
             t.b.AddTreasure(51, "天下二", 34, 1, t.b.odaHead);
         }},
        {"a new head", Mori,
         [](T& t) {
             t.heir->SetKani(t.rank);
             t.mori->SetGeneral(t.heir);
         },
         nullptr},
        {"the head retires for his heir", Mori,
         [](T& t) {
             t.b.AddTreasure(52, "天下三", 34, 1, t.heir);
             t.mori->RetireHead(t.heir, 1);
         },
         nullptr},
        {"an old head's rank after he left", Mori,
         [](T& t) {
             t.moriHead->SetKani(t.rank);
             t.mori->SetGeneral(t.moriHead);
         },
          [](T& t) {
             t.mori->SetGeneral(t.heir);
         }},
        {"edict", Mori, [](T& t) { t.mori->SetEdict(); }, nullptr},
        {"recommendation", Mori, [](T& t) { t.mori->SetRecommended(); }, nullptr},
        {"rebel", Takeda, [](T& t) { t.b.takeda->SetRebel(); }, nullptr},
        {"subjugation target", Takeda, [](T& t) { t.b.takeda->SetSubjugationTarget(); }, nullptr},
        {"rebel ended", Takeda,
         [](T& t) {
             t.b.takeda->ClearRebel();
         },
          [](T& t) {
             t.b.takeda->SetRebel();
         }},
        {"edict withdrawn", Mori,
         [](T& t) {
             t.mori->ClearEdict();
         },
          [](T& t) {
             t.mori->SetEdict();
         }},
        {"relation: an ally tied by marriage", Mori,
         [](T& t) {
             t.mori->SetAlliance(t.b.takeda);
             t.mori->SetMarriage(t.b.takeda);
         },
         nullptr},
        {"relation: a tie cut", Mori,
         [](T& t) {
             t.b.takeda->ClearMarriage(t.mori);
         },
          [](T& t) {
             t.mori->SetAlliance(t.b.takeda);
             t.mori->SetMarriage(t.b.takeda);
         }},
        {"the record loaded", Mori,
         [](T& t) {
             uint8_t record[CDaimyou::SavedSize] = {};
             t.mori->SaveRecord(record);
             WriteU16(record, 6, 99);  // merit
             t.mori->LoadRecord(record);
             t.mori->LoadLinks(record);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T land;
        ASSERT_EQ("", CheckPrestigeCaches());
        if (c.before) {
            c.before(land);
            CDaimyou::RefreshAllPrestige();
        }
        CDaimyouHandle clan = c.clan(land);
        const int before = clan->GetPrestige();
        c.change(land);
        const int now = FreshPrestige(*clan.Get());
        ASSERT_NE(before, now) << "the change must change the clan's prestige";
        // A relation change empties the caches itself; any other waits.
        if (std::string(c.what).rfind("relation:", 0) != 0) {
            EXPECT_EQ(before, clan->GetPrestige()) << "cached until the refresh";
        }
        CDaimyou::RefreshAllPrestige();
        EXPECT_EQ(now, clan->GetPrestige());
        EXPECT_EQ("", CheckPrestigeCaches());
    }
}

// A clan out of play when its inputs change is not refreshed; when its head
// comes back (his names given again), the next refresh sees everything that
// changed meanwhile.
TEST_F(PrestigeRefresh, AClanBackInPlaySeesWhatChangedWhileItWasOut)
{
    const int before = mori->GetPrestige();
    moriHead->SetGivenName("");
    ASSERT_FALSE(IsValidDaimyou(mori));
    mori->SetMerit(33);
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(before, mori->GetPrestige()) << "out of play: kept";
    moriHead->SetGivenName("元就");
    ASSERT_TRUE(IsValidDaimyou(mori));
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(before + 33, mori->GetPrestige());
    EXPECT_EQ("", CheckPrestigeCaches());
}

// The ally term is kept until a relation change empties it, even when the
// ally's own prestige moves; a clan whose term was emptied gets it back at the
// next refresh from the ally as it stands then.
TEST_F(PrestigeRefresh, TheAllyTermWaitsForARelationChange)
{
    mori->SetAlliance(b.takeda);
    mori->SetMarriage(b.takeda);
    CDaimyou::RefreshAllPrestige();
    const int term = mori->GetAllyPrestige();
    EXPECT_EQ(b.takeda->GetAllySupportValue(), term);
    b.takeda->AddMerit(100);
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(term, mori->PeekAllyPrestige()) << "kept";
    EXPECT_EQ("", CheckPrestigeCaches());
    b.oda->SetAlliance(mori);  // empties mori's term, not its marriage to takeda
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(b.takeda->GetAllySupportValue(), mori->PeekAllyPrestige()) << "taken again";
    EXPECT_EQ("", CheckPrestigeCaches());
}

// The first refresh of a land where many clans are tied gives each the
// largest support of the clans tied to it from their side, as asking each
// clan on its own does.
TEST_F(PrestigeRefresh, OnePassGivesEveryClanItsAllyTerm)
{
    std::vector<CDaimyouHandle> clans = {b.oda, b.takeda, mori};
    for (int i = 0; i < 6; ++i) {
        CBushouHandle head = b.AddGeneral(60 + i, "家", "主", BUSHOU_DAIMYOU);
        CDaimyouHandle d = b.AddClan(30 + i, head);
        d->SetMerit(20 * i + 5);
        clans.push_back(d);
    }
    for (size_t i = 0; i < clans.size(); ++i)
        for (size_t j = i + 1; j < clans.size(); j += 2) {
            clans[i]->SetAlliance(clans[j]);
            if ((i + j) % 3 != 0)
                clans[i]->SetMarriage(clans[j]);
        }
    std::vector<int> alone;
    for (CDaimyouHandle d : clans)
        alone.push_back(d->PeekAllyPrestige());
    CDaimyou::RefreshAllPrestige();
    for (size_t i = 0; i < clans.size(); ++i)
        EXPECT_EQ(alone[i], clans[i]->GetAllyPrestige()) << "clan " << clans[i]->GetId();
    EXPECT_EQ("", CheckPrestigeCaches());
}

}  // namespace
