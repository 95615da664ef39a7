// The fall of a clan: absorbed into the demanding clan, or destroyed.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test starts from the standard world plus Uesugi (clan 9), with Oda (clan 3) bound to Takeda
// (clan 7) by alliance, marriage, mutual help and enmity, so that a fall has a tie of each kind to
// undo. The tests then bring Oda down, mostly through Dissolve, whose flags and conquering general
// decide between ruin and absorption. ExpectFallen holds the checks common to both outcomes and
// takes the recorded notices from the sink.
class ClanFall : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        uesugiHead = b.AddGeneral(30, "上杉", "謙信", BUSHOU_DAIMYOU);
        uesugi = b.AddClan(9, uesugiHead);
        CDaimyouList order;
        order.AddTail(b.oda);
        order.AddTail(b.takeda);
        order.AddTail(uesugi);
        CGameStateHandle(0)->SetTurnOrder(order);

        // Oda is tied to Takeda every way there is.
        b.oda->SetAlliance(b.takeda);
        b.oda->SetMarriage(b.takeda);
        b.oda->AddHelper(b.takeda);
        b.takeda->AddHelper(b.oda);
        b.takeda->SetEnemy(b.oda);
        // The stores are large enough for a merger to overshoot both caps: 150 + 100 cannons would
        // be 250 against a cap of 200, and 5 + 7 ships would be 12 against 8. A plain sum and a
        // skipped transfer would therefore both show in ExpectFallen.
        b.oda->SetCannons(150);
        b.oda->SetIronShips(5);
        b.takeda->SetCannons(100);
        b.takeda->SetIronShips(7);
        post = CYakushokuHandle(2);
        post->SetLevel(10);
        b.oda->AddPost(post);
    }
    std::vector<int> TurnOrderIds()
    {
        CDaimyouList order;
        CGameStateHandle(0)->GetTurnOrder(order);
        std::vector<int> ids;
        for (POSITION pos = order.GetHeadPosition(); pos;)
            ids.push_back(order.GetNext(pos)->GetId());
        return ids;
    }
    // What every fall leaves behind, seen from the clan that fell and from Takeda.
    void ExpectFallen(bool takedaConquered)
    {
        EXPECT_FALSE(IsValidDaimyou(b.oda));
        EXPECT_EQ(0, b.oda->CountCastles());
        // Asked by id rather than through the fixture's handle: slot 3 must hold no leftover tie,
        // since a clan made there later would inherit it.
        EXPECT_FALSE(b.takeda->IsAllied(CDaimyouHandle(3)));
        CDaimyouList ties;
        EXPECT_EQ(0, b.takeda->GetAllies(ties));
        EXPECT_EQ(0, b.takeda->GetMarriedClans(ties));
        EXPECT_EQ(0, b.takeda->GetHelpers(ties));
        EXPECT_TRUE(b.takeda->GetEnemy().IsEqual(NullDaimyouHandle));
        EXPECT_TRUE(post->GetDaimyou().IsEqual(NullDaimyouHandle));
        // SetUp put the order at 3, 7, 9. The fallen clan is taken out and the others keep their
        // places.
        EXPECT_EQ(std::vector<int>({7, 9}), TurnOrderIds());
        EXPECT_EQ(takedaConquered ? 8 : 7, b.takeda->GetIronShips()) << "a conqueror with 7 ships stops at 8";
        EXPECT_EQ(takedaConquered ? 200 : 100, b.takeda->GetCannons());
        // Zero in both outcomes: absorption moves the cannons instead of copying them, and
        // destruction drops them.
        EXPECT_EQ(0, b.oda->GetCannons());
        // Comparing the whole vector also checks that the clan is reported once, not once per step
        // of the fall.
        EXPECT_EQ(std::vector<int>({3}), sink.forgottenDaimyou);
        EXPECT_FALSE(sink.redraws.empty());
    }
    WorldBuilder b;
    // The sink must be declared before the scope that refers to it. Members are built in this
    // order and destroyed in reverse, so the scope ends while the sink still exists.
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle uesugiHead;
    CDaimyouHandle uesugi;
    CYakushokuHandle post;
};

