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
        // Made and refreshed before the change, when the change needs it.
        void (*before)(T&);
        void (*change)(T&);
    };
    auto Mori = [](T& t) { return t.mori; };
    auto Oda = [](T& t) { return t.b.oda; };
    auto Takeda = [](T& t) { return t.b.takeda; };
    const Case cases[] = {
        {"merit set", Mori, nullptr, [](T& t) { t.mori->SetMerit(12); }},
        {"merit added", Mori, nullptr, [](T& t) { t.mori->AddMerit(7); }},
        {"merit taken", Mori, [](T& t) { t.mori->SetMerit(10); }, [](T& t) { t.mori->SubtractMerit(5); }},
        {"a castle gained", Mori, nullptr, [](T& t) { t.mori->AddCastle(t.freeCastle); }},
        {"a castle lost", Mori, nullptr, [](T& t) { t.mori->RemoveCastle(t.moriBranch); }},
        {"a castle taken", Mori, nullptr,
         [](T& t) { t.moriBranch->ChangeOwner(CBushouHandle(), t.b.oda, 0, CShiroHandle()); }},
        {"the capital taken", Mori, nullptr, [](T& t) { t.b.oda->AddCastle(t.capital); }},
        {"the capital given an owner", Mori, nullptr, [](T& t) { t.capital->SetOwner(t.b.oda); }},
        {"a castle of the chain out of play", Mori, nullptr, [](T& t) { t.capital->SetName(""); }},
        {"a castle of the chain off the map", Mori, nullptr, [](T& t) { t.capital->SetPosition(-1, -1); }},
        {"a castle's chain link cut", Mori, nullptr, [](T& t) { t.capital->SetNextCastle(CShiroHandle()); }},
        {"a post gained", Mori, nullptr, [](T& t) { t.post->SetDaimyou(t.mori); }},
        {"a post lost", Takeda, nullptr, [](T& t) { t.post->ClearDaimyou(); }},
        {"a post's level", Takeda, nullptr, [](T& t) { t.post->SetLevel(3); }},
        {"the head's court rank granted", Mori, nullptr, [](T& t) { t.moriHead->GrantKani(t.rank); }},
        {"the head's court rank set", Mori, nullptr, [](T& t) { t.moriHead->SetKani(t.rank); }},
        {"a rank's level", Mori, [](T& t) { t.moriHead->SetKani(t.rank); },
         [](T& t) { t.rank->SetLevel(14); }},
        {"a treasure of prestige given to the head", Mori, nullptr,
         [](T& t) { t.b.AddTreasure(50, "天下一", 34, 1, t.moriHead); }},
        {"the treasure taken from the head", Oda, [](T& t) { t.b.AddTreasure(51, "天下二", 34, 1, t.b.odaHead); },
         [](T& t) { t.b.odaHead->TakeTreasure(CItemHandle(51), 0); }},
        {"a new head", Mori, [](T& t) { t.heir->SetKani(t.rank); }, [](T& t) { t.mori->SetGeneral(t.heir); }},
        {"the head retires for his heir", Mori, [](T& t) { t.b.AddTreasure(52, "天下三", 34, 1, t.heir); },
         [](T& t) { t.mori->RetireHead(t.heir, 1); }},
        {"edict", Mori, nullptr, [](T& t) { t.mori->SetEdict(); }},
        {"edict withdrawn", Mori, [](T& t) { t.mori->SetEdict(); }, [](T& t) { t.mori->ClearEdict(); }},
        {"recommendation", Mori, nullptr, [](T& t) { t.mori->SetRecommended(); }},
        {"rebel", Takeda, nullptr, [](T& t) { t.b.takeda->SetRebel(); }},
        {"rebel ended", Takeda, [](T& t) { t.b.takeda->SetRebel(); }, [](T& t) { t.b.takeda->ClearRebel(); }},
        {"subjugation target", Takeda, nullptr, [](T& t) { t.b.takeda->SetSubjugationTarget(); }},
        {"relation: an ally tied by marriage", Mori, nullptr,
         [](T& t) {
             t.mori->SetAlliance(t.b.takeda);
             t.mori->SetMarriage(t.b.takeda);
         }},
        {"relation: a tie cut", Mori,
         [](T& t) {
             t.mori->SetAlliance(t.b.takeda);
             t.mori->SetMarriage(t.b.takeda);
         },
         [](T& t) { t.b.takeda->ClearMarriage(t.mori); }},
        {"the record loaded", Mori, nullptr,
         [](T& t) {
             uint8_t record[CDaimyou::SavedSize] = {};
             t.mori->SaveRecord(record);
             WriteU16(record, 6, 99);  // merit
             t.mori->LoadRecord(record);
             t.mori->LoadLinks(record);
         }},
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
