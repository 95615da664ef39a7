#include "messages/win/MessageBoxDlg.h"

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
    if (m_textPicture)
        m_textPicture->Release();
    for (CDIB* p : m_buttonPictures)
        if (p)
            p->Release();
    if (m_frame)
        m_frame->Release();
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_frame = LoadMessageGraphic(m_frameGraphic);
    for (int i = 0; i < m_buttons.count; ++i)
        m_buttonPictures[i] = LoadMessageGraphic(m_buttons.graphics[i]);

    // The text picture takes its palette from the frame graphic; an empty
    // text (or no frame) gives none, and the box is laid out around nothing.
    std::unique_ptr<CMessageDIB> text(new CMessageDIB);
    if (m_frame && text->Create(nullptr, m_frame->GetInfo(), m_text, 0, m_textColour, kNoColour,
                                static_cast<UINT>(-1), nullptr)) {
        text->Retain();
        m_textPicture = text.release();
    }
    const int tw = m_textPicture ? m_textPicture->GetWidth() : 0;
    const int th = m_textPicture ? m_textPicture->GetHeight() : 0;
    // Without the first button's graphic the buttons keep the usual size.
    const int bw = m_buttonPictures[0] ? m_buttonPictures[0]->GetWidth() : 128;
    const int bh = m_buttonPictures[0] ? m_buttonPictures[0]->GetHeight() : 32;
    m_layout = LayoutMessageBox(m_type, tw, th, bw, bh);
    m_width = m_layout.width;
    m_height = m_layout.height;

    for (int i = 0; i < 3; ++i) {
        CWnd* button = GetDlgItem(kButtonIds[i]);
        if (!button)
            continue;
        if (i < m_buttons.count) {
            const RECT& r = m_layout.buttons[i];
            button->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            button->ShowWindow(SW_SHOW);
        } else {
            button->ShowWindow(SW_HIDE);
        }
    }
    if (CWnd* stat = GetDlgItem(IDC_MSGBOX_TEXT))
        stat->ShowWindow(SW_HIDE);  // the text picture is painted with the frame

    RECT win = {0, 0, m_width, m_height};
    ::AdjustWindowRectEx(&win, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    const int ww = win.right - win.left;
    const int wh = win.bottom - win.top;
    if (m_position.x == -1 && m_position.y == -1) {
        SetWindowPos(nullptr, 0, 0, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
    } else {
        SetWindowPos(nullptr, m_position.x - ww / 2, m_position.y - wh / 2, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_sound != -1)
        PlaySoundEffect(m_sound, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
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
    if (!dc)
        return FALSE;
    if (m_frame) {
        const int tile = 24;
        for (const CFrameTile& t : FrameTiles(m_width, m_height))
            DrawPart(dc, m_frame, t.x, t.y, t.column * tile, t.row * tile, tile, tile);
    }
    if (m_textPicture) {
        // Centred in the box above the buttons, as the fitted static shows it.
        const int bh = m_buttons.count && m_buttonPictures[0] ? m_buttonPictures[0]->GetHeight() : 0;
        const int x = (m_width - m_textPicture->GetWidth()) / 2;
        const int y = (m_height - bh - 8 - m_textPicture->GetHeight()) / 2;
        m_textPicture->Draw(CDC::FromHandle(dc), x, y);
    }
    return TRUE;
}

void CMessageBoxDlg::DrawButton(const DRAWITEMSTRUCT* item)
{
    const int i = ButtonIndex(static_cast<int>(item->CtlID));
    if (i < 0 || !m_buttonPictures[i])
        return;
    CDIB* p = m_buttonPictures[i];
    const int w = p->GetWidth() / 4;
    const int h = p->GetHeight();
    int state = 0;
    if (item->itemState & ODS_DISABLED)
        state = 3;
    else if (item->itemState & ODS_SELECTED)
        state = 1;
    else if (item->itemState & ODS_FOCUS)
        state = 2;
    DrawPart(item->hDC, p, item->rcItem.left, item->rcItem.top, state * w, 0, w, h);
}

LRESULT CMessageBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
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
