#include "messages/win/MessageBoxDlg.h"

#include "messages/MessagePictureFactory.h"
#include "runtime/GameDlgLayout.h"
#include "runtime/SoundManager.h"

#include <windows.h>

#include <memory>

namespace {

const int kButtonIds[3] = {IDOK, IDC_MSGBOX_SECOND, IDC_MSGBOX_THIRD};

// Draws the w x h block at (sx, sy) of a picture.
void DrawPart(HDC dc, CDIB* picture, int x, int y, int sx, int sy, int w, int h)
{
    if (!picture)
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

CMessageBoxDlg::CMessageBoxDlg(CWnd* parent, const char* text, int type, int sound, const int* buttonGraphics,
                               COLORREF textColour, POINT position, int frameGraphic)
    : CVesk5Dlg(-1, -1, 0, IDD_MESSAGEBOX, parent),
      m_type(type),
      m_sound(sound),
      m_buttons(GetMessageBoxButtons(type)),
      m_text(text ? text : ""),
      m_textColour(textColour),
      m_frameGraphic(frameGraphic),
      m_position(position)
{
    ApplyButtonGraphics(&m_buttons, buttonGraphics);
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    if (m_frame)
        m_frame->Release();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_frame = LoadMessageGraphic(m_frameGraphic);
    m_textStatic.SubclassDlgItem(IDC_MSGBOX_TEXT, this);
    for (int i = 0; i < 3; ++i)
        m_buttonControls[i].SubclassDlgItem(static_cast<UINT>(kButtonIds[i]), this);
    for (int i = 0; i < m_buttons.count; ++i)
        m_buttonControls[i].SetImage(m_buttons.graphics[i], FALSE);

    // An empty text gives no picture, and the box is laid out around nothing.
    CMessageDIB* text = CreateMessageDIB(m_text, 0, m_textColour, kNoColour);
    const int tw = text ? text->GetWidth() : 0;
    const int th = text ? text->GetHeight() : 0;
    // The first button's whole graphic holds its four states side by side;
    // without it the buttons keep the usual size.
    const CPhasedSprite* first = m_buttons.count ? m_buttonControls[0].GetPicture() : nullptr;
    const int bw = first ? first->GetWidth() * 4 : 128;
    const int bh = first ? first->GetHeight() : 32;
    m_layout = LayoutMessageBox(m_type, tw, th, bw, bh);
    m_width = m_layout.width;
    m_height = m_layout.height;

    for (int i = 0; i < 3; ++i) {
        CDIBButton& button = m_buttonControls[i];
        if (!button.m_hWnd)
            continue;
        if (i < m_buttons.count) {
            const RECT& r = m_layout.buttons[i];
            button.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            button.ShowWindow(SW_SHOW);
        } else {
            button.ShowWindow(SW_HIDE);
        }
    }

    RECT win = {0, 0, m_width, m_height};
    ::AdjustWindowRectEx(&win, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    const int ww = win.right - win.left;
    const int wh = win.bottom - win.top;
    if (m_position.x == -1 && m_position.y == -1) {
        SetWindowPos(nullptr, 0, 0, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
    } else {
        // The first button under the point, so that the pointer resting
        // where it answered the last box brings the next one to the same
        // place (centred on it, every box would open lower by the distance
        // from its middle to its buttons); wholly on the screen, as a point
        // near an edge would put part of it off.
        const RECT& answer = m_layout.buttons[0];
        const int bx = -win.left + (answer.left + answer.right) / 2, by = -win.top + (answer.top + answer.bottom) / 2;
        const bool buttons = m_buttons.count > 0 && answer.right > answer.left;
        const CPoint at = ClampToScreen(buttons ? CPoint(m_position.x - bx, m_position.y - by)
                                                : CPoint(m_position.x - ww / 2, m_position.y - wh / 2),
                                        CSize(ww, wh),
                                        CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
        SetWindowPos(nullptr, at.x, at.y, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_textStatic.m_hWnd) {
        const RECT& r = m_layout.text;
        m_textStatic.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        m_textStatic.SetDrawMode(CDIBStatic::kAligned, FALSE);
        m_textStatic.SetImage(text, 0);
    } else if (text) {
        text->Release();
    }
    if (m_sound != -1)
        PlaySoundEffect(m_sound, 0);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}

int CMessageBoxDlg::ButtonIndex(int id) const
{
    for (int i = 0; i < m_buttons.count; ++i)
        if (kButtonIds[i] == id)
            return i;
    return -1;
}

BOOL CMessageBoxDlg::EraseBackground(CDC* cdc)
{
    HDC dc = cdc ? cdc->GetSafeHdc() : nullptr;
    if (!dc || !m_frame)
        return FALSE;
    const int tile = 24;
    CSharedPaletteScope palette(dc);
    for (const CFrameTile& t : FrameTiles(m_width, m_height))
        DrawPart(dc, m_frame, t.x, t.y, t.column * tile, t.row * tile, tile, tile);
    return TRUE;
}

LRESULT CMessageBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) != BN_CLICKED && lParam != 0)
            break;
        const int i = ButtonIndex(id);
        if (i >= 0) {
            EndDialog(m_buttons.results[i]);
            return 0;
        }
        if (id == IDCANCEL) {
            // Escape and the close box answer only where the type has a cancel.
            if (m_buttons.cancel)
                EndDialog(m_buttons.cancel);
            return 0;
        }
        if (id == IDOK)
            return 0;
        break;
    }
    default:
        break;
    }
    return CVesk5Dlg::WindowProc(message, wParam, lParam);
}
