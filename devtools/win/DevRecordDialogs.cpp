/*
 * Two lookup dialogs that tie the lines on screen to records by index. The kinship check lets the
 * user pick a general, builds a tree of relatives and, when a relative is selected, lists the
 * results of the kinship tests between the two. The object search collects matching records in
 * m_hits and can centre the map on the one selected. Tree items and list lines carry numbers into
 * a vector of the dialog, so the vector and the control must be emptied and filled together.
 */
#include "devtools/win/DevRecordDialogs.h"

#include "devtools/DevKinship.h"
#include "dialogs/win/RecordListDlgs.h"
#include "framework/GameDoc.h"
#include "map/win/Vesk5MainView.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <commctrl.h>

// ---- the kinship check

BEGIN_MESSAGE_MAP(CKetsuenCheckDlg, CDialog)
    ON_BN_CLICKED(kDevKinChoose, OnChooseBushou)
    ON_NOTIFY(TVN_SELCHANGEDA, kDevKinTree, OnTreeSelChanged)
    ON_NOTIFY(NM_CLICK, kDevKinTree, OnTreeClick)
END_MESSAGE_MAP()

CKetsuenCheckDlg::CKetsuenCheckDlg(CWnd* parent) : CDialog(kDevKinTemplate, parent) {}
CKetsuenCheckDlg::~CKetsuenCheckDlg() = default;

void CKetsuenCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDevKinResults, m_results);
    DDX_Text(pDX, kDevKinPickedName, m_pickedName);
    DDX_Text(pDX, kDevKinSelectedName, m_selectedName);
}

void CKetsuenCheckDlg::OnChooseBushou()
{
    CBushouList all;
    if (all.CollectAll() > 0) {
        CBushouListDlg list(all, 1, nullptr);
        if (list.DoModal() == IDOK) {
            CBushouList chosen;
            list.GetSelection(chosen);
            if (!chosen.IsEmpty())
                m_picked = chosen.GetHead();
        }
    }
    // Cancelling the list leaves m_picked alone, so an earlier pick is shown again with a fresh
    // tree; without a valid general nothing is touched.
    if (!IsValidBushou(m_picked))
        return;
    m_pickedName = m_picked->GetFullName();
    UpdateData(FALSE);
    BuildTree();
}

// Adds the children of node, not node itself, then calls itself to hang each child's own children
// under the new item. A child the tree refuses takes its whole branch with it.
void CKetsuenCheckDlg::InsertNodes(const DevKinNode& node, void* parentItem)
{
    HWND tree = ::GetDlgItem(m_hWnd, kDevKinTree);
    for (const DevKinNode& child : node.children) {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = static_cast<HTREEITEM>(parentItem);
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(static_cast<const char*>(child.text));
        // 0 stands for a label or a number; a record's entry counts from 1.
        LPARAM data = 0;
        if (child.kind != kDevKinLabel) {
            // The size after the push is the entry's number: the first record gets item data 1,
            // and OnTreeSelChanged reads it back as m_itemRecords[0].
            m_itemRecords.push_back({child.kind, child.id});
            data = static_cast<LPARAM>(m_itemRecords.size());
        }
        insert.item.lParam = data;
        HTREEITEM item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        if (item)
            InsertNodes(child, item);
    }
}

void CKetsuenCheckDlg::BuildTree()
{
    HWND tree = ::GetDlgItem(m_hWnd, kDevKinTree);
    ::SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The item data are numbers into this vector, so it is emptied only after the items are gone.
    m_itemRecords.clear();
    InsertNodes(BuildDevKinTree(m_picked), TVI_ROOT);
}

void CKetsuenCheckDlg::OnTreeSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // Both are cleared first because RefreshTests looks at m_selectedHime before m_selectedBushou;
    // one left over would win over a general selected now.
    m_selectedHime = CHimeHandle();
    m_selectedBushou = CBushouHandle();
    const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    const size_t entry = static_cast<size_t>(change->itemNew.lParam);
    if (!change->itemNew.hItem || entry == 0 || entry > m_itemRecords.size())
        return;  // a label or a number: the list stays as it was
    const auto& record = m_itemRecords[entry - 1];
    if (record.first == kDevKinGeneral)
        m_selectedBushou = CBushouHandle(record.second);
    else
        m_selectedHime = CHimeHandle(record.second);
    RefreshTests();
}

