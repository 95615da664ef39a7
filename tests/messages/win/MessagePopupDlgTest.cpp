// The message popup under Wine: it closes by itself after the message wait,
// pages first, skips ahead on a click and waits while paused.
#include "messages/win/MessageBoxDlg.h"
#include "messages/win/MessagePopupDlg.h"
#include "platform/win/AfxWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>

namespace {

CGamePalette* PopupPalette()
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

CDIB* PopupGraphics(int id)
{
    CDIB* p = new CDIB;
    const int w = id == 338 ? 32 : 72;
    const int h = id == 338 ? 16 : 72;
    if (!p->CreateFilled(PopupPalette(), w, h, DIB_INDEX_FLAG | (id & 0xFF))) {
        delete p;
        return nullptr;
    }
    p->Retain();
    return p;
}

int g_wait = 300;
int Wait() { return g_wait; }

class CPagedPopup : public CMessagePopupDlg {
public:
    CPagedPopup(const char* text) : CMessagePopupDlg(text, -1, nullptr) { m_linesPerPage = 1; }
};

struct Action {
    DWORD at;  // milliseconds after the start
    std::function<void(HWND, CMessagePopupDlg*)> run;
};
std::deque<Action> g_script;
CMessagePopupDlg* g_dlg = nullptr;
DWORD g_start = 0;

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || g_script.empty())
        return;
    if (::GetTickCount() - g_start >= g_script.front().at) {
        Action a = g_script.front();
        g_script.pop_front();
        a.run(dlg, g_dlg);
    }
}

void Click(HWND dlg, int x, int y) { ::PostMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

// Runs the popup; answers the milliseconds it stayed open.
DWORD RunPopup(CMessagePopupDlg& dlg, std::deque<Action> script)
{
    static bool init = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    (void)init;
    SetMessageGraphicSource(&PopupGraphics);
    SetMessageWaitSource(&Wait);
    g_script = std::move(script);
    g_dlg = &dlg;
    g_start = ::GetTickCount();
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Drive);
    EXPECT_EQ(dlg.DoModal(), 1);
    ::KillTimer(nullptr, timer);
    return ::GetTickCount() - g_start;
}

TEST(MessagePopup, ClosesAfterTheWait)
{
    g_wait = 300;
    CMessagePopupDlg dlg("出陣！", -1, nullptr);
    const DWORD open = RunPopup(dlg, {});
    EXPECT_GE(open, 250u);
    EXPECT_LT(open, 3000u);
    EXPECT_EQ(dlg.GetWidth(), dlg.GetPauseButtonPosition().x + 16 + 8);
}

TEST(MessagePopup, PagesEachForTheFullWait)
{
    g_wait = 200;
    CPagedPopup dlg("一\n二\n三");
    const DWORD open = RunPopup(dlg, {});
    EXPECT_EQ(dlg.GetPageCount(), 3);
    EXPECT_EQ(dlg.GetClock().GetPage(), 2);
    EXPECT_GE(open, 550u) << "three pages of 200 ms";
}

TEST(MessagePopup, AClickSkipsAheadAndThePauseWaits)
{
    g_wait = 8000;
    CMessagePopupDlg quick("按一下", -1, nullptr);
    EXPECT_LT(RunPopup(quick, {{200, [](HWND d, CMessagePopupDlg*) { Click(d, 2, 2); }}}), 4000u);

    g_wait = 300;
    CMessagePopupDlg paused("暫停", -1, nullptr);
    auto onPause = [](HWND d, CMessagePopupDlg* p) {
        const POINT b = p->GetPauseButtonPosition();
        Click(d, b.x + 2, b.y + 2);
    };
    const DWORD open = RunPopup(paused, {{50, onPause},
                                         {1200, [](HWND d, CMessagePopupDlg*) {
                                              ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);  // ignored while paused
                                          }},
                                         {1300, onPause}});
    EXPECT_GE(open, 1300u) << "paused, it waited";
}

}  // namespace
