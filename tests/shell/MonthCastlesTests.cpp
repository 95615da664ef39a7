// The month change's castle accounts, harvests, merchants, circulation,
// ronin, religious uprisings and foreign trade, each called on a month change
// made under a test root. Rolls are forced by choosing a seed whose next draws
// fall where the case needs them; every message file text is its own id.
#include "map/MapCell.h"
#include "map/MapPoints.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/MonthChange.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the month change step by step on a small world with two clans and reads the outcome
// from the records and from the recording sink. The fixture assembles a message file in which each
// text is its own id, so popups, faces and pictures can be compared as short strings. SeedFor
// fixes the random draws a step is about to make, so it must be called right before that step and
// list the draws in the order the code takes them. Both the message managers and the random seed
// are global and are set anew for each test.
const int kMessageIds[] = {1073, 1074, 1075, 1076, 1077, 1078, 4022, 4023, 4024, 4025, 4026, 4027, 4029, 4034,
                           4035, 4036, 4039, 4040, 4041, 4081, 4083, 4084, 4085, 4093, 4094, 4095, 4096, 4097,
                           4110, 4111, 4112, 4115, 4131, 4134, 4142, 4145, 4146, 4147, 4148, 4149, 4150, 4151,
                           8066, 8068};

// The draw RandomBelow(bound) is to fall in [lo, hi].
struct Draw {
    int bound;
    int lo;
    int hi;
};

// The first seed whose next draws are those wanted.
uint32_t SeedFor(const std::vector<Draw>& draws)
{
    // A plain search, so each narrow draw makes it longer: a single value out of 100 takes about
    // 100 times as many seeds. Wide ranges are cheap and merely hold a draw's place in the
    // sequence.
    for (uint32_t seed = 1; seed < 50000000u; ++seed) {
        SetRandomSeed(seed);
        bool ok = true;
        for (const Draw& d : draws) {
            // The bound has to equal the one the tested code passes, since the same seed gives
            // another value under another bound.
            const int v = RandomBelow(d.bound);
            if (v < d.lo || v > d.hi) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // Trying the draws has used them up, so the seed is set again; the next RandomBelow
            // then gives the first wanted draw.
            SetRandomSeed(seed);
            return seed;
        }
    }
    // Records the failure and lets the test go on with seed 1, so the real cause stands first in
    // the output.
    ADD_FAILURE() << "no seed gives those draws";
    return 1;
}

class MonthCastles : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        std::string source;
        // Builds an entry for each id whose text is the number itself, so an expected "4081" names
        // the message directly. An id the tested code uses must be added to the list above.
        for (int id : kMessageIds)
            source += "@" + std::to_string(id) + "\n" + std::to_string(id) + "[$]\n";
        CMessageAsmLimits limits;
        MessageBlocks blocks;
        std::string error;
        ASSERT_TRUE(AssembleMessages(source, limits, &blocks, &error)) << error;
        messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        ASSERT_EQ(1, messages.Open(15, 3095, 32768));
        SetMessageManagers(&messages, nullptr);
        // The tests use the second number as the month and the third as the year. May is the
        // default; a test of a seasonal step sets its own month first.
        month.SetCalendar(12, 5, 1561);
        SetRandomSeed(1);
    }
    // The managers point at a member of this fixture, so the global pointer has to be cleared
    // before the object goes away.
    void TearDown() override { SetMessageManagers(nullptr, nullptr); }

    // What the popups, face messages and pictures said, each in order.
    std::vector<std::string> Popups() const
    {
        std::vector<std::string> out;
        for (const auto& p : sink.popups)
            out.push_back(p.text);
        return out;
    }
    std::vector<std::string> Faces() const
    {
        std::vector<std::string> out;
        // The text comes first and then the speaker's id, the same form that Face builds for the
        // expected side.
        for (const auto& p : sink.portraits)
            out.push_back(p.text + "@" + std::to_string(p.id));
        return out;
    }
    std::vector<std::string> Pictures() const
    {
        std::vector<std::string> out;
        // Joins the message, the picture and the display type with slashes, so "4110/2157/50"
        // checks all three at once.
        for (const auto& p : sink.pictureMessages)
            out.push_back(p.text + "/" + std::to_string(p.pictureId) + "/" + std::to_string(p.displayType));
        return out;
    }
    static std::string Face(int message, CBushouHandle g) { return std::to_string(message) + "@" + std::to_string(g->GetId()); }

    // The order matters here: the scope needs the sink, the issuer needs the log and the month
    // change needs the issuer, so each stands after what it uses.
    WorldBuilder b;
    CMessageManager messages{"MESSAGE.VRD"};
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    CMonthChangeProcess month{&issuer};
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- castle accounts

TEST_F(MonthCastles, CastleAccountsFeedHealAndStarve)
{
    struct Case {
        const char* name;
        int soldiers, rations, wounded;
        bool besieged;
        int wantSoldiers, wantRations, wantWounded;
    };
    // The figures fit one ration for 30 men. 3000 men need 100; with 50 there, 1500 go unfed and a
    // fifth of them, 300, leave. Healing comes before eating: of 250 wounded 100 return, eat 3
    // rations and leave 997. Under siege the need is 200, so 150 rations are used up, but nobody
    // leaves.
    const Case cases[] = {
        {"hungry garrison loses a fifth of the unfed", 3000, 50, 0, false, 2700, 0, 0},
        {"besieged garrison eats double and nobody runs", 3000, 150, 0, true, 3000, 0, 0},
        {"few wounded all heal", 0, 1000, 80, false, 80, 998, 0},
        {"middling wounded heal a hundred", 0, 1000, 250, false, 100, 997, 150},
        {"many wounded heal a quarter", 0, 1000, 1000, false, 250, 992, 750},
    };
    CShiroHandle castle = b.odaBranch;
    const CMapPoint at = castle->GetPosition();
    for (const Case& c : cases) {
        // Moves every unit next to the castle away, so the ring of corps from the besieged case
        // does not besiege the castle in the cases after it.
        for (POSITION pos = b.World().GetUnitList().GetHeadPosition(); pos;) {
            CUnitHandle u = b.World().GetUnitList().GetNext(pos);
            if (u->GetPosition().Distance(at) == 1)
                u->SetMapPosition(0, 0);
        }
        if (c.besieged) {
            // A siege needs an enemy corps on each of the four sides. Each leader is taken off his
            // castle's list before he gets his corps.
            for (int d = 0; d < 4; ++d) {
                CMapPoint n = at;
                n.StepInDirection(d);
                CBushouHandle g = b.AddGeneral(100 + d, "敵", "兵", 5, b.takedaMain);
                b.takedaMain->RemoveGeneral(g);
                b.AddCorps(b.takedaMain, {g}, n.x, n.y);
            }
        }
        castle->SetSoldiers(c.soldiers);
        castle->SetRations(c.rations);
        castle->SetWounded(c.wounded);
        castle->SetGold(1000);
        // Set in every case, so the check below can show that a siege drives the merchant out and
        // that nothing else here does.
        castle->SetMerchant();
        month.UpdateCastle(castle);
        EXPECT_EQ(c.wantSoldiers, castle->GetSoldiers()) << c.name;
        EXPECT_EQ(c.wantRations, castle->GetRations()) << c.name;
        EXPECT_EQ(c.wantWounded, castle->GetWounded()) << c.name;
        EXPECT_EQ(c.besieged ? 0 : 1, castle->HasMerchant() ? 1 : 0) << c.name;
        if (c.besieged) {
            // 1000 less wages of 12 leaves 988, which also shows that a besieged castle takes in
            // nothing.
            EXPECT_EQ(1000 - 12, castle->GetGold()) << c.name << ": no income, wages paid";
        }
    }
}

