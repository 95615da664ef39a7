// The message box under Wine: the codes each type answers to its buttons and
// to Escape, and its size from the text picture and the button graphic.
#include "messages/win/MessageBoxDlg.h"
#include "platform/win/AfxWin.h"
#include "tests/messages/win/MessageWinFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <windows.h>

namespace {

void InitApp() { MessageTestApp(); }

CGamePalette* TestPalette()
{
    static CGamePalette* pal = [] {
        CGamePalette* p = new CGamePalette;
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        PALETTEENTRY* e = log->palPalEntry;
        for (int i = 0; i < 256; ++i)
            e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        p->CreatePalette(log);
        delete[] reinterpret_cast<BYTE*>(log);
        return p;
    }();
    return pal;
}

// Frames are 72 x 72 (3 x 3 tiles), buttons 128 x 32 (4 states of 32).
CDIB* Graphics(int id)
{
    CDIB* p = new CDIB;
    const bool frame = id == 145 || id == 146;
    if (!p->CreateFilled(TestPalette(), frame ? 72 : 128, frame ? 72 : 32, DIB_INDEX_FLAG | (id & 0xFF))) {
        delete p;
        return nullptr;
    }
    p->Retain();
    return p;
}

std::deque<int> g_actions;  // command ids to send, one per tick
int g_ticks = 0;

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || g_actions.empty())
        return;
    const int id = g_actions.front();
    g_actions.pop_front();
    HWND ctl = ::GetDlgItem(dlg, id);
    if (id == IDCANCEL || !ctl)
        ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    else
        ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

int RunBox(int type, std::deque<int> actions, CMessageBoxDlg** keep = nullptr)
{
    InitApp();
    SetMessageGraphicSource(&Graphics);
    g_actions = std::move(actions);
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Step);
    CMessageBoxDlg* dlg = new CMessageBoxDlg(nullptr, "確定要出陣嗎？", type, -1, nullptr, RGB(248, 248, 248),
                                             POINT{-1, -1}, 145);
    const int result = static_cast<int>(dlg->DoModal());
    ::KillTimer(nullptr, timer);
    if (keep)
        *keep = dlg;
    else
        delete dlg;
    return result;
}

TEST(MessageBoxDlg, AnswersTheCodesOfItsType)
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

TEST(MessageBoxDlg, TakesItsSizeFromTheTextAndTheButtons)
{
    CMessageBoxDlg* dlg = nullptr;
    ASSERT_EQ(RunBox(2, {IDOK}, &dlg), 6);
    std::unique_ptr<CMessageBoxDlg> owned(dlg);
    EXPECT_EQ(dlg->GetWidth() % 8, 0);
    EXPECT_GT(dlg->GetWidth(), 2 * 32 + 24 - 1);
    EXPECT_EQ(dlg->GetLayout().buttons[0].right - dlg->GetLayout().buttons[0].left, 32);
    EXPECT_EQ(dlg->GetHeight() % 24, 0);
    EXPECT_EQ(dlg->GetLayout().buttons[0].top, dlg->GetHeight() - 8 - 32);
}

}  // namespace
