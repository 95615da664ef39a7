// The corps dialogs under Wine, answered with real mouse input: the form
// chooses every idle general of the castle, turns the daimyo's troops to
// cavalry (the button's picture shows the new row), loads one unit of gold
// and forms the corps; the organise window of a split moves a general across
// and a unit of rations with him; the sortie fills the castle's generals as
// far as its soldiers reach and drops the one left without; the command window offers only the orders
// possible at the cell and returns the one pressed.
#include "commands/OrderCodes.h"
#include "corps/GundanFormChoice.h"
#include "corps/ShutsujinProcess.h"
#include "corps/GundanOrderChoice.h"
#include "corps/GundanOrganizeChoice.h"
#include "corps/win/GundanCommandDlg.h"
#include "corps/win/GundanFormDlg.h"
#include "corps/win/GundanOrganizeDlg.h"
#include "corps/win/ShutsujinDlg.h"
#include "dialogs/win/ListDlg.h"
#include "dialogs/win/RecordListDlgs.h"
#include "shell/SelectionHub.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/CustomSliderValues.h"
#include "runtime/RecordListLogic.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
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

// Plays the corps dialogs with real mouse clicks and checks the records they leave behind. A test
// queues steps in a script, starts it and then opens the dialog, which does not return until a
// step has pressed the closing button. A step returns false to be tried again while the window has
// not caught up, and Done tells how many steps succeeded. Pictures are plain colours set up once
// for the program, so a pixel read back tells which one was drawn; the world and main window are
// made anew for each test.
class CCorpsTestApp : public CWinApp {
public:
    CCorpsTestApp() : CWinApp("CorpsDialogTests") {}
};
// MFC finds the application through this one global object, which must be constructed before
// AfxWinInit runs.
CCorpsTestApp theApp;

// The troop-type picture: row r (a type) in red r + 1, its four states in green.
PictureEntry TroopTypePicture()
{
    // Four columns of 48 pixels for the states and four rows of 24 for the types.
    PictureEntry e = Solid(48 * 4, 24 * 4, 0);
    for (uint32_t y = 0; y < e.height; ++y)
        for (uint32_t x = 0; x < e.width; ++x)
            e.pixels[y * e.width + x] = uint8_t(Cube(int(y / 24) + 1, int(x / 48), 5));
    return e;
}

}  // namespace

// GungiDlgTest.cpp adds the council's pictures to the one set.
void AddCouncilTestPictures(std::vector<dlgtest::PictureEntry>& pics);