TEST_F(MonthCastles, BesiegedPlayerCastleIsReported)
{
    b.oda->SetPlayer();
    const CMapPoint at = b.odaBranch->GetPosition();
    for (int d = 0; d < 4; ++d) {
        CMapPoint n = at;
        n.StepInDirection(d);
        CBushouHandle g = b.AddGeneral(100 + d, "敵", "兵", 5, b.takedaMain);
        b.takedaMain->RemoveGeneral(g);
        b.AddCorps(b.takedaMain, {g}, n.x, n.y);
    }
    // Enough for the wages, so no message about arrears joins the siege report.
    b.odaBranch->SetGold(1000);
    month.UpdateCastle(b.odaBranch);
    EXPECT_EQ(Strings{"4081"}, Popups());
}

// Cannons lent to the castle return to the clan's stock: 7 in use become 0 and the clan has 7
// more. A castle without an owner also has its count set to 0, but is skipped by the upkeep.
TEST_F(MonthCastles, CannonsGoBackAndUnownedCastlesPayNoUpkeep)
{
    b.odaMain->SetCannonsInUse(7);
    const int before = b.oda->GetCannons();
    month.UpdateCastle(b.odaMain);
    EXPECT_EQ(0, b.odaMain->GetCannonsInUse());
    EXPECT_EQ(before + 7, b.oda->GetCannons());

    // A castle of nobody: rations stay, soldiers stay, nothing spent.
    CShiroHandle empty = b.AddCastle(2, "空城", 40, 40);
    empty->SetSoldiers(3000);
    // 50 rations would not feed 3000 men in an owned castle; that both numbers stay shows that
    // feeding is left out altogether.
    empty->SetRations(50);
    empty->SetGold(10);
    empty->SetCannonsInUse(3);
    month.UpdateCastle(empty);
    EXPECT_EQ(3000, empty->GetSoldiers());
    EXPECT_EQ(50, empty->GetRations());
    EXPECT_EQ(0, empty->GetCannonsInUse());
}

TEST_F(MonthCastles, UnpaidWagesWearDownRighteousness)
{
    b.oda->SetPlayer();
    CShiroHandle castle = b.odaBranch;  // lord 13, status 2: wages 12
    CBushouHandle lord(13);
    lord->SetMaxRighteousnessBase(100);
    lord->SetRighteousness(60);
    const int righteousness = lord->GetRighteousness();
    // Wages are 12, so 2 in gold leaves arrears of 10 and an empty chest. With no soldiers in the
    // castle, hunger plays no part in the result.
    castle->SetGold(2);
    castle->SetSoldiers(0);
    month.UpdateCastle(castle);
    EXPECT_EQ(0, castle->GetGold());
    // Arrears 10 over statuses 2: unit 6, times (6 - 2).
    ASSERT_GE(righteousness, 24);
    // A lower bound and not an exact value: the loss must be at least 6 * 4 = 24 but may be
    // larger.
    EXPECT_LE(lord->GetRighteousness(), righteousness - 24);
    EXPECT_EQ(Strings{"4083"}, Popups());

    // The daimyo alone draws no wages.
    CShiroHandle own = b.AddCastle(6, "本丸", 30, 30, b.takeda);
    // The daimyou has to leave his old castle's list and be entered in the new one, and his own
    // castle handle must follow. Alone there he costs nothing, so the 5 in gold stay.
    b.takedaMain->RemoveGeneral(b.takedaHead);
    own->AddGeneral(b.takedaHead);
    b.takedaHead->SetCastle(own);
    own->SetGold(5);
    month.UpdateCastle(own);
    EXPECT_EQ(5, own->GetGold());
}

TEST_F(MonthCastles, UnpaidMarriedRetainerOfStandingFiveMayTurn)
{
    // A retainer married to a princess of the house, no kin of its head.
    CBushouHandle officer = b.odaOfficer;
    // Different bloodlines rule out kinship by blood, so the standing of 5 comes from the marriage
    // alone.
    officer->SetBloodline(200);
    b.odaHead->SetBloodline(201);
    CHimeHandle wife(5);
    wife->SetStatus(8);
    wife->SetDaimyou(b.oda);
    // The marriage is stored on both sides, the princess's and the officer's, and both are set
    // here. The assertion below confirms that the setup gives standing 5 before the roll is
    // tested.
    wife->SetHusband(officer);
    officer->SetWife(wife);
    ASSERT_EQ(5, officer->GetClanStanding(b.odaHead, CDaimyouHandle()));
    b.odaMain->SetGold(0);
    b.odaMain->SetSoldiers(0);
    // Every general of the castle in turn: the retainer first, then the officer
    // (the corps' members are out of the castle's in-castle list but paid here).
    CBushouList generals;
    // The rolls follow the order of this list, so the test collects it in the same way. The
    // daimyou is passed over because he draws no roll.
    b.odaMain->CollectAllGenerals(generals);
    std::vector<Draw> rolls;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (g->IsDaimyou())
            continue;
        if (g.IsEqual(officer)) {
            // Standing 5 rolls as standing 6 would: distance + 6.
            const int chance = officer->GetAffinityDistance(b.odaHead) + 6;
            // Chance - 1 is the highest draw that still succeeds, so a chance too low by even one
            // would leave him loyal and fail the test.
            rolls.push_back({100, chance - 1, chance - 1});
            break;
        }
        // 99 makes every general before the officer stay, so his roll comes at the expected place.
        rolls.push_back({100, 99, 99});
    }
    SeedFor(rolls);
    month.UpdateCastle(b.odaMain);
    EXPECT_TRUE(officer->IsTurned());
}

// The 40 wounded heal first, which makes 3040 men, and the famine then takes half: 1520. With 5000
// rations there is no hunger to blur the count.
TEST_F(MonthCastles, FamineInSeptemberHalvesTheGarrison)
{
    b.oda->SetPlayer();
    CCountryHandle(0)->SetFamine();
    month.SetCalendar(12, 9, 1561);
    b.odaBranch->SetSoldiers(3000);
    b.odaBranch->SetWounded(40);
    b.odaBranch->SetRations(5000);
    b.odaBranch->SetGold(1000);
    month.UpdateCastle(b.odaBranch);
    EXPECT_EQ(1520, b.odaBranch->GetSoldiers());
    EXPECT_EQ(0, b.odaBranch->GetWounded());
    EXPECT_EQ(Strings{"4115"}, Popups());
}

