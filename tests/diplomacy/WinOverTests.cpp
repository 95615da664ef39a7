// Betrayal and incitement: their chances, the targets they refuse, the mark
// a success leaves on the target, what a computer's plot tells the player,
// and the order of the draws of a failed plot.
#include "diplomacy/BouryakuBetrayalCommand.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct WinOver : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle a, t;

    void SetUp() override
    {
        b.BuildStandard();
        a = b.odaRetainer;
        t = b.takedaRetainer;
        t->SetRighteousness(30);
        t->FixLoyalty();
        t->FixKin();
    }
    // Pledged to the plotter's house by the other plot's mark: certain to go
    // over to it (a defection chance of 100), yet not won over by this plot.
    void PledgeBy(bool turned)
    {
        t->ClearTurned();
        t->ClearCollaborator();
        if (turned)
            t->SetTurned();
        else
            t->SetCollaborator();
        t->SetLinkedDaimyou(b.oda);
    }
    void Unpledge()
    {
        t->ClearTurned();
        t->ClearCollaborator();
        t->SetLinkedDaimyou(CDaimyouHandle());
    }
    // Keeps him far from the plotter's head in affinity: no defection chance.
    void Estrange()
    {
        Unpledge();
        b.odaHead->SetAffinity(0);
        t->SetAffinity(75);
        ASSERT_EQ(0, t->GetDefectionChance(b.odaHead));
    }
    // The first seed whose first draw passes (or fails) the chance.
    static uint32_t SeedWhere(int chance, bool pass)
    {
        for (uint32_t seed = 1;; ++seed) {
            CRandomSeedScope s(seed);
            if (PercentChance(chance) == pass)
                return seed;
        }
    }
};

TEST_F(WinOver, BetrayalAddsTheDefectionChanceAndIncitementOnlyNeedsOne)
{
    const int loyalty = t->GetLoyalty();
    const int kin = t->IsLordsKin() ? 20 : 0;
    struct Case {
        const char* what;
        bool pledgedTurned, pledgedCollaborator;
        int ai, ti, righteousness, betrayal, incite;
    } cases[] = {
        // Pledged by the other plot: a defection chance of 100.
        {"turned, so betrayal is near certain", true, false, 60, 40, 12,
         std::min(100, std::max(0, 100 + 40 + (20 - 4) - loyalty - kin)), 101},
        {"collaborator, so incitement is open", false, true, 90, 40, 12, 101,
         std::min(100, std::max(0, 30 + (60 - 12) - 20 - kin))},
        {"incitement clamps at 0", false, true, 0, 110, 12, 101, 0},
        // No defection chance: betrayal goes on without it, incitement is shut.
        {"estranged", false, false, 110, 0, 0, std::min(100, std::max(0, 0 + 73 + 20 - loyalty - kin)), 0},
    };
    for (const Case& c : cases) {
        if (c.pledgedTurned || c.pledgedCollaborator)
            PledgeBy(c.pledgedTurned);
        else
            Estrange();
        a->SetIntelligence(c.ai);
        t->SetIntelligence(c.ti);
        t->SetRighteousness(c.righteousness);
        ASSERT_EQ(c.righteousness, t->GetRighteousness()) << c.what;
        EXPECT_EQ(c.betrayal, GetBetrayalChance(a, t)) << c.what;
        EXPECT_EQ(c.incite, GetInciteChance(a, t)) << c.what;
    }
    // Without a house the plotter has no chance; a null target neither.
    EXPECT_EQ(0, GetBetrayalChance(b.odaRonin, t));
    EXPECT_EQ(0, GetInciteChance(b.odaRonin, t));
    EXPECT_EQ(0, GetBetrayalChance(a, CBushouHandle()));
    // Won over for another house only: not 101 for this one.
    PledgeBy(false);
    t->SetLinkedDaimyou(b.takeda);
    EXPECT_GT(101, GetBetrayalChance(a, t));
}