// Every window test of the program starts the application and the pictures here.
void InitCorpsWindowTests()
{
    // The initialiser of a static local runs on the first call only, so later calls from other
    // fixtures cost nothing and do not start MFC twice.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // A dialog whose template names an unregistered window class fails to open, so this comes
        // before the first dialog.
        RegisterCustomSliderClass();
        // The council's pictures too: the program's window tests share one set.
        std::vector<PictureEntry> pics = GameDlgPictures(3340);
        // The index is the picture number, so each line replaces one entry of the basic set. The
        // sizes matter as much as the colours, because the tests click and sample at fixed places.
        pics[552] = Solid(628, 388, Cube(1, 1, 2));  // the form
        pics[74] = Solid(40, 24, Cube(2, 2, 2));
        pics[550] = Solid(720, 440, Cube(1, 2, 1));  // the organise window
        pics[70] = Solid(40, 24, Cube(2, 2, 2));
        pics[549] = Solid(416, 224, Cube(2, 1, 1));  // the command window
        pics[69] = Solid(40, 24, Cube(2, 2, 2));
        pics[553] = Solid(64, 48, Cube(0, 2, 0));  // the corps picture's map
        // The 32 crests, 954 to 985, share one colour: a test can see that a crest is drawn, but
        // not whose.
        for (int crest = 954; crest < 954 + 32; ++crest)
            pics[crest] = Solid(24, 24, Cube(5, 0, 5));
        pics[3001] = Solid(500, 268, Cube(1, 1, 3));  // the sortie
        pics[43] = Solid(40, 24, Cube(2, 2, 2));
        pics[245] = TroopTypePicture();
        pics[228] = Frames(24, 24, {Cube(1, 0, 0), Cube(0, 1, 0), Cube(1, 0, 1), Cube(0, 1, 1), Cube(1, 1, 1)});
        // The four frames of one picture differ in colour, so the frame on show can be told from a
        // single pixel.
        for (int id : {334, 226, 241, 258})
            pics[id] = Frames(48, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        for (int id : {373, 352, 246})
            pics[id] = Frames(56, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        pics[366] = Frames(72, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        for (int id : {305, 341})
            pics[id] = Frames(24, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        // The first frame has red level 3, the value the command window test expects at the middle
        // of the move button.
        for (int id : {302, 247, 150, 383, 380, 376, 239})
            pics[id] = Frames(40, 40, {Cube(3, 3, 0), Cube(4, 4, 0), Cube(5, 5, 0), Cube(1, 1, 1)});
        pics[534] = Solid(424, 480, Cube(1, 1, 2));  // the general's sheet in its decision use
        for (int title : {120, 135})
            pics[title] = Solid(40, 24, Cube(2, 2, 2));
        // The council's entries must be in the vector before StartTestPictures receives it.
        AddCouncilTestPictures(pics);
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

namespace {

void InitApp() { InitCorpsWindowTests(); }

// The shared real click of the window tests (tests/support/DialogScript.h).
inline ::testing::AssertionResult RealClick(HWND control, int x = -1, int y = -1) { return ScriptClick(control, x, y); }

// The right arrow of a slider: one unit more.
::testing::AssertionResult ClickRightArrow(HWND slider)
{
    RECT r;
    ::GetClientRect(slider, &r);
    // The arrow is taken to be a square as high as the slider at its right end: on a slider of 100
    // by 16 the click lands at 92, 8.
    return RealClick(slider, r.right - r.bottom / 2, r.bottom / 2);
}

// A control that does not exist also reads as disabled, since IsWindowEnabled returns 0 for a null
// window.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
// IsWindowVisible looks at the parents too, so this is false while the dialog itself is hidden.
bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != 0; }
int RowCount(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
POINT RowCentre(HWND list, int row)
{
    // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the whole
    // rectangle with the row's bounds in client coordinates.
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// The red level of a control's centre pixel, 0-5.
int RedLevel(HWND dialog, int id)
{
    HWND w = ::GetDlgItem(dialog, id);
    RECT r;
    ::GetClientRect(w, &r);
    // The six colour levels are 255 / 5 = 51 apart, so a red of 153 gives 3.
    return GetRValue(ClientPixel(w, r.right / 2, r.bottom / 2)) / 51;
}

// The timer-played dialog script of the window tests.
using CCorpsScript = CDialogScript;

class CorpsDialogs : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    void SetUp() override
    {
        // MFC and the pictures must be up before the main window opens, and the world is built
        // only after that.
        InitApp();
        ASSERT_TRUE(OpenMainWindow());
        b.reset(new WorldBuilder);
        b->BuildStandard();
        // Oda becomes the player's house, whose castles and corps these dialogs serve.
        b->oda->SetPlayer();
        RegisterCorpsDialogWindows();
    }
    void TearDown() override
    {
        // The registrations are made outside the fixture object and would outlast it, so the form,
        // organise and command windows are taken out again here.
        RegisterGundanFormDialog(nullptr);
        RegisterGundanOrganizeDialog(nullptr);
        RegisterGundanCommandDialog(nullptr);
        // The world goes first, then the main window; Pump then handles the messages still
        // waiting, so they do not reach the next test.
        b.reset();
        CloseMainWindow();
        Pump();
    }

    std::unique_ptr<WorldBuilder> b;
    RecordingSink sink;
    // Declared after the sink it refers to, so it is built later and destroyed earlier; swapping
    // the two members would leave it with a dead reference.
    ScopedSink scoped{sink};
};

TEST_F(CorpsDialogs, TheFormTakesTheChosenGeneralsTheirTroopsAndTheGoldLoaded)
{
    ScopedTestMessages messages({3088, 7035, 7036, 7071, 7072});
    CShiroHandle castle = b->odaMain;
    castle->SetSoldiers(3000);
    castle->SetHorses(500);
    castle->SetRations(5000);
    castle->SetGold(900);
    CGundanUnitHandle corps = b->World().CreateGundanUnit();
    // The corps record is still empty here; the form fills it when it is accepted.
    CGundanFormChoice form(castle, corps);

    // Steps added without a control get the window that holds this one. Those added with kListRows
    // get the list of generals opened over the form.
    CCorpsScript script(kGundanFormMembers);
    bool okAtStart = true;
    int typeBefore = -1, typeAfter = -1, previewAtStart = -1, preview = 0;
    std::string goldLeft;
    // The corps preview over the map picture (553): pixels of its own.
    auto previewDrawn = [](HWND d) {
        HWND w = ::GetDlgItem(d, 2237);
        // Every second pixel of 64 by 48 is sampled, 768 in all, and those unlike the plain map
        // are counted; 0 means nothing is drawn over it.
        int drawn = 0;
        for (int y = 0; y < 48; y += 2)
            for (int x = 0; x < 64; x += 2)
                drawn += ClientPixel(w, x, y) != CubeColour(0, 2, 0);
        return drawn;
    };
    script.Add([&](HWND d) {
        // Read before the first click, while no general is chosen.
        okAtStart = Enabled(d, IDOK);
        previewAtStart = previewDrawn(d);
        return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanFormMembers)));
    });
    script.Add(kListRows, [&](HWND d) {
        // Waits until the castle's three idle generals are listed. Selecting them and pressing OK
        // are separate steps, so the first click is handled before the second.
        return RowCount(::GetDlgItem(d, kListRows)) == 3 && RealClick(::GetDlgItem(d, kListSelectAll));
    });
    script.Add(kListRows, [&](HWND d) { return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK))); });
    script.Add([&](HWND d) {
        // The first name stays empty until the list has closed and the form is filled again; until
        // then the step is repeated.
        if (DialogItemText(d, kGundanFormFirstName).empty())
            return false;
        preview = previewDrawn(d);
        // The picture keeps row r in red r + 1, hence the 1 taken off.
        typeBefore = RedLevel(d, kGundanFormFirstTroopType) - 1;
        return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanFormFirstTroopType)));
    });
    script.Add([&](HWND d) {
        typeAfter = RedLevel(d, kGundanFormFirstTroopType) - 1;
        if (typeAfter == typeBefore)
            return false;  // still on its way
        return static_cast<bool>(ClickRightArrow(::GetDlgItem(d, kGundanFormGold)));
    });
    script.Add([&](HWND d) {
        goldLeft = DialogItemText(d, kGundanFormCastleGold);
        // OK is pressed only once the text shows 900 - 1 = 899, which proves that the slider's
        // click has arrived.
        return goldLeft == "899" && Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    // The call returns only when the form closes, so the script has to be started before it.
    const bool formed = RunGundanFormDialog(form);
    EXPECT_EQ(6u, script.Done());
    EXPECT_TRUE(formed);
    EXPECT_FALSE(okAtStart) << "nobody chosen yet";
    EXPECT_EQ(0, previewAtStart) << "no corps to show yet";
    EXPECT_GT(preview, 0) << "the corps as it will look";
    EXPECT_EQ(0, typeBefore) << "infantry's row of the picture";
    EXPECT_EQ(1, typeAfter) << "cavalry's row";
    ASSERT_TRUE(IsValidGundanUnit(corps));
    CUnit& u = *ToUnitHandle(corps).Get();
    EXPECT_EQ(3, u.GetMemberCount());
    EXPECT_TRUE(u.GetCommander().IsEqual(b->odaHead));
    EXPECT_EQ(1, b->odaHead->GetTroopType());
    EXPECT_EQ(500, b->odaHead->GetSoldiers()) << "as many riders as the castle has horses";
    EXPECT_EQ(1, u.GetGold());
    EXPECT_EQ(899, castle->GetGold());
    EXPECT_EQ(0, castle->GetHorses());
    // Forming the corps only moves men: castle and corps together still hold the 3000.
    EXPECT_EQ(3000, castle->GetSoldiers() + corps->GetSoldiers());
}

TEST_F(CorpsDialogs, AnExpeditionAsksThePlayersCastleForItsGarrisonInTheForm)
{
    ScopedTestMessages messages({3088, 7035, 7036, 7071, 7072});
    CShiroHandle castle = b->odaMain;
    castle->SetSoldiers(3000);
    castle->SetRations(5000);
    CBushouList candidates;
    candidates.AddTail(b->odaRetainer);
    candidates.AddTail(b->odaOfficer);
    CGundanUnitHandle corps = b->World().CreateGundanUnit();
    // An ASSERT, because the test calls through this pointer below.
    ASSERT_NE(nullptr, GetExpeditionDialogs().formGarrison) << "the form window is the garrison's";
    CCorpsScript script(kGundanFormMembers);
    // One step is enough: the candidates come already chosen, so OK is enabled without opening the
    // list.
    script.Add([&](HWND d) { return Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK)); });
    script.Start();
    EXPECT_EQ(1, GetExpeditionDialogs().formGarrison(castle, corps, candidates));
    EXPECT_EQ(1u, script.Done());
    ASSERT_TRUE(IsValidGundanUnit(corps));
    EXPECT_TRUE(ToUnitHandle(corps)->HasMember(b->odaRetainer));
    EXPECT_TRUE(ToUnitHandle(corps)->HasMember(b->odaOfficer));
}