// ---------------------------------------------------------------- harvests

TEST_F(MonthCastles, SeptemberWithFewMonthsPlayedChangesNothing)
{
    CCountryHandle(0)->SetPoorHarvest();
    month.SetCalendar(3, 9, 1560);
    // The seed changes with each draw, so finding it unchanged afterwards proves that neither call
    // rolled at all, although province 0 is marked as poor.
    const uint32_t seed = GetRandomSeed();
    month.DoPoorHarvests();
    month.DoGoodHarvests();
    EXPECT_EQ(seed, GetRandomSeed());
    EXPECT_TRUE(sink.pictureMessages.empty());
    EXPECT_TRUE(sink.popups.empty());
    EXPECT_FALSE(CCountryHandle(1)->IsPoorHarvest());
}

TEST_F(MonthCastles, PoorHarvestIsToldToEveryClanHitWithItsAdviser)
{
    b.oda->SetPlayer();
    month.SetCalendar(12, 9, 1561);
    CCountryHandle(0)->SetPoorHarvest();
    // The spread to the other province fails.
    SeedFor({{100, 30, 99}});
    month.DoPoorHarvests();
    EXPECT_FALSE(CCountryHandle(1)->IsPoorHarvest());
    EXPECT_EQ(Strings{"4110/2157/50"}, Pictures());
    // The ablest general of the headquarters who is not the daimyo advises.
    CBushouHandle adviser = month.FindAblestBushou(b.oda->GetHeadquarters());
    ASSERT_TRUE(IsValidBushou(adviser));
    EXPECT_EQ((Strings{Face(1076, adviser), Face(1077, b.odaHead)}), Faces());
}

// The picture belongs to the event and is shown to everybody; the conversation of adviser and head
// takes place for player clans only, so no portrait appears here.
TEST_F(MonthCastles, PoorHarvestReportedEvenWithoutPlayerClans)
{
    month.SetCalendar(12, 9, 1561);
    CCountryHandle(1)->SetPoorHarvest();
    SeedFor({{100, 30, 99}});
    month.DoPoorHarvests();
    EXPECT_EQ(Strings{"4110/2157/50"}, Pictures());
    EXPECT_TRUE(sink.portraits.empty());
}

TEST_F(MonthCastles, FamineAloneOrAfterPoorHarvest)
{
    month.SetCalendar(12, 9, 1561);
    // A famine alone: no bad year comes (the 5 % roll fails), the famine has its picture.
    CCountryHandle(1)->SetFamine();
    SeedFor({{100, 5, 99}});
    month.DoPoorHarvests();
    EXPECT_EQ(Strings{"4111/2157/50"}, Pictures());
    EXPECT_TRUE(sink.popups.empty());

    // Only the pictures need clearing, as no popup has come yet. The famine mark of province 1 is
    // still set, so the second call sees both events: the harvest takes the picture and the famine
    // falls back to a popup.
    sink.pictureMessages.clear();
    CCountryHandle(0)->SetPoorHarvest();
    SeedFor({{100, 30, 99}});
    month.DoPoorHarvests();
    EXPECT_EQ(Strings{"4110/2157/50"}, Pictures());
    EXPECT_EQ(Strings{"8066"}, Popups());
}

TEST_F(MonthCastles, GoodYearComesOnlyInACalmYear)
{
    b.takeda->SetPlayer();
    month.SetCalendar(12, 9, 1561);
    // The good year roll passes (95 % fails); both provinces then draw good harvest.
    const std::vector<Draw> goodYear = {{100, 95, 99}, {100, 0, 9}, {100, 0, 9}};
    CCountryHandle(0)->SetPoorHarvest();
    // Both halves use the same draws, so the only difference between them is the poor harvest mark
    // on province 0, which must block the good year everywhere.
    SeedFor(goodYear);
    month.DoGoodHarvests();
    EXPECT_FALSE(CCountryHandle(1)->IsGoodHarvest());
    EXPECT_TRUE(sink.pictureMessages.empty());

    CCountryHandle(0)->ClearPoorHarvest();
    SeedFor(goodYear);
    month.DoGoodHarvests();
    EXPECT_TRUE(CCountryHandle(0)->IsGoodHarvest());
    EXPECT_TRUE(CCountryHandle(1)->IsGoodHarvest());
    EXPECT_EQ(Strings{"4112/2151/49"}, Pictures());
    // Takeda's headquarters holds a retainer, who tells his head.
    EXPECT_EQ((Strings{Face(1073, b.takedaRetainer), Face(1074, b.takedaHead)}), Faces());
}

TEST_F(MonthCastles, OctoberClearsHarvestsStormMarksAndFloods)
{
    CCountryHandle(0)->SetPoorHarvest();
    CCountryHandle(0)->SetFamine();
    CCountryHandle(1)->SetGoodHarvest();
    CCountryHandle(1)->SetHeavySnow();
    b.odaMain->SetTyphoonDamaged();
    CMapCellHandle cell(CMapPoint(7, 9));
    cell->SetFlag200();
    // Called directly while the calendar still says May, so the choice of the month lies with the
    // caller and not in this step.
    month.DoSeasonReset();
    for (int id : {0, 1}) {
        CCountryHandle p(id);
        EXPECT_FALSE(p->IsPoorHarvest() || p->IsGoodHarvest() || p->IsFamine()) << id;
    }
    // Heavy snow was set together with the good harvest on the same province and must survive, as
    // this step does not end it.
    EXPECT_TRUE(CCountryHandle(1)->HasHeavySnow());
    EXPECT_FALSE(b.odaMain->IsTyphoonDamaged());
    EXPECT_FALSE(cell->HasFlag200());
}

// ---------------------------------------------------------------- merchants

TEST_F(MonthCastles, MerchantsSettleAtMainCastlesBranchesAndPortsOfCall)
{
    // Castle 130 is the main castle of province 26; ids here fit five castles to a province, and
    // 26 * 5 = 130. As a port of call it must get a merchant without any lucky roll.
    CShiroHandle port = b.AddCastle(130, "港", 120, 120);
    b.AddProvince(26, "港國");
    b.odaBranch->SetMerchant();
    // Province 0: the main castle misses, a branch is drawn (two castles: 40 %)
    // and the shuffle of two castles (5 passes, 2 swaps each) is taken as it falls.
    // Province 1: its main castle gets the merchant. Province 26: misses both.
    SeedFor({{100, 25, 99}, {100, 0, 39}});
    month.PlaceMerchants();
    EXPECT_TRUE(port->HasMerchant());
    EXPECT_FALSE(b.odaMain->HasMerchant()) << "the main castle missed, and a pick of it gives none";

    // A main castle gets its merchant on a draw below 25, so these two draws serve provinces 0 and
    // 1. The port's own draws are left open, yet it must have a merchant again.
    SeedFor({{100, 0, 24}, {100, 0, 24}});
    month.PlaceMerchants();
    EXPECT_TRUE(b.odaMain->HasMerchant());
    EXPECT_FALSE(b.odaBranch->HasMerchant()) << "every flag is cleared first";
    EXPECT_TRUE(b.takedaMain->HasMerchant());
    EXPECT_TRUE(port->HasMerchant());
}

