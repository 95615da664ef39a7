/*
 * Runs a resizable list window that serves both as a modal record picker and as a modeless
 * information list. While the dialog opens, the base binds the controls and calls InitControls
 * through WantsToolTips, which makes one tab per column set; CRecordListDlg then fills the rows on
 * offer. LayoutControls writes the computed rectangles into m_layout, the table GetControlLayout
 * hands out. OK copies the chosen records and Cancel empties them before the window closes, so the
 * result can still be read afterwards. SelectRecord and PostToProcess pass a record or a message
 * on to the document.
 */
#include "dialogs/win/ListDlg.h"

#include "dialogs/ListDlgRules.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"

#include <algorithm>
#include <iterator>

// CRecordListDlg has pure virtual members, so unlike CListDlg it cannot be created from its
// runtime class.
IMPLEMENT_DYNCREATE(CListDlg, CVesk5Dlg)
IMPLEMENT_DYNAMIC(CRecordListDlg, CListDlg)

namespace {

// Title strip, close button, background fitted to the window.
constexpr UINT kListDlgStyle = kGameDlgTitleStrip | kGameDlgCloseButton | kGameDlgTiledBackground;

// The entry with id -1 ends the table. Tabs and rows start empty and get their rectangles in
// LayoutControls.
const GameDlgControlPlace kInitialLayout[8] = {
    {IDOK, 0, 0, 48, 24},           {IDCANCEL, 0, 0, 48, 24},    {kListSelectAll, 0, 0, 24, 24},
    {kListClearAll, 0, 0, 24, 24},  {kListTabs, 0, 0, 0, 0},     {kListRows, 0, 0, 0, 0},
    {kListPrompt, 0, 0, 80, 16},    {-1, 0, 0, 0, 0},
};

enum : int { kOkPicture = 334, kCancelPicture = 226, kSelectAllPicture = 307, kClearAllPicture = 306 };

// An id missing from the table is ignored. A rectangle from (10, 20) to (90, 36) is stored as x
// 10, y 20, width 80, height 16.
void Place(GameDlgControlPlace* layout, int id, const CRect& r)
{
    for (GameDlgControlPlace* e = layout; e->id != -1; ++e)
        if (e->id == id) {
            e->x = r.left;
            e->y = r.top;
            e->width = r.Width();
            e->height = r.Height();
        }
}

void ShowControl(CWnd& control, bool on)
{
    if (!control.m_hWnd)
        return;
    control.EnableWindow(on);
    control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ---- CListDlg

BEGIN_MESSAGE_MAP(CListDlg, CVesk5Dlg)
    ON_BN_CLICKED(kListSelectAll, OnSelectAll)
    ON_BN_CLICKED(kListClearAll, OnClearAll)
    ON_NOTIFY(TCN_SELCHANGE, kListTabs, OnTabChange)
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CListDlg::CListDlg() : CListDlg(-1, -1, FALSE, nullptr) {}

CListDlg::CListDlg(int backgroundId, int titleId, BOOL multipleChoice, CWnd* parent)
    : CVesk5Dlg(backgroundId, titleId, kListDlgStyle, kListDlgTemplate, parent), m_multipleChoice(multipleChoice)
{
    // Each dialog changes its own copy, so several open lists can have different sizes.
    std::copy(std::begin(kInitialLayout), std::end(kInitialLayout), m_layout);
}

void CListDlg::SetPrompt(LPCSTR text, BOOL updateNow)
{
    // A std::string must not be assigned a null pointer, so null becomes an empty prompt. Before
    // the window exists the text is only stored, and InitControls shows it later.
    m_promptText = text ? text : "";
    if (updateNow && m_prompt.m_hWnd)
        m_prompt.SetWindowText(m_promptText.c_str());
}

ListRowFilter CListDlg::SwapOption(ListRowFilter filter)
{
    // Rows already filled keep their state; the new filter counts from the next SetList.
    const ListRowFilter previous = m_rowFilter;
    m_rowFilter = filter;
    return previous;
}

CRecordListCtrl* CListDlg::GetListCtrl() { return nullptr; }

const GameDlgControlPlace* CListDlg::GetControlLayout() { return m_layout; }

BOOL CListDlg::GetToolTipText(int controlId, CString&) { return controlId != kListRows; }

void CListDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kListSelectAll, m_selectAll);
    DDX_Control(pDX, kListClearAll, m_clearAll);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kListPrompt, m_prompt);
    DDX_Control(pDX, kListTabs, m_tabs);
}