TEST_F(ClanFall, DestructionLeavesTheCastlesAndTheHeadWithoutAHouse)
{
    // Takeda's prestige counts Oda's support until the fall.
    b.oda->SetMerit(87);
    b.takeda->CachePrestige();
    // Takeda has 10 for its main castle. Oda's own prestige is 13 for castles, 87 merit and 20 for
    // a post of level 10, together 120, and half of that, 60, reaches its married ally: 70 in all.
    EXPECT_EQ(10 + (13 + 87 + 20) / 2, b.takeda->GetPrestige()) << "castles, merit and the post of Oda";

    // Oda's house: a retired elder, a minor heir married already, two princesses.
    CBushouHandle elder = b.AddGeneral(40, "織田", "信秀", BUSHOU_RETIRED);
    elder->SetLinkedDaimyou(b.oda);
    CBushouHandle heir = b.AddGeneral(41, "織田", "信忠", BUSHOU_MINOR);
    heir->SetLinkedDaimyou(b.oda);
    const uint8_t templ[6] = {7, 0, 90, 110, 5, 20};
    CHimeHandle wife(22);
    wife->Create(templ, b.takedaHead, b.takeda);
    // The marriage is stored on both sides, so the test sets the husband and the wife separately
    // before the fall can end it.
    wife->SetHusband(heir);
    heir->SetWife(wife);
    // The ids matter here: 20 and 3 are created with the same template, general and clan, yet only
    // the late one is expected to die with the house.
    CHimeHandle late(20), early(3), daughter(21);
    late->Create(templ, b.takedaRetainer, b.oda);
    early->Create(templ, b.takedaRetainer, b.oda);
    // A daughter born in play: a minor of a late slot, whom the validity
    // test does not see.
    daughter->Init(templ, b.odaHead, b.oda);

    // No absorb flag and no conqueror: this is plain destruction, with the notice asked for.
    b.oda->Dissolve(CDaimyou::FallNotice, NullBushouHandle);

    ExpectFallen(false);
    // The value cached above was 70. Had the fall left that cache alone, Takeda would still read
    // 70 here instead of the 10 of its own castle.
    EXPECT_EQ(10, b.takeda->GetPrestige()) << "Takeda's cache was emptied with the ties";
    for (CShiroHandle c : {b.odaMain, b.odaBranch})
        EXPECT_TRUE(c->GetOwner().IsEqual(NullDaimyouHandle)) << "without a conqueror nobody takes castle " << c->GetId();
    EXPECT_TRUE(b.odaHead->IsRonin());
    EXPECT_TRUE(elder->IsDead()) << "the retired elder of the fallen house";
    EXPECT_TRUE(heir->GetLinkedDaimyou().IsEqual(NullDaimyouHandle));
    EXPECT_FALSE(wife->GetHusband().IsEqual(heir)) << "the heir's marriage ended";
    EXPECT_EQ(14, late->GetStatus()) << "an unmarried princess of a late id dies";
    EXPECT_EQ(8, early->GetStatus()) << "an early one survives";
    EXPECT_TRUE(early->GetDaimyou().IsEqual(NullDaimyouHandle));
    EXPECT_TRUE(daughter->GetDaimyou().IsEqual(NullDaimyouHandle))
        << "the daughter's house is gone too: a clan later made in slot 3 is not hers";
    EXPECT_EQ(9, daughter->GetStatus()) << "her January decides the rest";
    // The whole list is compared, so the fall notice must come once and no other game message may
    // accompany it.
    EXPECT_EQ(std::vector<uint32_t>({1023}), sink.GameMessageIds());
}

TEST_F(ClanFall, AbsorptionHandsCastlesAndGeneralsToTheConqueror)
{
    // The generals and the corps leader are noted before the fall, because afterwards Oda's own
    // lists can no longer name them.
    CBushouList odaGenerals;
    b.oda->GetGenerals(odaGenerals);
    CBushouHandle corpsLeader = b.odaCorps->GetCommander();
    // The conqueror is given as a general, not as a clan. A retainer serves as well as the head:
    // the gains go to the clan he serves.
    b.oda->Dissolve(CDaimyou::FallNotice | CDaimyou::FallAbsorb, b.takedaRetainer);

    ExpectFallen(true);
    CShiroList castles;
    // An assertion, since the indexed reads below need three members. Castles 0 and 1 come from
    // Oda and must go in front of Takeda's own castle 5.
    ASSERT_EQ(3, b.takeda->GetCastles(castles));
    EXPECT_EQ(0, castles.At(0)->GetId()) << "the chain stays in ascending id";
    EXPECT_EQ(1, castles.At(1)->GetId());
    EXPECT_EQ(5, castles.At(2)->GetId());
    for (POSITION pos = odaGenerals.GetHeadPosition(); pos;) {
        CBushouHandle g = odaGenerals.GetNext(pos);
        EXPECT_TRUE(g->GetDaimyou().IsEqual(b.takeda)) << "general " << g->GetId() << " serves Takeda";
    }
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaHead)) << "the former head stays in his headquarters";
    EXPECT_TRUE(b.odaHead->GetDaimyou().IsEqual(b.takeda));
    EXPECT_EQ(0, corpsLeader->GetOrder()) << "the corps' attack order is dropped";
    EXPECT_EQ(1, sink.forgottenDaimyou.size());
}