// ---------------------------------------------------------------- circulation

TEST_F(MonthCastles, CirculationGrowsBelowItsThresholdAndShrinksAbove)
{
    struct Case {
        const char* name;
        int month;
        int flags;  // 1 good harvest, 2 poor harvest
        int rations, horses, guns;
        int growth;
        int wantRations, wantHorses, wantGuns;  // -1: shrank by 0 to growth
    };
    // The thresholds are inclusive: 350 rations, 1300 horses and 150 guns still grow, while one
    // more of each shrinks. Rations move in September only, horses and guns in any month. A good
    // harvest lets rations grow above the threshold, and a poor one shrinks them even below it.
    const Case cases[] = {
        {"outside September rations stay", 5, 0, 100, 1300, 150, 7, 100, 1307, 157},
        {"September below the threshold", 9, 0, 350, 0, 0, 7, 357, 7, 7},
        {"good harvest grows far above", 9, 1, 5000, 0, 0, 7, 5007, 7, 7},
        {"poor harvest does not grow", 9, 2, 100, 0, 0, 7, -1, 7, 7},
        {"above every threshold", 9, 0, 351, 1301, 151, 7, -1, -1, -1},
        {"growth stops at the cap", 9, 1, 65530, 0, 0, 9, 65535, 9, 9},
    };
    CCountryHandle p(1);
    for (const Case& c : cases) {
        month.SetCalendar(12, c.month, 1561);
        p->ClearGoodHarvest();
        p->ClearPoorHarvest();
        if (c.flags & 1)
            p->SetGoodHarvest();
        if (c.flags & 2)
            p->SetPoorHarvest();
        // Empties the stocks first, so the additions below set exact values whatever the previous
        // case left behind.
        p->SubRationCirculation(65535);
        p->SubHorseCirculation(65535);
        p->SubGunCirculation(65535);
        p->AddRationCirculation(c.rations);
        p->AddHorseCirculation(c.horses);
        p->AddGunCirculation(c.guns);
        // The growth of both provinces is set to nothing. Only province 1 gets some back, so
        // province 0 cannot disturb the draws.
        for (CCountryHandle q : {p, CCountryHandle(0)}) {
            q->SubRationIncrease(255);
            q->SubHorseIncrease(255);
            q->SubGunIncrease(255);
        }
        p->AddRationIncrease(c.growth);
        p->AddHorseIncrease(c.growth);
        p->AddGunIncrease(c.growth);
        month.UpdateCirculation();
        const int got[3] = {p->GetRationCirculation(), p->GetHorseCirculation(), p->GetGunCirculation()};
        const int was[3] = {c.rations, c.horses, c.guns};
        const int want[3] = {c.wantRations, c.wantHorses, c.wantGuns};
        for (int i = 0; i < 3; ++i) {
            if (want[i] >= 0) {
                EXPECT_EQ(want[i], got[i]) << c.name << " stock " << i;
            } else {
                EXPECT_LE(got[i], was[i]) << c.name << " stock " << i;
                // The loss is drawn from 0 up to the growth value, so the test checks a range: 151
                // guns with growth 7 may end anywhere from 144 to 151.
                EXPECT_GE(got[i], was[i] - c.growth) << c.name << " stock " << i;
            }
        }
    }
}

TEST_F(MonthCastles, ShrinkingStopsAtZero)
{
    CCountryHandle p(1);
    // 151 is one above the threshold for guns, so they shrink. The draw of at least 200 is more
    // than there is, and the stock must stop at 0 instead of wrapping round.
    p->AddGunCirculation(151);
    p->AddGunIncrease(255);
    // Province 0 has no growth and draws nothing; the guns' shrink draws its most.
    SeedFor({{256, 200, 255}});
    month.UpdateCirculation();
    EXPECT_EQ(0, p->GetGunCirculation());
}

// ---------------------------------------------------------------- ronin

TEST_F(MonthCastles, RoninInAProvinceWithoutNeighboursStaysPut)
{
    // Month 3: a ronin of small ambition wanders; Owari has no neighbours.
    month.SetCalendar(12, 3, 1561);
    CBushouHandle ronin = b.odaRonin;
    // A base of 0 makes his ambition small enough for the wandering that falls due in the third
    // month.
    ronin->SetPrestigeStanceBase(0);
    month.MoveRonin();
    EXPECT_TRUE(ronin->IsRonin());
    EXPECT_TRUE(ronin->GetCastle().IsEqual(b.odaMain));
    EXPECT_TRUE(b.odaMain->HasRonin(ronin));
}

TEST_F(MonthCastles, RoninDriftsToANeighbouringProvinceEveryThirdMonth)
{
    month.SetCalendar(12, 3, 1561);
    // Fills the first neighbour slot of province 0 with province 1. The link is one-way, which is
    // all a move out of province 0 needs.
    CCountryHandle(0)->SetNeighbour(0, 1);
    b.odaRonin->SetPrestigeStanceBase(0);
    month.MoveRonin();
    EXPECT_TRUE(b.odaRonin->GetCastle().IsEqual(b.takedaMain));
    EXPECT_TRUE(b.takedaMain->HasRonin(b.odaRonin));
    // A move touches three places: the ronin's own castle handle, the list he joins and the list
    // he leaves. All three are checked, since a stale entry would put him in two castles.
    EXPECT_FALSE(b.odaMain->HasRonin(b.odaRonin));
}

TEST_F(MonthCastles, RoninAtAnEmptyMainCastleTakesIt)
{
    CShiroHandle empty = b.AddCastle(10, "空城", 90, 90);
    b.AddProvince(2, "空國");
    // He starts in the province's branch castle and not in the empty main castle, so the step has
    // to find that castle from his province.
    CBushouHandle ronin = b.AddGeneral(30, "浪", "人", BUSHOU_RONIN, b.AddCastle(11, "支城", 94, 94));
    month.MoveRonin();
    EXPECT_EQ(Strings{Face(4034, ronin)}, Faces());
    EXPECT_TRUE(ronin->IsDaimyou());
    EXPECT_TRUE(ronin->GetCastle().IsEqual(empty));
    EXPECT_TRUE(IsValidDaimyou(empty->GetOwner()));
    EXPECT_TRUE(empty->GetOwner()->GetGeneral().IsEqual(ronin));
}

