/*
 * Lets the player pick one of the ten save slots, as a panel of the start-up view or as a popup to
 * load or save. OnInitDialog measures the slot picture, places the controls and calls
 * BuildSlotList, which fills one list with text and picture objects. The list's mouse events come
 * back through OnCommand: a press selects, moving shows or lifts the line, and the release decides
 * by mode. m_selected links these steps, and the popups end with IDOK while the start-up panel
 * posts the slot to the document.
 */
#include "records/win/SaveDialogs.h"

#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/MessagePictureFactory.h"
#include "records/GameState.h"
#include "records/SaveHeader.h"
#include "records/SaveLoadTask.h"
#include "runtime/GraphicManager.h"
#include "runtime/GameFile.h"
#include "world/Validity.h"

#include <cstdio>
#include <ctime>

namespace {

const COLORREF kLightText = RGB(248, 248, 248);
const COLORREF kEditBack = RGB(24, 40, 32);
// Slot pictures carry their index 0 to 9 as flags, so these two values can't clash with one.
enum : int { kTextFlag = 0x4000, kFrameFlag = 0x8000 };
// The frame goes between a slot's picture and its text, or to -1 while no line is pressed.
enum : int { kSlotLayer = 10, kFrameLayer = 20, kTextLayer = 30, kHiddenLayer = -1 };

void SetPlace(CWnd& control, const CSlotRect& r)
{
    if (control.m_hWnd)
        control.MoveWindow(r.x, r.y, r.w, r.h, FALSE);
}

// The trailing single-byte blanks of the player text go.
CString TrimRight(const CString& text)
{
    std::string s = static_cast<const char*>(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return CString(s.c_str());
}

}  // namespace

BEGIN_MESSAGE_MAP(CSaveSlotDlg, CVesk5Dlg)
    ON_BN_CLICKED(kSlotCancel, OnCancelButton)
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSaveSlotDlg::CSaveSlotDlg(CWnd* parent, int background, int mode)
    : CVesk5Dlg(background, GetSaveSlotLook(mode).title, static_cast<UINT>(GetSaveSlotLook(mode).frameStyle),
                kSlotTemplate, parent),
      m_mode(mode >= kSlotModeStartup && mode <= kSlotModeSave ? mode : kSlotModeLoad)
{
    CVOCtrl::RegisterVOCtrlClass();
    // Kept as a member because OnCtlColor hands its handle to Windows, which doesn't take
    // ownership of it.
    m_editBrush.CreateSolidBrush(kEditBack);
}

CSaveSlotDlg::~CSaveSlotDlg()
{
    // Deleting the list's objects also frees those m_texts and m_frame point to; neither is
    // deleted separately.
    if (m_listReady && m_document)
        if (CVisualObjectList* list = m_document->FindObjectList(kSlotList))
            list->DeleteAll(TRUE);
}

void CSaveSlotDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kSlotCancel, m_cancel);
    DDX_Control(pDX, kSlotDescription, m_description);
    DDX_Control(pDX, kSlotPlayerText, m_playerText);
    DDX_Control(pDX, kSlotDate, m_date);
}