BOOL CListDlg::OnInitDialog()
{
    if (IsModal()) {
        try {
            // For a modal list the stored position is the window's centre, as OnDestroy writes it.
            // A failure while reading it is swallowed, and the dialog opens without a saved
            // rectangle.
            const CRect at = SavedListRect(GetWindowPos(), GetWindowSize(),
                                           CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
            if (!at.IsRectEmpty())
                SetSavedRect(at);
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    return CVesk5Dlg::OnInitDialog();
}

// The result also answers WantsToolTips. The row list has to be bound by now, because the tabs are
// made from its column sets.
BOOL CListDlg::InitControls()
{
    CRecordListCtrl* list = GetListCtrl();
    if (!list)
        return FALSE;
    const ColumnSetTable table = list->GetColumnSetTable();
    for (int i = 0; i < table.count; ++i)
        m_tabs.InsertItem(i, table.sets[i].caption, i);
    // The custom set goes in front and moves the others along: set 0 is then at tab 1. OnTabChange
    // therefore uses the tab's item parameter, not its position.
    if (list->HasCustomColumnSet())
        m_tabs.InsertItem(0, list->GetColumnSet(kCustomColumnSet).caption, kCustomColumnSet);
    // SetCurSel sends no TCN_SELCHANGE, so this marks the tab without switching the list's
    // columns.
    m_tabs.SetCurSel(0);

    m_prompt.SetTextColor(RGB(248, 248, 248), FALSE);
    m_prompt.SetBackgroundColor(RGB(24, 40, 32), FALSE);
    m_prompt.SetBackgroundMode(COLOR_MODE_SOLID, FALSE);
    m_prompt.SetWindowText(m_promptText.c_str());
    ShowControl(m_prompt, !m_promptText.empty());

    m_ok.SetImage(kOkPicture, FALSE);
    m_cancel.SetImage(kCancelPicture, FALSE);
    m_selectAll.SetImage(kSelectAllPicture, FALSE);
    m_clearAll.SetImage(kClearAllPicture, FALSE);
    // A single choice shows no buttons: the strip's close button cancels and a row click confirms.
    for (CWnd* button : {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel)}) {
        // Both stay enabled even when hidden, because the dialog manager ignores Esc while the
        // IDCANCEL button is disabled.
        button->EnableWindow(TRUE);
        button->ShowWindow(m_multipleChoice ? SW_SHOW : SW_HIDE);
    }
    ShowControl(m_selectAll, m_multipleChoice != FALSE);
    ShowControl(m_clearAll, m_multipleChoice != FALSE);
    return TRUE;
}

void CListDlg::LayoutControls()
{
    CRecordListCtrl* list = GetListCtrl();
    if (!list || !list->m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const ListDlgLayout at = LayOutListDlg(client, HasTitleStrip(), !m_promptText.empty(), m_multipleChoice != FALSE);
    if (!m_promptText.empty())
        Place(m_layout, kListPrompt, at.prompt);
    if (m_multipleChoice) {
        Place(m_layout, IDOK, at.ok);
        Place(m_layout, IDCANCEL, at.cancel);
        Place(m_layout, kListSelectAll, at.selectAll);
        Place(m_layout, kListClearAll, at.clearAll);
    }
    Place(m_layout, kListTabs, at.tabs);
    // AdjustRect shrinks the tab control's rectangle to the area inside its tabs, where the rows
    // go.
    CRect display = at.tabs;
    if (m_tabs.m_hWnd)
        m_tabs.AdjustRect(FALSE, &display);
    Place(m_layout, kListRows, display);
    CVesk5Dlg::LayoutControls();
}

void CListDlg::OnSelectAll()
{
    if (CRecordListCtrl* list = GetListCtrl())
        list->CheckAll();
}

void CListDlg::OnClearAll()
{
    if (CRecordListCtrl* list = GetListCtrl())
        list->UncheckAll();
}

void CListDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    if (CRecordListCtrl* list = GetListCtrl())
        list->SelectColumnSet(static_cast<int>(m_tabs.GetItemParam(m_tabs.GetCurSel())));
    *pResult = 0;
}

void CListDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The default handling fills the same structure, so it must run before the minimum size is
    // set.
    Default();
    info->ptMinTrackSize.x = 320;
    info->ptMinTrackSize.y = 160;
}

void CListDlg::OnDestroy()
{
    // A modal list reopens centred at its last size; the base keeps the
    // corner of a modeless one.
    if (IsModal() && !IsZoomed() && !IsIconic()) {
        // A window from (100, 50) to (500, 350) is stored as centre (300, 200) and size 400 by
        // 300. Maximised and minimised windows are skipped, as their rectangles are not the size
        // to reopen with.
        CRect r;
        GetWindowRect(&r);
        WriteWindowPos(r.CenterPoint());
        WriteWindowSize(r.Size());
    }
    CVesk5Dlg::OnDestroy();
}

// ---- CRecordListDlg

BEGIN_MESSAGE_MAP(CRecordListDlg, CListDlg)
    ON_NOTIFY(NM_CLICK, kListRows, OnRowNotify)
END_MESSAGE_MAP()

CRecordListDlg::CRecordListDlg(int backgroundId, int titleId, int maxChoice, CWnd* parent)
    : CListDlg(backgroundId, titleId, maxChoice > 1, parent), m_maxChoice(maxChoice)
{
}

BOOL CRecordListDlg::OnInitDialog()
{
    // The base comes first: SetList does nothing until the list control has its window.
    const BOOL result = CListDlg::OnInitDialog();
    FillOffered();
    return result;
}

void CRecordListDlg::OnOK()
{
    // The choice is read while the list control still exists; GetSelection falls back on this copy
    // once the window is gone.
    if (IsModal())
        KeepChosen();
    CListDlg::OnOK();
}

void CRecordListDlg::OnCancel()
{
    // This also drops a choice preset with SetSelection, so a cancelled run answers no records.
    if (IsModal())
        DropChosen();
    CListDlg::OnCancel();
}

void CRecordListDlg::OnRowClick()
{
    CRecordListCtrl* list = GetListCtrl();
    // A maximum of 0, an information list, or of 2 and more never confirms by a click, nor does a
    // click that leaves no row selected.
    if (m_maxChoice == 1 && list && list->GetSelectedCount() > 0)
        SendMessage(WM_COMMAND, IDOK);
}

void CRecordListDlg::OnRowNotify(NMHDR*, LRESULT* pResult)
{
    OnRowClick();
    *pResult = 0;
}

// The casts are unchecked, so hubKind must match the record's real class. Without a record or a
// CVesk5Doc, or for an unlisted kind, nothing happens.
void CRecordListDlg::SelectRecord(int hubKind, CDataObject* record, const CRuntimeClass* window)
{
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument());
    if (!doc || !record)
        return;
    switch (hubKind) {
    case kHubBushou: doc->SelectBushou(static_cast<CBushou*>(record), window); break;
    case kHubShiro: doc->SelectShiro(static_cast<CShiro*>(record), window); break;
    case kHubGundanUnit: doc->SelectGundanUnit(static_cast<CGundanUnit*>(record), window); break;
    case kHubNaiseiUnit: doc->SelectNaiseiUnit(static_cast<CNaiseiUnit*>(record), window); break;
    case kHubDaimyou: doc->SelectDaimyou(static_cast<CDaimyou*>(record), window); break;
    case kHubCountry: doc->SelectCountry(static_cast<CCountry*>(record), window); break;
    case kHubHime: doc->SelectHime(static_cast<CHime*>(record), window); break;
    case kHubItem: doc->SelectItem(static_cast<CItem*>(record), window); break;
    default: break;
    }
}

void CRecordListDlg::PostToProcess(int32_t code, int32_t a, int32_t b)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->PostProcessMessage(code, a, b);
}