TEST_F(MonthCastles, RoninRiseAtAnUnguardedMainCastleOnlyFourStrong)
{
    // Takeda's main castle: its head leaves, so no general stands in it; it
    // is not Takeda's only main castle.
    b.AddCastle(10, "別城", 90, 90, b.takeda);
    b.AddProvince(2, "別國");
    b.takedaMain->RemoveGeneral(b.takedaHead);
    b.takedaMain->RemoveGeneral(b.takedaRetainer);
    CShiroHandle(10)->AddGeneral(b.takedaHead);
    b.takedaHead->SetCastle(CShiroHandle(10));
    b.takedaMain->SetSoldiers(0);
    std::vector<CBushouHandle> ronin;
    for (int i = 0; i < 3; ++i)
        ronin.push_back(b.AddGeneral(40 + i, "浪", "人", BUSHOU_RONIN, b.takedaMain));
    ASSERT_EQ(0, month.HasOneMainCastle(b.takeda));

    // Three: no rising, whatever the rolls.
    SetRandomSeed(7);
    month.MoveRonin();
    for (CBushouHandle r : ronin)
        EXPECT_TRUE(r->IsRonin());
    EXPECT_TRUE(b.takedaMain->GetOwner().IsEqual(b.takeda));

    // Four: the first rolls (5000 / 400 = 12 %) and takes the castle.
    for (CBushouHandle r : ronin)
        if (!b.takedaMain->HasRonin(r)) {
            // The first call may have let some of them wander off. Each is taken off the list of
            // the castle he is in before his handle is pointed back, since the handle is what
            // finds that list.
            r->GetCastle()->RemoveRonin(r);
            b.takedaMain->AddRonin(r);
            r->SetCastle(b.takedaMain);
        }
    ronin.push_back(b.AddGeneral(43, "浪", "人", BUSHOU_RONIN, b.takedaMain));
    // The chance is 12 in 100, so draws of 0 to 11 succeed. The first ronin makes the roll and
    // becomes the new owner.
    SeedFor({{100, 0, 11}});
    month.MoveRonin();
    EXPECT_TRUE(ronin[0]->IsDaimyou());
    EXPECT_FALSE(b.takedaMain->GetOwner().IsEqual(b.takeda));
    EXPECT_TRUE(b.takedaMain->GetOwner()->GetGeneral().IsEqual(ronin[0]));
    // The others at the castle serve him.
    EXPECT_TRUE(ronin[1]->GetDaimyou().IsEqual(ronin[0]->GetDaimyou()));
}

TEST_F(MonthCastles, ARoninLordIsRaisedAtAnEmptyMainCastle)
{
    CShiroHandle empty = b.AddCastle(10, "空城", 90, 90);
    b.AddProvince(2, "空國");
    CShiroHandle branch = b.AddCastle(11, "支城", 94, 94);
    CBushouHandle lord = b.AddGeneral(36, "舊", "主", BUSHOU_RONIN, b.takedaMain);
    CBushouHandle ronin = b.AddGeneral(37, "家", "臣", BUSHOU_RONIN, branch);
    // The lord is a ronin himself, in another province. The retainer stands where the empty main
    // castle is, so he calls his lord there to rule it and does not take it for himself.
    ronin->SetServedLord(lord);
    month.MoveRonin();
    // The guard makes a missing message show up as a failed comparison, where indexing an empty
    // list would be undefined.
    EXPECT_EQ(Face(4039, ronin), Faces().empty() ? "" : Faces()[0]);
    EXPECT_TRUE(lord->IsDaimyou());
    EXPECT_TRUE(empty->GetOwner()->GetGeneral().IsEqual(lord));
    EXPECT_EQ(2, ronin->GetStatus());
    // He enters service on fixed terms: status 2, merit 600, and the calendar's year as the year
    // he began. His link to a former house is cleared.
    EXPECT_EQ(600, ronin->GetMerit());
    EXPECT_EQ(1561, ronin->GetServiceYear());
    EXPECT_TRUE(ronin->GetDaimyou().IsEqual(empty->GetOwner()));
    EXPECT_FALSE(IsValidDaimyou(ronin->GetLinkedDaimyou()));
}

TEST_F(MonthCastles, ARoninWhoseLordIsFarAwayWandersToANeighbour)
{
    // Owari borders Mino only; the lord serves in Kai.
    b.AddProvince(2, "美濃");
    CShiroHandle mino = b.AddCastle(10, "稻葉山", 70, 20, b.takeda);
    // The castle has an owner and a general, so the ronin can only move in as a guest and has
    // nothing to seize.
    mino->AddGeneral(b.AddGeneral(38, "齋藤", "道三", 2));
    CCountryHandle(0)->SetNeighbour(0, 2);
    // The lord's province is not next to Owari, so the ronin cannot reach him in one move and
    // settles for the only neighbour there is.
    b.odaRonin->SetServedLord(b.takedaRetainer);
    month.MoveRonin();
    EXPECT_TRUE(b.odaRonin->GetCastle().IsEqual(mino));
    EXPECT_TRUE(b.odaRonin->IsRonin());
}

TEST_F(MonthCastles, RoninForgetsALordWhoBecameARonin)
{
    CBushouHandle lord = b.AddGeneral(31, "舊", "主", BUSHOU_RONIN, b.takedaMain);
    // The lord is without a house and no main castle stands empty, so he can neither be joined nor
    // raised. The tie is dropped and the ronin stays where he is.
    b.odaRonin->SetServedLord(lord);
    month.MoveRonin();
    EXPECT_FALSE(IsValidBushou(b.odaRonin->GetServedLord()));
    EXPECT_TRUE(b.odaRonin->GetCastle().IsEqual(b.odaMain));
}

TEST_F(MonthCastles, RoninJoinsHisFormerLordAndThePlayerDecides)
{
    b.oda->SetPlayer();
    b.odaRonin->SetServedLord(b.odaRetainer);
    // The player turns him away.
    sink.roninAnswers.push_back(3);
    month.MoveRonin();
    ASSERT_EQ(1u, sink.roninDecisions.size());
    EXPECT_EQ(b.odaRonin->GetId(), sink.roninDecisions[0].general);
    EXPECT_EQ(120, sink.roninDecisions[0].mode);
    EXPECT_EQ("4025", sink.roninDecisions[0].asking);
    EXPECT_EQ("4026", sink.roninDecisions[0].accepted);
    EXPECT_EQ("4027", sink.roninDecisions[0].refused);
    EXPECT_TRUE(b.odaRonin->IsRonin());
    EXPECT_FALSE(IsValidBushou(b.odaRonin->GetServedLord()));
    EXPECT_EQ((Strings{Face(4025, b.odaRonin), Face(4027, b.odaRonin)}), Faces());

    // Without an answer the sheet takes him in.
    sink.portraits.clear();
    // Being refused has cleared the tie to his lord, so it must be set again before the second
    // attempt.
    b.odaRonin->SetServedLord(b.odaRetainer);
    month.MoveRonin();
    EXPECT_EQ(BUSHOU_RANK5, b.odaRonin->GetStatus());
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaRonin));
    EXPECT_EQ((Strings{Face(4025, b.odaRonin), Face(4026, b.odaRonin)}), Faces());
    // With no answer waiting, the sink notes the question here and the ronin is accepted. The list
    // is cleared once it has been checked.
    EXPECT_EQ(Strings{"ronin: " + std::to_string(b.odaRonin->GetId())}, sink.unscripted);
    sink.unscripted.clear();
}

