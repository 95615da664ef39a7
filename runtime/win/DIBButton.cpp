/*
 * Draws pictures from the picture manager in place of the system's button, check box and static
 * faces. A draw request turns the button's state into a column of a one-row sprite; the check box
 * picks its column from a check value it keeps itself. The static paints in its own paint handler,
 * either plainly or composed over what the parent has drawn. Each control owns one reference to
 * its picture and releases it when the picture is replaced or the control goes. Drawing runs with
 * the picture's bits loaded and the shared palette selected through a scope object.
 */
#include "runtime/win/DIBButton.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "runtime/GameDlgLayout.h"
#include "runtime/GraphicManager.h"
#include "runtime/LayoutRect.h"

IMPLEMENT_DYNCREATE(CDIBButton, CButton)
IMPLEMENT_DYNCREATE(CDIBCheckButton, CDIBButton)
IMPLEMENT_DYNCREATE(CDIBStatic, CStatic)

CSharedPaletteScope::CSharedPaletteScope(HDC dc) : m_dc(dc)
{
    CGamePalette* pal = GetGraphicPalette();
    HPALETTE h = pal ? static_cast<HPALETTE>(pal->GetSafeHandle()) : nullptr;
    // With no palette or no device context m_old stays null, and the destructor then has nothing
    // to put back.
    if (h && dc) {
        m_old = ::SelectPalette(dc, h, TRUE);
        ::RealizePalette(dc);
    }
}

CSharedPaletteScope::~CSharedPaletteScope()
{
    if (m_old)
        ::SelectPalette(m_dc, m_old, TRUE);
}

// ---- CDIBButton

CDIBButton::~CDIBButton()
{
    if (m_picture)
        m_picture->Release();
}

CPhasedSprite* CDIBButton::CreatePicture(int graphicId) { return CreatePhasedSprite(graphicId, 1, 4, true); }

BOOL CDIBButton::SetImage(int graphicId, BOOL repaint)
{
    // Without this style the system paints the button itself and DrawItem is not called. Before
    // the window exists there is no style to change, so the creator must pass it, as CGameDlg does
    // for its close button.
    if (m_hWnd)
        ModifyStyle(0, BS_OWNERDRAW);
    if (m_picture)
        m_picture->Release();
    m_picture = CreatePicture(graphicId);
    if (repaint && m_hWnd)
        Invalidate(TRUE);
    return m_picture != nullptr;
}

BOOL CDIBButton::GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column)
{
    *row = 0;
    *column = PictureButtonFrame((item->itemState & ODS_SELECTED) != 0, (item->itemState & ODS_FOCUS) != 0,
                                 (item->itemState & ODS_DISABLED) != 0);
    return TRUE;
}

void CDIBButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!m_picture)
        return;
    int row = 0;
    int column = 0;
    if (!GetStateFrame(lpDrawItemStruct, &row, &column))
        return;
    m_picture->SetRowIndex(0);
    m_picture->SetColumnIndex(column);
    const bool loaded = m_picture->LoadBits() != 0;
    {
        CSharedPaletteScope palette(lpDrawItemStruct->hDC);
        m_picture->Draw(CDC::FromHandle(lpDrawItemStruct->hDC), 0, 0);
    }
    if (loaded)
        m_picture->UnloadBits();
}

// ---- CDIBCheckButton

BEGIN_MESSAGE_MAP(CDIBCheckButton, CDIBButton)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CDIBCheckButton::SetCheckState(int state, BOOL repaint)
{
    m_check = state;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

BOOL CDIBCheckButton::GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column)
{
    *row = 0;
    *column = CheckButtonFrame((item->itemState & ODS_DISABLED) != 0, m_check);
    return TRUE;
}

LRESULT CDIBCheckButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    const int state = int(wParam);
    // The comparison is evaluated before the call stores the new state, so setting the state
    // already held causes no repaint. Default is not called: m_check is the state that drawing
    // uses, not the system's.
    SetCheckState(state, state != m_check);
    return 0;
}

void CDIBCheckButton::OnLButtonDown(UINT, CPoint)
{
    // Kept in screen coordinates, so that the release can be tested against the place the button
    // had when it was pressed.
    GetWindowRect(&m_pressRect);
    Default();
}

