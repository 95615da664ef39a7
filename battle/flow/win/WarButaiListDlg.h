#pragma once
// The list of battle units from which the player picks, or which he browses:
// the battle view's unit list (a click scrolls the view to the unit and the
// list stays open), and the battle's own choices among units.
#include "dialogs/win/ListDlg.h"
#include "dialogs/win/RecordListCtrl.h"
#include "world/HandleLists.h"

#include <functional>

class CWarButaiListCtrl : public CRecordListCtrl {
public:
    CWarButaiListCtrl() : CRecordListCtrl(ListKind::WarButai) {}
    void Fill(const CWarButaiPtrList& units, int limit, ListRowFilter filter, int set);
    int GetChosenButai(CWarButaiPtrList& out) const;
    void CheckButai(const CWarButaiPtrList& units);
};

class CWarButaiListDlg : public CRecordListDlg {
    DECLARE_DYNCREATE(CWarButaiListDlg)
public:
    using PickCallback = std::function<void(const CWarButaiPtrList&)>;

    explicit CWarButaiListDlg(CWnd* parent = nullptr);
    CWarButaiListDlg(const CWarButaiPtrList& units, int limit, CWnd* parent);

    bool SetPickCallback(PickCallback callback);
    // The chosen units: from the list while the window exists, else what OK kept.
    int SetList(CWarButaiPtrList& out);
    // Chosen before the window opens.
    void SetChosen(const CWarButaiPtrList& units);
    CRecordListCtrl* GetListCtrl() override { return &m_list; }
    CWarButaiListCtrl& GetList() { return m_list; }
    UINT GetHelpId() override { return 2430; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillOffered() override;
    void KeepChosen() override { m_list.GetChosenButai(m_chosen); }
    void DropChosen() override { m_chosen.RemoveAll(); }
    void OnRowClick() override;

    CWarButaiListCtrl m_list;
    CWarButaiPtrList m_offered;
    CWarButaiPtrList m_chosen;
    PickCallback m_pick;
};