TEST_F(CorpsDialogs, TheSplitWindowMovesAGeneralAndHisRationsToTheNewCorps)
{
    ScopedTestMessages messages({3034, 3036, 3112});
    CGundanUnitHandle corps = b->odaCorps;
    // The whole stock is known, so the two shares at the end must add up to 900.
    ToUnitHandle(corps)->SetRations(900);
    CGundanUnitHandle fresh = b->World().CreateGundanUnit();
    CBushouList members;
    ToUnitHandle(corps)->GetMembers(members);
    // The last member, not the commander, whose row is locked and cannot be moved.
    const CBushouHandle leaving = members.GetTail();

    CCorpsScript script(kGundanOrganizeList1);
    bool mergeShown = true, rightAtStart = false, leftAtStart = true;
    int commanderRow = -1, memberRow = -1, badge1 = 0, badge2AtStart = -1, badge2 = 0;
    // The corps badge over the map picture (553): pixels of its own.
    auto badge = [](HWND d, int id) {
        HWND w = ::GetDlgItem(d, id);
        int drawn = 0;
        for (int y = 0; y < 48; y += 2)
            for (int x = 0; x < 64; x += 2)
                drawn += ClientPixel(w, x, y) != CubeColour(0, 2, 0);
        return drawn;
    };
    script.Add([&](HWND d) {
        mergeShown = Shown(d, kGundanOrganizeMerge);
        rightAtStart = Enabled(d, kGundanOrganizeRight);
        leftAtStart = Enabled(d, kGundanOrganizeLeft);
        HWND rows = ::GetDlgItem(d, kGundanOrganizeList1);
        if (RowCount(rows) != 2)
            return false;
        // A list view keeps the state image's number in bits 12 to 15 of the item state, so the
        // shift gives a number to compare with kRowLocked.
        commanderRow = int(ListView_GetItemState(rows, 0, LVIS_STATEIMAGEMASK) >> 12);
        memberRow = int(ListView_GetItemState(rows, 1, LVIS_STATEIMAGEMASK) >> 12);
        badge1 = badge(d, kGundanOrganizePicture1);
        badge2AtStart = badge(d, kGundanOrganizePicture2);
        const POINT p = RowCentre(rows, 1);
        // The row is as wide as its many columns: its first column's part.
        return static_cast<bool>(RealClick(rows, 24, p.y));
    });
    script.Add([&](HWND d) { return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanOrganizeRight))); });
    script.Add([&](HWND d) {
        badge2 = badge(d, kGundanOrganizePicture2);
        // Side 1 is the new corps. The general must have arrived there before its rations slider
        // is clicked.
        return RowCount(::GetDlgItem(d, kGundanOrganizeList2)) == 1 &&
               ClickRightArrow(::GetDlgItem(d, GetGundanOrganizeSliderId(1, kGoodRations)));
    });
    script.Add([&](HWND d) {
        const std::string name = DialogItemText(d, GetGundanOrganizeStaticId(1, 0));
        return name == leaving->GetFullName() && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    // The dialog hands back its result in these two sets: what stays with the old corps and what
    // goes to the new one.
    CUnitMemberSet kept, given;
    const bool divided = RunGundanOrganizeDialog(corps, fresh, kept, given);
    EXPECT_EQ(4u, script.Done());
    EXPECT_FALSE(mergeShown) << "no merge when splitting";
    EXPECT_EQ(kRowLocked, commanderRow) << "the commander's row is marked";
    EXPECT_NE(kRowLocked, memberRow);
    EXPECT_GT(badge1, 0) << "the corps' badge";
    EXPECT_EQ(0, badge2AtStart) << "no badge for a side without generals";
    EXPECT_GT(badge2, 0) << "the new corps' badge once it has a general";
    EXPECT_TRUE(rightAtStart);
    EXPECT_FALSE(leftAtStart) << "the new corps has nobody yet";
    ASSERT_TRUE(divided);
    ASSERT_EQ(1, static_cast<int>(given.GetCount()));
    EXPECT_TRUE(given.GetHead().IsEqual(leaving));
    EXPECT_EQ(1, given.rations);
    // One unit went across with the general: 900 - 1 = 899.
    EXPECT_EQ(899, kept.rations);
    EXPECT_EQ(1, static_cast<int>(kept.GetCount()));
    // The test made this corps record itself, so it deletes it while the world still exists.
    b->World().DeleteUnit(ToUnitHandle(fresh));
}

// The command window of the seat's corps, opened on a cell of the open field.
class CorpsCommandWindow : public CorpsDialogs {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because it creates the world that the corps is taken from.
        CorpsDialogs::SetUp();
        corps = b->odaCorps;
        // The members' acted marks are cleared so that orders are open to the corps at the start
        // of the test.
        ToUnitHandle(corps)->ClearMembersActed();
        CGundanOrderTargets field;
        field.point = CMapPoint(66, 76);
        choice.reset(new CGundanOrderChoice(corps, field));
    }
    void TearDown() override
    {
        // The choice was made from a corps of the world, so it is released before the base fixture
        // destroys that world.
        choice.reset();
        CorpsDialogs::TearDown();
    }

    ScopedTestMessages messages{{3115, 3116, 3117, 3118, 3119, 3120}};
    CGundanUnitHandle corps;
    std::unique_ptr<CGundanOrderChoice> choice;
};

