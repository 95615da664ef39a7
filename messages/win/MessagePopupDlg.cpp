#include "messages/win/MessagePopupDlg.h"

#include "messages/win/MessageBoxDlg.h"

#include <windows.h>

#include <memory>

namespace {

MessageWaitSource g_wait = nullptr;

void DrawPart(HDC dc, CDIB* picture, int x, int y, int sx, int sy, int w, int h)
{
    if (!picture || w <= 0 || h <= 0)
        return;
    CDIB part;
    if (!part.CreateFromInfo(picture->GetInfo(), w, h, DIB_INDEX_FLAG))
        return;
    const bool loaded = picture->LoadBits() != 0;
    picture->Blit(&part, 0, 0, w, h, sx, sy);
    if (loaded)
        picture->UnloadBits();
    part.Draw(CDC::FromHandle(dc), x, y);
}

}  // namespace

void SetMessageWaitSource(MessageWaitSource source) { g_wait = source; }

CMessagePopupDlg::CMessagePopupDlg(const char* text, int sound, CWnd* parent)
    : CDialog(IDD_MESSAGEPOPUP, parent),
      m_message(text ? text : ""),
      m_sound(sound),
      m_textColour(RGB(255, 255, 255)),
      m_shade(PopupShade(RGB(255, 255, 255)))
{
}

CMessagePopupDlg::~CMessagePopupDlg()
{
    if (m_text)
        m_text->Release();
    if (m_pause)
        m_pause->Release();
    if (m_frame)
        m_frame->Release();
}

COLORREF CMessagePopupDlg::SetTextColor(COLORREF colour)
{
    const COLORREF old = m_textColour;
    m_textColour = colour;
    m_shade = PopupShade(colour);
    return old;
}

BOOL CMessagePopupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_frame = LoadMessageGraphic(144);
    m_pause = LoadMessageGraphic(338);
    std::unique_ptr<CPhasedMessageDIB> text(new CPhasedMessageDIB);
    if (m_frame && text->Init(nullptr, m_frame->GetInfo(), m_message, m_linesPerPage, 0, m_textColour,
                              RGB(240, 232, 208), static_cast<UINT>(-1), nullptr)) {
        text->Retain();
        m_text = text.release();
    }
    // Without the text or the button the popup stays empty but still counts
    // down and closes.
    if (m_text && m_pause) {
        const RECT& r = m_text->GetTextRect();
        m_layout = LayoutPopup(r.right, r.bottom, m_pause->GetWidth() / 2, m_pause->GetHeight());
    } else {
        m_layout = LayoutPopup(0, 0, 0, 0);
    }
    RECT win = {0, 0, m_layout.width, m_layout.height};
    ::AdjustWindowRectEx(&win, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(nullptr, 0, 0, win.right - win.left, win.bottom - win.top, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    const int wait = g_wait ? g_wait() : 5000;
    m_clock.Start(GetPageCount(), wait, m_sound);
    m_capture = true;
    ::SetTimer(m_hWnd, kTimerId, CMessagePopupClock::kTick, nullptr);
    return TRUE;
}

void CMessagePopupDlg::Paint(HDC dc)
{
    if (m_frame) {
        // The frame's 3 x 3 tiles: corners, edges repeated, the centre over the inside.
        const int tw = m_frame->GetWidth() / 3;
        const int th = m_frame->GetHeight() / 3;
        const int w = m_layout.width;
        const int h = m_layout.height;
        for (int y = 0; y < h; y += th) {
            const int row = y == 0 ? 0 : (y + th >= h ? 2 : 1);
            for (int x = 0; x < w; x += tw) {
                const int column = x == 0 ? 0 : (x + tw >= w ? 2 : 1);
                DrawPart(dc, m_frame, column == 2 ? w - tw : x, row == 2 ? h - th : y, column * tw, row * th, tw, th);
            }
        }
    }
    if (m_text)
        m_text->Draw(CDC::FromHandle(dc), m_layout.text.x, m_layout.text.y);
    if (m_pause) {
        const int bw = m_pause->GetWidth() / 2;
        DrawPart(dc, m_pause, m_layout.button.x, m_layout.button.y, m_clock.IsPaused() ? bw : 0, 0, bw,
                 m_pause->GetHeight());
    }
}

void CMessagePopupDlg::OnTick()
{
    bool play = false;
    const CMessagePopupClock::Action a = m_clock.Tick(false, &play);
    if (m_capture) {
        ::SetCapture(m_hWnd);
        m_capture = false;
    }
    // Sound effects wait for the sound manager; none is playing.
    if (a == CMessagePopupClock::NextPage) {
        if (m_text)
            m_text->SetPhase(m_clock.GetPage());
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    } else if (a == CMessagePopupClock::Close) {
        ::ReleaseCapture();
        ::KillTimer(m_hWnd, kTimerId);
        EndDialog(1);
    }
}

void CMessagePopupDlg::OnClick(int x, int y)
{
    bool onPause = false;
    if (m_pause) {
        const int bw = m_pause->GetWidth() / 2;
        onPause = x >= m_layout.button.x && x < m_layout.button.x + bw && y >= m_layout.button.y &&
                  y < m_layout.button.y + m_pause->GetHeight();
    }
    bool stop = false;
    m_clock.Click(onPause, &stop);
    if (onPause)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CMessagePopupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId) {
            OnTick();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            m_clock.Enter();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            if (m_clock.Escape()) {
                ::ReleaseCapture();
                ::KillTimer(m_hWnd, kTimerId);
                EndDialog(IDCANCEL);
            }
            return 0;
        }
        break;
    case WM_DESTROY:
        ::KillTimer(m_hWnd, kTimerId);
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
