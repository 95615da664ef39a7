// The computer daimyo's turn: its phases in order, the designated enemy by
// the head's policy, and each castle's fixed sequence of steps.
#include "computer/ComDaimyouProcess.h"
#include "computer/ComShiroProcess.h"
#include "map/MapPoints.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* g_turnLog = nullptr;

// A stand-in step that writes its name into the log and returns at once.
class ComTurnLogStep : public CProcess {
public:
    ComTurnLogStep(CProcess* parent, std::string name) : CProcess(parent), m_name(std::move(name)) {}
    void Step() override
    {
        if (g_turnLog)
            g_turnLog->push_back(m_name);
        SwitchTo(GetParent(), false);
    }

private:
    std::string m_name;
};

template <int N>
CProcess* LogDaimyouStep(CProcess* parent, CDaimyouHandle daimyou, int commands)
{
    std::string name = "d" + std::to_string(N) + "x" + std::to_string(commands);
    if (N == 0)
        name += " enemy " + std::to_string(IsValidDaimyou(daimyou->GetEnemy()) ? daimyou->GetEnemy()->GetId() : -1);
    return new ComTurnLogStep(parent, name);
}

template <int N>
CProcess* LogCastleStep(CProcess* parent, CShiroHandle castle)
{
    return new ComTurnLogStep(parent, std::to_string(castle->GetId()) + ":" + std::to_string(N));
}

template <int... N>
struct ComTurnFactories {
    static void RegisterAll()
    {
        (RegisterComDaimyouStep(static_cast<ComDaimyouStep>(N), LogDaimyouStep<N>), ...);
        (RegisterComCastleStep(static_cast<ComCastleStep>(N), LogCastleStep<N>), ...);
    }
};

class ComTurn : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        for (int a = 0; a < 64; ++a)
            for (int c = 0; c < 64; ++c)
                SetCountryDistance(CCountryHandle(a), CCountryHandle(c), a == c ? 0 : 5);
        Near(0, 1);
        g_turnLog = &turnLog;
        ComTurnFactories<0, 1, 2, 3, 4, 5, 6>::RegisterAll();
        for (int s = 7; s < 10; ++s)
            RegisterComCastleStep(static_cast<ComCastleStep>(s), nullptr);
        RegisterComCastleStep(ComCastleStep::Plot, LogCastleStep<7>);
        RegisterComCastleStep(ComCastleStep::Construction, LogCastleStep<8>);
        RegisterComCastleStep(ComCastleStep::Develop, LogCastleStep<9>);
    }
    void TearDown() override
    {
        g_turnLog = nullptr;
        for (int s = 0; s < static_cast<int>(ComDaimyouStep::Count); ++s)
            RegisterComDaimyouStep(static_cast<ComDaimyouStep>(s), nullptr);
        for (int s = 0; s < static_cast<int>(ComCastleStep::Count); ++s)
            RegisterComCastleStep(static_cast<ComCastleStep>(s), nullptr);
    }
    static void Near(int a, int c)
    {
        SetCountryDistance(CCountryHandle(a), CCountryHandle(c), 1);
        SetCountryDistance(CCountryHandle(c), CCountryHandle(a), 1);
    }
    std::string RunTurn(CDaimyouHandle d)
    {
        turnLog.clear();
        issuer.Push(new CComDaimyouProcess(&issuer, d));
        issuer.RunPasses(300);
        std::string all;
        for (const std::string& e : turnLog)
            all += (all.empty() ? "" : ",") + e;
        return all;
    }
    // A clan of its own in a province of its own, its head in the castle.
    CDaimyouHandle AddClanAt(int clanId, int headId, int castleId, int x, int y)
    {
        b.AddProvince(castleId / 5, "國");
        CBushouHandle head = b.AddGeneral(headId, "某", "某", BUSHOU_DAIMYOU);
        CDaimyouHandle d = b.AddClan(clanId, head);
        CShiroHandle c = b.AddCastle(castleId, "城", x, y, d);
        c->AddGeneral(head);
        head->SetCastle(c);
        return d;
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log, turnLog;
    TestIssuer issuer{log};
};

TEST_F(ComTurn, PhasesRunInOrderWithTheEnemyChosenBeforeTheDaimyoSteps)
{
    ASSERT_FALSE(IsValidDaimyou(b.oda->GetEnemy()));
    const std::string castleSteps0 = "0:0,0:1,0:2,0:3,0:4,0:5,0:6,0:7,0:8,0:9";
    const std::string castleSteps1 = "1:0,1:1,1:2,1:3,1:4,1:5,1:6,1:7,1:8,1:9";
    // Every daimyo step may issue one command; the main castle, with more
    // generals, runs its steps before the branch castle.
    EXPECT_EQ("d0x1 enemy " + std::to_string(b.takeda->GetId()) + ",d1x1,d2x1,d3x1,d4x1,d5x1,d6x1," + castleSteps0
                  + "," + castleSteps1,
              RunTurn(b.oda));
    // Once the branch castle has more generals it goes first.
    for (int id = 40; id < 47; ++id)
        b.AddGeneral(id, "某", "某", 3, b.odaBranch);
    const std::string second = RunTurn(b.oda);
    EXPECT_EQ(0u, second.find("d0x1 enemy " + std::to_string(b.takeda->GetId()))) << "the valid enemy is kept";
    EXPECT_NE(std::string::npos, second.find(castleSteps1 + "," + castleSteps0)) << second;
}