TEST_F(CorpsCommandWindow, TheCommandWindowOffersThePossibleOrdersAndReturnsThePressedOne)
{
    CCorpsScript script(kGundanCommandMove);
    std::vector<int> enabled;
    int moveRed = -1;
    std::string name;
    COLORREF crest = 0;
    int mapShown = 0, lit = 0, litAbove = 0;
    script.Add([&](HWND d) {
        // The buttons are visited in the order of kOrderTypes, and the expected list must keep
        // that order: split before move.
        for (int type : CGundanOrderChoice::kOrderTypes)
            if (Enabled(d, GetGundanCommandButtonId(type)))
                enabled.push_back(type);
        moveRed = RedLevel(d, kGundanCommandMove);
        name = DialogItemText(d, 2050);
        // The crest is 24 by 24, so 12, 12 is its middle.
        crest = ClientPixel(::GetDlgItem(d, kGundanCommandCrest), 12, 12);
        HWND own = ::GetDlgItem(d, kGundanCommandPicture);
        // Here the pixels that still show the map are counted, the reverse of the badge checks, on
        // a grid of every fourth pixel.
        for (int y = 0; y < 48; y += 4)
            for (int x = 0; x < 64; x += 4)
                if (ClientPixel(own, x, y) == CubeColour(0, 2, 0))
                    ++mapShown;
        // The line on what stands at the cell: white in the lower half of the area picture only.
        HWND area = ::GetDlgItem(d, kGundanCommandTarget);
        RECT r;
        ::GetClientRect(area, &r);
        // White pixels are counted separately for each half: a name drawn too high would raise
        // litAbove, which must stay 0.
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; x += 2)
                if (ClientPixel(area, x, y) == RGB(255, 255, 255))
                    ++(y >= r.bottom / 2 ? lit : litAbove);
        // Pressing the order closes the window, so all readings are taken before this click.
        return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanCommandMove)));
    });
    script.Start();
    const int type = RunGundanCommandDialog(*choice);
    EXPECT_EQ(1u, script.Done());
    EXPECT_EQ(ORDER_MOVE, type);
    EXPECT_EQ((std::vector<int>{ORDER_SPLIT, ORDER_MOVE}), enabled);
    EXPECT_EQ(3, moveRed) << "the move button shows its picture";
    EXPECT_EQ(std::string(corps->GetCommander()->GetFullName()), name);
    EXPECT_PIXEL(crest, CubeColour(5, 0, 5)) << "the clan's crest";
    EXPECT_GT(mapShown, 0) << "the corps' own picture";
    EXPECT_GT(lit, 10) << "the place's name under the area picture";
    EXPECT_EQ(0, litAbove);
}

