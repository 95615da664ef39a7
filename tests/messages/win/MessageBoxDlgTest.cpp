// The message box under Wine: the codes each type answers to its buttons and
// to Escape, and its size from the text picture and the button graphic.
#include "messages/win/MessageBoxDlg.h"
#include "platform/win/AfxWin.h"
#include "tests/messages/win/MessageWinFixture.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <windows.h>

namespace {

std::deque<int> g_actions;  // command ids to send, one per tick
int g_ticks = 0;
RECT g_firstButton;  // where the first button of the box shown stood on the screen

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || g_actions.empty())
        return;
    if (HWND first = ::GetDlgItem(dlg, IDOK))
        ::GetWindowRect(first, &g_firstButton);
    const int id = g_actions.front();
    g_actions.pop_front();
    HWND ctl = ::GetDlgItem(dlg, id);
    if (id == IDCANCEL || !ctl)
        ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    else
        ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

int RunBox(int type, std::deque<int> actions, CMessageBoxDlg** keep = nullptr, POINT at = POINT{-1, -1})
{
    g_actions = std::move(actions);
    g_firstButton = RECT{};
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Step);
    CMessageBoxDlg* dlg = new CMessageBoxDlg(nullptr, "確定要出陣嗎？", type, -1, nullptr, RGB(248, 248, 248),
                                             at, at.x == -1 ? 145 : 146);
    const int result = static_cast<int>(dlg->DoModal());
    ::KillTimer(nullptr, timer);
    if (keep)
        *keep = dlg;
    else
        delete dlg;
    return result;
}

// The frames and buttons are the sample picture set's.
using MessageBoxDlg = MessageWindowTest;

TEST_F(MessageBoxDlg, AnswersTheCodesOfItsType)
{
    const struct {
        int type;
        std::deque<int> actions;
        int expected;
    } cases[] = {
        {0, {IDOK}, 1},
        {0, {IDCANCEL, IDOK}, 1},  // Escape does nothing
        {1, {IDC_MSGBOX_SECOND}, 2},
        {1, {IDCANCEL}, 2},
        {2, {IDCANCEL, IDC_MSGBOX_SECOND}, 7},
        {2, {IDOK}, 6},
        {3, {IDOK}, 4},
        {4, {IDC_MSGBOX_THIRD}, 2},
        {4, {IDCANCEL}, 2},
        {5, {IDCANCEL, IDC_MSGBOX_THIRD}, 5},
        {5, {IDC_MSGBOX_SECOND}, 4},
        {6, {IDOK, IDC_MSGBOX_SECOND, IDCANCEL}, 2},  // no buttons: only Escape ends it
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunBox(c.type, c.actions), c.expected) << "type " << c.type;
}

TEST_F(MessageBoxDlg, TakesItsSizeFromTheTextAndTheButtons)
{
    // Button 381 holds four states side by side.
    const vkkit::PictureSize button = vkkit::SampleGraphicSize(381);
    const int bw = static_cast<int>(button.width) / 4;
    const int bh = static_cast<int>(button.height);
    CMessageBoxDlg* dlg = nullptr;
    ASSERT_EQ(RunBox(2, {IDOK}, &dlg), 6);
    std::unique_ptr<CMessageBoxDlg> owned(dlg);
    EXPECT_EQ(dlg->GetWidth() % 8, 0);
    EXPECT_GT(dlg->GetWidth(), 2 * bw + 24) << "the text picture widens it beyond its two buttons";
    EXPECT_EQ(dlg->GetLayout().buttons[0].right - dlg->GetLayout().buttons[0].left, bw);
    EXPECT_EQ(dlg->GetHeight() % 24, 0);
    EXPECT_EQ(dlg->GetLayout().buttons[0].top, dlg->GetHeight() - 8 - bh);
}

TEST_F(MessageBoxDlg, ABoxAtThePointerOpensWithItsFirstButtonThereAndStaysPutBoxAfterBox)
{
    // The pointer left on the first button after an answer brings the next box
    // to the same place, near the screen's edges too.
    const int sx = ::GetSystemMetrics(SM_CXSCREEN), sy = ::GetSystemMetrics(SM_CYSCREEN);
    for (const POINT start : {POINT{sx / 2, sy / 2}, POINT{sx / 2, sy - 20}, POINT{10, 10}}) {
        POINT at = start;
        RECT first = {};
        for (int box = 0; box < 3; ++box) {
            ASSERT_EQ(1, RunBox(1, {IDOK}, nullptr, at)) << "box " << box;
            if (box == 0 && start.x == sx / 2 && start.y == sy / 2) {
                EXPECT_TRUE(::PtInRect(&g_firstButton, at)) << "the first button lies under the pointer";
            } else if (box > 0) {
                EXPECT_EQ(first.left, g_firstButton.left) << "box " << box << " from " << start.x << "," << start.y;
                EXPECT_EQ(first.top, g_firstButton.top) << "box " << box << " from " << start.x << "," << start.y;
            }
            first = g_firstButton;
            at = POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
        }
    }
}

}  // namespace
