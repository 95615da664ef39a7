// The game dialog bases and the picture buttons under Wine: background, title
// strip, frame and close button read back from the screen; dragging; a
// modeless dialog reopening where it was closed; the modal run that keeps the
// idle pass out and waits for a minimised main window without spinning.
#include "framework/GameDoc.h"
#include "framework/GamePalette.h"
#include "runtime/AppHost.h"
#include "runtime/GraphicManager.h"
#include "runtime/LayoutRect.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "tests/support/GameDlgPictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace dlgtest;

// The idle counter lets the modal-run test compare the number of idle passes before and after
// DoModal. The base OnIdle still runs, so counting changes nothing in how MFC behaves.
class CDlgTestApp : public CWinApp {
public:
    CDlgTestApp() : CWinApp("GameDlgTest") {}
    BOOL OnIdle(LONG lCount) override
    {
        ++idlePasses;
        return CWinApp::OnIdle(lCount);
    }
    int idlePasses = 0;
};
// MFC needs its one CWinApp object to exist before AfxWinInit runs. A global is constructed before
// any test starts, so InitApp can rely on it.
CDlgTestApp theApp;

enum : int { kBackground = 50, kTitle = 51 };
const int kBackgroundW = 160, kBackgroundH = 100;

// Both lambdas initialise function-local statics, so they run once per process and later calls
// return at once. MFC is started before the pictures are set up.
void InitApp()
{
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        // With a registry key set, the profile functions read and write the registry instead of an
        // INI file. Entries therefore outlive the process, and a test that depends on a stored
        // place first writes it or closes a dialog there.
        theApp.SetRegistryKey("Vesk5Tests");
        return true;
    }();
    (void)done;
    static bool pictures = [] {
        // The two solid pictures replace entries of the prepared set before it is handed to
        // StartTestPictures. The title picture is 40 pixels wide, which the strip tests use to
        // choose their probe points.
        std::vector<PictureEntry> pics = GameDlgPictures(100);
        pics[kBackground] = Solid(kBackgroundW, kBackgroundH, Cube(1, 2, 3));
        pics[kTitle] = Solid(40, 24, Cube(2, 2, 2));
        StartTestPictures(pics);
        return true;
    }();
    (void)pictures;
}

// The frame as the dialog draws it over its window rectangle. (Wine keeps
// the frame of a framed popup outside its X window when there is no window
// manager, so the screen does not show it.)
struct FrameShot {
    // The shot owns the DC and the bitmap. The DC's original bitmap is kept so that the destructor
    // can select it back, because a bitmap still selected into a DC cannot be deleted.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    explicit FrameShot(CGameDlg* dlg)
    {
        CRect r;
        dlg->GetWindowRect(&r);
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen DC and not with the new memory DC. A fresh
        // memory DC holds a monochrome bitmap, and a bitmap compatible with it would lose the
        // frame's colours.
        bitmap = ::CreateCompatibleBitmap(screen, r.Width(), r.Height());
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        dlg->DrawFrame(CDC::FromHandle(dc));
    }
    ~FrameShot()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // Coordinates count from the window's top left corner, not the client area's. A point outside
    // the bitmap yields CLR_INVALID, which the mask turns into 0xFFFFFF, the same value as white.
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y) & 0xFFFFFF; }
};

// Templates: a modal frame, and a plain dialog frame.
enum : UINT { kModalFrame = 300, kPlainFrame = 301 };

// Each row holds a control ID, then x, y, width and height. The table is passed on as a bare
// pointer without a count, so the row with ID -1 marks its end.
const GameDlgControlPlace kTestLayout[] = {{1001, 10, 40, 16, 16}, {1002, 40, 40, 16, 16}, {-1, 0, 0, 0, 0}};

// The runtime class declared here matters to the tests: the place of a closed dialog is looked up
// under "CTestInfoDlg". The onInit hook lets a test act from inside DoModal before the dialog
// handles its posted messages.
class CTestInfoDlg : public CVesk5Dlg {
    DECLARE_DYNAMIC(CTestInfoDlg)
public:
    explicit CTestInfoDlg(UINT style = kGameDlgTitleStrip | kGameDlgCloseButton, UINT templateId = kPlainFrame)
        : CVesk5Dlg(kBackground, kTitle, style, templateId, nullptr)
    {
    }
    const GameDlgControlPlace* GetControlLayout() override { return kTestLayout; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1001, m_button);
        DDX_Control(pDX, 1002, m_check);
    }
    BOOL OnInitDialog() override
    {
        // The base call has to come first. DDX_Control attaches m_button and m_check to their
        // windows during the data exchange of dialog initialisation, and SetImage is called on the
        // attached controls.
        CVesk5Dlg::OnInitDialog();
        m_button.SetImage(37, TRUE);
        m_check.SetImage(40, TRUE);
        // A nonzero tick also tells a timer step that initialisation has been reached. It is set
        // before onInit runs, so the hook finds the pictures and the time in place.
        initTick = ::GetTickCount();
        if (onInit)
            onInit(this);
        return TRUE;
    }
    CDIBButton m_button;
    CDIBCheckButton m_check;
    DWORD initTick = 0;
    std::function<void(CTestInfoDlg*)> onInit;
};
IMPLEMENT_DYNAMIC(CTestInfoDlg, CVesk5Dlg)