// A drag with the left button from the middle of a control by (dx, dy), as the player's hand.
::testing::AssertionResult DragFrom(HWND control, int dx, int dy)
{
    RECT r;
    ::GetClientRect(control, &r);
    POINT p = {r.right / 2, r.bottom / 2};
    ::ClientToScreen(control, &p);
    // Mouse input goes to whatever window lies under the pointer, so a covered control is reported
    // instead of dragging something else.
    if (::WindowFromPoint(p) != control)
        return ::testing::AssertionFailure() << "covered";
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // Four events: go to the middle, press, move by the offset, release. Each takes its position
    // and its flag from the same index.
    const POINT at[4] = {p, p, {p.x + dx, p.y + dy}, {p.x + dx, p.y + dy}};
    const DWORD flags[4] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTUP};
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        // Absolute mouse positions run from 0 to 65535 across the screen: with a width of 1024,
        // pixel 0 gives 0 and pixel 1023 gives 65535.
        in[i].mi.dx = at[i].x * 65535 / (cx - 1);
        in[i].mi.dy = at[i].y * 65535 / (cy - 1);
        in[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
    }
    // SendInput returns how many events it queued, not how many were handled, so a caller still
    // has to wait for the effect.
    return ::SendInput(4, in, sizeof(INPUT)) == 4 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
}

