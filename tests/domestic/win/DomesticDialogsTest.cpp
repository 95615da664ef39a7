// The domestic windows under Wine, answered with real mouse input: the
// unit's window shows its commander, house and order and closes on 關閉; a
// construction unit is staffed and sent to its work in its two windows.
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/win/NaiseiInfoDlg.h"
#include "domestic/win/NaiseiPlanDlg.h"
#include "domestic/win/NaiseiUnitDlgs.h"
#include "tests/domestic/PlanBlock.h"
#include "dialogs/win/ListDlg.h"
#include "commands/OrderCodes.h"
#include "records/GameState.h"
#include "map/MapChipGrid.h"
#include "map/MapCell.h"
#include "framework/win/VOCtrl.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// MFC expects one CWinApp object per program, and its constructor makes it the current
// application. That is why theApp is a global: it exists before InitApp hands control to
// AfxWinInit.
class CDomesticTestApp : public CWinApp {
public:
    CDomesticTestApp() : CWinApp("DomesticDialogTests") {}
};
CDomesticTestApp theApp;

// Sets up MFC, the control class and the test pictures once for the whole process. The work sits
// in the initializer of a static local, which C++ runs only on the first call, so SetUp can call
// this before each test and later calls fall straight through.
void InitApp()
{
    static bool done = [] {
        // AfxWinInit does by hand what MFC's own WinMain would do before any window is made, so it
        // comes ahead of the window class registration and the pictures.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        CVOCtrl::RegisterVOCtrlClass();
        std::vector<PictureEntry> pics = GameDlgPictures(1200);
        // The pictures are flat fields, each in a colour of its own, so that one pixel read from a
        // window tells which picture was drawn there. A colour changed here must also be changed
        // in the CubeColour checks of the tests, for example (5, 0, 5) for the planned town.
        pics[567] = Solid(568, 312, Cube(0, 1, 0));  // the plan
        pics[571] = Solid(216, 200, Cube(0, 1, 1));  // the unit's window
        pics[862] = Solid(32, 16, Cube(5, 0, 5));     // a town planned
        pics[862].pixels[0] = 0;
        pics[815] = Solid(8, 8, Cube(0, 5, 0));       // the first of the work order
        pics[815].pixels[0] = 0;
        pics[570] = Solid(416, 226, Cube(1, 0, 1));  // the unit's work window
        pics[572] = Solid(204, 296, Cube(1, 1, 0));  // the staffing window
        // Each button picture has four frames in different colours, so a pixel also tells which
        // frame is showing. The construction test expects the first one, (0, 3, 0), on its enabled
        // move button.
        for (int id : {375, 321, 377, 328, 291, 339, 378, 386, 229, 290, 230, 324, 243, 280, 285})
            pics[size_t(id)] = Frames(40, 40, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        for (int id : {334, 226, 332, 149, 151, 232, 258})
            pics[size_t(id)] = Frames(48, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

// The shared real mouse of the window tests (tests/support/DialogScript.h).
::testing::AssertionResult RealMouse(HWND control, int x, int y, bool click)
{
    return ScriptMouse(control, x, y, click);
}

// The timer-played dialog script of the window tests, a step every 150 ms.
class CDomesticScript : public CDialogScript {
public:
    explicit CDomesticScript(int control) : CDialogScript(control, 150) {}
};

// Gives each test a main window, a fresh standard world with the Takeda as the player's house, and
// a castle whose block is ready for plans. The tests queue script steps, start the script and only
// then open the window, because the steps must be played while that window is up. Results are
// copied into locals during the steps and compared afterwards.
class DomesticDialogs : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    // The order matters: MFC must be set up before the main window opens, and the world must be
    // built before the castle is taken from it and its block marked. If the window does not open,
    // the rest is skipped and b stays empty, which TearDown can still reset.
    void SetUp() override
    {
        InitApp();
        ASSERT_TRUE(OpenMainWindow());
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->takeda->SetPlayer();
        castle = b->takedaMain;
        MarkPlanBlock(castle);
        castle->SetGold(5000);
    }
    void TearDown() override
    {
        // The world is destroyed while the main window still exists; the messages left by closing
        // the window are pumped last.
        b.reset();
        CloseMainWindow();
        Pump();
    }

    std::unique_ptr<WorldBuilder> b;
    CShiroHandle castle;
    RecordingSink sink;
    // Members are built in the order they are declared and destroyed in reverse. The sink must
    // therefore stand before scoped, and log before issuer, since each is handed to the one after
    // it.
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

// Plays four steps in the plan dialog: choose the town button, move over a cell, click it,
// confirm. It then checks both what the dialog showed and what the castle and unit hold
// afterwards.
TEST_F(DomesticDialogs, APlanIsMadeWithTheMouseAndTheUnitSetsToWork)
{
    ScopedTestMessages messages({1131, 1149, 1179, 1180, 1181, 3121, 3122, 3155, 7088, 7089});
    RegisterNaiseiPlanDialogWindow();
    CNaiseiUnitHandle unit = b->AddWorkUnit(castle, {b->takedaRetainer}, castle->GetPosition().x,
                                            castle->GetPosition().y);
    unit->MakeDevelopmentUnit();
    b->takedaRetainer->SetPolitics(70);

    // Where the block's cells lie in the picture.
    const CMapPoint c = castle->GetPosition();
    // The block is counted from 0 to 24 and the castle is cell 12, so 13 is the cell right after
    // it. The same index reads the plan back at the end.
    const CMapPoint target = CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, 13);
    // A precondition of the test: a cell that cannot take a town would make the later click prove
    // nothing.
    ASSERT_TRUE(CMapCellHandle(target)->CanBuildTown(target));
    CMapChipGrid grid;
    // Works out the picture's layout a second time, with cells 64 by 32 pixels, to learn where to
    // click. Half a cell is added to the cell's pixel position to reach its middle: a cell at
    // (100, 50) is clicked at (132, 66).
    grid.Setup(c.x, c.y, 2, 0, 64, 32);
    ASSERT_TRUE(grid.Recompute(320));
    const POINT at = grid.CellToPixel(target);
    const int cx = at.x + 32, cy = at.y + 16;

    std::string leader, castleName, timeBefore, timeAfter;
    COLORREF chipBefore = 0, chipAfter = 0, numberAfter = 0, hoverBefore = 0, hoverAfter = 0;
    bool okAfter = false;
    CDomesticScript script(kNaiseiPlanPicture);
    script.Add([&](HWND d) {
        leader = DialogItemText(d, 3322);
        castleName = DialogItemText(d, 3342);
        timeBefore = DialogItemText(d, 3341);
        return static_cast<bool>(RealMouse(::GetDlgItem(d, kPlanTownButton), -1, -1, true));
    });
    script.Add([&](HWND d) {
        HWND picture = ::GetDlgItem(d, kNaiseiPlanPicture);
        // Where the hover text of the cell will be: 20 right of the mouse and above it.
        hoverBefore = ClientPixel(picture, cx + 28, cy - 17);
        // Ten pixels right of the middle lies on the town chip, which is 32 wide and reaches 16 to
        // each side, but clear of the work-order number, which is 8 wide and reaches 4. One pixel
        // each is thus enough to tell chip and number apart.
        chipBefore = ClientPixel(picture, cx + 10, cy);
        return static_cast<bool>(RealMouse(picture, cx, cy, false));
    });
    // A step that returns false is not counted as done and is played again at a later tick. Here
    // that waits for the hover text to be painted, and the click is sent only after the pixel has
    // changed.
    script.Add([&](HWND d) {
        hoverAfter = ClientPixel(::GetDlgItem(d, kNaiseiPlanPicture), cx + 28, cy - 17);
        if (hoverAfter == hoverBefore)
            return false;  // the move is still on its way
        return static_cast<bool>(RealMouse(::GetDlgItem(d, kNaiseiPlanPicture), cx, cy, true));
    });
    script.Add([&](HWND d) {
        // The plan chip round the cell's middle, the work-order number on it.
        chipAfter = ClientPixel(::GetDlgItem(d, kNaiseiPlanPicture), cx + 10, cy);
        numberAfter = ClientPixel(::GetDlgItem(d, kNaiseiPlanPicture), cx, cy);
        // Until the chip is painted the step repeats and both pixels are read afresh, so the time,
        // the button state and the click on the confirm button all belong to the finished plan.
        if (chipAfter == chipBefore)
            return false;
        timeAfter = DialogItemText(d, 3341);
        okAfter = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        return static_cast<bool>(RealMouse(::GetDlgItem(d, IDOK), -1, -1, true));
    });
    // The script must be running before the passes begin, because the dialog they open waits for
    // the answers that the script's timer gives.
    script.Start();
    issuer.Push(new CPlayerNaiseiDevelopCommand(&issuer, castle));
    issuer.RunPasses(20);
    // Stops here if a step never finished; the comparisons below would otherwise look at values
    // that were never filled in.
    ASSERT_EQ(4u, script.Done());
    EXPECT_EQ(std::string(b->takedaRetainer->GetAttrText(0)), leader);
    EXPECT_EQ(std::string(castle->GetFullName()), castleName);
    EXPECT_EQ("", timeBefore) << "nothing planned yet";
    EXPECT_NE("", timeAfter);
    EXPECT_NE(hoverBefore, hoverAfter) << "the hover text shows";
    EXPECT_EQ(Hex(CubeColour(5, 0, 5)), Hex(chipAfter)) << "the town chip on the cell";
    EXPECT_EQ(Hex(CubeColour(0, 5, 0)), Hex(numberAfter)) << "first in the work order";
    EXPECT_TRUE(okAfter);
    // A new command object, with no issuer, reads the plan back from the castle. This shows that
    // the plan was stored there and did not live only in the closed dialog.
    CNaiseiDevelopCommand after(nullptr, castle);
    EXPECT_EQ(4, after.GetCellPlan(13));
    // The work order counts from 0, so the only planned cell has index 0.
    EXPECT_EQ(0, after.GetWorkOrderIndex(13));
    EXPECT_TRUE(castle->GetNaiseiUnit()->GetPosition().Equals(target.x, target.y)) << "the unit went to work";
    // The dialog's registration outlasts the window, so it is cleared for the tests that follow.
    RegisterNaiseiPlanDialog(nullptr);
}

// Generals and nothing planned: 決定 is disabled, Enter only brings the
// notice and the dialog stays; 中止 leaves the castle as it was.
TEST_F(DomesticDialogs, EnterWithoutAPlanKeepsTheDialogOpen)
{
    ScopedTestMessages messages({1131, 1149, 1179, 1180, 1181, 3155});
    RegisterNaiseiPlanDialogWindow();
    CNaiseiUnitHandle unit = b->AddWorkUnit(castle, {b->takedaRetainer}, castle->GetPosition().x,
                                            castle->GetPosition().y);
    unit->MakeDevelopmentUnit();
    // Both start as the opposite of what is expected, so a step that never ran cannot pass for a
    // good result.
    bool okEnabled = true, stillOpen = false;
    CDomesticScript script(kNaiseiPlanPicture);
    script.Add([&](HWND d) {
        okEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        // The keyboard goes to the dialog once the player has clicked in it.
        return static_cast<bool>(RealMouse(::GetDlgItem(d, kNaiseiPlanGeneralList), -1, 4, true));
    });
    script.Add([&](HWND) {
        // Sends Enter as a press and a release in one call; without the release the key would stay
        // down for whatever comes next. SendInput returns how many events it inserted, so 2 means
        // both went in.
        INPUT keys[2] = {};
        for (INPUT& k : keys) {
            k.type = INPUT_KEYBOARD;
            k.ki.wVk = VK_RETURN;
        }
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        return ::SendInput(2, keys, sizeof(INPUT)) == 2;
    });
    script.Add([&](HWND d) {
        // The notice is looked for in the recording sink, which fills once the key has been
        // handled. Cancelling before that would close the dialog before Enter had been tested.
        if (sink.popups.empty())
            return false;  // the key is still on its way
        stillOpen = ::IsWindowVisible(d) != 0;
        return static_cast<bool>(RealMouse(::GetDlgItem(d, IDCANCEL), -1, -1, true));
    });
    script.Start();
    // Taken before the command runs, to show that a cancelled plan costs nothing.
    const int gold = castle->GetGold();
    issuer.Push(new CPlayerNaiseiDevelopCommand(&issuer, castle));
    issuer.RunPasses(20);
    ASSERT_EQ(3u, script.Done());
    EXPECT_FALSE(okEnabled);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("請制訂內政計劃。", sink.popups[0].text);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(gold, castle->GetGold());
    EXPECT_TRUE(castle->GetNaiseiUnit()->GetPosition() == castle->GetPosition()) << "cancelled: nothing works";
    RegisterNaiseiPlanDialog(nullptr);
}

// Opens the window directly, without a command or issuer. The single step reads the three texts
// and presses OK, which ends DoModal with IDOK.
TEST_F(DomesticDialogs, TheUnitsWindowShowsItsCommanderAndOrderAndCloses)
{
    ScopedTestMessages messages({1092, 1152});
    CNaiseiUnitHandle unit = b->AddWorkUnit(castle, {b->takedaRetainer}, castle->GetPosition().x,
                                            castle->GetPosition().y);
    unit->MakeDevelopmentUnit();
    unit->SetMembersOrder(8);
    std::string commander, order, house, none;
    CDomesticScript script(3112);
    script.Add([&](HWND d) {
        commander = DialogItemText(d, 3112);
        order = DialogItemText(d, 3117);
        house = DialogItemText(d, 3111);
        return static_cast<bool>(RealMouse(::GetDlgItem(d, IDOK), -1, -1, true));
    });
    // DoModal does not return until the window closes, so the script has to be started first.
    script.Start();
    CNaiseiInfoDlg dlg(frame);
    dlg.ShowUnit(unit);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1u, script.Done());
    EXPECT_EQ(std::string(b->takedaRetainer->GetFullName()), commander);
    EXPECT_EQ(std::string("正在執行") + b->takedaRetainer->GetAttrText(91), order);
    EXPECT_EQ(std::string(b->takeda->GetClanName()), house);
    EXPECT_EQ(2910u, dlg.GetHelpId()) << "a development unit";
}

}  // namespace

namespace {

// The middle of a list's row, in the list's client area.
POINT UnitRowCentre(HWND list, int row)
{
    // LVM_GETITEMRECT reads the wanted kind of rectangle from the left field and then overwrites
    // the whole structure with the answer. A row from (0, 17) to (200, 34) gives the point (100,
    // 25).
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Puts a cell into one number, x in the low 16 bits and y in the high 16: (5, 3) becomes
// 0x00030005. The mask keeps a negative x from spilling into y.
int32_t PackedCell(const CMapPoint& p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(p.x) & 0xFFFFu) | (static_cast<uint32_t>(p.y) << 16));
}

// 建設 with the mouse: 武將 offers the castle's generals, one is chosen and
// shown in charge, 決定 forms the unit; a cell is clicked on the map and 移動
// in the work window sends the unit there. The work buttons show their
// pictures, the area control is the document's only while the window is open.
TEST_F(DomesticDialogs, AConstructionUnitIsStaffedAndSentWithTheMouse)
{
    ScopedTestMessages messages({1131, 1148, 1149, 1150, 1151, 1152, 3048, 3156, 3157, 3158, 3159, 3160, 3161,
                                 7088, 7089});
    RegisterPlayerNaiseiUnitCommands();
    RegisterNaiseiUnitWindows();
    CDaimyouList order;
    order.AddTail(b->takeda);
    CGameStateHandle(0)->SetTurnOrder(order);

    // Each flag starts as the opposite of its expected value, so a skipped step shows up as a
    // failure.
    bool okBefore = true, okAfter = false, leaderAfter = true, roadEnabled = false;
    std::string leaderName, members, commander, castleName;
    COLORREF moveButton = 0;
    bool areaRegistered = false;
    // Five steps run through three windows: staffing, the list of generals, staffing again, and
    // the work window. The steps added with a control of their own are meant for the window that
    // holds it, the others for the staffing window.
    CDomesticScript script(3201);
    script.Add([&](HWND d) {
        okBefore = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        return static_cast<bool>(RealMouse(::GetDlgItem(d, 3201), -1, -1, true));
    });
    script.Add(kListRows, [&](HWND d) {
        HWND rows = ::GetDlgItem(d, kListRows);
        // Rows count from 0, so row 1 exists only once the list holds two entries; until then the
        // step is repeated.
        if (::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0) < 2)
            return false;
        // The daimyo heads the offer; the second row is his retainer.
        const POINT p = UnitRowCentre(rows, 1);
        return static_cast<bool>(RealMouse(rows, p.x, p.y, true));
    });
    script.Add(kListRows, [&](HWND d) {
        // The button must be enabled before it is clicked. While the chosen row has not yet taken
        // effect, the test stops at the first half and no click is sent.
        return ::IsWindowEnabled(::GetDlgItem(d, IDOK)) && RealMouse(::GetDlgItem(d, IDOK), -1, -1, true);
    });
    script.Add([&](HWND d) {
        leaderName = DialogItemText(d, 3202);
        members = DialogItemText(d, 3204);
        // The name stays empty until the list has closed and handed its choice back, so the step
        // waits for it before confirming.
        if (leaderName.empty())
            return false;
        okAfter = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        leaderAfter = ::IsWindowEnabled(::GetDlgItem(d, 3200)) != 0;
        return static_cast<bool>(RealMouse(::GetDlgItem(d, IDOK), -1, -1, true));
    });
    script.Add(kNaiseiCmdMove, [&](HWND d) {
        commander = DialogItemText(d, 3432);
        castleName = DialogItemText(d, 3435);
        roadEnabled = ::IsWindowEnabled(::GetDlgItem(d, kNaiseiCmdRoad)) != 0;
        // The button's picture is 40 by 40, so (20, 20) is its middle.
        moveButton = ClientPixel(::GetDlgItem(d, kNaiseiCmdMove), 20, 20);
        // Must be read while the work window is open, since the same lookup is expected to give
        // null after it closes.
        areaRegistered = doc->GetWindow(kNaiseiCommandArea) != nullptr;
        return static_cast<bool>(RealMouse(::GetDlgItem(d, kNaiseiCmdMove), -1, -1, true));
    });
    script.Start();
    issuer.Push(new CPlayerNaiseiUnitFormCommand(&issuer, castle));
    issuer.RunPasses(10);
    // Only four steps can be done here: the work window does not come up until a cell has been
    // given. The fifth is counted after the second round of passes.
    ASSERT_EQ(4u, script.Done());
    CMapPoint target = castle->GetPosition();
    // With the target this far away the unit is still on its way when the test ends, so its move
    // order and target can be checked.
    target.Step(30, 0);  // beyond one turn's walk
    // The map click reaches the issuer as a notice carrying the packed cell; the mouse itself is
    // not used on the map.
    issuer.PostNotify(0x8001, PackedCell(target), 0);
    issuer.RunPasses(20);
    ASSERT_EQ(5u, script.Done());
    EXPECT_FALSE(okBefore) << "nobody chosen yet";
    EXPECT_EQ(std::string(b->takedaRetainer->GetFullName()), leaderName);
    EXPECT_EQ("1", members);
    EXPECT_TRUE(okAfter);
    EXPECT_FALSE(leaderAfter) << "one member is in charge by himself";
    EXPECT_EQ(std::string(b->takedaRetainer->GetFullName()), commander);
    EXPECT_EQ(std::string(castle->GetFullName()), castleName);
    EXPECT_TRUE(roadEnabled) << "鋪路 is always offered";
    EXPECT_EQ(Hex(CubeColour(0, 3, 0)), Hex(moveButton)) << "移動 shows its picture";
    EXPECT_TRUE(areaRegistered);
    EXPECT_EQ(nullptr, doc->GetWindow(kNaiseiCommandArea)) << "taken away when the window closed";
    // The command does not hand back the unit it formed, so all units are searched for the one
    // with the chosen retainer as a member. If none is found the handle stays as it was made, and
    // the validity check below stops the test.
    CNaiseiUnitHandle unit;
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (u->IsNaiseiUnit() && u->HasMember(b->takedaRetainer))
            unit = ToNaiseiUnitHandle(u);
    }
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_TRUE(unit->IsConstructionUnit());
    EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetTarget() == target);
    EXPECT_TRUE(unit->HasActed()) << "it set off this turn";
    RegisterNaiseiStaffDialog(nullptr);
    RegisterNaiseiCommandChoiceDialog(nullptr);
}

// 中止 in the staffing window forms nothing and leaves the generals at home.
TEST_F(DomesticDialogs, CancellingTheStaffingFormsNothing)
{
    ScopedTestMessages messages({1131, 1149, 1150, 1151});
    RegisterNaiseiUnitWindows();
    CDaimyouList order;
    order.AddTail(b->takeda);
    CGameStateHandle(0)->SetTurnOrder(order);
    CDomesticScript script(3201);
    // The only step cancels at once, before anyone is chosen, so the retainer must still be found
    // in the castle afterwards.
    script.Add([&](HWND d) { return static_cast<bool>(RealMouse(::GetDlgItem(d, IDCANCEL), -1, -1, true)); });
    script.Start();
    issuer.Push(new CPlayerNaiseiUnitFormCommand(&issuer, castle));
    issuer.RunPasses(10);
    ASSERT_EQ(1u, script.Done());
    EXPECT_TRUE(castle->HasGeneral(b->takedaRetainer));
    EXPECT_EQ("parent", issuer.RunPasses(1));
    RegisterNaiseiStaffDialog(nullptr);
    RegisterNaiseiCommandChoiceDialog(nullptr);
}

}  // namespace