// A modeless test dialog, destroyed with the object.
struct Modeless {
    std::unique_ptr<CTestInfoDlg> dlg;
    // A null rectangle opens the dialog at its stored place. From a given one the tests rely on
    // the top left corner only, since the size follows from the background picture.
    explicit Modeless(const CRect* at, UINT style = kGameDlgTitleStrip | kGameDlgCloseButton,
                      UINT templateId = kPlainFrame)
        : dlg(new CTestInfoDlg(style, templateId))
    {
        // The dialog object is already constructed in the initialiser list at this point. Only
        // creating its window has to wait for MFC and the pictures.
        InitApp();
        EXPECT_TRUE(dlg->CreateModeless(nullptr, at));
        dlg->ShowWindow(SW_SHOW);
        dlg->UpdateWindow();
        Pump();
    }
    ~Modeless()
    {
        // A test may have closed the dialog itself, which leaves a null handle. Otherwise the
        // window is destroyed here, before the unique_ptr deletes the object behind it.
        if (dlg->m_hWnd)
            dlg->DestroyWindow();
    }
    HWND hwnd() const { return dlg->m_hWnd; }
    CRect WindowRect() const
    {
        CRect r;
        ::GetWindowRect(hwnd(), &r);
        return r;
    }
    void Redraw()
    {
        ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    }
};

TEST(GameDlg, OpensSizedToItsBackgroundWithTitleStripAndFrame)
{
    // The rectangle is 200 x 200 on purpose, while the client area must come out as 160 x 124: the
    // background's 160 x 100 plus the strip. Only the corner (40, 30) is taken over.
    const CRect at(40, 30, 240, 230);
    Modeless m(&at, kGameDlgTitleStrip | kGameDlgCloseButton, kModalFrame);
    ASSERT_NE(m.hwnd(), nullptr);
    ::SetActiveWindow(m.hwnd());
    m.Redraw();

    CRect client;
    ::GetClientRect(m.hwnd(), &client);
    EXPECT_EQ(client.Width(), kBackgroundW);
    EXPECT_EQ(client.Height(), kBackgroundH + 24) << "the title strip adds 24 pixels";
    EXPECT_EQ(m.WindowRect().TopLeft(), at.TopLeft());

    // Background below the strip; the strip's pieces in their active row.
    EXPECT_PIXEL(ClientPixel(m.hwnd(), 5, 24 + 5), CubeColour(1, 2, 3));
    EXPECT_PIXEL(ClientPixel(m.hwnd(), kBackgroundW - 1, client.Height() - 1), CubeColour(1, 2, 3));
    EXPECT_PIXEL(ClientPixel(m.hwnd(), 3, 2), kLeftActive);
    // The left piece fills x 0 to 15 and the title picture x 16 to 55. So x 19 lies in the
    // picture, and x 86 in the next check lies beyond it in the middle piece.
    EXPECT_PIXEL(ClientPixel(m.hwnd(), 16 + 3, 12), CubeColour(2, 2, 2)) << "title picture after the left piece";
    EXPECT_PIXEL(ClientPixel(m.hwnd(), 16 + 40 + 30, 1), kMiddleActive);

    // The close button: frame 0 of picture 37, right of the strip, 4 pixels in.
    CWnd* close = m.dlg->GetDlgItem(kCloseButtonId);
    ASSERT_NE(close, nullptr);
    // ScreenToClient converts a single point, so each corner is passed separately. The cast works
    // because left and top, like right and bottom, lie next to each other as the two members of a
    // POINT do.
    CRect closeRect;
    close->GetWindowRect(&closeRect);
    ::ScreenToClient(m.hwnd(), reinterpret_cast<POINT*>(&closeRect.left));
    ::ScreenToClient(m.hwnd(), reinterpret_cast<POINT*>(&closeRect.right));
    EXPECT_EQ(closeRect, CRect(kBackgroundW - 4 - 16, 4, kBackgroundW - 4, 20));
    EXPECT_PIXEL(ClientPixel(close->m_hWnd, 8, 8), kPushColours[0]);
    CString text;
    close->GetWindowText(text);
    EXPECT_STREQ(text, "關閉視窗");

    // Laid-out controls sit 24 pixels lower than their entries.
    CRect buttonRect;
    m.dlg->GetDlgItem(1001)->GetWindowRect(&buttonRect);
    ::ScreenToClient(m.hwnd(), reinterpret_cast<POINT*>(&buttonRect.left));
    EXPECT_EQ(buttonRect.TopLeft(), CPoint(10, 40 + 24));

    // The three rings of a modal-frame dialog, outermost first.
    const CRect w = m.WindowRect();
    // A point n pixels in from an edge lies in ring n, so offsets 0, 1 and 2 read the three rings.
    // The left and right sides of a ring have different colours, which is why both are probed.
    FrameShot frame(m.dlg.get());
    EXPECT_PIXEL(frame.At(0, 0), RGB(64, 56, 40));
    EXPECT_PIXEL(frame.At(w.Width() - 1, w.Height() - 1), RGB(0, 0, 0));
    EXPECT_PIXEL(frame.At(1, 5), RGB(80, 88, 80));
    EXPECT_PIXEL(frame.At(w.Width() - 2, 5), RGB(40, 48, 40));
    EXPECT_PIXEL(frame.At(2, 7), RGB(136, 136, 128));
    EXPECT_PIXEL(frame.At(w.Width() - 3, w.Height() - 3), RGB(112, 112, 104));
}

