// The message popup under Wine: it closes by itself after the message wait,
// pages first, skips ahead on a click and waits while paused; the portrait
// message lays out the speaker's face and name and pages four lines at a time.
#include "messages/win/MessagePopupDlg.h"
#include "platform/win/AfxWin.h"
#include "tests/messages/win/MessageWinFixture.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

// The wait source is a plain function without arguments, so each test sets its wait here before
// the popup runs.
int g_wait = 300;
int Wait() { return g_wait; }

// One line to a page turns a text of three lines into three pages, enough to test paging with a
// short text.
class CPagedPopup : public CMessagePopupDlg {
public:
    CPagedPopup(const char* text) : CMessagePopupDlg(text, -1, nullptr) { m_linesPerPage = 1; }
};

struct Action {
    DWORD at;  // milliseconds after the start
    std::function<void(HWND, CMessagePopupDlg*)> run;
};
// Only the front entry is compared with the clock, so a script must list its actions in ascending
// order of time.
std::deque<Action> g_script;
CMessagePopupDlg* g_dlg = nullptr;
DWORD g_start = 0;

// Called by the thread timer while DoModal pumps messages. It does nothing until a window of the
// system dialog class exists, then runs at most one due action per tick, so two actions due
// together run on successive ticks.
void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || g_script.empty())
        return;
    if (::GetTickCount() - g_start >= g_script.front().at) {
        // The action is copied and removed before it runs. If it pumps messages itself, a nested
        // tick finds the next entry and not this one again.
        Action a = g_script.front();
        g_script.pop_front();
        a.run(dlg, g_dlg);
    }
}

// Posted, not sent, so the dialog's own message loop handles the click after the timer callback
// has returned.
void Click(HWND dlg, int x, int y) { ::PostMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

// Runs the popup; answers the milliseconds it stayed open.
DWORD RunPopup(CMessagePopupDlg& dlg, std::deque<Action> script)
{
    SetMessageWaitSource(&Wait);
    g_script = std::move(script);
    g_dlg = &dlg;
    g_start = ::GetTickCount();
    // A timer without a window delivers its ticks through the thread's message queue, which the
    // modal loop empties. It must be set before DoModal, which blocks until the popup closes.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Drive);
    EXPECT_EQ(dlg.DoModal(), 1);
    ::KillTimer(nullptr, timer);
    SetMessageWaitSource(nullptr);
    return ::GetTickCount() - g_start;
}

using MessagePopup = MessageWindowTest;

// Where an object of the popup stands and how big its picture is.
struct Placed {
    int x, y, w, h, layer;
};
// A missing object or picture gives -1 in every field, so a test fails on its numbers instead of
// following a null pointer.
Placed Place(const CMessagePopupDlg& dlg, int id)
{
    const CVisualObject* o = dlg.FindObject(id);
    if (!o || !o->GetPicture())
        return {-1, -1, -1, -1, -1};
    return {o->GetX(), o->GetY(), o->GetPicture()->GetWidth(), o->GetPicture()->GetHeight(), o->GetLayer()};
}

// The objects are read while the dialog runs: its list goes with its window.
std::vector<Placed> g_seen;

TEST_F(MessagePopup, ClosesAfterTheWait)
{
    g_wait = 300;
    CMessagePopupDlg dlg("出陣！", -1, nullptr);
    g_seen.clear();
    // Static, so that the lambda can write it without a capture. It starts as true, so the check
    // below also fails if the action never ran.
    static bool current = true;
    const DWORD open = RunPopup(dlg, {{30, [](HWND, CMessagePopupDlg* p) {
                                           g_seen = {Place(*p, kPopupTextId), Place(*p, kPopupPauseId)};
                                           current = GetDialogShell().GetCurrentDialog(p->GetDocument()) == p;
                                       }}});
    EXPECT_FALSE(current) << "the current dialog only while the main window is minimised";
    // The bound lies 50 ms under the wait because GetTickCount advances in coarse steps.
    EXPECT_GE(open, 250u);
    EXPECT_LT(open, 3000u);
    ASSERT_EQ(g_seen.size(), 2u);
    const Placed text = g_seen[0];
    const Placed pause = g_seen[1];
    EXPECT_EQ(text.x, 12);
    EXPECT_EQ(text.y, 12);
    EXPECT_EQ(text.layer, 3);
    EXPECT_EQ(pause.layer, 5);
    EXPECT_EQ(pause.y, 8);
    // The 32 is 12 left of the text, 12 between text and button, and 8 right of the button.
    EXPECT_EQ(dlg.GetWidth(), text.w + pause.w + 32);
    EXPECT_EQ(dlg.GetHeight(), text.h + 24);
    EXPECT_EQ(pause.x, dlg.GetWidth() - 8 - pause.w) << "the pause button in the top right corner";
}

TEST_F(MessagePopup, PagesEachForTheFullWait)
{
    g_wait = 200;
    CPagedPopup dlg("一\n二\n三");
    const DWORD open = RunPopup(dlg, {});
    EXPECT_EQ(dlg.GetPageCount(), 3);
    // Pages count from zero, so the popup closed on the last of three.
    EXPECT_EQ(dlg.GetClock().GetPage(), 2);
    EXPECT_GE(open, 550u) << "three pages of 200 ms";
}

TEST_F(MessagePopup, AClickSkipsAheadAndThePauseWaits)
{
    g_wait = 8000;
    CMessagePopupDlg quick("按一下", -1, nullptr);
    // With a wait of 8 seconds, closing in under 4 can only come from the click at 200 ms. The
    // point (2, 2) lies outside the text, which starts at (12, 12).
    EXPECT_LT(RunPopup(quick, {{200, [](HWND d, CMessagePopupDlg*) { Click(d, 2, 2); }}}), 4000u);

    g_wait = 300;
    CMessagePopupDlg paused("暫停", -1, nullptr);
    auto onPause = [](HWND d, CMessagePopupDlg* p) {
        // The position is asked for when the action runs, as the button is placed from the right
        // edge. Two pixels inwards the click is on the button and not on its border.
        const POINT b = p->GetPauseButtonPosition();
        Click(d, b.x + 2, b.y + 2);
    };
    // Unpaused, the popup would close after about 300 ms. The first click stops the clock at 50,
    // the cancel at 1200 must have no effect, and the second click at 1300 lets the wait go on.
    const DWORD open = RunPopup(paused, {{50, onPause},
                                         {1200, [](HWND d, CMessagePopupDlg*) {
                                              ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);  // ignored while paused
                                          }},
                                         {1300, onPause}});
    EXPECT_GE(open, 1300u) << "paused, it waited";
}