BOOL CSaveSlotDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    if (m_mode != kSlotModeStartup) {
        ModifyStyle(WS_CHILD, WS_POPUP);
    }
    m_selected = -1;
    const CSaveSlotLook& look = GetSaveSlotLook(m_mode);

    m_description.SetTextColor(kLightText, FALSE);
    m_date.SetTextColor(kLightText, FALSE);
    m_cancel.SetImage(look.cancelPicture, TRUE);
    m_playerText.AttachImeContext();
    m_playerText.LimitText(21);
    m_description.ShowWindow(SW_HIDE);
    m_playerText.ShowWindow(SW_HIDE);
    m_date.ShowWindow(SW_HIDE);
    m_cancel.SetWindowText("中止載入進度");

    const SIZE slot = GetGraphicSize(look.slotPicture);
    const SIZE cancel = GetGraphicSize(look.cancelPicture);
    m_slotW = slot.cx;
    m_slotH = slot.cy;
    const CSaveSlotPlaces places = GetSaveSlotPlaces(m_mode, slot.cx, slot.cy, cancel.cx, cancel.cy);
    // A title strip pushes all controls down by 24 pixels, so the description at 12 goes to 36.
    const int top = HasTitleStrip() ? 24 : 0;
    SetPlace(m_cancel, {places.cancel.x, places.cancel.y + top, places.cancel.w, places.cancel.h});

    if (m_mode == kSlotModeSave) {
        m_description.ShowWindow(SW_SHOW);
        m_playerText.ShowWindow(SW_SHOW);
        m_date.ShowWindow(SW_SHOW);
        m_cancel.SetWindowText(look.cancelCaption);
        CRect client;
        GetClientRect(&client);
        SetPlace(m_description, {16, 12 + top, 232, 16});
        // Four pixels wider than the layout: the 21 bytes in the dialog's
        // 16-pixel font fill 168 pixels, and the caret needs one more.
        SetPlace(m_playerText, {242, 11 + top, 176, 17});
        SetPlace(m_date, {424, 12 + top, client.Width() - 424, 16});

        CString text;
        CGameStateHandle state(0);
        if (IsValidGameState(state))
            text.Format("劇本%d　　 %s %4d年 %2d月", state->GetScenario(), state->IsAdvancedLevel() ? "高級" : "初級",
                        state->GetYear(), state->GetMonth());
        m_description.SetText(text);
        const std::time_t now = std::time(nullptr);
        // Zeroed in case localtime returns null; the text is then 1900/01/00 00:00:00.
        std::tm local = {};
        if (const std::tm* t = std::localtime(&now))
            local = *t;
        // As the saved game's description writes it, so that the load list
        // shows the same date.
        text.Format("%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec);
        m_date.SetText(text);
        CString player;
        GetPlayerTextForSave(player);
        // No margins: they would scroll the first character out of sight.
        m_playerText.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        m_playerText.SetWindowText(TrimRight(player));
    }

    if (CWnd* list = GetDlgItem(kSlotList))
        SetPlace(*list, {places.list.x, places.list.y + top, places.list.w, places.list.h});
    // Needs m_slotW and m_slotH from above, as it gives up when either is zero.
    BuildSlotList();

    if (m_mode == kSlotModeSave) {
        m_playerText.SetFocus();
        m_playerText.SetSel(0, -1);
        // FALSE keeps the focus just set; TRUE would let Windows move it to the first control.
        return FALSE;
    }
    return TRUE;
}

void CSaveSlotDlg::BuildSlotList()
{
    // Read before the early returns, so GetDescription has its text even when the list can't be
    // built.
    for (int i = 0; i < kSaveSlotCount; ++i) {
        CString description;
        ReadSlotDescription(description, i);
        m_descriptions[i] = static_cast<const char*>(description);
    }
    const CSaveSlotLook& look = GetSaveSlotLook(m_mode);
    if (!m_document || !GetDlgItem(kSlotList) || m_slotW <= 0 || m_slotH <= 0)
        return;
    if (!m_list.AttachDlgItem(m_document, nullptr, kSlotList, this, 0))
        return;
    CVisualObjectList* list = m_document->GetObjectList(kSlotList);
    if (!list)
        return;
    list->SetOwner(&m_notify);
    m_notify.SetControl(&m_list);
    m_list.SetMouseForwarding(TRUE);
    // Set only once the list is attached: until then OnCommand leaves list events to the base
    // class and the destructor skips the clean-up.
    m_listReady = true;

    m_list.BeginUpdate();
    m_document->SetBackgroundPicture(CreateSolidDIB(m_slotW, m_slotH * kSaveSlotCount, RGB(0, 0, 0)), kSlotList);
    for (int i = 0; i < kSaveSlotCount; ++i) {
        const char* description = m_descriptions[i].c_str();
        const COLORREF colour = static_cast<COLORREF>(SlotTextColour(m_mode, description));
        // Without a picture m_texts[i] stays null, and PressLine then moves only the frame.
        if (CMessageDIB* picture = CreateMessageDIB(description, 0, colour, RGB(0, 0, 0))) {
            CVisualObject* text = new CVisualObject;
            text->SetPicture(picture);
            text->MoveTo(0, SlotTextTop(i, m_slotH, false));
            text->SetLayer(kTextLayer);
            text->SetFlags(kTextFlag);
            list->Insert(text);
            m_texts[i] = text;
        }
        if (CDIB* picture = CreateGraphicSprite(look.slotPicture)) {
            CVisualObject* slot = new CVisualObject;
            slot->SetPicture(picture);
            slot->MoveTo(0, m_slotH * i);
            slot->SetLayer(kSlotLayer);
            slot->SetFlags(i);
            list->Insert(slot);
        }
    }
    // One frame serves all slots: it starts hidden and ShowFrame moves it to the selected one.
    if (CDIB* picture = CreateGraphicSprite(look.framePicture)) {
        m_frame = new CVisualObject;
        m_frame->SetPicture(picture);
        m_frame->SetLayer(kHiddenLayer);
        m_frame->SetFlags(kFrameFlag);
        list->Insert(m_frame);
    }
    m_list.EndUpdate();
}