TEST(GameDlg, ColourControlsKeepTheirColoursWhereDialogsHaveTheApplicationsColours)
{
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0), ownText = RGB(0xF8, 0xF8, 0xF8), ownBack = RGB(0x28, 0x38, 0x40);
    // The first argument is the background and the second the text colour, so grey is the text
    // expected from the dialog and the plain static. The call also creates the brush in
    // m_hDlgBkBrush that the answers are compared with.
    theApp.SetDialogBkColor(RGB(0, 0, 0), grey);
    {
        CRect at(20, 20, 0, 0);
        Modeless m(&at);
        CColorStatic own;
        ASSERT_TRUE(own.Create("Oda", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 60, 110, 76), m.dlg.get(), 2001));
        own.SetTextColor(ownText, FALSE);
        own.SetBackgroundColor(ownBack, FALSE);
        CStatic plain;
        ASSERT_TRUE(plain.Create("Oda", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 80, 110, 96), m.dlg.get(), 2002));
        // Each row is a colour question as Windows puts it to a dialog before painting. The colour
        // static must answer with its own text colour and brush, the other two with the
        // application's.
        struct Ask {
            const char* what;
            UINT message;
            HWND about;
            COLORREF text;
            bool dialogBrush;
        } const asks[] = {
            {"a colour static", WM_CTLCOLORSTATIC, own.m_hWnd, ownText, false},
            {"a plain static", WM_CTLCOLORSTATIC, plain.m_hWnd, grey, true},
            {"the dialog", WM_CTLCOLORDLG, m.hwnd(), grey, true},
        };
        for (const Ask& a : asks) {
            // The text colour is preset to RGB(1, 1, 1), which no row expects. A handler that
            // leaves the DC untouched therefore fails the comparison instead of passing on a
            // leftover colour.
            HDC dc = ::GetDC(m.hwnd());
            ::SetTextColor(dc, RGB(1, 1, 1));
            const HBRUSH brush = reinterpret_cast<HBRUSH>(
                ::SendMessageA(m.hwnd(), a.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(a.about)));
            EXPECT_EQ(::GetTextColor(dc), a.text) << a.what;
            EXPECT_EQ(brush == theApp.m_hDlgBkBrush, a.dialogBrush) << a.what;
            ::ReleaseDC(m.hwnd(), dc);
        }
        own.DestroyWindow();
        plain.DestroyWindow();
    }
    ::DeleteObject(theApp.m_hDlgBkBrush);
    // The application object is shared by the whole test program. With the brush left in place,
    // dialogs opened by later tests would still take these colours.
    theApp.m_hDlgBkBrush = nullptr;
}

TEST(GameDlg, OtherDialogsGetTheirOwnRingColours)
{
    Modeless m(nullptr, 0);
    CRect w = m.WindowRect();
    CRect client;
    ::GetClientRect(m.hwnd(), &client);
    // The probes below reach offsets 0 to 2 from the edges, so they mean something only if the
    // frame is three pixels thick.
    ASSERT_EQ(FrameRingCount(w.Size(), client.Size()), 3);
    FrameShot frame(m.dlg.get());
    EXPECT_PIXEL(frame.At(0, 9), RGB(72, 72, 56));
    EXPECT_PIXEL(frame.At(w.Width() - 1, 9), RGB(0, 0, 0));
    EXPECT_PIXEL(frame.At(1, 9), RGB(88, 96, 96));
    EXPECT_PIXEL(frame.At(9, w.Height() - 2), RGB(168, 168, 168));
    EXPECT_PIXEL(frame.At(2, 9), RGB(0, 0, 0));
    EXPECT_PIXEL(frame.At(w.Width() - 3, 9), RGB(72, 72, 56));
    // Without a title strip the background starts at the top.
    EXPECT_EQ(client.Height(), kBackgroundH);
    EXPECT_PIXEL(ClientPixel(m.hwnd(), 2, 2), CubeColour(1, 2, 3));

    // The interface font.
    LOGFONTA lf = {};
    ASSERT_NE(m.dlg->GetDialogFont().m_hObject, nullptr);
    m.dlg->GetDialogFont().GetLogFont(&lf);
    // A negative height asks for a character height of 16 pixels; a positive one would mean the
    // cell height including internal leading.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_STREQ(lf.lfFaceName, "細明體");
    // One tooltip for each laid-out control.
    EXPECT_EQ(m.dlg->GetToolTips().GetToolCount(), 2);
}