void CDIBCheckButton::OnLButtonUp(UINT, CPoint point)
{
    ClientToScreen(&point);
    if (m_pressRect.PtInRect(point)) {
        // A state of 1 becomes 0 and any other becomes 1. The flip comes before Default, whose
        // click notification lets the parent read the new state through GetCheck.
        m_check = m_check == 1 ? 0 : 1;
        Invalidate(FALSE);
    }
    Default();
}

// ---- CDIBStatic

BEGIN_MESSAGE_MAP(CDIBStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDIBStatic::~CDIBStatic()
{
    if (m_picture)
        m_picture->Release();
}

BOOL CDIBStatic::SetImage(CDIB* picture, UINT alignment)
{
    // A null picture clears the static; the result is then FALSE although the change was made.
    if (m_picture)
        m_picture->Release();
    m_picture = picture;
    m_alignment = alignment;
    RepaintInParent();
    return m_picture != nullptr;
}

BOOL CDIBStatic::LoadImage(int graphicId, int columns, UINT alignment)
{
    return SetImage(CreatePhasedSprite(graphicId, 1, columns, true), alignment);
}

BOOL CDIBStatic::SetPhase(int phase)
{
    if (!m_picture)
        return FALSE;
    const int old = m_picture->GetPhase();
    if (old == phase)
        return TRUE;
    // Phase 0 is a phase like any other: the picture answers -1 only for one it lacks.
    if (m_picture->SetPhase(phase) >= 0 && m_picture->GetPhase() == phase) {
        if (m_hWnd)
            Invalidate(TRUE);
        return TRUE;
    }
    m_picture->SetPhase(old);
    return FALSE;
}

int CDIBStatic::SetDrawMode(int mode, BOOL repaint)
{
    const int old = m_drawMode;
    m_drawMode = mode;
    if (repaint)
        RepaintInParent();
    return old;
}

void CDIBStatic::SetNotify(BOOL on)
{
    if (on)
        ModifyStyle(0, SS_NOTIFY);
    else
        ModifyStyle(SS_NOTIFY, 0);
}

void CDIBStatic::RepaintInParent()
{
    if (!m_hWnd)
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // OnPaint leaves the pixels around the picture as they are, so the old picture goes away
    // through the parent's erase. UpdateWindow has that done at once.
    CRect r;
    GetWindowRect(&r);
    parent->ScreenToClient(&r);
    parent->InvalidateRect(&r, TRUE);
    parent->UpdateWindow();
}

void CDIBStatic::OnPaint()
{
    PAINTSTRUCT ps;
    CDC* dc = BeginPaint(&ps);
    if (m_picture && dc) {
        CSharedPaletteScope palette(dc->m_hDC);
        const bool loaded = m_picture->LoadBits() != 0;
        if (m_drawMode == kAligned) {
            // The pixels already on the device context are copied into a client-sized bitmap, the
            // picture is put over them, and the result goes out in one draw.
            CRect client;
            GetClientRect(&client);
            CDIB under;
            if (under.CreateFromInfo(m_picture->GetInfo(), client.Width(), client.Height(), DIB_INDEX_FLAG)) {
                // What the parent painted beneath us shows around the picture.
                if (CDC* draw = under.GetDrawDC(dc)) {
                    ::BitBlt(draw->m_hDC, 0, 0, client.Width(), client.Height(), dc->m_hDC, 0, 0, SRCCOPY);
                    under.UpdateFromDrawDC();
                    under.ReleaseDrawDC();
                }
                CLayoutRect at(0, 0, m_picture->GetWidth(), m_picture->GetHeight());
                at.AlignTo(client, m_alignment);
                int key = -1;
                if (const CSprite* sprite = dynamic_cast<const CSprite*>(m_picture))
                    key = sprite->GetKeyColour();
                m_picture->Blit(&under, at.left, at.top, at.Width(), at.Height(), 0, 0, key);
                under.Draw(dc, 0, 0);
            }
        } else {
            m_picture->Draw(dc, 0, 0);
        }
        if (loaded)
            m_picture->UnloadBits();
    }
    EndPaint(&ps);
}
