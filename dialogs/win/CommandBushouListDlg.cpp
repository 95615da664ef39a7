/*
 * Lists the generals who can still take a command and sends the map to the selected one. Opening
 * the window fills the list for the clan whose turn it is, and each row keeps its general's id as
 * item data. Selection, the move button and the drawing all rebuild the general's handle from that
 * id, so no separate list has to be kept in step with the rows. A selection updates the castle
 * text and the button; a move passes a packed map cell to the document.
 */
#include "dialogs/win/CommandBushouListDlg.h"

#include "framework/DIB.h"
#include "map/MainMapArea.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/GraphicManager.h"
#include "shell/TurnOrder.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdio>

namespace {
enum : int { kMovePicture = 322, kMarkPicture = 396, kRowHeight = 18 };
}  // namespace

void CCommandBushouListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // The base drawing serves a list box that has been given no dialog.
    if (m_dialog)
        m_dialog->DrawRow(dis);
    else
        CColorListBox::DrawItem(dis);
}

IMPLEMENT_DYNCREATE(CCommandBushouListDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CCommandBushouListDlg, CVesk5Dlg)
    ON_LBN_SELCHANGE(kCommandBushouList, OnSelChange)
    ON_LBN_DBLCLK(kCommandBushouList, OnDoubleClick)
    ON_BN_CLICKED(kCommandBushouMove, OnMove)
END_MESSAGE_MAP()

CCommandBushouListDlg::CCommandBushouListDlg() : CCommandBushouListDlg(nullptr) {}

CCommandBushouListDlg::CCommandBushouListDlg(CWnd* parent)
    : CVesk5Dlg(535, 54, kGameDlgTitleStrip | kGameDlgCloseButton, kCommandBushouTemplate, parent)
{
    // Set before any window exists, so the first row painted already reaches DrawRow.
    m_list.SetOwnerDialog(this);
}

CCommandBushouListDlg::~CCommandBushouListDlg()
{
    // The sprite is made in OnInitDialog, so it is still null if the window was never opened.
    if (m_marks)
        m_marks->Release();
}

void CCommandBushouListDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kCommandBushouList, m_list);
    DDX_Control(pDX, kCommandBushouCastle, m_castle);
    DDX_Control(pDX, kCommandBushouMove, m_move);
}

const GameDlgControlPlace* CCommandBushouListDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {kCommandBushouList, 8, 8, 176, 180},
        {kCommandBushouCastle, 48, 200, 96, 16},
        {kCommandBushouMove, 152, 196, 32, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CCommandBushouListDlg::GetToolTipText(int controlId, CString& text)
{
    if (controlId == kCommandBushouList) {
        // The numbers come from m_counts, which FillList sets in the same pass that yields the
        // rows. snprintf cuts the text at the buffer's size.
        char tip[80];
        std::snprintf(tip, sizeof tip, "軍團 %d, 開發 %d, 建設 %d, 在城 %d", m_counts.inCorps, m_counts.atWork,
                      m_counts.idleUnit, m_counts.inCastle);
        text = tip;
    }
    return TRUE;
}

BOOL CCommandBushouListDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_move.SetImage(kMovePicture, FALSE);
    m_marks = CreatePhasedSprite(kMarkPicture, 1, 3, true);
    m_list.InitStorage(868, kRowHeight);
    m_list.SetItemHeight(0, kRowHeight);
    SetDaimyou(GetTurnDaimyou());
    return TRUE;
}

// Refilling leaves no row selected, so the move button normally starts greyed and the castle text
// empty. An invalid clan empties the list and ends in the same state.
void CCommandBushouListDlg::SetDaimyou(CDaimyouHandle daimyou)
{
    CBushouHandle current;
    if (IsValidDaimyou(daimyou)) {
        FillList(daimyou);
        current = GetSelectedBushou();
    } else {
        m_list.ResetContent();
    }
    const CShiroHandle castle = IsValidBushou(current) ? current->GetCastle() : CShiroHandle();
    m_move.EnableWindow(IsValidBushou(current));
    m_castle.SetText(IsValidShiro(castle) ? castle->GetFullName() : "");
}

void CCommandBushouListDlg::FillList(CDaimyouHandle daimyou)
{
    CBushouList ready;
    m_counts = CollectCommandReady(daimyou, ready);
    m_list.ResetContent();
    for (POSITION pos = ready.GetHeadPosition(); pos;) {
        const CBushouHandle g = ready.GetNext(pos);
        const int row = m_list.AddString(g->GetFullName());
        // AddString returns the row where the name really landed, or a negative value on failure,
        // so the id is attached to that row and not to a running count.
        if (row >= 0)
            m_list.SetItemData(row, static_cast<DWORD_PTR>(g->GetId()));
    }
}