TEST_F(CorpsCommandWindow, TheWindowIsDraggedByItsAreaPictureToo)
{
    CCorpsScript script(kGundanCommandMove);
    RECT before = {}, after = {};
    script.Add([&](HWND d) {
        ::GetWindowRect(d, &before);
        return static_cast<bool>(DragFrom(::GetDlgItem(d, kGundanCommandTarget), 30, 20));
    });
    script.Add([&](HWND d) {
        ::GetWindowRect(d, &after);
        // The step is repeated until the window has left its old place; only then does the click
        // on the move order close it.
        if (after.left == before.left && after.top == before.top)
            return false;  // the drag is still on its way
        return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanCommandMove)));
    });
    script.Start();
    EXPECT_EQ(ORDER_MOVE, RunGundanCommandDialog(*choice));
    EXPECT_EQ(2u, script.Done());
    // The window follows the pointer one to one, so it ends up moved by exactly the 30 and 20 of
    // the drag.
    EXPECT_EQ(30, after.left - before.left);
    EXPECT_EQ(20, after.top - before.top);
}

TEST_F(CorpsCommandWindow, TheGeneralsButtonMakesTheCorpsCurrentAndOpensItsListBesideTheWindow)
{
    CCorpsScript script(kGundanCommandMove);
    bool stillOpen = false, listOpen = false;
    script.Add([&](HWND d) { return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanCommandGenerals))); });
    script.Add([&](HWND d) {
        stillOpen = ::IsWindowVisible(d) != 0;
        // The hub is asked by window class, so this is true only for the corps' list of generals
        // and not for some other information window.
        listOpen = doc->GetHub()->IsInfoWindowShown(RUNTIME_CLASS(CBushouListGundanDlg));
        return static_cast<bool>(RealClick(::GetDlgItem(d, kGundanCommandMove)));
    });
    script.Start();
    EXPECT_EQ(ORDER_MOVE, RunGundanCommandDialog(*choice));
    EXPECT_EQ(2u, script.Done());
    EXPECT_TRUE(stillOpen) << "the command window stays open";
    EXPECT_TRUE(listOpen) << "the corps' general list opened";
    EXPECT_TRUE(doc->GetHub()->GetGundanUnit().IsEqual(corps)) << "the corps is the current corps";
    // The list is a window of its own, closed here while the corps it shows still exists.
    doc->GetHub()->CloseInfoWindows();
}