TEST(GameDlg, InactiveTitleStripShowsTheFirstRow)
{
    const CRect at(300, 30, 400, 130);
    Modeless first(&at);
    Modeless other(nullptr);
    ::SetActiveWindow(other.hwnd());
    Pump();
    first.Redraw();
    EXPECT_PIXEL(ClientPixel(first.hwnd(), 3, 2), kLeftInactive);
    EXPECT_PIXEL(ClientPixel(first.hwnd(), 16 + 40 + 30, 1), kMiddleInactive);
    ::SetActiveWindow(first.hwnd());
    // Redraw is left out here on purpose. It would paint the strip in its active row by itself and
    // hide an activation that repaints nothing.
    Pump();
    EXPECT_PIXEL(ClientPixel(first.hwnd(), 3, 2), kLeftActive) << "activation repaints the strip";
}

TEST(GameDlg, DraggingMovesTheWindowByTheMouseMovement)
{
    const CRect at(100, 100, 200, 200);
    Modeless m(&at);
    const HWND h = m.hwnd();
    // A press with Shift held goes to the platform: no drag.
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(20, 60));
    EXPECT_FALSE(m.dlg->IsDragging());
    ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 60));

    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 60));
    EXPECT_TRUE(m.dlg->IsDragging());
    EXPECT_EQ(::GetCapture(), h);
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 80));
    // From the press at (20, 60) to (50, 80) is 30 right and 20 down, which takes the window from
    // (100, 100) to (130, 120).
    EXPECT_EQ(m.WindowRect().TopLeft(), CPoint(130, 120));
    // The same screen point is now at the press position again; ten more.
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 70));
    // Client coordinates travel with the window, so each move is measured against the original
    // press point: (30, 70) less (20, 60) adds (10, 10) to (130, 120).
    EXPECT_EQ(m.WindowRect().TopLeft(), CPoint(140, 130));
    // Released outside the dialog: the drag still ends.
    ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(-300, -300));
    EXPECT_FALSE(m.dlg->IsDragging());
    EXPECT_NE(::GetCapture(), h);
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));
    EXPECT_EQ(m.WindowRect().TopLeft(), CPoint(140, 130));

    // A cancel-mode message ends a drag too.
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 60));
    ::SendMessageA(h, WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(m.dlg->IsDragging());
}

TEST(GameDlg, ModelessDialogReopensWhereItWasClosed)
{
    InitApp();
    const CRect at(120, 90, 220, 190);
    CRect closedAt;
    {
        Modeless m(&at);
        ::SendMessageA(m.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 40));
        ::SendMessageA(m.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(47, 61));
        ::SendMessageA(m.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(47, 61));
        // The rectangle is read while the window still exists. The profile entries are checked
        // after the block, once destroying the window has stored its place.
        closedAt = m.WindowRect();
    }
    // The drag from (10, 40) to (47, 61) moves the window 37 right and 21 down from (120, 90). In
    // the profile, x goes into the low word and y into the high word: 157 + 111 * 65536 = 7274653.
    EXPECT_EQ(closedAt.TopLeft(), CPoint(157, 111));
    // Stored under the class name in the section "Window".
    EXPECT_EQ(int(theApp.GetProfileInt("Window", "CTestInfoDlg Pos", -1)), 157 | (111 << 16));
    EXPECT_EQ(int(theApp.GetProfileInt("Window", "CTestInfoDlg Size", -1)),
              closedAt.Width() | (closedAt.Height() << 16));
    {
        Modeless again(nullptr);
        EXPECT_EQ(again.WindowRect(), closedAt);
    }

    // Closed far off the screen: it comes back just inside the bottom right.
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    theApp.WriteProfileInt("Window", "CTestInfoDlg Pos", (sw + 200) | ((sh + 100) << 16));
    {
        Modeless off(nullptr);
        // With its left edge at the screen width less its own width, the window ends exactly at
        // the right edge of the screen. The same holds for the bottom, so the whole dialog is
        // visible again.
        EXPECT_EQ(off.WindowRect().TopLeft(), CPoint(sw - closedAt.Width(), sh - closedAt.Height()));
    }
}

// Two dialog kinds without a runtime class of their own: both report CVesk5Dlg's.
class CPlaceKindOneDlg : public CVesk5Dlg {
public:
    CPlaceKindOneDlg() : CVesk5Dlg(kBackground, kTitle, kGameDlgTitleStrip | kGameDlgCloseButton, kPlainFrame, nullptr) {}
};
class CPlaceKindTwoDlg : public CVesk5Dlg {
public:
    CPlaceKindTwoDlg() : CVesk5Dlg(kBackground, kTitle, kGameDlgTitleStrip | kGameDlgCloseButton, kPlainFrame, nullptr) {}
};

// The left button pressed at one screen point, the pointer taken to another and
// the button let go there, as the system's input.
void DragOnScreen(POINT from, POINT to)
{
    // Absolute mouse input runs from 0 to 65535 across the screen. Dividing by the width less one
    // puts the last pixel at 65535: on a screen 1024 wide, x 200 becomes 200 * 65535 / 1023 =
    // 12812.
    const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1, sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    // Every step is sent, given 60 ms to arrive and dispatched before the next one. Windows merges
    // mouse moves that wait in the queue, so sending them all at once could lose the points in
    // between.
    auto send = [&](POINT at, DWORD flags) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = at.x * 65535 / sw;
        in.mi.dy = at.y * 65535 / sh;
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
        ::SendInput(1, &in, sizeof in);
        ::Sleep(60);
        Pump();
    };
    send(from, 0);
    send(from, MOUSEEVENTF_LEFTDOWN);
    send(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, 0);
    send(to, 0);
    send(to, MOUSEEVENTF_LEFTUP);
}

