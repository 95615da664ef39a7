// A player judges a captive after a battle under Wine: the aftermath opens
// the general's sheet through the sink as the program's does, the player
// clicks a shown choice with real input, and the captive goes where the
// choice sends him. Pictures are read back from the screen.
#include "battle/flow/WarResultProcess.h"
#include "battle/flow/win/WarResultCaptiveSheet.h"
#include "battle/model/WarManager.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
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

class CCaptiveTestApp : public CWinApp {
public:
    CCaptiveTestApp() : CWinApp("CaptiveSheetTests") {}
};
// Constructed during static initialisation, so the application object already exists when
// InitCaptiveApp calls AfxWinInit.
CCaptiveTestApp theApp;

// Each index has one component at 5 and the others at 0, so no choice can be mistaken for another.
// The pixel checks at the end of the test use the same triples.
const int kRecruitIndex = Cube(0, 5, 0), kReleaseIndex = Cube(0, 0, 5), kExecuteIndex = Cube(5, 0, 0);

void InitCaptiveApp()
{
    // The static's initialiser runs once per process, however many tests call this from SetUp. The
    // picture table must be complete before StartTestPictures receives it.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        std::vector<PictureEntry> pics = GameDlgPictures(1200);
        // The sheet and its title get colours unlike those of the choices, so a pixel read from
        // the background cannot pass for a button.
        pics[534] = Solid(424, 480, Cube(1, 1, 2));  // the sheet
        pics[83] = Solid(40, 24, Cube(2, 2, 2));     // its title
        // Each choice in one colour whatever its state.
        pics[379] = Frames(64, 32, {kRecruitIndex, kRecruitIndex, kRecruitIndex, kRecruitIndex});
        pics[289] = Frames(64, 32, {kReleaseIndex, kReleaseIndex, kReleaseIndex, kReleaseIndex});
        pics[384] = Frames(64, 32, {kExecuteIndex, kExecuteIndex, kExecuteIndex, kExecuteIndex});
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

// As the program's sink: the captive's question opens the real sheet.
class CSheetSink : public RecordingSink {
public:
    // Blocks inside HandleCaptured until the sheet closes, then hands the sheet's result back to
    // the aftermath.
    int DecideOnCaptive(int generalId, const char* const texts[4], const bool allowed[4]) override
    {
        ++sheets;
        return RunCaptiveSheet(CBushouHandle(generalId), texts, allowed);
    }
    int sheets = 0;
};

// Runs on a timer while the sheet is modal: finds the shown sheet, then
// calls the step once with it. A sheet still open much later is ended.
class CSheetPlayer {
public:
    // Must be constructed before the call that opens the sheet, since that call does not return
    // while the sheet is up. The timer has no window, so its ticks arrive through the thread's
    // message loop, including the modal one.
    explicit CSheetPlayer(std::function<void(HWND)> step) : m_step(std::move(step))
    {
        Current() = this;
        m_timer = ::SetTimer(nullptr, 0, 150, &Tick);
    }
    ~CSheetPlayer()
    {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    bool Played() const { return m_played; }

private:
    // A timer procedure gets no user pointer, so Tick finds its player here. There is one slot, so
    // only one player may exist at a time.
    static CSheetPlayer*& Current()
    {
        static CSheetPlayer* current = nullptr;
        return current;
    }
    // Looks for the second choice because the first can be hidden. Returning FALSE ends the
    // enumeration; if nothing matches, the caller's handle stays null.
    static BOOL CALLBACK Find(HWND w, LPARAM l)
    {
        if (::IsWindowVisible(w) && ::GetDlgItem(w, kBiChoice2)) {
            *reinterpret_cast<HWND*>(l) = w;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // Null once the player is destroyed, which covers a tick that was already queued when the
        // timer was killed.
        CSheetPlayer* self = Current();
        if (!self)
            return;
        HWND sheet = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &Find, reinterpret_cast<LPARAM>(&sheet));
        // Ticks count from the player's construction, even while no sheet is found. At 150 ms
        // each, the 121st comes after about 18 seconds; ending the sheet then lets the test reach
        // its checks instead of hanging.
        if (++self->m_ticks > 120 && sheet) {
            ::EndDialog(sheet, -7);
            return;
        }
        // Let it paint once before acting.
        if (!sheet || self->m_played || self->m_ticks < 3)
            return;
        // Set before the step runs, so a tick dispatched during the step cannot start it a second
        // time.
        self->m_played = true;
        self->m_step(sheet);
    }
    std::function<void(HWND)> m_step;
    UINT_PTR m_timer = 0;
    int m_ticks = 0;
    bool m_played = false;
};

COLORREF MiddleOf(HWND control)
{
    RECT r;
    ::GetClientRect(control, &r);
    // The mask keeps the three colour bytes. A client area of 64 x 32 is read at (32, 16).
    return gameprogram::ScreenPixel(control, r.right / 2, r.bottom / 2) & 0xFFFFFF;
}

class CaptiveSheet : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    void SetUp() override
    {
        InitCaptiveApp();
        ASSERT_TRUE(OpenMainWindow());
    }
    void TearDown() override
    {
        CloseMainWindow();
        wintest::Pump();
    }
};

} // namespace

