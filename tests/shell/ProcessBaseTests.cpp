// The game-side process bases: the popups with their display types, the
// shell's classes seen through the casts, the main view's cell and unit
// queries, the unit choice and the target prompt, and the daimyo turn base.
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/AppHost.h"
#include "shell/DaimyouTurnProcess.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/ShellCasts.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The smallest concrete main view process. The tests call its queries directly and never run it,
// so Step has nothing to do.
class MapStep : public CMainViewProcess {
public:
    explicit MapStep(CProcess* parent) : CMainViewProcess(parent) {}
    void Step() override {}
};

// Each test gets a freshly built standard world. The order of the members matters: scoped and
// issuer are constructed from references to sink and log, so those two must be declared before
// them.
class ProcessBases : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    Log log;
    TestIssuer issuer{log};
};

TEST_F(ProcessBases, PopupsMapTheirDisplayTypes)
{
    MapStep p(&issuer);
    CHimeHandle princess(4);
    princess->SetStatus(8);
    struct Case {
        int type;
        int message, notice, face, picture;
    };
    // Only type 58 is changed on the way: a plain message keeps it, a notice turns it into 16, and
    // portrait and picture messages turn it into -1. The other rows pass through unchanged.
    const Case cases[] = {
        {58, 58, 16, -1, -1},
        {16, 16, 16, 16, 16},
        {15, 15, 15, 15, 15},
        {-1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // The sink collects across calls, so it is emptied for each row to let the counts below
        // hold for one round.
        sink.popups.clear();
        sink.portraits.clear();
        sink.pictureMessages.clear();
        p.ShowMessage("文", c.type);
        p.ShowNotice("告", c.type);
        p.ShowBushouMessage(b.odaRetainer, "將", c.type);
        p.ShowHimeMessage(princess, "姬", c.type);
        p.ShowPictureMessage(2129, "圖", c.type);
        // Messages and notices land in one list in call order, told apart by the notice flag. The
        // size is asserted because the lines below index into the list.
        ASSERT_EQ(2u, sink.popups.size());
        EXPECT_EQ("文", sink.popups[0].text);
        EXPECT_FALSE(sink.popups[0].notice);
        EXPECT_EQ(c.message, sink.popups[0].displayType) << c.type;
        EXPECT_TRUE(sink.popups[1].notice);
        EXPECT_EQ(c.notice, sink.popups[1].displayType) << c.type;
        ASSERT_EQ(2u, sink.portraits.size());
        // Kind 0 marks an officer's portrait and kind 1 a princess's. The ids are separate
        // numberings, so an id means nothing without its kind.
        EXPECT_EQ(0, sink.portraits[0].kind);
        EXPECT_EQ(11, sink.portraits[0].id);
        EXPECT_EQ(c.face, sink.portraits[0].displayType) << c.type;
        EXPECT_EQ(1, sink.portraits[1].kind);
        EXPECT_EQ(4, sink.portraits[1].id);
        EXPECT_EQ(c.face, sink.portraits[1].displayType) << c.type;
        ASSERT_EQ(1u, sink.pictureMessages.size());
        EXPECT_EQ(2129, sink.pictureMessages[0].pictureId);
        EXPECT_EQ(c.picture, sink.pictureMessages[0].displayType) << c.type;
    }
}

// A host whose main pane shows one of two views, and casts that know which
// one is the main map.
char g_mainMap;
char g_title;
// The two chars serve only as addresses. No view object lives there, so the pointers made from
// them may be compared but never called through.
class PaneHost : public CAppHost {
public:
    CGameView* GetMainView(CGameDoc*) override { return reinterpret_cast<CGameView*>(pane); }
    char* pane = nullptr;
};
// The first cast accepts whatever the pane shows; the second yields null unless it is the map's
// address. That difference lets the test have a view without a main view.
class MapCasts : public CShellCasts {
public:
    CVesk5View* ToVesk5View(CGameView* view) override { return reinterpret_cast<CVesk5View*>(view); }
    CVesk5MainView* ToMainView(CGameView* view) override
    {
        return reinterpret_cast<char*>(view) == &g_mainMap ? reinterpret_cast<CVesk5MainView*>(view) : nullptr;
    }
};

TEST_F(ProcessBases, TheMainViewOnlyWhileTheMapFillsThePane)
{
    MapStep p(&issuer);
    // With no host installed the shell queries answer null, while the world stays reachable
    // because it does not come through the host.
    EXPECT_EQ(nullptr, p.GetDocument());
    EXPECT_EQ(nullptr, p.GetView());
    EXPECT_EQ(nullptr, p.GetMainView());
    EXPECT_EQ(nullptr, p.GetMainFrame());
    EXPECT_EQ(&b.World(), p.GetWorld());

    PaneHost host;
    MapCasts casts;
    // Host and casts are locals registered through global setters. Both must be unregistered
    // before the test returns, or later tests would reach dead objects.
    SetAppHost(&host);
    SetShellCasts(&casts);
    host.pane = &g_title;
    EXPECT_EQ(reinterpret_cast<CVesk5View*>(&g_title), p.GetView());
    EXPECT_EQ(nullptr, p.GetMainView());
    host.pane = &g_mainMap;
    EXPECT_EQ(reinterpret_cast<CVesk5MainView*>(&g_mainMap), p.GetMainView());
    // The pane still shows the map here, so the null result comes from the missing casts alone.
    SetShellCasts(nullptr);
    EXPECT_EQ(nullptr, p.GetMainView()) << "no shell, no main view";
    SetAppHost(nullptr);
}

TEST_F(ProcessBases, WhatStandsOnACell)
{
    MapStep p(&issuer);
    struct Case {
        CMapPoint point;
        CShiroHandle castle;
    };
    // A castle is found on its own cell only: (50, 60) hits, its neighbour (51, 60) does not. A
    // negative cell gives the default handle like any empty one.
    const Case cases[] = {
        {CMapPoint(50, 60), b.odaMain},
        {CMapPoint(54, 64), b.odaBranch},
        {CMapPoint(51, 60), CShiroHandle()},
        {CMapPoint(200, 0), CShiroHandle()},
        {CMapPoint(-1, -1), CShiroHandle()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(p.GetCastleAt(c.point) == c.castle) << c.point.x << "," << c.point.y;
        EXPECT_EQ(IsValidShiro(c.castle) != 0, p.IsCastleCellAt(c.point)) << c.point.x << "," << c.point.y;
    }

    // The standard corps stands on (60, 70); a domestic unit joins it there and
    // another stands alone.
    CNaiseiUnitHandle work = b.AddWorkUnit(b.odaMain, {b.odaOfficer}, 60, 70);
    CNaiseiUnitHandle alone = b.AddWorkUnit(b.odaBranch, {CBushouHandle(13)}, 61, 70);
    const CMapPoint shared(60, 70);
    const CMapPoint single(61, 70);
    CUnitList units;
    // The same list goes through all the queries, and each one replaces its contents. Without
    // that, the empty result at (61, 70) would still show the units found before.
    EXPECT_EQ(2, p.GetUnitsAt(shared, units));
    EXPECT_TRUE(units.GetHead() == ToUnitHandle(b.odaCorps)) << "the world's order: corps first";
    EXPECT_EQ(1, p.GetGundanUnitsAt(shared, units));
    EXPECT_TRUE(units.GetHead() == ToUnitHandle(b.odaCorps));
    EXPECT_EQ(1, p.GetNaiseiUnitsAt(shared, units));
    EXPECT_TRUE(units.GetHead() == ToUnitHandle(work));
    EXPECT_EQ(0, p.GetGundanUnitsAt(single, units));
    EXPECT_TRUE(units.IsEmpty());
    EXPECT_EQ(0, p.GetUnitsAt(CMapPoint(300, 70), units));
    // Three units: the standard corps and the two domestic units added above.
    EXPECT_EQ(3, b.World().GetUnitList().GetCount()) << "the world's list is never changed";

    EXPECT_TRUE(p.HasUnitAt(shared));
    EXPECT_FALSE(p.HasUnitAt(CMapPoint(62, 70)));
    EXPECT_FALSE(p.HasGundanUnitAt(single));
    EXPECT_TRUE(p.HasNaiseiUnitAt(single));
    (void)alone;
}

TEST_F(ProcessBases, ChoosingOneUnitAmongSeveral)
{
    MapStep p(&issuer);
    CNaiseiUnitHandle work = b.AddWorkUnit(b.odaMain, {b.odaOfficer}, 60, 70);
    const CMapPoint shared(60, 70);

    // The filter by kind runs before the choice. Two units share the cell, but each kind has just
    // one there, so it is returned without asking.
    EXPECT_TRUE(p.ChooseGundanUnitAt(shared) == b.odaCorps) << "one corps: no question";
    EXPECT_TRUE(p.ChooseNaiseiUnitAt(shared) == work);
    EXPECT_TRUE(sink.unitChoices.empty());

    // The answer is an index into the offered list: 0 would be the corps, 1 is the domestic unit.
    sink.unitAnswer = 1;
    EXPECT_TRUE(p.ChooseUnitAt(shared) == ToUnitHandle(work));
    ASSERT_EQ(1u, sink.unitChoices.size());
    EXPECT_EQ((std::vector<int>{ToUnitHandle(b.odaCorps)->GetId(), ToUnitHandle(work)->GetId()}),
              sink.unitChoices[0]);
    EXPECT_EQ("請選擇單位。", sink.unitPrompts[0]);

    // With two units offered the valid answers are 0 and 1, so 2 is the first one past the end.
    // Both answers here give the default handle.
    for (int answer : {-1, 2}) {
        sink.unitAnswer = answer;
        EXPECT_TRUE(p.ChooseUnitAt(shared) == CUnitHandle()) << "cancelled or out of range: " << answer;
    }
    EXPECT_TRUE(p.ChooseUnitAt(CMapPoint(0, 0)) == CUnitHandle());
    EXPECT_TRUE(p.ChooseGundanUnitAt(CMapPoint(0, 0)) == CGundanUnitHandle());
    // One question came from the valid answer and two from the loop; the two calls on the empty
    // cell added none.
    EXPECT_EQ(3u, sink.unitChoices.size()) << "an empty cell asks nothing";
}

TEST_F(ProcessBases, TargetPrompt)
{
    MapStep p(&issuer);
    EXPECT_EQ(0, p.CloseTargetPrompt()) << "none open";
    // With no prompt open the button change is dropped before it reaches the sink.
    p.EnableTargetPromptButton(2, false);
    EXPECT_TRUE(sink.promptButtons.empty());

    EXPECT_TRUE(p.ShowTargetPrompt(310, 311, true, "選擇目標"));
    ASSERT_EQ(1u, sink.prompts.size());
    EXPECT_EQ(310, sink.prompts[0].background);
    EXPECT_EQ(311, sink.prompts[0].title);
    EXPECT_TRUE(sink.prompts[0].offerDecide);
    EXPECT_EQ("選擇目標", sink.prompts[0].text);
    p.EnableTargetPromptButton(2, false);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{2, false}}), sink.promptButtons);
    EXPECT_EQ(1, p.CloseTargetPrompt());

    // The sink now refuses to open a prompt, and the caller learns of it through the false result.
    sink.promptOpens = false;
    EXPECT_FALSE(p.ShowTargetPrompt(310, 311, false, ""));

    // With no player there is no prompt: the caller goes on without it.
    SetUiSink(nullptr);
    EXPECT_FALSE(p.ShowTargetPrompt(310, 311, true, ""));
    EXPECT_EQ(0, p.CloseTargetPrompt());
    // The fixture's own sink goes back in, since the scope object that installed it is still
    // alive.
    SetUiSink(&sink);
}