TEST_F(MonthCastles, RecruitersWinRoninAndEachOnlyOnce)
{
    CBushouHandle second = b.AddGeneral(32, "浪", "二", BUSHOU_RONIN, b.odaMain);
    b.odaRetainer->SetRecruitSkill();
    // The gate and the chance both pass for the first ronin; the second has no recruiter left.
    SeedFor({{100, 0, 0}, {100, 0, 0}});
    month.RecruitRonin();
    EXPECT_EQ(BUSHOU_RANK5, b.odaRonin->GetStatus());
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaRonin));
    EXPECT_TRUE(second->IsRonin());

    // A ronin who has a former lord is not recruited.
    second->SetServedLord(b.takedaRetainer);
    // A new call makes the recruiter available again and the draws would succeed once more, so the
    // former lord is the only thing that keeps the second ronin out.
    SeedFor({{100, 0, 0}, {100, 0, 0}});
    month.RecruitRonin();
    EXPECT_TRUE(second->IsRonin());
}

TEST_F(MonthCastles, APlayerRecruiterIsHeardAndRewarded)
{
    b.oda->SetPlayer();
    CBushouHandle recruiter = b.odaRetainer;
    recruiter->SetRecruitSkill();
    const int merit = recruiter->GetMerit();
    SeedFor({{100, 0, 0}, {100, 0, 0}});
    sink.roninAnswers.push_back(0);  // taken in
    month.RecruitRonin();
    ASSERT_EQ(1u, sink.roninDecisions.size());
    EXPECT_EQ(135, sink.roninDecisions[0].mode);
    EXPECT_EQ((Strings{Face(4029, recruiter), Face(4131, recruiter), Face(4134, b.odaRonin)}), Faces());
    // The best of intelligence 50, battle 70 and command 40, over seven, and one.
    EXPECT_EQ(merit + 11, recruiter->GetMerit());
    // The recruiter becomes the lord the new man serves, and so the one he would look for if he
    // became a ronin again.
    EXPECT_TRUE(b.odaRonin->GetServedLord().IsEqual(recruiter));

    // Turned away at the sheet: the recruiter says so and is not used again.
    sink.portraits.clear();
    CBushouHandle other = b.AddGeneral(35, "浪", "三", BUSHOU_RONIN, b.odaMain);
    sink.roninAnswers.push_back(3);
    // The same lucky draws as before, so the refusal comes from the player's answer and not from a
    // failed attempt.
    SeedFor({{100, 0, 0}, {100, 0, 0}});
    month.RecruitRonin();
    EXPECT_TRUE(other->IsRonin());
    EXPECT_EQ((Strings{Face(4029, recruiter), Face(4142, recruiter)}), Faces());
}

TEST_F(MonthCastles, ARoninOfADeadLordLooksToTheLordsFatherInLaw)
{
    CBushouHandle lord = b.AddGeneral(34, "故", "主", 3, b.takedaMain);
    lord->SetStatus(BUSHOU_DEAD);
    CHimeHandle wife(6);
    wife->SetStatus(8);
    // Her father and her husband are the two links the search follows: from the dead lord to his
    // wife, and from her to her father. The ronin only changes whom he looks to and does not join
    // in the same call.
    wife->SetFather(b.takedaRetainer);
    wife->SetHusband(lord);
    b.odaRonin->SetBloodline(222);
    b.odaRonin->SetServedLord(lord);
    month.MoveRonin();
    EXPECT_TRUE(b.odaRonin->GetServedLord().IsEqual(b.takedaRetainer));
    EXPECT_TRUE(b.odaRonin->IsRonin());
}

// ---------------------------------------------------------------- defections

TEST_F(MonthCastles, ProvinceOfOneClanSeesNoRoll)
{
    // No draw may be made where a province has a single owner, so the seed must come out as it
    // went in.
    const uint32_t seed = GetRandomSeed();
    month.DoCastleDefections();
    EXPECT_EQ(seed, GetRandomSeed());
}

TEST_F(MonthCastles, ACastleGoesOverToTheDominantClanAndEverybodyHears)
{
    // A Takeda branch castle in Owari, held by a retainer who is no kin.
    CShiroHandle branch = b.AddCastle(2, "砦", 44, 44, b.takeda);
    CBushouHandle lord = b.AddGeneral(33, "城", "主", 3, branch);
    // He has promised himself to Oda: certain to go over.
    lord->SetTurned();
    lord->SetLinkedDaimyou(b.oda);
    const int odaPrestige = b.oda->GetPrestige();
    const int takedaPrestige = b.takeda->GetPrestige();
    ASSERT_GT(odaPrestige, 0);
    // Oda must be the stronger clan to attract the castle, so it is lifted to 50 above Takeda
    // where it is not already ahead.
    if (takedaPrestige >= odaPrestige)
        b.oda->AddMerit(takedaPrestige - odaPrestige + 50);
    // Read after the prestige has been settled and used as the upper limit of the second draw, so
    // the test holds whatever chance the world gives him.
    const int chance = lord->GetDefectionChance(b.odaHead);
    ASSERT_GT(chance, 0);
    // The kin roll lets him be approached, then the defection roll.
    SeedFor({{100, 80, 99}, {100, 0, chance - 1}});
    month.DoCastleDefections();
    EXPECT_TRUE(branch->GetOwner().IsEqual(b.oda));
    EXPECT_EQ(Strings{"4085"}, Popups());
    EXPECT_TRUE(sink.portraits.empty()) << "no player clan is concerned";
}

// ---------------------------------------------------------------- religious uprisings

class MonthUprisings : public MonthCastles {
protected:
    void SetUp() override
    {
        MonthCastles::SetUp();
        // Takeda is the sect; every uprising site lies in Owari, among Oda's castles.
        b.takedaHead->SetBloodline(37);
        // Puts every site into province 0, so whichever site is drawn lies among the Oda castles
        // and the tests need not know which one it was.
        for (int i = 0; i < UprisingPointCount; ++i) {
            CMapCellHandle cell(GetUprisingPoint(i));
            cell->SetCountryId(0);
        }
    }
    // Draws up to the site: size, the one-pass shuffle of two clans (two swaps),
    // the rising roll, the site.
    std::vector<Draw> ToTheSite(int sizeDraw) const
    {
        // The four draws below 2 are the shuffle's two swaps at two draws each. They accept any
        // value and only keep their places, so that the rising roll, which passes below 5, and the
        // site are hit by the right draws.
        return {{10, sizeDraw, sizeDraw}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {100, 0, 4}, {28, 0, 27}};
    }
    int CountCorps()
    {
        CGundanUnitList corps;
        b.World().CollectGundanUnits(corps);
        return static_cast<int>(corps.GetCount());
    }
};