// Opened where it was last closed; the window rectangle it shows.
template <class Dlg>
CRect OpenPlaceKind(POINT dragBy = POINT{0, 0})
{
    Dlg dlg;
    EXPECT_TRUE(dlg.CreateModeless(nullptr));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    Pump();
    CRect r;
    ::GetWindowRect(dlg.m_hWnd, &r);
    // With no drag asked for, no mouse input is sent and the rectangle is the one the dialog
    // opened with. After a drag it is read again, so the result is where the window really ended
    // up.
    if (dragBy.x || dragBy.y) {
        // By the background below the title strip, clear of the buttons.
        POINT from = {20, 70};
        ::ClientToScreen(dlg.m_hWnd, &from);
        DragOnScreen(from, POINT{from.x + dragBy.x, from.y + dragBy.y});
        ::GetWindowRect(dlg.m_hWnd, &r);
    }
    // Destroying the window stores its place, which the next call for the same kind then opens at.
    // The rectangle has to be taken before this, while the handle is valid.
    dlg.DestroyWindow();
    Pump();
    return r;
}

TEST(GameDlg, EachDialogKindReopensAtItsOwnPlace)
{
    InitApp();
    // A null string deletes the entry. Places left in the registry by an earlier run would
    // otherwise be found first, and the shared entry would not be tried.
    for (const char* entry : {"CPlaceKindOneDlg Pos", "CPlaceKindOneDlg Size", "CPlaceKindTwoDlg Pos",
                              "CPlaceKindTwoDlg Size"})
        theApp.WriteProfileString("Window", entry, nullptr);
    // Where the kinds that share a runtime class were last closed, saved
    // before each kind kept its own place.
    theApp.WriteProfileInt("Window", "CVesk5Dlg Pos", PackProfilePoint(200, 150));
    EXPECT_EQ(CPoint(200, 150), OpenPlaceKind<CPlaceKindOneDlg>().TopLeft()) << "the old place still loads";

    // The call above closed this kind at (200, 150), so it now has an entry of its own and the
    // drag starts from there.
    const CRect moved = OpenPlaceKind<CPlaceKindOneDlg>(POINT{60, 40});
    ASSERT_NE(CPoint(200, 150), moved.TopLeft()) << "the drag moved it";
    // Kind two has no entry of its own yet and falls back to the shared one. If closing kind one
    // had written to the shared entry, the moved place would show up here.
    EXPECT_EQ(CPoint(200, 150), OpenPlaceKind<CPlaceKindTwoDlg>().TopLeft()) << "the other kind stays where it was";
    EXPECT_EQ(moved, OpenPlaceKind<CPlaceKindOneDlg>()) << "the moved kind comes back where it was closed";
}

TEST(GameDlg, CloseButtonCancelsAndModelessDialogsGoAway)
{
    Modeless m(nullptr);
    ::SendMessageA(m.hwnd(), WM_COMMAND, MAKEWPARAM(kCloseButtonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(m.dlg->GetDlgItem(kCloseButtonId)->m_hWnd));
    Pump();
    EXPECT_EQ(m.dlg->m_hWnd, nullptr) << "cancel destroys a modeless dialog";
}

TEST(GameDlg, FramePicturesFallBackToTheDefaults)
{
    CTestInfoDlg dlg;
    EXPECT_TRUE(dlg.SetFramePictures(1, 2, 3, 4));
    // Only the third number differs from the call above, so the FALSE comes from that one picture.
    EXPECT_FALSE(dlg.SetFramePictures(1, 2, 3333 + 1, 4));
}

// Timer steps that run inside a modal loop.
std::function<void()> g_step;
// A timer callback is a plain function and cannot carry a capturing lambda, hence the global it
// calls. The steps capture test locals by reference, so g_step must be cleared before the test
// returns.
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_step)
        g_step();
}

// A host whose active document is a game document of the test's own.
class CDocHost : public CAppHost {
public:
    CGameDoc* GetActiveGameDoc() override { return &doc; }
    CGameDoc doc;
};