TEST_F(CorpsDialogs, TheSortieFillsTheCastlesGeneralsAndDropsTheOneWithoutSoldiers)
{
    ScopedTestMessages messages({3088, 7071});
    CShiroHandle castle = b->odaMain;
    castle->SetSoldiers(1500);
    // Made from a castle alone, without a corps, the choice stands for a sortie; the same
    // RunGundanFormDialog call opens it.
    CGundanFormChoice sortie(castle);
    // The answer is laid ready beforehand, since the question comes up while the dialog is
    // running.
    sink.yesNoAnswers = {true};  // the one without soldiers stays behind
    CCorpsScript script(kShutsujinMaxSoldiers);
    std::string total, third;
    bool fourthEnabled = true, okEnabled = false;
    script.Add([&](HWND d) {
        total = DialogItemText(d, kShutsujinSoldiers);
        // The names and troop types have consecutive control numbers, so + 2 is the third general
        // and + 3 the fourth place.
        third = DialogItemText(d, kShutsujinFirstName + 2);
        fourthEnabled = Enabled(d, kShutsujinFirstTroopType + 3);
        okEnabled = Enabled(d, IDOK);
        RECT r, parts[SLIDER_PARTS];
        HWND slider = ::GetDlgItem(d, kShutsujinFirstSlider + 1);
        ::GetClientRect(slider, &r);
        // The slider's own layout code gives the arrow's place, so the click needs no fixed
        // coordinates.
        CCustomSliderValues::Layout(r.right, r.bottom, parts);
        // The left arrow: one man fewer.
        const RECT& left = parts[SLIDER_LEFT_BUTTON];
        return static_cast<bool>(RealClick(slider, (left.left + left.right) / 2, (left.top + left.bottom) / 2));
    });
    script.Add([&](HWND d) {
        // Filling used up all 1500 men, 1000 for the first general and 500 for the second. One
        // fewer for the second puts 1 back in the castle, and that text is awaited before OK.
        return DialogItemText(d, kShutsujinCastleSoldiers) == "1" && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    const bool ok = RunGundanFormDialog(sortie);
    EXPECT_EQ(2u, script.Done());
    EXPECT_TRUE(ok);
    EXPECT_EQ("1500", total);
    EXPECT_EQ(std::string(b->odaOfficer->GetFullName()), third) << "three generals, the third without soldiers";
    EXPECT_FALSE(fourthEnabled) << "no fourth general";
    EXPECT_TRUE(okEnabled);
    CBushouList chosen;
    // The third general has no soldiers and is left out once the question is answered yes.
    ASSERT_EQ(2, sortie.GetSortieGenerals(chosen));
    EXPECT_TRUE(chosen.GetHead().IsEqual(b->odaHead));
    EXPECT_EQ(1000, b->odaHead->GetSoldiers());
    // Nobody is lost on the way: 1000 + 499 + 1 = 1500.
    EXPECT_EQ(499, b->odaRetainer->GetSoldiers());
    EXPECT_EQ(1, castle->GetSoldiers());
    EXPECT_EQ(1u, sink.questions.size()) << "asked once about the general without soldiers";
}

}  // namespace