TEST_F(MonthUprisings, TheSectRisesAgainstTheLeastFriendlyCastle)
{
    b.takeda->SetFriendship(b.oda, 10);
    const int corpsBefore = CountCorps();
    // A friendship of 10 is below the 30 that makes a clan a target. The size draw is fixed at 5
    // so the leader's 250 soldiers can be checked exactly.
    SeedFor(ToTheSite(5));  // base size 3
    month.DoReligiousUprising();
    ASSERT_EQ(corpsBefore + 1, CountCorps());
    CGundanUnitList corps;
    b.World().CollectGundanUnits(corps);
    CGundanUnitHandle rising;
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CGundanUnitHandle u = corps.GetNext(pos);
        // Oda's corps is the only one in the standard world, so whatever else is in the list must
        // be the new rising.
        if (!u.IsEqual(b.odaCorps))
            rising = u;
    }
    CBushouHandle leader = rising->GetCommander();
    EXPECT_TRUE(leader->IsIkkoRebel());
    EXPECT_TRUE(rising->IsIkkoRebel());
    EXPECT_EQ(250, leader->GetSoldiers());
    EXPECT_EQ(600, leader->GetMerit());
    EXPECT_STREQ("門徒們", leader->GetGivenName());
    EXPECT_TRUE(leader->GetServedLord().IsEqual(b.takedaHead));
    // Which of Oda's two castles is less friendly is left open here; either one is accepted.
    EXPECT_TRUE(rising->GetTargetCastle().IsEqual(b.odaMain) || rising->GetTargetCastle().IsEqual(b.odaBranch));
    bool besideASite = false;
    // The corps stands on a neighbouring cell and not on the site itself, so the distance must be
    // exactly 1 from one of the sites.
    for (int i = 0; i < UprisingPointCount; ++i)
        besideASite = besideASite || rising->GetPosition().Distance(GetUprisingPoint(i)) == 1;
    EXPECT_TRUE(besideASite);
    EXPECT_EQ(std::vector<int>{rising->GetId()}, sink.refreshedUnits) << "the new corps is drawn where it stands";
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(Face(4094, leader), Faces()[0]);
}

TEST_F(MonthUprisings, TheDesignatedEnemyIsTargetedFirst)
{
    // A third clan's castle in Owari, listed after Oda's, is the sect's enemy.
    CBushouHandle head = b.AddGeneral(50, "今川", "義元", BUSHOU_DAIMYOU);
    CDaimyouHandle imagawa = b.AddClan(9, head);
    CShiroHandle castle = b.AddCastle(4, "丸根", 48, 48, imagawa);
    castle->AddGeneral(head);
    head->SetCastle(castle);
    // Oda is liked less than the enemy, 0 against 20, and both lie below 30. Without the enemy
    // mark the choice would fall on Oda, so the result shows that the mark goes first.
    b.takeda->SetFriendship(b.oda, 0);
    b.takeda->SetFriendship(imagawa, 20);
    b.takeda->SetEnemy(imagawa);
    // Three clans: the one-pass shuffle makes three swaps.
    SeedFor({{10, 5, 5}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {100, 0, 4}});
    month.DoReligiousUprising();
    CGundanUnitList corps;
    b.World().CollectGundanUnits(corps);
    CGundanUnitHandle rising;
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CGundanUnitHandle u = corps.GetNext(pos);
        if (u->IsIkkoRebel())
            rising = u;
    }
    ASSERT_TRUE(IsValidGundanUnit(rising));
    EXPECT_TRUE(rising->GetTargetCastle().IsEqual(castle));
}

TEST_F(MonthUprisings, NoFreeCellBesideTheSiteMeansNoRising)
{
    // No corps on the whole map: the site has no cell to offer.
    b.odaCorps->Delete(0);
    // Deleting a corps leaves its record until the dead units are freed. The assertion below makes
    // sure that none is left to be counted.
    b.World().FreeDeadUnits();
    ASSERT_EQ(0, CountCorps());
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    EXPECT_EQ(0, CountCorps());
    EXPECT_TRUE(sink.portraits.empty());
}

TEST_F(MonthUprisings, FriendlyProvincesSeeNoRising)
{
    b.takeda->SetFriendship(b.oda, 30);  // not below the 30 a target needs
    const int corpsBefore = CountCorps();
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    EXPECT_EQ(corpsBefore, CountCorps());

    // The alliance must be enough by itself, so the friendship is lowered to 0, where an unallied
    // clan would be attacked.
    b.takeda->SetAlliance(b.oda);
    b.takeda->SetFriendship(b.oda, 0);
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    EXPECT_EQ(corpsBefore, CountCorps());
}

TEST_F(MonthUprisings, APlayerSectIsAskedAndStaysQuietWithoutAnAnswer)
{
    b.takeda->SetPlayer();
    b.takeda->SetFriendship(b.oda, 10);
    const int corpsBefore = CountCorps();
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    // Without a recorded answer the question counts as no, and the player is not asked for a
    // castle at all.
    EXPECT_EQ(Strings{"yes/no: 4093"}, sink.unscripted) << "the question's own default";
    sink.unscripted.clear();
    EXPECT_EQ(corpsBefore, CountCorps());
    EXPECT_TRUE(sink.castleChoices.empty());

    // Yes, then its own castle is refused and the player cancels.
    CShiroHandle own = b.AddCastle(3, "寺", 46, 46, b.takeda);
    sink.yesNoAnswers.push_back(true);
    // The first answer picks the sect's own castle, which brings message 4095 and a second
    // question; -1 then cancels. That makes two choices and no rising.
    sink.castleAnswers = {2, -1};
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    (void)own;
    EXPECT_EQ(2u, sink.castleChoices.size());
    EXPECT_EQ(Strings{"4095"}, Popups());
    EXPECT_EQ(corpsBefore, CountCorps());

    // Yes and an enemy castle: the rising goes there.
    sink.yesNoAnswers.push_back(true);
    sink.castleAnswers = {0};
    SeedFor(ToTheSite(5));
    month.DoReligiousUprising();
    // None of the earlier attempts has left a corps behind, so the count is exactly one above the
    // start.
    ASSERT_EQ(corpsBefore + 1, CountCorps());
}

// ---------------------------------------------------------------- foreign trade

TEST_F(MonthCastles, ForeignTradeOnlyInItsMonths)
{
    for (int m : {1, 3, 5, 7, 9, 11}) {
        month.SetCalendar(12, m, 1561);
        // Odd months must not draw at all, so the seed is compared before and after each call.
        const uint32_t seed = GetRandomSeed();
        month.DoForeignTrade();
        EXPECT_EQ(seed, GetRandomSeed()) << "month " << m;
    }
}