TEST_F(ClanFall, AbsorbedCastlesArePlannedAndDelegatedAfresh)
{
    // Delegating the main castle delegates the branch castle too, so both have a state that the
    // change of owner must reset.
    b.odaMain->SetDelegated();
    CMapCellList block;
    block.CollectAround(nullptr, 0, b.odaMain->GetPosition(), 1);
    CMapCellHandle planned = block.GetHead();
    // The site number is 64 plus the castle id divided by five: castle 0 gives 64, while Takeda's
    // castle 5 would give 65. This ties the marked cell to Oda's main castle, and its plan mark of
    // 3 must turn into 255.
    planned->SetCastleSite(64 + b.odaMain->GetId() / 5);
    planned->SetPlanMark(3);
    // One entry is set at the front of one castle's plan order and one further back in the
    // other's, so resetting just the first entry or just the main castle would fail.
    b.odaMain->GetPlanOrder()[0] = 4;
    b.odaBranch->GetPlanOrder()[5] = 2;
    // Takeda's own plans against the castles it now receives.
    b.takedaMain->SetTargetCastleRaw(b.odaBranch);
    // The conqueror's own general is under way against a castle that is about to become his
    // clan's. That target must be dropped, or he would act against his own side.
    b.takedaRetainer->SetOrder(24);
    b.takedaRetainer->SetCastleTarget(b.odaMain);

    b.oda->Dissolve(CDaimyou::FallNotice | CDaimyou::FallAbsorb, b.takedaRetainer);
    ASSERT_TRUE(b.takeda->HasCastle(b.odaMain));
    EXPECT_FALSE(b.odaMain->IsDelegated());
    EXPECT_FALSE(b.odaBranch->IsDelegated());
    EXPECT_EQ(255, planned->GetPlanMark());
    EXPECT_EQ(255, b.odaMain->GetPlanOrder()[0]);
    EXPECT_EQ(255, b.odaBranch->GetPlanOrder()[5]);
    EXPECT_TRUE(b.takedaMain->GetTargetCastleRaw().IsEqual(b.takedaMain)) << "itself: no target";
    EXPECT_FALSE(b.takedaRetainer->GetOrderTargetCastle().IsEqual(b.odaMain));
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(ClanFall, OrdersAimedAtTheHouseAreWithdrawn)
{
    // A tribute on its way to the house: it goes back to the castle once.
    b.takedaMain->SetGold(1000);
    // The envoy must leave the castle's generals before he joins its arrived ones, so that he is
    // not held in both places.
    b.takedaMain->RemoveGeneral(b.takedaRetainer);
    b.takedaMain->AddArrivedGeneral(b.takedaRetainer);
    b.takedaRetainer->SetOrder(37);
    b.takedaRetainer->SetGold(300);
    b.takedaRetainer->SetDaimyouTarget(b.oda);
    b.oda->Dissolve(CDaimyou::FallNotice | CDaimyou::FallAbsorb, b.takedaHead);
    EXPECT_EQ(40, b.takedaRetainer->GetOrder()) << "the envoy heads home";
    // The castle's 1000 plus the 300 he carried. A second refund during the same fall would give
    // 1600, and the envoy's own gold must be 0 so that it cannot be paid in again on his return.
    EXPECT_EQ(1300, b.takedaMain->GetGold());
    EXPECT_EQ(0, b.takedaRetainer->GetGold());
}

TEST_F(ClanFall, EachOrderAgainstTheHouseIsWithdrawnItsOwnWay)
{
    // Envoys out on their way, from Takeda to Oda and from Oda to others. Who
    // is withdrawn heads home from the cell he was making for (kind 7).
    const struct {
        const char* what;
        bool oda;
        int order;
        int target; // clan id
        int orderAfter;
        int kindAfter; // 3 a clan, 7 a map cell
    } cases[] = {
        {"an envoy to the house heads home from its headquarters", false, 24, 3, 40, 7},
        {"a corps order is no envoy's", false, 5, 3, 5, 3},
        {"the house's own traitor charge goes home", true, 34, 7, 40, 7},
        {"the house's own envoy goes home", true, 26, 7, 40, 7},
        {"an envoy between two other houses is left alone", false, 26, 9, 26, 3},
    };
    // With Takeda as a player clan, the first row is the one withdrawal that has to be announced.
    // Oda's own envoys turn back without message 1040.
    b.takeda->SetPlayer();
    std::vector<CBushouHandle> envoys;
    int id = 60;
    for (const auto& k : cases) {
        CShiroHandle home = k.oda ? b.odaMain : b.takedaMain;
        CBushouHandle g = b.AddGeneral(id++, "使", "者", 3, home);
        home->RemoveGeneral(g);
        home->AddArrivedGeneral(g);
        g->SetOrder(k.order);
        g->SetDaimyouTarget(CDaimyouHandle(k.target));
        envoys.push_back(g);
    }
    // Called directly rather than through Dissolve, so Oda keeps its castles and the positions
    // compared below are still those of living clans.
    b.oda->WithdrawOrders(0);
    for (size_t i = 0; i < envoys.size(); ++i) {
        const auto& k = cases[i];
        EXPECT_EQ(k.orderAfter, envoys[i]->GetOrder()) << k.what;
        EXPECT_EQ(k.kindAfter, envoys[i]->GetOrderTargetKind()) << k.what;
    }
    // The envoy returns from where he was going, not from where he set out: the order now points
    // at the main castle of the clan he was sent to.
    EXPECT_TRUE(envoys[0]->GetOrderTargetPosition() == b.odaMain->GetPosition()) << cases[0].what;
    EXPECT_TRUE(envoys[2]->GetOrderTargetPosition() == b.takedaMain->GetPosition()) << cases[2].what;
    EXPECT_TRUE(envoys[3]->GetOrderTargetPosition() == b.takedaMain->GetPosition()) << cases[3].what;
    const std::vector<uint32_t> ids = sink.GameMessageIds();
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), 1040u)) << "the player's envoy to the house is told";
}

