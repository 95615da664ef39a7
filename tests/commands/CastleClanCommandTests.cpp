// Commands issued from a castle or by a daimyo: their subject checks and
// what they answer about their issuer; the castle-list callbacks.
#include "commands/DaimyouCommand.h"
#include "commands/ShiroAICommand.h"
#include "commands/ShiroCommand.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Yakushoku.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The empty Step lets the tests build the command and question its checks directly, without
// pushing it on the issuer.
class CastleStep : public CShiroCommand {
public:
    using CShiroCommand::CShiroCommand;
    void Step() override {}
};

class ClanStep : public CDaimyouCommand {
public:
    using CDaimyouCommand::CDaimyouCommand;
    void Step() override {}
};

// Runs a new check first, so the text belongs to the present state and not to an earlier call. A
// passing check yields an empty string. The characters are copied into the returned string before
// the local text is destroyed.
std::string FailureOf(CCommand& cmd)
{
    CString text;
    cmd.Check();
    cmd.GetFailureText(text);
    return static_cast<const char*>(text);
}

class CastleClanCommands : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

// A missing castle gives its own text and null handles for clan and head. With a castle, one
// general who has not acted is enough to pass.
TEST_F(CastleClanCommands, CastleCommandNeedsACastleWithAGeneralFreeToAct)
{
    CastleStep none(&issuer, CShiroHandle());
    EXPECT_EQ("城未設定", FailureOf(none));
    EXPECT_TRUE(none.GetDaimyou() == CDaimyouHandle());
    EXPECT_TRUE(none.GetDaimyouBushou() == CBushouHandle());
    EXPECT_EQ(0, none.GetType());

    CastleStep cmd(&issuer, 12, b.odaMain);
    EXPECT_EQ(12, cmd.GetType());
    EXPECT_EQ("", FailureOf(cmd));
    EXPECT_TRUE(cmd.GetDaimyou() == b.oda);
    EXPECT_TRUE(cmd.GetDaimyouBushou() == b.odaHead);

    CBushouList generals;
    b.odaMain->GetGenerals(generals);
    // GetNext returns the current entry and moves pos on; the loop ends when pos becomes null.
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->SetActed();
    // This leaves the ronin as the one person known to be free, so the refusal shows that he is
    // not considered.
    b.odaRonin->ClearActed();  // a ronin of the castle does not count
    EXPECT_EQ("沒有可以執行指令的武將。", FailureOf(cmd));

    CastleStep ownerless(&issuer, b.AddCastle(10, "空城", 20, 20));
    EXPECT_TRUE(ownerless.GetDaimyou() == CDaimyouHandle());
    EXPECT_TRUE(ownerless.GetDaimyouBushou() == CBushouHandle());
}

TEST_F(CastleClanCommands, ClanCommandNeedsAClan)
{
    ClanStep none(&issuer, CDaimyouHandle());
    EXPECT_EQ("未設定大名", FailureOf(none));
    ClanStep cmd(&issuer, b.takeda);
    EXPECT_EQ("", FailureOf(cmd));
    EXPECT_EQ(0, cmd.GetType());
    EXPECT_TRUE(cmd.GetDaimyou() == b.takeda);
    EXPECT_TRUE(cmd.GetDaimyouBushou() == b.takedaHead);
}

// An id of -1 accepts any owner, while another id must match the castle's. A branch castle and a
// null handle answer 0 even for -1. A castle without an owner counts as main for -1, but not for
// clan 0.
TEST_F(CastleClanCommands, MainCastleCallbackByOwner)
{
    struct Case {
        CShiroHandle castle;
        int daimyouId;
        int expected;
    };
    const Case cases[] = {
        {b.odaMain, 3, 1},     {b.odaMain, -1, 1},   {b.odaMain, 7, 0},   {b.odaBranch, 3, 0},
        {b.odaBranch, -1, 0},  {b.takedaMain, 7, 1}, {CShiroHandle(), -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsMainShiroOf(c.castle, c.daimyouId)) << c.castle->GetId() << "/" << c.daimyouId;
    CShiroHandle ownerless = b.AddCastle(10, "空城", 20, 20);
    EXPECT_EQ(1, IsMainShiroOf(ownerless, -1));
    EXPECT_EQ(0, IsMainShiroOf(ownerless, 0));

    CShiroList mains;
    // The number is handed to the callback for each castle, so the same function serves as a
    // filter: with 3, only the main castle of clan 3 remains.
    mains.CollectIf(IsMainShiroOf, 3);
    ASSERT_EQ(1, mains.GetCount());
    EXPECT_TRUE(mains.GetHead() == b.odaMain);
}

} // namespace

namespace {
class ComputerCastleStep : public CShiroAICommand {
public:
    using CShiroAICommand::CShiroAICommand;
    void Step() override {}
};
} // namespace