TEST(GameDlg, ModalRunKeepsTheIdlePassOutAndRegistersItself)
{
    InitApp();
    CDocHost host;
    SetAppHost(&host);
    CTestInfoDlg outer;  // a dialog already current when the next one opens
    // The outer dialog is only registered and never opened. That is enough to show that the modal
    // run puts back whatever was current before it.
    GetDialogShell().SetCurrentDialog(&host.doc, &outer);
    CTestInfoDlg dlg;
    ASSERT_EQ(dlg.GetDocument(), &host.doc);
    int ticks = 0;
    CVesk5Dlg* currentWhileOpen = nullptr;
    int idleBefore = -1;
    // The idle count is taken once the dialog is initialising, so passes before that do not
    // matter. The starting values -1 and nullptr make the checks fail if this hook is never
    // called.
    dlg.onInit = [&](CTestInfoDlg*) {
        idleBefore = theApp.idlePasses;
        currentWhileOpen = GetDialogShell().GetCurrentDialog(&host.doc);
    };
    g_step = [&] {
        // Messages come and go while the dialog is open; no idle pass runs.
        ::PostMessageA(dlg.m_hWnd, WM_NULL, 0, 0);
        if (++ticks == 5)
            ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
    };
    // The timer belongs to no window, so whichever message loop runs on this thread dispatches it,
    // including the one inside DoModal. Posting WM_NULL on each tick empties and refills the
    // queue, which is when an MFC loop would start an idle pass.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Step);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ::KillTimer(nullptr, timer);
    g_step = nullptr;
    EXPECT_EQ(currentWhileOpen, &dlg);
    EXPECT_EQ(GetDialogShell().GetCurrentDialog(&host.doc), &outer) << "the previous dialog is put back";
    EXPECT_EQ(theApp.idlePasses, idleBefore);
    EXPECT_GE(ticks, 5);
    // The modal flag still reads true after DoModal has returned.
    EXPECT_TRUE(dlg.IsModal());
    // The document and both dialogs are locals of this test, so the shell and the application must
    // stop pointing to them before they go.
    GetDialogShell().SetCurrentDialog(&host.doc, nullptr);
    SetAppHost(nullptr);
}