TEST_F(ClanFall, ThePlayersLastClanEndsTheGame)
{
    b.oda->SetPlayer();
    // Oda is the sole player clan here, so its fall reports the last player gone and frees its
    // player slot.
    b.oda->Dissolve(CDaimyou::FallNotice, b.takedaHead);
    EXPECT_EQ(1, sink.lastPlayerGone);
    EXPECT_EQ(-1, CGameStateHandle(0)->FindPlayerSlot(CDaimyouHandle(3)));

    b.takeda->SetPlayer();
    uesugi->SetPlayer();
    // Uesugi is still a player clan, so the counter stays at 1. Flags of 0 also leave out the fall
    // notice, which keeps the count of message 1023 at the one from Oda's fall.
    b.takeda->Dissolve(0, uesugiHead);
    EXPECT_EQ(1, sink.lastPlayerGone) << "another player clan is left";
    const std::vector<uint32_t> ids = sink.GameMessageIds();
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), 1023u)) << "only flag 1 asks for the fall notice";
}

TEST_F(ClanFall, UprisingsFollowTheirHouse)
{
    // An uprising corps of Uesugi's province.
    b.AddProvince(2, "越後");
    CShiroHandle kasugayama = b.AddCastle(10, "春日山", 120, 30, uesugi);
    uesugiHead->SetCastle(kasugayama);
    kasugayama->AddGeneral(uesugiHead);
    CBushouHandle rebel = b.AddGeneral(50, "下間", "賴廉", 3, kasugayama);
    CBushouHandle follower = b.AddGeneral(51, "七里", "賴周", 5, kasugayama);
    // Both men leave the castle before the corps is formed from them, so that no one is a castle
    // general and a corps member at once.
    kasugayama->RemoveGeneral(rebel);
    kasugayama->RemoveGeneral(follower);
    CGundanUnitHandle corps = b.AddCorps(kasugayama, {rebel, follower}, 125, 35);
    // The leader's status is what the test changes to make this corps an uprising. The assertion
    // guards the rest, which would prove nothing about an ordinary corps.
    rebel->SetStatus(BUSHOU_IKKO);
    ASSERT_TRUE(corps->IsUprising());

    // While another house of the bloodline stands, its head leads the uprising.
    b.odaHead->SetBloodline(CDaimyou::UprisingBloodline);
    b.takedaHead->SetBloodline(CDaimyou::UprisingBloodline);
    b.oda->Dissolve(CDaimyou::FallNotice, NullBushouHandle);
    EXPECT_TRUE(rebel->GetServedLord().IsEqual(b.takedaHead));
    EXPECT_TRUE(IsValidBushou(follower));

    // The last house falling ends it: its members leave play.
    b.takeda->Dissolve(CDaimyou::FallNotice, NullBushouHandle);
    EXPECT_TRUE(rebel->IsDead());
    EXPECT_TRUE(follower->IsDead());
    const std::vector<uint32_t> ids = sink.GameMessageIds();
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), 1064u));
}

} // namespace