// The first argument is a number of months that must have been exceeded, the second a period.
// After twelve months a limit of 12 still refuses and 11 allows. With period 3 this castle works
// in months 2, 5, 8 and 11; with period 1 in every month tried.
TEST_F(CastleClanCommands, AComputerCastleWorksInItsMonthsOnly)
{
    CGameStateHandle state(0);
    // Starting in December makes the first advance lead to January, so the twelve turns of the
    // loop cover months 1 to 12 in order.
    state->SetDate(1560, 12);
    ComputerCastleStep cmd(&issuer, 3, CShiroHandle(7));
    EXPECT_EQ(3, cmd.GetType());
    EXPECT_FALSE(cmd.IsCastleTurn(0, 3)) << "no month played yet";
    std::vector<int> months;
    for (int i = 0; i < 12; ++i) {
        state->AdvanceMonth();
        if (cmd.IsCastleTurn(0, 3))
            months.push_back(state->GetMonth());
        EXPECT_TRUE(cmd.IsCastleTurn(0, 1));
    }
    EXPECT_EQ((std::vector<int>{2, 5, 8, 11}), months);
    EXPECT_FALSE(cmd.IsCastleTurn(12, 1)) << "still within the first twelve months";
    EXPECT_TRUE(cmd.IsCastleTurn(11, 1));

    EXPECT_FALSE(CShiroAICommand::IsAdvancedLevel());
    state->SetAdvancedLevel();
    EXPECT_TRUE(CShiroAICommand::IsAdvancedLevel());
}

// With limit 6 and period 1 the first due month is the seventh played. With period 3 the clan is
// due in four months of the twelve, three apart.
TEST_F(CastleClanCommands, DaimyoStepsAreSpreadOverTheMonths)
{
    CBushouHandle head = b.AddGeneral(40, "北條", "氏康", BUSHOU_DAIMYOU, b.takedaMain);
    ClanStep cmd(&issuer, b.AddClan(4, head));
    CGameStateHandle state(0);
    std::vector<int> dueMonths;
    for (int n = 1; n <= 12; ++n) {
        state->AdvanceMonth();
        EXPECT_EQ(n > 6, cmd.IsDue(6, 1)) << "months played " << n;
        if (cmd.IsDue(0, 3))
            dueMonths.push_back(state->GetMonth());
    }
    // The test sets no starting date, so the twelve months may run across a new year. Sorting
    // makes the comparison independent of where they began.
    std::sort(dueMonths.begin(), dueMonths.end());
    EXPECT_EQ(std::vector<int>({2, 5, 8, 11}), dueMonths) << "clan 4 with period 3";
}

// The answers follow the records as they change. The post is held as soon as its record names the
// clan, and the search by bloodline needs both the head's bloodline and the clan's crest to equal
// 12.
TEST_F(CastleClanCommands, WhatADaimyoStepAsksOfItsClan)
{
    ClanStep cmd(&issuer, b.takeda);
    EXPECT_TRUE(cmd.IsHead(b.takedaHead->GetId()));
    EXPECT_FALSE(cmd.IsHead(b.takedaRetainer->GetId()));
    EXPECT_TRUE(cmd.GetHeadquarters().IsEqual(b.takedaMain));
    EXPECT_FALSE(cmd.HoldsPost0());
    CYakushokuHandle(0)->SetDaimyou(b.takeda);
    EXPECT_TRUE(cmd.HoldsPost0());
    ClanStep none(&issuer, CDaimyouHandle());
    EXPECT_TRUE(none.GetHeadquarters().IsEqual(NullShiroHandle));

    EXPECT_FALSE(ExistsDaimyouByBloodline(12));
    b.takedaHead->SetBloodline(12);
    EXPECT_FALSE(ExistsDaimyouByBloodline(12)) << "the crest must match too";
    b.takeda->SetCrest(12);
    EXPECT_TRUE(FindDaimyouByBloodline(12).IsEqual(b.takeda));

    EXPECT_TRUE(CDaimyouCommand::IsBeginnerLevel());
    CGameStateHandle(0)->SetAdvancedLevel();
    EXPECT_TRUE(CDaimyouCommand::IsAdvancedLevel());
}

// The collection leaves out the castle marked in its stored profile and adds the generals of the
// unmarked one. The two already in the list keep their places, and the branch lord is not entered
// a second time, so the count stays 2.
TEST_F(CastleClanCommands, GeneralsOfCastlesWithNoCorpsCloseAreMerged)
{
    // A Takeda corps next to Oda's main castle, seen by its stored summary.
    CBushouHandle raider = b.AddGeneral(80, "馬", "場", 2, b.takedaMain);
    // He leaves the castle's list before he is put in a corps, so that he is not in both places.
    b.takedaMain->RemoveGeneral(raider);
    b.AddCorps(b.takedaMain, {raider}, 50, 61);
    raider->SetOrder(1);
    raider->SetCastleTarget(b.odaMain);
    b.oda->SetFriendship(b.takeda, 0);
    b.takeda->SetFriendship(b.oda, 0);
    // The flag is stored when the profile is built, so corps, order and friendship have to be in
    // place before this call.
    b.odaMain->BuildProfile();
    ASSERT_TRUE(b.odaMain->TestProfileFlag(0));
    ASSERT_FALSE(b.odaBranch->TestProfileFlag(0)) << "never built: no mark";

    const CBushouHandle branchLord = b.odaBranch->GetLord();
    CBushouList list;
    list.AddTail(b.takedaRetainer);
    list.AddTail(branchLord);
    ClanStep cmd(&issuer, b.oda);
    EXPECT_EQ(2, cmd.CollectUnmarkedCastleGenerals(list)) << "merged, without the lord twice";
    EXPECT_TRUE(list.At(0).IsEqual(b.takedaRetainer));
    EXPECT_TRUE(list.At(1).IsEqual(branchLord));
    EXPECT_FALSE(list.FindPosition(b.odaHead, nullptr, nullptr)) << "his castle has the corps close";

    CBushouList none;
    // Without a clan there are no castles to go through, and the answer is 0.
    ClanStep nobody(&issuer, CDaimyouHandle());
    EXPECT_EQ(0, nobody.CollectUnmarkedCastleGenerals(none));
}