CBushouHandle CCommandBushouListDlg::GetSelectedBushou()
{
    // The list may be asked before its window exists, when no message can be sent to it; that
    // counts as no selection, like the -1 of GetCurSel.
    const int row = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    if (row < 0)
        return CBushouHandle();
    return CBushouHandle(static_cast<int>(m_list.GetItemData(row)));
}

void CCommandBushouListDlg::ShowBushou(CBushouHandle general)
{
    if (!IsValidBushou(general)) {
        m_move.EnableWindow(FALSE);
        return;
    }
    const CShiroHandle castle = general->GetCastle();
    if (IsValidShiro(castle))
        m_castle.SetText(castle->GetFullName());
    // A valid general is enough, even without a castle, because OnMove can take the position from
    // his unit.
    m_move.EnableWindow(TRUE);
}

void CCommandBushouListDlg::OnSelChange() { ShowBushou(GetSelectedBushou()); }

void CCommandBushouListDlg::OnDoubleClick()
{
    // The castle text and button are brought up to date before the map is moved.
    OnSelChange();
    OnMove();
}

void CCommandBushouListDlg::OnMove()
{
    const CBushouHandle general = GetSelectedBushou();
    if (!IsValidBushou(general))
        return;
    CMapPoint at(-1, -1);
    // The unit comes first: a general in the field is shown where his unit stands. The castle is
    // asked only when he has no unit at all.
    if (general->HasUnit()) {
        if (IsValidUnit(general->GetUnit()))
            at = general->GetUnit()->GetPosition();
    } else if (IsValidShiro(general->GetCastle())) {
        at = general->GetCastle()->GetPosition();
    }
    // The cast gives null for a missing document or one of another class, and then nothing is
    // sent.
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
        doc->PostProcessMessage(0, static_cast<int32_t>(PackMapCell(at)), 0);
}

void CCommandBushouListDlg::DrawRow(LPDRAWITEMSTRUCT dis)
{
    const CColorItemLook& look = m_list.GetLook();
    HDC dc = dis->hDC;
    HPALETTE oldPalette = nullptr;
    if (look.GetPalette()) {
        // Kept for the end of the method, where the palette and the background mode are put back
        // into the list's device context.
        oldPalette = ::SelectPalette(dc, look.GetPalette(), TRUE);
        ::RealizePalette(dc);
    }
    const int oldMode = ::SetBkMode(dc, look.GetMode() == COLOR_MODE_SOLID ? OPAQUE : TRANSPARENT);
    ::FillRect(dc, &dis->rcItem, look.GetBrush());
    // Windows passes an item number of all one bits when an empty list takes the focus. The cast
    // turns it into -1, so no item is read and only the background and perhaps the focus frame are
    // drawn.
    const int row = static_cast<int>(dis->itemID);
    const CBushouHandle general =
        row >= 0 ? CBushouHandle(static_cast<int>(m_list.GetItemData(row))) : CBushouHandle();
    CString name;
    if (row >= 0)
        m_list.GetText(row, name);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    if (IsValidBushou(general) && !name.IsEmpty()) {
        RECT text = dis->rcItem;
        text.left += 4;
        if (m_marks) {
            m_marks->SetRowIndex(0);
            m_marks->SetColumnIndex(CommandReadyKind(general));
            // Bits are unloaded only if this call's LoadBits answered non-zero, which keeps the
            // two calls paired.
            const bool loaded = m_marks->LoadBits() != 0;
            // Centred in the row: a mark 14 high starts (18 - 14) / 2 = 2 pixels below the top.
            // With a width of 16 the name then begins 4 + 16 + 4 = 24 pixels from the left.
            m_marks->Draw(CDC::FromHandle(dc), text.left, dis->rcItem.top + (kRowHeight - m_marks->GetHeight()) / 2);
            if (loaded)
                m_marks->UnloadBits();
            text.left += m_marks->GetWidth() + 4;
        }
        ::SetTextColor(dc, selected ? look.GetHighlight() : look.GetText());
        ::SetBkColor(dc, look.GetBackground());
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextA(dc, name, -1, &text, look.GetFormat());
        if (general->GetOrder() != 0) {
            RECT mark = dis->rcItem;
            // The last 24 pixels are cleared first, so a long name cannot run under the sign. The
            // sign starts 20 from the edge, leaving a gap of 4: with a right edge of 176 the strip
            // begins at 152 and the sign at 156.
            mark.left = mark.right - 24;
            ::FillRect(dc, &mark, look.GetBrush());
            mark.left = mark.right - 20;
            ::DrawTextA(dc, "※", -1, &mark, look.GetFormat());
        }
    }
    // The frame is drawn by inverting pixels, so a second one on top would erase it; the fill at
    // the start of the method gives it a fresh ground.
    if (selected)
        ::DrawFocusRect(dc, &dis->rcItem);
    ::SetBkMode(dc, oldMode);
    if (oldPalette)
        ::SelectPalette(dc, oldPalette, TRUE);
}
