/*
 * Fills the clan and castle panels with picture objects kept in a list over the background.
 * AttachPanel has to succeed first; until then the setters return 0 and store nothing. After that
 * a setter keeps the handle and calls Redraw, which runs the panel's OnRefresh between BeginUpdate
 * and EndUpdate. OnRefresh drops the old objects and makes new ones through AddFace, AddText and
 * AddNumber, which end in AddPicture, so the values shown are those of the last refresh.
 */
#include "map/win/MiddleMapPanels.h"

#include "framework/DIB.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <windows.h>

#include <cstdio>

IMPLEMENT_DYNAMIC(CMiddlePanelCtrl, CVOCtrl)
IMPLEMENT_DYNAMIC(CDaimyouPanelCtrl, CMiddlePanelCtrl)
IMPLEMENT_DYNAMIC(CShiroPanelCtrl, CMiddlePanelCtrl)

namespace {
const COLORREF kText = RGB(248, 248, 248), kBack = RGB(24, 40, 32);
}

CMiddlePanelCtrl::~CMiddlePanelCtrl()
{
    // The owner is cleared first because m_notify is declared after m_list and so is destroyed
    // before it; the list must not reach a notifier or control that is going away.
    m_list.SetOwner(nullptr);
    m_list.DeleteAll(TRUE);
}

int CMiddlePanelCtrl::AttachPanel(UINT itemId, CWnd* dialog, CGameDoc* doc, int background)
{
    CDIB* picture = CreateGraphicDIB(background);
    if (!picture)
        return 0;
    m_notify.SetControl(this);
    m_list.SetOwner(&m_notify);
    if (!CVOCtrl::AttachDlgItem(doc, picture, itemId, dialog, 0)) {
        // After a failed attach the reference is still held here and has to be given back.
        picture->Release();
        return 0;
    }
    m_doc = doc;
    m_attached = TRUE;
    return 1;
}

int CMiddlePanelCtrl::Redraw()
{
    BeginUpdate();
    const int shown = OnRefresh();
    EndUpdate();
    return shown;
}

void CMiddlePanelCtrl::AddPicture(CDIB* picture, int x, int y)
{
    if (!picture)
        return;
    // Layer 1 for each object; their places are in panel pixels.
    CVisualObject* object = new CVisualObject;
    object->SetPicture(picture);
    object->MoveTo(x, y);
    object->SetLayer(1);
    m_list.Insert(object);
}

void CMiddlePanelCtrl::AddText(LPCSTR text, int width, int x, int y, bool right)
{
    AddPicture(CreateFixedMessageDIB(width, 16, text, kText, kBack, right ? DT_RIGHT : DT_LEFT), x, y);
}

void CMiddlePanelCtrl::AddNumber(int value, int width, int x, int y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    AddText(text, width, x, y, true);
}

void CMiddlePanelCtrl::AddFace(CBushouHandle general, int x, int y)
{
    CDIB* face = IsValidBushou(general) ? CreateGraphicDIB(general->GetFaceImageIndex(), false) : nullptr;
    AddPicture(face ? face : CreateSolidDIB(96, 120, RGB(0, 0, 0)), x, y);
}

LRESULT CMiddlePanelCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog takes the mouse as if the panel were not there.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK && m_hWnd) {
        if (HWND parent = ::GetParent(m_hWnd)) {
            // The casts keep the sign, so a point left of or above the panel stays negative. With
            // the panel at (10, 300) in the dialog, (5, 7) is sent on as (15, 307).
            POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(m_hWnd, parent, &p, 1);
            ::SendMessageA(parent, message, wParam, MAKELPARAM(p.x, p.y));
        }
        return 0;
    }
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

int CDaimyouPanelCtrl::SetDaimyou(CDaimyouHandle daimyou)
{
    if (!m_attached)
        return 0;
    m_daimyou = daimyou;
    return Redraw();
}

int CDaimyouPanelCtrl::OnRefresh()
{
    if (!m_attached)
        return 0;
    // Emptied before the handle is checked, so an invalid clan leaves the bare background instead
    // of the previous clan's figures.
    m_list.DeleteAll(TRUE);
    if (!IsValidDaimyou(m_daimyou))
        return 0;
    const CDaimyouHandle d = m_daimyou;
    AddFace(d->GetGeneral(), 4, 4);
    AddPicture(CreateGraphicDIB(d->GetCrestPicture(), false), 108, 4);
    AddText(d->GetClanName(), 80, 140, 8, false);
    AddText(d->GetHeadFullName(), 128, 148, 36, false);
    AddNumber(d->GetPrestige(), 32, 148, 60);
    AddNumber(d->CountCountries(), 16, 244, 60);
    AddNumber(d->CountGenerals(), 32, 148, 84);
    AddNumber(d->CountCastles(), 24, 236, 84);
    AddNumber(d->CountSoldiers(), 64, 180, 108);
    return 1;
}

int CShiroPanelCtrl::SetShiro(CShiroHandle castle)
{
    if (!m_attached)
        return 0;
    m_castle = castle;
    return Redraw();
}

int CShiroPanelCtrl::OnRefresh()
{
    if (!m_attached)
        return 0;
    m_list.DeleteAll(TRUE);
    if (!IsValidShiro(m_castle))
        return 0;
    const CShiroHandle c = m_castle;
    const CBushouHandle lord = c->GetLord();
    AddFace(lord, 4, 4);
    AddText(IsValidBushou(lord) ? lord->GetFullName() : " ", 128, 148, 8, false);
    CBushouList inCastle;
    // GetGenerals fills the list and answers its count. The second number is the rest: with 12
    // generals in total and 9 inside, the panel shows 9 and 3.
    const int here = c->GetGenerals(inCastle);
    AddNumber(here, 32, 156, 36);
    AddNumber(c->CountGenerals() - here, 32, 244, 36);
    AddNumber(c->GetDefense(), 40, 164, 60);
    AddNumber(c->GetSoldiers(), 40, 148, 84);
    AddNumber(c->GetWounded(), 40, 260, 84);
    AddNumber(c->GetGold(), 40, 148, 108);
    AddNumber(c->GetRations(), 40, 260, 108);
    return 1;
}