void CKetsuenCheckDlg::OnTreeClick(NMHDR*, LRESULT* result) { *result = 1; }

void CKetsuenCheckDlg::RefreshTests()
{
    m_results.ResetContent();
    std::vector<CString> lines;
    if (IsValidHime(m_selectedHime)) {
        m_selectedName = m_selectedHime->GetFullName();
        lines = DevKinHimeTestLines(m_picked, m_selectedHime);
    } else if (IsValidBushou(m_selectedBushou)) {
        m_selectedName = m_selectedBushou->GetFullName();
        lines = DevKinTestLines(m_picked, m_selectedBushou);
    } else {
        return;
    }
    UpdateData(FALSE);
    for (const CString& line : lines)
        m_results.AddString(line);
}

// ---- the object search

BEGIN_MESSAGE_MAP(CKensakuDlg, CDialog)
    ON_BN_CLICKED(kDevSearchRun, OnSearch)
    ON_BN_CLICKED(kDevSearchMove, OnMove)
    ON_BN_CLICKED(kDevSearchClose, OnClose)
END_MESSAGE_MAP()

CKensakuDlg::CKensakuDlg(CGameDoc* document, CWnd* parent)
    : CDialog(kDevSearchTemplate, parent), m_document(document)
{
}

CKensakuDlg::~CKensakuDlg() = default;

BOOL CKensakuDlg::CreateModeless(CWnd* parent)
{
    // The object must come from new, since PostNcDestroy deletes it when this flag is set. With
    // DoModal the flag stays 0 and the object belongs to its caller.
    m_modeless = 1;
    return Create(kDevSearchTemplate, parent);
}

void CKensakuDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // The window was the only owner of a modeless search.
    if (m_modeless)
        delete this;
}

BOOL CKensakuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CKensakuDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDevSearchResults, m_results);
    DDX_Text(pDX, kDevSearchText, m_text);
    DDX_Check(pDX, kDevSearchKeep, m_keep);
    DDX_Radio(pDX, kDevSearchWholeMode, m_mode);
}

void CKensakuDlg::OnSearch()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_keep) {
        m_results.ResetContent();
        m_hits.clear();
    }
    // Marks where this search's hits begin, relying on RunDevSearch to add at the end: with 3 hits
    // kept and 2 found, the new lines get item data 3 and 4.
    const size_t first = m_hits.size();
    RunDevSearch(m_text, m_mode, m_hits);
    // Each line's item data is its place among the hits.
    for (size_t i = first; i < m_hits.size(); ++i) {
        const int row = m_results.AddString(m_hits[i].line);
        if (row >= 0)
            m_results.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
}

void CKensakuDlg::OnMove()
{
    const int row = m_results.GetCurSel();
    if (row < 0)
        return;
    // The hit is found through the item data, not the row, so the order of lines in the list box
    // does not matter.
    const size_t hit = static_cast<size_t>(m_results.GetItemData(row));
    if (hit >= m_hits.size())
        return;
    const CMapPoint cell = DevSearchTarget(m_hits[hit].kind, m_hits[hit].id);
    if (!cell.IsValid() || !m_document)
        return;
    for (POSITION pos = m_document->GetFirstViewPosition(); pos;) {
        if (CVesk5MainView* view = DYNAMIC_DOWNCAST(CVesk5MainView, m_document->GetNextView(pos))) {
            view->CenterOn(cell.x, cell.y, 1, 0);
            view->PlayCellEffect(cell);
            return;
        }
    }
}

// DestroyWindow ends in PostNcDestroy, which deletes a modeless object, so no member may be used
// after it. Escape also comes here through OnCancel, while Enter does nothing because OnOK is
// empty.
void CKensakuDlg::OnClose()
{
    if (m_modeless)
        DestroyWindow();
    else
        EndDialog(IDOK);
}