TEST(GameDlg, RightButtonCancelsOnlyModalDialogsWithTheStyleBit)
{
    InitApp();
    const struct {
        DWORD addStyle;
        UINT keys;
        bool cancels;
    } cases[] = {{0x100, MK_RBUTTON, true}, {0, MK_RBUTTON, false}, {0x100, MK_RBUTTON | MK_SHIFT, false}};
    for (const auto& c : cases) {
        CTestInfoDlg dlg;
        bool sawInit = false;
        // Posted messages keep their order, so the right press is handled before the IDOK command.
        // If the press cancels, the run ends with IDCANCEL; otherwise the command behind it gives
        // IDOK.
        dlg.onInit = [&](CTestInfoDlg* d) {
            sawInit = true;
            d->ModifyStyle(0, c.addStyle);
            d->PostMessage(WM_RBUTTONDOWN, c.keys, MAKELPARAM(30, 40));
            // Whatever the press did, this ends the run with IDOK.
            d->PostMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(dlg.DoModal(), c.cancels ? IDCANCEL : IDOK) << "style " << c.addStyle << " keys " << c.keys;
        EXPECT_TRUE(sawInit);
    }
}

// Only the calling thread is measured, kernel and user time together. FILETIME counts units of 100
// ns, so 1,500,000 units divided by 10000 give 150 ms.
ULONGLONG CpuTime()
{
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    auto v = [](const FILETIME& f) { return (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return (v(kernel) + v(user)) / 10000;  // ms
}

TEST(GameDlg, ModalRunWaitsForAMinimisedMainWindowWithoutSpinning)
{
    InitApp();
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr));
    theApp.m_pMainWnd = &main;
    main.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(main.IsIconic());

    CTestInfoDlg dlg;
    const DWORD start = ::GetTickCount();
    bool closeGreyed = false;
    // The step has two stages. For 1200 ms it leaves the main window minimised, then notes the
    // state of Close and restores the window. A later tick finds the dialog initialised and
    // cancels it, which lets DoModal return.
    g_step = [&] {
        const DWORD now = ::GetTickCount();
        if (main.IsIconic() && now - start >= 1200) {
            UINT state = ::GetMenuState(::GetSystemMenu(main.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
            closeGreyed = (state & MF_GRAYED) != 0;
            main.ShowWindow(SW_RESTORE);
        } else if (dlg.m_hWnd && dlg.initTick) {
            ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Step);
    const ULONGLONG cpuBefore = CpuTime();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const ULONGLONG cpu = CpuTime() - cpuBefore;
    ::KillTimer(nullptr, timer);
    g_step = nullptr;
    // Unsigned subtraction gives the right span even if the tick counter wraps in between. The
    // limit of 1100 leaves 100 ms of slack below the 1200 ms wait.
    EXPECT_GE(dlg.initTick - start, 1100u) << "the dialog opens only once the main window is restored";
    EXPECT_TRUE(closeGreyed) << "Close is disabled while a game dialog runs";
    const UINT state = ::GetMenuState(::GetSystemMenu(main.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_EQ(state & MF_GRAYED, 0u) << "and enabled again afterwards";
    // A busy wait would burn the whole 1.2 s.
    EXPECT_LT(cpu, 400u) << "processor time spent waiting: " << cpu << " ms";
    // The pointer is cleared before the window is destroyed. MFC posts a quit message when the
    // application's main window goes away, and that would end the message loops of later tests.
    theApp.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// The colour a picture button shows once it is redrawn.
COLORREF ShownFrame(HWND button)
{
    ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    // Point (8, 8) is the middle of the 16 x 16 buttons in kTestLayout, where the frame's solid
    // colour is found.
    return ClientPixel(button, 8, 8);
}

TEST(DIBButton, ShowsTheFrameOfItsState)
{
    Modeless m(nullptr, 0);
    CDIBButton& button = m.dlg->m_button;
    const HWND b = button.m_hWnd;
    auto shown = [&] { return ShownFrame(b); };
    ::SetFocus(m.dlg->GetDlgItem(1003)->m_hWnd);
    Pump();
    // The focus was moved to control 1003 first. With the focus on the button itself, frame 2
    // would show instead of frame 0.
    EXPECT_PIXEL(shown(), kPushColours[0]) << "normal";
    button.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_PIXEL(shown(), kPushColours[1]) << "pressed";
    button.SendMessage(BM_SETSTATE, FALSE);
    ::SetFocus(b);
    Pump();
    EXPECT_PIXEL(shown(), kPushColours[2]) << "focused";
    ::SetFocus(m.dlg->GetDlgItem(1003)->m_hWnd);
    button.EnableWindow(FALSE);
    EXPECT_PIXEL(shown(), kPushColours[3]) << "disabled";
    button.EnableWindow(TRUE);

    // Without a picture nothing is drawn over what was there.
    button.SetImage(-1, FALSE);
    EXPECT_EQ(button.GetPicture(), nullptr);
    // BS_OWNERDRAW is a button type made of several bits, not a single flag. Other types share
    // some of them, so the masked value is compared with the whole constant.
    EXPECT_TRUE((button.GetStyle() & BS_OWNERDRAW) == BS_OWNERDRAW);
}

TEST(DIBButton, CheckButtonTogglesOnlyWhenReleasedOverIt)
{
    Modeless m(nullptr, 0);
    CDIBCheckButton& check = m.dlg->m_check;
    const HWND c = check.m_hWnd;
    auto shown = [&] { return ShownFrame(c); };
    EXPECT_PIXEL(shown(), kCheckColours[0]);
    // States 0 and 1 show frames 0 and 1, but the third state shows frame 3, the same one as a
    // disabled button. The row for 0 comes last so that the mouse checks start unchecked.
    const struct {
        int state;
        COLORREF colour;
    } sets[] = {{1, kCheckColours[1]}, {2, kCheckColours[3]}, {0, kCheckColours[0]}};
    for (const auto& s : sets) {
        EXPECT_EQ(check.SendMessage(BM_SETCHECK, WPARAM(s.state)), 0);
        EXPECT_EQ(check.GetCheck(), s.state);
        EXPECT_PIXEL(shown(), s.colour) << "state " << s.state;
    }
    // Pressed and released outside: unchanged; released inside: toggled.
    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    check.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(check.GetCheck(), 0);
    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    check.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_PIXEL(shown(), kCheckColours[1]);
    // The button is still checked here, so the frame read next shows that being disabled takes
    // precedence over the check state.
    check.EnableWindow(FALSE);
    EXPECT_PIXEL(shown(), kCheckColours[3]) << "disabled";
}

}  // namespace

namespace {

class CRecordingShell : public CDialogShell {
public:
    void SetMousePosition(CPoint screen) override { reported = screen; }
    void ShowDialogHelp(CVesk5Dlg* dialog) override { helped.push_back(dialog); }
    CPoint reported = CPoint(-1, -1);
    std::vector<CVesk5Dlg*> helped;
};

TEST(GameDlg, F1AsksTheShellForTheDialogsHelp)
{
    CRecordingShell shell;
    // The shell is a local object. The inner block closes the dialog while the shell is still set,
    // and only then is the pointer withdrawn.
    SetDialogShell(&shell);
    {
        Modeless m(nullptr, 0);
        // F1 on a control: the help request climbs to the dialog.
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.hItemHandle = m.dlg->GetDlgItem(1001)->m_hWnd;
        ::SendMessageA(static_cast<HWND>(info.hItemHandle), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_EQ(shell.helped.size(), 1u);
        EXPECT_EQ(shell.helped[0], m.dlg.get());
    }
    SetDialogShell(nullptr);
}

const GameDlgControlPlace kBarLayout[] = {{1004, 70, 30, 40, 20}, {-1, 0, 0, 0, 0}};

class CTestBar : public CVesk5DialogBar {
public:
    CTestBar() : CVesk5DialogBar(kBackground) {}
    const GameDlgControlPlace* GetControlLayout() override { return kBarLayout; }
};

TEST(Vesk5DialogBar, TakesItsBackgroundsSizeAndReportsTheMouse)
{
    InitApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    CRecordingShell shell;
    SetDialogShell(&shell);
    {
        CTestBar bar;
        ASSERT_TRUE(bar.Create(&parent, 302, CBRS_TOP, 0xE801));
        bar.MoveWindow(10, 20, kBackgroundW, kBackgroundH);
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
        CRect r;
        bar.GetWindowRect(&r);
        EXPECT_EQ(r.Size(), CSize(kBackgroundW, kBackgroundH));
        // The size read above was just set by MoveWindow. This call is the one that shows the bar
        // itself asking for its background's size.
        EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(kBackgroundW, kBackgroundH));
        EXPECT_EQ(bar.GetStyle() & (WS_CAPTION | WS_SYSMENU), 0u);
        EXPECT_PIXEL(ClientPixel(bar.m_hWnd, 5, 5), CubeColour(1, 2, 3));
        CRect label;
        bar.GetDlgItem(1004)->GetWindowRect(&label);
        bar.ScreenToClient(&label);
        // The entry {70, 30, 40, 20} gives 70 + 40 = 110 for the right edge and 30 + 20 = 50 for
        // the bottom.
        EXPECT_EQ(label, CRect(70, 30, 110, 50)) << "no title strip in a bar";
        LOGFONTA lf = {};
        bar.GetBarFont().GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, -16);

        // The mouse message carries client coordinates while the shell is told screen coordinates,
        // so the expected point is converted the same way. The recorder starts at (-1, -1), which
        // a missing report would leave in place.
        bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
        CPoint expected(3, 4);
        bar.ClientToScreen(&expected);
        EXPECT_EQ(shell.reported, expected);
        bar.DestroyWindow();
    }
    SetDialogShell(nullptr);
    parent.DestroyWindow();
}

}  // namespace

namespace {

TEST(GameDlg, ToolTipTextsAreCutTo79Bytes)
{
    Modeless m(nullptr, 0);
    CWnd* button = m.dlg->GetDlgItem(1001);
    // The text buffer in the notification holds 80 bytes, one of them for the terminating zero. A
    // text of 79 bytes just fits, and one of 80 is the first to lose a byte.
    const struct {
        size_t length;
        size_t shown;
    } cases[] = {{5, 5}, {79, 79}, {80, 79}, {200, 79}};
    for (const auto& c : cases) {
        button->SetWindowText(std::string(c.length, 'a').c_str());
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = m.dlg->GetToolTips().m_hWnd;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(button->m_hWnd);
        info.hdr.code = TTN_NEEDTEXTA;
        info.uFlags = TTF_IDISHWND;
        // The buffer is filled with a nonzero letter, so a missing terminator makes the measured
        // length too long instead of being hidden by zeros.
        std::memset(info.szText, 'z', sizeof info.szText);
        m.dlg->SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(std::strlen(info.szText), c.shown) << "text of " << c.length;
        EXPECT_EQ(info.lpszText, info.szText);
    }
}

TEST(GameDlg, InformationWindowDeletesItselfAfterItsWindow)
{
    InitApp();
    // A local class cannot use the function's automatic variables, so the flag is static. It is
    // set again by assignment because a static is initialised only once, even if the test is
    // repeated.
    static bool deleted;
    deleted = false;
    class CInfoDlg : public CTestInfoDlg {
    public:
        ~CInfoDlg() override { deleted = true; }
    };
    CInfoDlg* dlg = new CInfoDlg;
    dlg->SetAutoDelete(TRUE);
    const CRect at(10, 10, 100, 100);
    ASSERT_TRUE(dlg->CreateModeless(nullptr, &at));
    EXPECT_EQ(dlg->GetSubjectKind(), -2);
    // SendMessage returns after the window and the object are gone, so the flag can be read at
    // once. The dialog owns itself from SetAutoDelete on, and dlg must not be used or deleted
    // after this.
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(deleted);
}

TEST(DIBStatic, AlignedPictureShowsTheParentAroundItAndChangesPhase)
{
    Modeless m(nullptr, 0);
    CDIBStatic picture;
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 30, 60, 70), m.dlg.get(), 1100));
    // SetDrawMode returns the mode that was in force before, here the one a new control starts
    // with.
    EXPECT_EQ(picture.SetDrawMode(CDIBStatic::kAligned, FALSE), int(CDIBStatic::kPlain));
    ASSERT_TRUE(picture.LoadImage(37, 4, kAlignHCenter | kAlignVCenter));
    m.Redraw();
    // 16 x 16 frames centred in 40 x 40: the dialog's background around them.
    EXPECT_PIXEL(ClientPixel(picture.m_hWnd, 2, 2), CubeColour(1, 2, 3));
    // Centring leaves (40 - 16) / 2 = 12 pixels on each side, so the frame covers 12 to 27 in both
    // directions. Points 2 and 37 lie outside it and point 20 inside.
    EXPECT_PIXEL(ClientPixel(picture.m_hWnd, 37, 37), CubeColour(1, 2, 3));
    EXPECT_PIXEL(ClientPixel(picture.m_hWnd, 20, 20), kPushColours[0]);

    EXPECT_TRUE(picture.SetPhase(2));
    EXPECT_TRUE(picture.SetPhase(2)) << "already shown";
    m.Redraw();
    EXPECT_PIXEL(ClientPixel(picture.m_hWnd, 20, 20), kPushColours[2]);
    EXPECT_FALSE(picture.SetPhase(9)) << "a phase the picture does not have";
    // The refused phase 9 must leave the picture as it was, at phase 2.
    EXPECT_EQ(picture.GetPicture()->GetPhase(), 2);
    EXPECT_TRUE(picture.SetPhase(0)) << "back to the first phase";
    m.Redraw();
    EXPECT_PIXEL(ClientPixel(picture.m_hWnd, 20, 20), kPushColours[0]);

    picture.SetNotify(TRUE);
    EXPECT_TRUE(picture.GetStyle() & SS_NOTIFY);
    picture.SetNotify(FALSE);
    EXPECT_FALSE(picture.GetStyle() & SS_NOTIFY);

    CDIBStatic empty;
    EXPECT_FALSE(empty.SetPhase(0)) << "no picture";
    picture.DestroyWindow();
}

}  // namespace