// Leaves a trace of its life in the log: "turn" when stepped, "~" when destroyed. The log is held
// by reference and has to outlive the process.
class TurnStep : public CDaimyouTurnProcess {
public:
    TurnStep(CProcess* parent, CDaimyouHandle d, Log& log) : CDaimyouTurnProcess(parent, d), m_log(log) {}
    ~TurnStep() override { m_log.push_back("~"); }
    void Step() override
    {
        m_log.push_back("turn");
        // Hands control back to the parent, so a turn lasts a single step.
        SwitchTo(GetParent(), false);
    }

private:
    Log& m_log;
};

TEST_F(ProcessBases, DaimyoTurnHoldsItsDaimyoAndSkipsOneWhoLeftPlay)
{
    // This turn and the two below live on the stack and are never pushed, so they are only queried
    // and never stepped.
    TurnStep turn(&issuer, b.oda, log);
    EXPECT_TRUE(turn.GetDaimyou() == b.oda);
    EXPECT_TRUE(turn.GetDaimyouBushou() == b.odaHead);
    EXPECT_TRUE(turn.GetMainShiro() == b.odaMain);
    EXPECT_TRUE(turn.CanStart());

    // A head without a castle: no headquarters.
    b.takedaMain->RemoveGeneral(b.takedaHead);
    // Castle and officer each record the posting, so both sides are cleared to keep the world
    // consistent.
    b.takedaHead->SetCastle(CShiroHandle());
    TurnStep homeless(&issuer, b.takeda, log);
    EXPECT_TRUE(homeless.GetMainShiro() == CShiroHandle());

    // Clan 40 is not in play here, so the turn may not start, and its queries answer with default
    // handles instead of failing.
    TurnStep gone(&issuer, CDaimyouHandle(40), log);
    EXPECT_FALSE(gone.CanStart());
    EXPECT_TRUE(gone.GetDaimyouBushou() == CBushouHandle());
    EXPECT_TRUE(gone.GetMainShiro() == CShiroHandle());

    // Eliminated after the turn was pushed: dropped unstepped, the parent goes on.
    issuer.Push(new TurnStep(&issuer, b.oda, log));
    // The first pass logs nothing: the turn has been pushed but not stepped yet, which leaves a
    // gap in which its clan can fall.
    EXPECT_EQ("", issuer.RunPasses(1));
    // A clan without a head is out of play. The next pass therefore destroys the turn with no
    // "turn" in the log, and the parent steps within that same pass.
    b.oda->SetGeneral(CBushouHandle());
    EXPECT_EQ("~,parent", issuer.RunPasses(1));
    log.clear();
}

} // namespace
