#pragma once
// The developer dialogs that look records up: the kinship check (a general's
// family as a tree, the kinship tests against a relative) and the object
// search (every record's line matched against a text, and the map brought
// to the one found). Neither changes a record; nothing in the game opens them.
#include "devtools/DevSearchLines.h"
#include "platform/win/AfxWin.h"
#include "world/Handles.h"

#include <vector>

class CGameDoc;
struct DevKinNode;

enum DevRecordDlgId : int {
    kDevKinTemplate = 281,
    kDevKinChoose = 1706,
    kDevKinPickedName = 1707,
    kDevKinTree = 1708,
    kDevKinSelectedName = 1709,
    kDevKinResults = 1710,

    kDevSearchTemplate = 283,
    kDevSearchResults = 1610,
    kDevSearchMove = 1611,
    kDevSearchClose = 1612,
    kDevSearchRun = 1613,
    kDevSearchText = 1614,
    kDevSearchKeep = 1615,
    kDevSearchWholeMode = 1617,
    kDevSearchAnyMode = 1618,
};

class CKetsuenCheckDlg : public CDialog {
public:
    explicit CKetsuenCheckDlg(CWnd* parent);
    ~CKetsuenCheckDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BuildTree();
    void InsertNodes(const DevKinNode& node, void* parentItem);
    void RefreshTests();
    afx_msg void OnChooseBushou();
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CListBox m_results;
    CString m_pickedName, m_selectedName;
    CBushouHandle m_picked, m_selectedBushou;
    CHimeHandle m_selectedHime;
    // What each tree item stands for, by its item data (an index here).
    std::vector<std::pair<int, int>> m_itemRecords;
};

class CKensakuDlg : public CDialog {
public:
    CKensakuDlg(CGameDoc* document, CWnd* parent);
    ~CKensakuDlg() override;
    // Modeless: the dialog deletes itself when its window goes.
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSearch();
    afx_msg void OnMove();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    CListBox m_results;
    CString m_text;
    int m_keep = 0;
    int m_mode = 0;
    CGameDoc* m_document;
    int m_modeless = 0;
    // The lines the list shows, owned here and gone with the dialog.
    std::vector<DevSearchHit> m_hits;
};