TEST_F(MonthCastles, JuneGivesAComputerHeadACourtRankByPrestige)
{
    month.SetCalendar(12, 6, 1561);
    // Gives ranks 10 to 13 the grades 1 to 4, so a drawn grade leads to one known rank: grade 3 is
    // rank 12.
    for (int k = 0; k < 4; ++k)
        CKaniHandle(10 + k)->SetLevel(k + 1);
    b.oda->SetMerit(0);
    // Prestige is more than merit alone, so merit is first set to 0 and then to whatever is
    // missing to reach 70.
    b.oda->SetMerit(70 - b.oda->GetPrestige());
    ASSERT_EQ(70, b.oda->GetPrestige());
    // Oda's ship roll fails, then the rank's grade is drawn: 3.
    SeedFor({{100, 99, 99}, {4, 2, 2}});
    month.DoForeignTrade();
    EXPECT_TRUE(CKaniHandle(12)->GetHolder().IsEqual(b.odaHead));
    EXPECT_EQ(3, b.odaHead->GetKaniGrade());

    // A head who holds a rank already gets no low one at that prestige.
    b.oda->SetMerit(0);
    b.oda->SetMerit(70 - b.oda->GetPrestige());
    // A draw of 0 stands for grade 1, which is below the grade 3 he already holds, so rank 10 must
    // stay without a holder.
    SeedFor({{100, 99, 99}, {4, 0, 0}});
    month.DoForeignTrade();
    EXPECT_FALSE(IsValidBushou(CKaniHandle(10)->GetHolder()));

    // A player's clan gets none.
    CKaniHandle(12)->SetHolder(CBushouHandle());
    b.oda->SetPlayer();
    SeedFor({{100, 99, 99}, {4, 2, 2}});
    month.DoForeignTrade();
    EXPECT_FALSE(IsValidBushou(CKaniHandle(12)->GetHolder()));
}

class MonthShipyard : public MonthCastles {
protected:
    void SetUp() override
    {
        MonthCastles::SetUp();
        // Oda's main castle has a foundry village and a port in its lands, and gold.
        CMapCellHandle foundry(CMapPoint(51, 60));
        foundry->SetKensetsu(7);
        foundry->SetCastleSite(64);
        CMapCellHandle port(CMapPoint(49, 60));
        port->SetTerrainFeature(PortTerrain());
        port->SetCastleSite(64);
        // Enough for one ship: 5000 is paid and 1000 remains, which is what the building tests
        // look for.
        b.odaMain->SetGold(6000);
        b.odaRetainer->SetNavyAptitude(5);
        b.odaHead->SetConservatism(3);
        month.SetCalendar(12, 2, 1561);
    }
    static int PortTerrain()
    {
        CMapCell probe;
        // Finds a terrain value that counts as a port by asking the cell itself, so the fixture
        // does not depend on the number. If none qualifies, the result is 0.
        for (int t = 0; t < 256; ++t) {
            probe.SetTerrainFeature(t);
            if (probe.IsPort())
                return t;
        }
        return 0;
    }
    // Oda is clan 3: every earlier clan id is empty, so its roll comes first.
    std::vector<Draw> ShipRolls() const
    {
        std::vector<Draw> d = {{100, 0, 5}};
        return d;
    }
};

TEST_F(MonthShipyard, AComputerClanBuildsAnIronShip)
{
    ASSERT_TRUE(b.odaMain->GetPosition().Distance(CMapPoint(51, 60)) <= 2);
    SeedFor(ShipRolls());
    month.DoForeignTrade();
    EXPECT_EQ(1, b.oda->GetIronShips());
    EXPECT_EQ(1000, b.odaMain->GetGold());

    // The roll would succeed again and the gold is there, so only the seven ships the clan already
    // has can stop the building.
    b.oda->SetIronShips(7);
    b.odaMain->SetGold(6000);
    SeedFor(ShipRolls());
    month.DoForeignTrade();
    EXPECT_EQ(7, b.oda->GetIronShips());
    EXPECT_EQ(6000, b.odaMain->GetGold());
}

TEST_F(MonthShipyard, APlayerWithoutAnAnswerKeepsHisGold)
{
    b.oda->SetPlayer();
    SeedFor(ShipRolls());
    month.DoForeignTrade();
    EXPECT_EQ(Strings{"yes/no: 4148"}, sink.unscripted) << "the question's own default";
    sink.unscripted.clear();
    EXPECT_EQ(0, b.oda->GetIronShips());
    // An unanswered question counts as no, and nothing is paid before the player agrees.
    EXPECT_EQ(6000, b.odaMain->GetGold());

    sink.yesNoAnswers.push_back(true);
    SeedFor(ShipRolls());
    // The draws are the same as in the first half, so the recorded yes alone makes the difference.
    month.DoForeignTrade();
    EXPECT_EQ(1, b.oda->GetIronShips());
    EXPECT_EQ(1000, b.odaMain->GetGold());
}

TEST_F(MonthShipyard, AVisitorWithoutAFreeSlotStillBringsHisCannon)
{
    month.SetCalendar(12, 4, 1561);
    // Both visitor slots are taken.
    CBushouHandle first = b.World().FindFreeExtraBushou16to17();
    // The first slot must be filled before the next search, or the search would return the same
    // slot again. The assertions confirm that the two are different and that no third is free.
    first->SetSurname("甲");
    first->SetGivenName("乙");
    first->SetRawId(866);
    first->SetStatus(5);
    CBushouHandle second = b.World().FindFreeExtraBushou16to17();
    ASSERT_FALSE(second.IsEqual(first));
    second->SetSurname("丙");
    second->SetGivenName("丁");
    second->SetRawId(867);
    second->SetStatus(5);
    ASSERT_TRUE(b.World().FindFreeExtraBushou16to17().IsEqual(CBushouHandle()));
    b.oda->SetPlayer();
    const int cannons = b.oda->GetCannons();
    // The visit passes on a draw below 5. With no slot free the visitor gets no record and no
    // face, but the cannon is still added and the news comes as a popup.
    SeedFor({{100, 0, 4}});
    month.DoForeignTrade();
    EXPECT_EQ(cannons + 1, b.oda->GetCannons());
    // Both names must be unchanged, which shows that the visitor was not written over a general
    // already in a slot.
    EXPECT_STREQ("甲", first->GetSurname());
    EXPECT_STREQ("丙", second->GetSurname());
    // The empty handle must still be invalid, so nothing was stored through it when the search
    // found no slot.
    EXPECT_FALSE(IsValidBushou(CBushouHandle()));
    EXPECT_EQ(Strings{"4145"}, Popups()) << "the news comes without a face";
}

TEST_F(MonthShipyard, AMissionaryBringsACannonToTheHeadsCastle)
{
    month.SetCalendar(12, 8, 1561);
    // No foundry village: only the missionary may come.
    CMapCellHandle(CMapPoint(51, 60))->SetKensetsu(0);
    b.oda->SetWesternMark();
    b.oda->SetPlayer();
    const int cannons = b.oda->GetCannons();
    SeedFor({{100, 0, 4}});
    month.DoForeignTrade();
    EXPECT_EQ(cannons + 1, b.oda->GetCannons());
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ("4146", sink.portraits[0].text);
    // The visitor only lent his face: his slot is free again.
    EXPECT_FALSE(IsValidBushou(CBushouHandle(sink.portraits[0].id)));

    // A clan with more than 30 cannons receives none.
    b.oda->SetCannons(31);
    SeedFor({{100, 0, 4}});
    month.DoForeignTrade();
    EXPECT_EQ(31, b.oda->GetCannons());
}

}  // namespace