TEST_F(WinOver, RefusesTargetsInOrderAndEachPlotOnlyItsOwnMark)
{
    CBushouHandle rebel = b.AddGeneral(60, "一揆", "頭", BUSHOU_IKKO);
    struct Case {
        const char* what;
        CBushouHandle target;
        bool turned, collaborator;
        int betrayalCode, inciteCode;
    } cases[] = {
        {"rebel leader", rebel, false, false, 9067, 9067},
        {"own house", b.odaOfficer, false, false, 8042, 8042},
        {"ronin", b.odaRonin, false, false, 8053, 8053},
        {"daimyo", b.takedaHead, false, false, 9004, 9004},
        {"turned already", b.takedaRetainer, true, false, CCommand::NoFailureCode, 9006},
        {"collaborator already", b.takedaRetainer, false, true, 9005, CCommand::NoFailureCode},
        {"free", b.takedaRetainer, false, false, CCommand::NoFailureCode, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        Unpledge();
        if (c.turned || c.collaborator)
            PledgeBy(c.turned);
        {
            CBouryakuBetrayalCommand plot(nullptr, a, c.target);
            EXPECT_EQ(c.betrayalCode == CCommand::NoFailureCode, plot.Check()) << c.what;
            EXPECT_EQ(c.betrayalCode, plot.GetFailureCode()) << c.what;
        }
        {
            CBouryakuInciteCommand plot(nullptr, a, c.target);
            EXPECT_EQ(c.inciteCode == CCommand::NoFailureCode, plot.Check()) << c.what;
            EXPECT_EQ(c.inciteCode, plot.GetFailureCode()) << c.what;
        }
    }
}

TEST_F(WinOver, ASuccessMarksTheTargetForThePlottersHouseAndEarnsMerit)
{
    t->SetIntelligence(20);
    t->SetBattle(70);
    t->SetCommand(40);
    for (int kind : {ORDER_BETRAYAL, ORDER_INCITE}) {
        // Betrayal: turned earlier for another house, whom this plot takes
        // him from. Incitement: already a collaborator of the plotter's house.
        Unpledge();
        if (kind == ORDER_BETRAYAL) {
            t->SetTurned();
            t->SetLinkedDaimyou(b.takeda);
        } else {
            t->SetCollaborator();
            t->SetLinkedDaimyou(b.oda);
        }
        a->SetIntelligence(110);
        t->SetRighteousness(0);
        std::unique_ptr<CBouryakuWinOverCommand> plot;
        if (kind == ORDER_BETRAYAL)
            plot.reset(new CBouryakuBetrayalCommand(nullptr, a, t));
        else
            plot.reset(new CBouryakuInciteCommand(nullptr, a, t));
        a->SetOrder(kind);
        const int chance = kind == ORDER_BETRAYAL ? GetBetrayalChance(a, t) : GetInciteChance(a, t);
        ASSERT_GT(chance, 0) << kind;
        const int merit = a->GetMerit();
        CRandomSeedScope s(SeedWhere(chance, true));
        plot->Perform();
        EXPECT_EQ(kPlotSuccess, plot->IsSuccess()) << kind;
        EXPECT_TRUE(t->GetLinkedDaimyou().IsEqual(b.oda)) << kind;
        // The flags are independent: the earlier mark stays.
        EXPECT_TRUE(t->IsTurned()) << kind;
        EXPECT_TRUE(t->IsCollaborator()) << kind;
        EXPECT_EQ(merit + 70 / 7 + 1, a->GetMerit()) << kind;
        // Now won over for this house by both plots.
        EXPECT_EQ(101, GetBetrayalChance(a, t));
        EXPECT_EQ(101, GetInciteChance(a, t));
    }
}

TEST_F(WinOver, AComputersPlotTellsThePlayerWhatHeMayLose)
{
    ScopedTestMessages messages({9009, 9017}, {{9010, "9010[person0.0][text0]"}, {9018, "9018[person0.0][text0]"}});
    b.takeda->SetPlayer();
    // A third house's general, won over earlier by the player (takeda).
    b.AddProvince(2, "相模");
    CBushouHandle otherHead = b.AddGeneral(70, "北條", "氏康", BUSHOU_DAIMYOU);
    CDaimyouHandle hojo = b.AddClan(10, otherHead);
    CShiroHandle odawara = b.AddCastle(10, "小田原", 120, 60, hojo);
    odawara->AddGeneral(otherHead);
    otherHead->SetCastle(odawara);
    CBushouHandle hojoMan = b.AddGeneral(71, "北條", "綱成", 3, odawara);
    struct Case {
        const char* what;
        int kind;
        bool targetIsPlayers;
        bool collaborator;
        std::vector<std::string> popups;
    } cases[] = {
        {"betrayal of a player's general", ORDER_BETRAYAL, true, false,
         {"9009", std::string("9010") + t->GetFullName() + "策反"}},
        {"betrayal of a collaborator of the player's", ORDER_BETRAYAL, false, true,
         {std::string("9010") + hojoMan->GetFullName() + "內應"}},
        {"incitement of a player's general", ORDER_INCITE, true, true,
         {"9017", std::string("9018") + b.odaRetainer->GetFullName() + "內應"}},
        {"incitement of another's general", ORDER_INCITE, false, true, {}},
    };
    for (const Case& c : cases) {
        const CBushouHandle target = c.targetIsPlayers ? t : hojoMan;
        // Won over by the player's house before; this plot (by oda) fails.
        target->ClearTurned();
        target->ClearCollaborator();
        if (c.collaborator)
            target->SetCollaborator();
        else
            target->SetTurned();
        target->SetLinkedDaimyou(c.targetIsPlayers ? hojo : b.takeda);
        if (c.targetIsPlayers) {
            // His linked house must be a player's too, and not his own.
            hojo->SetPlayer();
        }
        a->SetIntelligence(0);
        target->SetRighteousness(100);
        sink.popups.clear();
        std::unique_ptr<CBouryakuWinOverCommand> plot;
        if (c.kind == ORDER_BETRAYAL)
            plot.reset(new CBouryakuBetrayalCommand(nullptr, a, target));
        else
            plot.reset(new CBouryakuInciteCommand(nullptr, a, target));
        CRandomSeedScope s(3);
        plot->Perform();
        std::vector<std::string> shown;
        for (const auto& p : sink.popups)
            if (p.text.rfind("90", 0) == 0)
                shown.push_back(p.text);
        EXPECT_EQ(c.popups, shown) << c.what;
        hojo->ClearPlayer();
    }
}

TEST_F(WinOver, AFailedPlotDrawsTheChanceThenTheCatchThenTheWillingness)
{
    // A plotter weaker than the target castle's best guard is caught at most
    // one time in five; the catch is drawn after the plot's own chance.
    Estrange();
    a->SetIntelligence(10);
    a->SetBattle(10);
    b.takedaHead->SetIntelligence(100);
    t->SetRighteousness(100);
    const int chance = GetBetrayalChance(a, t);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        uint32_t expectedSeed;
        bool caught;
        {
            CRandomSeedScope s(seed);
            const bool success = PercentChance(chance);
            ASSERT_FALSE(success);
            caught = PercentChance(20);
            if (caught)
                PercentChance(a->GetDefectionChance(t->GetLordBushou()));
            expectedSeed = GetRandomSeed();
        }
        CRandomSeedScope s(seed);
        CBouryakuBetrayalCommand plot(nullptr, a, t);
        plot.Perform();
        EXPECT_EQ(expectedSeed, GetRandomSeed()) << seed;
        EXPECT_EQ(kPlotFailure, plot.IsSuccess());
        EXPECT_FALSE(t->IsCollaborator());
        if (caught && plot.WasHandedOver())
            return;
    }
}

}  // namespace
