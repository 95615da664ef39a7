/*
 * Shows a spot of the map as a small picture in a dialog, with a badge or a unit drawn on it.
 * ShowPosition is the hub: it changes the background only when the cell changes, then calls the
 * virtual OnRefresh, where a derived control lets the base empty the list before adding its own
 * objects. The setters store their data before calling ShowPosition, because the refresh reads it.
 * Until AttachDlgItem has succeeded, ShowPosition and OnRefresh return FALSE and draw nothing.
 */
#include "map/win/MapPosCtrl.h"

#include "framework/GameDoc.h"
#include "framework/win/GameView.h"
#include "map/GundanUnitVO.h"
#include "map/NaiseiUnitVO.h"
#include "map/UnitAnimations.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "records/Unit.h"
#include "runtime/GraphicManager.h"
#include "runtime/LayoutRect.h"
#include "world/Validity.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CMapPosCtrl, CVOCtrl)
IMPLEMENT_DYNAMIC(CDaimyouPosCtrl, CMapPosCtrl)
IMPLEMENT_DYNAMIC(CNaiseiPosCtrl, CMapPosCtrl)

// --- CMapPosCtrl ------------------------------------------------------------

CMapPosCtrl::CMapPosCtrl() : m_pDoc(nullptr), m_cell(-1, -1), m_bAttached(FALSE) {}

CMapPosCtrl::~CMapPosCtrl() { m_list.DeleteAll(TRUE); }

BOOL CMapPosCtrl::AttachDlgItem(UINT itemId, CWnd* parent, CGameDoc* doc)
{
    // With the palette: the back buffer takes its colours from the background,
    // and a picture bound without them is black everywhere.
    CDIB* background = CreateGraphicDIB(MAPPOS_BACKGROUND_GRAPHIC, true);
    if (!background)
        return FALSE;
    m_notify.SetControl(this);
    m_list.SetOwner(&m_notify);
    SetBufferMode(2);
    if (!CVOCtrl::AttachDlgItem(doc, background, itemId, parent, 0)) {
        // On failure the reference is still held here and has to be given back; on success it
        // stays with the control.
        background->Release();
        return FALSE;
    }
    m_pDoc = doc;
    m_bAttached = TRUE;
    return TRUE;
}

CDIB* CMapPosCtrl::MakeCutOut(const CMapPoint& cell)
{
    // Without a document, or when its view is not a CGameView, there is no map to cut from and the
    // caller keeps its present background.
    CGameView* view = m_pDoc ? DYNAMIC_DOWNCAST(CGameView, m_pDoc->GetView()) : nullptr;
    if (!view)
        return nullptr;
    RECT area;
    cell.GetPixelRect(area);
    area.top -= 16;
    return view->MakePicture(area, MAPPOS_PICTURE_SELECTION);
}

void CMapPosCtrl::UseBackground(CDIB* picture)
{
    if (m_pDoc) {
        m_pDoc->SetBackgroundPicture(picture, m_nWindowId);
        return;
    }
    // No document holds it: the control keeps the picture itself.
    SetBackground(picture);
    m_pPrivateBackground = picture;
}

BOOL CMapPosCtrl::ShowPosition(const CMapPoint& cell)
{
    if (!m_bAttached)
        return FALSE;
    BeginUpdate();
    // m_cell starts at (-1, -1) and attaching already loads the plain background, so a first call
    // with (-1, -1) needs no new picture.
    if (cell != m_cell) {
        CDIB* picture = cell.IsValid() ? MakeCutOut(cell) : CreateGraphicDIB(MAPPOS_BACKGROUND_GRAPHIC, true);
        if (picture)
            UseBackground(picture);
        // Stored before the refresh, because derived controls place their objects by GetCell.
        m_cell = cell;
    }
    // Runs even when the cell is unchanged, since the unit or the badge's numbers may be new.
    const BOOL shown = OnRefresh();
    EndUpdate();
    return shown;
}

int CMapPosCtrl::OnRefresh()
{
    if (!m_bAttached)
        return FALSE;
    m_list.DeleteAll(TRUE);
    return TRUE;
}

bool PassMouseToParent(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range spans moves and the left and right buttons, double clicks included. Middle button
    // and wheel messages lie above it and take the normal route.
    if (message < WM_MOUSEMOVE || message > WM_RBUTTONDBLCLK || !control)
        return false;
    if (HWND parent = ::GetParent(control)) {
        // The coordinates are read as signed: a point just left of the control arrives as 0xFFFF
        // and must become -1, not 65535.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(control, parent, &p, 1);
        ::SendMessageA(parent, message, wParam, MAKELPARAM(p.x, p.y));
    }
    // The message counts as dealt with even when there is no parent to send it to.
    return true;
}

LRESULT CMapPosCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (PassMouseToParent(m_hWnd, message, wParam, lParam))
        return 0;
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