BOOL CSaveSlotDlg::GetToolTipText(int controlId, CString& text)
{
    if (controlId == kSlotCancel) {
        text = GetMessageText(static_cast<uint32_t>(GetSaveSlotLook(m_mode).cancelTip), 0);
        return TRUE;
    }
    return CVesk5Dlg::GetToolTipText(controlId, text);
}

int CSaveSlotDlg::SlotUnder(CPoint point) const { return SlotAt(point.x, point.y, m_slotW, m_slotH); }

void CSaveSlotDlg::ShowFrame(bool shown)
{
    if (!m_frame)
        return;
    CVisualObjectList* list = m_document ? m_document->FindObjectList(kSlotList) : nullptr;
    m_list.BeginUpdate();
    if (shown && m_selected >= 0)
        m_frame->MoveTo(0, m_slotH * m_selected);
    const int layer = shown ? kFrameLayer : kHiddenLayer;
    // A new layer means a new place in the list, hence the reinsertion. While the mouse moves
    // within one slot the layer is equal and this is skipped.
    if (m_frame->GetLayer() != layer) {
        m_frame->SetLayer(layer);
        if (list)
            list->Reinsert(m_frame);
    }
    m_list.EndUpdate();
}

void CSaveSlotDlg::PressLine(bool pressed)
{
    ShowFrame(pressed);
    if (m_selected < 0 || !m_texts[m_selected])
        return;
    m_list.BeginUpdate();
    CVisualObject* text = m_texts[m_selected];
    // Worked out from the slot index each time, not shifted by one, so repeated moves over the
    // slot don't add up.
    text->MoveTo(text->GetX(), SlotTextTop(m_selected, m_slotH, pressed));
    m_list.EndUpdate();
}