TEST_F(ComTurn, StepsThatAreNotBuiltArePassedOverInTheirPlace)
{
    for (int s = 0; s < static_cast<int>(ComDaimyouStep::Count); ++s)
        RegisterComDaimyouStep(static_cast<ComDaimyouStep>(s), nullptr);
    RegisterComDaimyouStep(ComDaimyouStep::Help, LogDaimyouStep<4>);
    RegisterComCastleStep(ComCastleStep::Trade, nullptr);
    RegisterComCastleStep(ComCastleStep::Recruit, nullptr);
    RegisterComCastleStep(ComCastleStep::Develop, nullptr);
    // The transport step, numbered 2008, still runs fourth.
    EXPECT_EQ("d4x1,0:1,0:3,0:4,0:5,0:6,0:7,0:8,1:1,1:3,1:4,1:5,1:6,1:7,1:8", RunTurn(b.oda));
}

TEST_F(ComTurn, AClanWithoutCastlesEndsAfterItsCorps)
{
    CBushouHandle head = b.AddGeneral(60, "某", "某", BUSHOU_DAIMYOU);
    CDaimyouHandle homeless = b.AddClan(20, head);
    ASSERT_TRUE(IsValidDaimyou(homeless));
    EXPECT_EQ("", RunTurn(homeless)) << "no daimyo steps, no castle sequence";
    EXPECT_FALSE(IsValidDaimyou(homeless->GetEnemy())) << "nor an enemy check";
}

TEST_F(ComTurn, TheEnemyFollowsTheHeadsPolicy)
{
    // Province 2 next door, its castle close to the court at (75, 71);
    // takeda's province 1 is farther from it. Province 3 is two steps away.
    CDaimyouHandle nearCourt = AddClanAt(11, 70, 10, 74, 70);
    Near(0, 2);
    CDaimyouHandle distant = AddClanAt(12, 71, 15, 76, 72);
    SetCountryDistance(CCountryHandle(0), CCountryHandle(3), 2);
    // Oda holds three provinces.
    b.AddProvince(5, "伊勢");
    b.AddProvince(6, "美濃");
    b.AddCastle(25, "城", 30, 30, b.oda);
    b.AddCastle(30, "城", 32, 30, b.oda);
    struct Case {
        int policy, fame;
        bool allied;
        CDaimyouHandle expected;
    } cases[] = {
        {0, 0, false, nearCourt},   // the nearest the court
        {1, 2, false, b.takeda},    // the farthest from it
        {1, 1, false, CDaimyouHandle()},  // three provinces already carry a fame of 1
        {0, 0, true, b.takeda},     // an ally is never the enemy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy * 100 + c.fame * 10 + c.allied);
        b.odaHead->SetAim(c.policy);
        b.odaHead->SetFamousness(c.fame);
        if (c.allied)
            b.oda->SetAlliance(nearCourt);
        CComDaimyouProcess turn(nullptr, b.oda);
        EXPECT_TRUE(turn.PickEnemy().IsEqual(c.expected));
        if (c.allied)
            b.oda->BreakAlliance(nearCourt);
    }
    EXPECT_TRUE(IsValidDaimyou(distant)) << "two provinces away: never a candidate";
}

TEST_F(ComTurn, EqualCourtDistancesKeepIdOrderAndAHeadlessHouseComesLast)
{
    CDaimyouHandle first = AddClanAt(11, 70, 10, 73, 71);
    CDaimyouHandle second = AddClanAt(12, 71, 15, 77, 71);
    Near(0, 2);
    Near(0, 3);
    ASSERT_EQ(GetCourtMapPoint().Distance(CShiroHandle(10)->GetPosition()),
              GetCourtMapPoint().Distance(CShiroHandle(15)->GetPosition()));
    CComDaimyouProcess turn(nullptr, b.oda);
    b.odaHead->SetAim(0);
    EXPECT_TRUE(turn.PickEnemy().IsEqual(first));
    // Takeda's head leaves his castle: the house has no headquarters and
    // sorts after every other, however far the others are.
    b.takedaMain->RemoveGeneral(b.takedaHead);
    b.takedaHead->SetCastle(CShiroHandle());
    ASSERT_FALSE(IsValidShiro(b.takeda->GetHeadquarters()));
    b.odaHead->SetAim(1);
    b.odaHead->SetFamousness(5);
    EXPECT_TRUE(turn.PickEnemy().IsEqual(b.takeda));
    b.oda->SetAlliance(b.takeda);
    EXPECT_TRUE(turn.PickEnemy().IsEqual(second)) << "the farther of the two equals when taken from the end";
}

TEST_F(ComTurn, TheCastleAimsAtTheEnemysNearestCastleUnlessDelegated)
{
    b.oda->SetEnemy(b.takeda);
    RegisterComCastleStep(ComCastleStep::Trade, nullptr);
    issuer.Push(new CComShiroProcess(&issuer, b.odaMain));
    issuer.RunPasses(40);
    EXPECT_TRUE(b.odaMain->GetTargetCastleRaw().IsEqual(b.takedaMain));
    // A delegated castle keeps the target its delegation chose.
    b.odaMain->SetTargetCastleRaw(b.odaBranch);
    b.odaMain->SetDelegated();
    ASSERT_TRUE(b.odaMain->IsDelegated());
    issuer.Push(new CComShiroProcess(&issuer, b.odaMain));
    issuer.RunPasses(40);
    EXPECT_TRUE(b.odaMain->GetTargetCastleRaw().IsEqual(b.odaBranch));
}

}  // namespace