TEST_F(CaptiveSheet, APlayerJudgesHisCaptiveWithAClickOnAShownChoice)
{
    ScopedTestMessages messages({2007, 2008, 2011, 2015, 2016, 2019, 2020, 2023, 2024, 2026, 2029, 2030});
    struct Case {
        const char* name;
        bool clanHead;  // a clan head who keeps his castle: no serve choice
        int click;      // the button the player clicks
        int group;      // where the captive ends
    };
    const Case cases[] = {
        {"a pledged captive recruited", false, kBiChoice1, CWarResultProcess::kResultDefecting},
        {"a clan head executed", true, kBiChoice3, CWarResultProcess::kResultFallen},
    };
    for (const Case& c : cases) {
        CSheetSink sink;
        ScopedSink scoped(sink);
        CorpsBattle t(12, 1, false);
        // Clan 0 is the player's, and its army is the decided one in the record below.
        t.clans[0]->SetPlayer();
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        CWarResultRecord r;
        r.m_firstBushou = t.heads[0];
        r.m_secondBushou = t.heads[1];
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = t.Army(0);
        r.m_outcome = 1;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        aftermath.ReturnTroops();
        const CBushouHandle g = c.clanHead ? t.heads[1] : t.General(1);
        // The pledged general is tied to the player's clan, with affinities of 3 and 0, before he
        // is queued as a captive. The first choice is expected to show for him and to be hidden
        // for the clan head.
        if (!c.clanHead) {
            g->SetCollaborator();
            g->SetLinkedDaimyou(t.clans[0]);
            t.heads[0]->SetAffinity(0);
            g->SetAffinity(3);
        }
        aftermath.AddBushou(CWarResultProcess::kResultCaptured, 0, g);

        // Declared before the player because its step writes to them by reference. An empty "why"
        // also means a successful click, so Played() is checked separately to catch a step that
        // never ran.
        std::string opening, why;
        bool recruitShown = true;
        COLORREF recruit = 0, release = 0, execute = 0;
        CSheetPlayer player([&](HWND sheet) {
            // Everything is read before the click, because the click closes the sheet and its
            // controls go with it.
            opening = DialogItemText(sheet, kBiLine);
            // A hidden button has no pixels of its own on the screen, so its colour is read only
            // when it is shown.
            recruitShown = ::IsWindowVisible(::GetDlgItem(sheet, kBiChoice1)) != 0;
            if (recruitShown)
                recruit = MiddleOf(::GetDlgItem(sheet, kBiChoice1));
            release = MiddleOf(::GetDlgItem(sheet, kBiChoice2));
            execute = MiddleOf(::GetDlgItem(sheet, kBiChoice3));
            why = gameprogram::ClickControl(::GetDlgItem(sheet, c.click));
        });
        // Returns only after the sheet has closed, so all the captured values are final from here
        // on.
        aftermath.HandleCaptured();

        EXPECT_EQ(1, sink.sheets) << c.name;
        EXPECT_TRUE(player.Played()) << c.name;
        EXPECT_EQ("", why) << c.name;
        EXPECT_EQ("請決定如何處置俘虜。", opening) << "the sheet in its captive use: " << c.name;
        EXPECT_EQ(!c.clanHead, recruitShown) << c.name;
        if (!c.clanHead) {
            EXPECT_PIXEL(recruit, CubeColour(0, 5, 0));
        }
        EXPECT_PIXEL(release, CubeColour(0, 0, 5));
        EXPECT_PIXEL(execute, CubeColour(5, 0, 0));
        int group = -1, side = -1;
        // Stops the test if the captive is in no group, since the group number would then mean
        // nothing.
        ASSERT_TRUE(aftermath.FindBushouGroup(g, group, side)) << c.name;
        EXPECT_EQ(c.group, group) << c.name;
        // An executed clan head must also be recorded as such, besides being moved to the fallen.
        if (c.clanHead) {
            EXPECT_TRUE(aftermath.GetExecutedDaimyouHead().IsEqual(g));
        }
    }
}