BOOL CSaveSlotDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kSlotList && m_listReady) {
        // The casts keep the sign: with the mouse captured, a point 5 pixels left of the list
        // arrives as 0xFFFB and must read -5.
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        switch (HIWORD(wParam)) {
        case VOCTRL_LBUTTONDOWN:
            OnListButtonDown(point);
            return TRUE;
        case VOCTRL_MOUSEMOVE:
            OnListMove(point);
            return TRUE;
        case VOCTRL_LBUTTONUP:
            OnListButtonUp(point);
            return TRUE;
        default:
            return TRUE;
        }
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

void CSaveSlotDlg::OnListButtonDown(CPoint point)
{
    const int slot = SlotUnder(point);
    if (slot >= 0 && IsSlotSelectable(m_mode, m_descriptions[slot].c_str())) {
        m_selected = slot;
        PressLine(true);
    }
    // Captured even when no slot was picked, so that the matching release reaches the list from
    // outside it too.
    m_list.SetCapture();
}

void CSaveSlotDlg::OnListMove(CPoint point)
{
    if (m_selected < 0 || ::GetCapture() != m_list.m_hWnd)
        return;
    // Dragging off the slot lifts the line and dragging back presses it again; m_selected doesn't
    // change until the release.
    const bool over = SlotUnder(point) == m_selected;
    PressLine(over);
}

// A release counts only on the slot that was pressed. Load checks the file, save may ask about
// overwriting, and just those two set ended to close the dialog; the start-up mode returns early.
void CSaveSlotDlg::OnListButtonUp(CPoint point)
{
    const int slot = SlotUnder(point);
    bool ended = false;
    if (m_selected >= 0 && slot == m_selected) {
        const char* description = m_descriptions[slot].c_str();
        switch (m_mode) {
        case kSlotModeStartup:
            ::ReleaseCapture();
            // Disabled so that a second click can't post another slot while this one waits.
            EnableWindow(FALSE);
            if (m_document)
                m_document->PostProcessMessage(2, slot, 0);
            return;
        case kSlotModeLoad: {
            CString name;
            // File numbers start at 1: slot 0 is SAVEDA01.VRD and slot 9 is SAVEDA10.VRD.
            name.Format("SAVEDA%02d.VRD", slot + 1);
            CGameFile file;
            // Opened only to learn whether it can be read; on failure the dialog stays open.
            if (file.Open(name, kGameFileRead)) {
                file.Close();
                ended = true;
            }
            break;
        }
        default:
            if (!SaveAsksOverwrite(description) || AfxMessageBox("可以覆蓋嗎？", MB_OKCANCEL) == IDOK) {
                m_cancel.EnableWindow(FALSE);
                CString text;
                m_playerText.GetWindowText(text);
                StorePlayerText(text);
                ended = true;
            }
            break;
        }
    } else if (m_selected >= 0 && slot != m_selected) {
        // Lifts the line before the selection goes, because PressLine returns early at -1 and
        // would leave the text down.
        PressLine(false);
        m_selected = -1;
    }
    ::ReleaseCapture();
    if (ended) {
        EndDialog(IDOK);
        return;
    }
    if (m_selected >= 0)
        PressLine(false);
}

void CSaveSlotDlg::OnCancelButton() { OnCancel(); }

void CSaveSlotDlg::OnOK()
{
    // Enter picks nothing: only a slot ends the dialog.
}

void CSaveSlotDlg::OnCancel()
{
    ::ReleaseCapture();
    // EndDialog closes the popups. The start-up panel instead posts a command, so this handler has
    // returned before the view swaps panels.
    if (m_mode != kSlotModeStartup) {
        EndDialog(IDCANCEL);
        return;
    }
    if (CWnd* view = GetParent())
        view->PostMessage(WM_COMMAND, kShowScenarioPanelCommand);
}

void CSaveSlotDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // Only the popup modes can be dragged by their body.
    if (m_mode != kSlotModeStartup)
        CVesk5Dlg::OnLButtonDown(flags, point);
}

HBRUSH CSaveSlotDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    // Only the player text box gets these colours. The brush fills the box and SetBkColor the
    // ground behind the letters, so both use kEditBack.
    if (wnd && wnd->m_hWnd == m_playerText.m_hWnd && (type == CTLCOLOR_EDIT || type == CTLCOLOR_MSGBOX)) {
        dc->SetTextColor(kLightText);
        dc->SetBkColor(kEditBack);
        return static_cast<HBRUSH>(m_editBrush.GetSafeHandle());
    }
    return CVesk5Dlg::OnCtlColor(dc, wnd, type);
}

CWnd* MakeStartupSlotPanel(CWnd* view)
{
    CSaveSlotDlg* dlg = new CSaveSlotDlg(view, GetSaveSlotLook(kSlotModeStartup).background, kSlotModeStartup);
    // Modeless, so the panel lives on after this returns; null means that no window was made.
    if (!dlg->Create(kSlotTemplate, view)) {
        delete dlg;
        return nullptr;
    }
    dlg->ResetSelection();
    return dlg;
}