// --- CDaimyouPosCtrl --------------------------------------------------------

CDaimyouPosCtrl::CDaimyouPosCtrl() : m_nSize(0), m_nStrength(0) {}

BOOL CDaimyouPosCtrl::SetGundanUnit(CGundanUnitHandle unit)
{
    // An invalid unit takes the same path as an empty composition, so the badge is cleared in one
    // place.
    if (!IsValidGundanUnit(unit))
        return SetComposition(CDaimyouHandle(), 0, -1);
    m_nSize = GetGundanMarkerSize(unit);
    m_nStrength = GetGundanUnitStrength(unit);
    m_daimyou = ToUnitHandle(unit)->GetDaimyou();
    // A badge has no place on the map, so it is shown on the plain background.
    return ShowPosition(CMapPoint(-1, -1));
}

BOOL CDaimyouPosCtrl::SetComposition(CDaimyouHandle house, int generals, int soldiers)
{
    // Both a valid house and at least one general are needed. Otherwise size 0 suppresses the
    // marker and strength -1 the number.
    const bool shown = IsValidDaimyou(house) && generals > 0;
    m_nSize = shown ? generals : 0;
    m_nStrength = shown ? soldiers : -1;
    m_daimyou = shown ? house : CDaimyouHandle();
    return ShowPosition(CMapPoint(-1, -1));
}

int CDaimyouPosCtrl::OnRefresh()
{
    if (!CMapPosCtrl::OnRefresh())
        return FALSE;
    // An empty badge is a successful refresh: the base has already cleared the list.
    if (m_nSize <= 0)
        return TRUE;
    auto* marker = new CGundanUnitVO;
    if (marker->Setup(GetGundanMarkerGraphic(m_daimyou, m_nSize), GetCell(), 2)) {
        marker->SetLayer(1);
        m_list.Insert(marker);
    } else {
        // The marker was not inserted, so the list does not own it and it has to be deleted here.
        delete marker;
    }
    // A strength of 0 is still written as "0"; only a negative value leaves the number out.
    if (m_nStrength >= 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", m_nStrength);
        if (CMessageDIB* label = CreateFixedMessageDIB(40, 16, text, 0xF8F8F8, 0x202818, 1)) {
            if (m_pDoc) {
                CMessageFontDesc font = GetMessageTextEngine().GetSystemMessageFont();
                font.weight = 1000;
                label->SetFont(&font, TRUE);
            }
            RECT client = {0, 0, 0, 0};
            ::GetClientRect(m_hWnd, &client);
            // The label is measured after its font has been set, so the alignment works with the
            // final size. The text then sits two pixels above the bottom edge.
            CLayoutRect r(0, 0, label->GetWidth(), label->GetHeight());
            r.AlignTo(client, kAlignHCenter | kAlignBottom);
            auto* holder = new CVisualObject;
            holder->SetPicture(label);
            holder->MoveTo(r.left, r.top - 2);
            holder->SetLayer(2);
            m_list.Insert(holder);
        }
    }
    return TRUE;
}

// --- CNaiseiPosCtrl ---------------------------------------------------------

BOOL CNaiseiPosCtrl::SetUnit(CUnitHandle unit, BOOL showPlace)
{
    // Without showPlace, or for an invalid unit, the plain background is used. The unit is stored
    // all the same, so a valid one is still drawn on it.
    CMapPoint cell(-1, -1);
    if (showPlace && IsValidNaiseiUnit(ToNaiseiUnitHandle(unit)))
        cell = unit->GetPosition();
    m_unit = unit;
    return ShowPosition(cell);
}

int CNaiseiPosCtrl::OnRefresh()
{
    if (!CMapPosCtrl::OnRefresh())
        return FALSE;
    const CNaiseiUnitHandle naisei = ToNaiseiUnitHandle(m_unit);
    // The base has emptied the list by now, so a FALSE from here on means a bare background.
    if (!IsValidNaiseiUnit(naisei))
        return FALSE;
    CAnimationVO* picture = nullptr;
    // Work in hand decides first; only a unit without any is tested for the idle picture. A unit
    // that is neither gets no picture.
    if (m_unit->GetNaiseiWork() != 0) {
        auto* working = new CNaiseiUnitVO;
        if (working->Setup(naisei))
            picture = working;
        else
            delete working;
    } else if (m_unit->IsIdleNaiseiUnit()) {
        auto* standing = new CKensetsuUnitVO;
        if (standing->SetUnit(m_unit))
            picture = standing;
        else
            delete standing;
    }
    if (!picture)
        return FALSE;
    // The cut-out begins 16 pixels above the cell, so at (0, 0) the frame
    // stands on the cell inside it.
    picture->SetLayer(1);
    picture->MoveTo(0, 0);
    m_list.Insert(picture);
    return TRUE;
}
