#pragma once
// The base of every list dialog: a resizable window with one tab per column
// set of its record list, an optional prompt line above the list and, when
// several records may be chosen, OK, Cancel, select-all and clear-all
// buttons below it. Run modal it lets the player pick records; created
// modeless by the selection hub it is an information list. A modal list
// reopens at its last size.
//
// Each record kind derives a record list dialog (TRecordListDlg) that embeds
// the kind's list control, fills it with the records on offer and hands the
// chosen ones back.
#include "dialogs/win/RecordListCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "shell/InfoWindows.h"

#include <string>

// Template 150 and its controls.
enum ListDlgId : int {
    kListDlgTemplate = 150,
    kListTabs = 2270,
    kListRows = 2271,
    kListSelectAll = 2272,
    kListClearAll = 2273,
    kListPrompt = 2274,
};

class CListDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CListDlg)
public:
    CListDlg();
    CListDlg(int backgroundId, int titleId, BOOL multipleChoice, CWnd* parent);

    // Shown when the dialog opens; at once too when updateNow is set.
    void SetPrompt(LPCSTR text, BOOL updateNow);
    // The predicate the next fill disables rows with; answers the one it replaces.
    ListRowFilter SwapOption(ListRowFilter filter);
    ListRowFilter GetOption() const { return m_rowFilter; }
    // The derived dialog's list; none in the base.
    virtual CRecordListCtrl* GetListCtrl();
    BOOL IsMultipleChoice() const { return m_multipleChoice; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void LayoutControls() override;
    BOOL GetToolTipText(int controlId, CString& text) override;

    CTabCtrl& GetTabs() { return m_tabs; }

protected:
    // Tabs, prompt and buttons; false without a list, and then nothing is laid out.
    virtual BOOL InitControls();
    // The base asks once, after binding the controls and before the first
    // layout: the controls are set up then.
    BOOL WantsToolTips() override { return InitControls(); }
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnSelectAll();
    afx_msg void OnClearAll();
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CDIBButton m_selectAll;
    CDIBButton m_clearAll;
    CDIBButton m_ok;
    CDIBButton m_cancel;
    CColorStatic m_prompt;
    CTabCtrl m_tabs;
    GameDlgControlPlace m_layout[8];
    BOOL m_multipleChoice;
    std::string m_promptText;
    ListRowFilter m_rowFilter = nullptr;
};

// What the record list dialogs of every kind share: the first fill, OK and
// Cancel keeping or dropping the choice, and a row click that confirms a
// choice of one.
class CRecordListDlg : public CListDlg {
    DECLARE_DYNAMIC(CRecordListDlg)
public:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int GetMaxChoice() const { return m_maxChoice; }

protected:
    CRecordListDlg(int backgroundId, int titleId, int maxChoice, CWnd* parent);
    virtual void FillOffered() = 0;
    virtual void KeepChosen() = 0;
    virtual void DropChosen() = 0;
    // A click on a row: with a maximum of one and a record now chosen, OK.
    virtual void OnRowClick();
    // The record becomes the document's current one of the hub kind, and the
    // window, when there is one, opens or shows it.
    virtual void SelectRecord(int hubKind, CDataObject* record, const CRuntimeClass* window);
    virtual void PostToProcess(int32_t code, int32_t a, int32_t b);
    afx_msg void OnRowNotify(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    int m_maxChoice;
};

template <class Ctrl, class List>
class TRecordListDlg : public CRecordListDlg {
public:
    // Only the valid records on offer are kept.
    TRecordListDlg(const List& offered, int maxChoice, CWnd* parent, int backgroundId, int titleId)
        : CRecordListDlg(backgroundId, titleId, maxChoice, parent)
    {
        m_offered.Copy(offered);
    }

    // Before the dialog runs: the set becomes the first tab and shows first.
    BOOL SetCustomColumnSet(const uint8_t* ids, int count, const char* caption)
    {
        return m_list.SetCustomColumnSet(ids, count, caption);
    }
    // The records ticked when the dialog opens; false for none.
    BOOL SetSelection(const List& records)
    {
        m_chosen.Copy(records);
        return m_chosen.GetCount() > 0;
    }
    void SetList(const List& records, int maxChoice, int initialSet)
    {
        if (m_list.m_hWnd)
            m_list.Fill(records, maxChoice, GetOption(), initialSet);
    }
    // Every row's record in display order while the window exists.
    int GetAll(List& out)
    {
        if (m_hWnd && m_list.m_hWnd)
            return m_list.GetAllRows(out);
        out.RemoveAll();
        return 0;
    }
    // The chosen records while the window exists; afterwards the preset, or
    // what OK of a modal run chose (Cancel empties it).
    int GetSelection(List& out)
    {
        if (m_hWnd && m_list.m_hWnd)
            return m_list.GetChosen(out);
        out.Copy(m_chosen);
        return static_cast<int>(out.GetCount());
    }
    CRecordListCtrl* GetListCtrl() override { return &m_list; }
    Ctrl& GetList() { return m_list; }

protected:
    explicit TRecordListDlg(int backgroundId, int titleId) : CRecordListDlg(backgroundId, titleId, 0, nullptr) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        CListDlg::DoDataExchange(pDX);
        DDX_Control(pDX, kListRows, m_list);
    }
    void FillOffered() override
    {
        SetList(m_offered, m_maxChoice, -1);
        m_list.PresetChecks(m_chosen);
    }
    void KeepChosen() override { m_list.GetChosen(m_chosen); }
    void DropChosen() override { m_chosen.RemoveAll(); }
    // An information list shows the valid records of the hub's list, or none.
    void ShowHubList(const void* value)
    {
        List shown;
        if (value)
            shown.Copy(*static_cast<const List*>(value));
        SetList(shown, 0, -1);
    }
    // The first chosen record, or the null one.
    template <class H>
    H FirstChosen()
    {
        List chosen;
        return m_list.GetChosen(chosen) > 0 ? chosen.GetHead() : H();
    }
    // The first chosen record, when there is one, becomes current in its window.
    template <class H>
    void OpenFirstChosen(int hubKind, InfoWindow window)
    {
        H first = FirstChosen<H>();
        if (IsValidHandle(first))
            SelectRecord(hubKind, first.Get(), GetInfoWindowClass(window));
    }

    Ctrl m_list;
    List m_offered;
    List m_chosen;
};