TEST_F(MessagePopup, PortraitShowsTheSpeakerAndPagesFourLines)
{
    WorldBuilder world;
    world.BuildStandard();
    g_wait = 200;
    CPortraitMessageDlg dlg(world.odaHead, "一\n二\n三\n四\n五\n六\n七\n八\n九", -1, nullptr);
    EXPECT_EQ(dlg.GetName(), world.odaHead->GetFullName());
    EXPECT_EQ(dlg.GetFaceGraphic(), world.odaHead->GetFaceImageIndex());
    g_seen.clear();
    const DWORD open = RunPopup(dlg, {{30, [](HWND, CMessagePopupDlg* p) {
                                           g_seen = {Place(*p, kPortraitFaceId), Place(*p, kPortraitNameId),
                                                     Place(*p, kPortraitPlateId), Place(*p, kPopupTextId),
                                                     Place(*p, kPopupPauseId)};
                                       }}});
    EXPECT_EQ(dlg.GetPageCount(), 3) << "4, 4 and 1 lines";
    EXPECT_GE(open, 550u) << "three pages of 200 ms";
    ASSERT_EQ(g_seen.size(), 5u);
    // The order must match the list filled in the lambda above.
    const Placed face = g_seen[0], name = g_seen[1], plate = g_seen[2], text = g_seen[3], pause = g_seen[4];
    struct Layer {
        const char* what;
        Placed got;
        int layer;
    } layers[] = {{"face", face, 5}, {"name", name, 2}, {"plate", plate, 1}, {"text", text, 4}, {"pause", pause, 5}};
    for (const Layer& l : layers)
        EXPECT_EQ(l.got.layer, l.layer) << l.what;
    EXPECT_EQ(face.x, 8);
    EXPECT_EQ(face.y, 8);
    EXPECT_EQ(plate.x, face.w + 16);
    EXPECT_EQ(plate.y, 12);
    EXPECT_EQ(name.x, plate.x + (plate.w - name.w) / 2) << "the name centred on its plate";
    EXPECT_EQ(text.x, face.w + 16);
    // Below the plate, centred in the height that is left.
    const int inner = std::max(face.h, plate.h + text.h + 4);
    // The plate starts at 12, so this is its bottom edge. With a face 100 high, a plate of 20 and
    // a text of 60, inner is 100 and top 32; the text stands at 32 + (100 - 32 - 4 - 60) / 2 = 34,
    // and the dialog is 116 high.
    const int top = plate.h + 12;
    EXPECT_EQ(text.y, top + (inner - top - 4 - text.h) / 2);
    EXPECT_EQ(dlg.GetHeight(), inner + 16);
    EXPECT_EQ(dlg.GetWidth() % 4, 0);
    EXPECT_EQ(pause.x, dlg.GetWidth() - 8 - pause.w);
}

}  // namespace
