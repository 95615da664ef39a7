/*
 * Shows a list of battle units and hands the player's choice back to the caller. The constructor
 * keeps the units offered, FillOffered puts them into the list control and marks those in
 * m_chosen, and SetList returns the result. m_chosen carries the choice beyond the window's life:
 * SetChosen fills it beforehand, and SetList falls back on it when there is no live list. With a
 * pick callback set, a click reports the chosen units and skips the base dialog's handling.
 */
#include "battle/flow/win/WarButaiListDlg.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "world/Validity.h"

#include <vector>

IMPLEMENT_DYNCREATE(CWarButaiListDlg, CRecordListDlg)

void CWarButaiListCtrl::Fill(const CWarButaiPtrList& units, int limit, ListRowFilter filter, int set)
{
    std::vector<CDataObject*> records;
    for (POSITION pos = units.GetHeadPosition(); pos;)
        if (CWarButai* unit = units.GetNext(pos))
            records.push_back(unit);
    FillRecords(records, limit, filter, set);
}

int CWarButaiListCtrl::GetChosenButai(CWarButaiPtrList& out) const
{
    out.RemoveAll();
    for (CDataObject* record : ChosenRecords())
        out.AddTail(static_cast<CWarButai*>(record));
    return static_cast<int>(out.GetCount());
}

void CWarButaiListCtrl::CheckButai(const CWarButaiPtrList& units)
{
    std::vector<CDataObject*> records;
    for (POSITION pos = units.GetHeadPosition(); pos;)
        if (CWarButai* unit = units.GetNext(pos))
            records.push_back(unit);
    PresetRecords(records);
}

CWarButaiListDlg::CWarButaiListDlg(CWnd* parent) : CRecordListDlg(0, 42, 0, parent) {}

CWarButaiListDlg::CWarButaiListDlg(const CWarButaiPtrList& units, int limit, CWnd* parent)
    : CRecordListDlg(0, 42, limit, parent)
{
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CWarButai* unit = units.GetNext(pos);
        // Units that fail the validity test are left out, so the list can be shorter than the one
        // passed in.
        if (IsValidWarButai(CWarButaiHandle(unit)))
            m_offered.AddTail(unit);
    }
}

void CWarButaiListDlg::SetChosen(const CWarButaiPtrList& units)
{
    m_chosen.RemoveAll();
    for (POSITION pos = units.GetHeadPosition(); pos;)
        m_chosen.AddTail(units.GetNext(pos));
}

bool CWarButaiListDlg::SetPickCallback(PickCallback callback)
{
    m_pick = std::move(callback);
    return static_cast<bool>(m_pick);
}

void CWarButaiListDlg::DoDataExchange(CDataExchange* pDX)
{
    CListDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kListRows, m_list);
}

void CWarButaiListDlg::FillOffered()
{
    m_list.Fill(m_offered, m_maxChoice, GetOption(), -1);
    // The rows must be there before the kept choice can be marked on them.
    m_list.CheckButai(m_chosen);
}

int CWarButaiListDlg::SetList(CWarButaiPtrList& out)
{
    CWarButaiPtrList chosen;
    // Without a live list control the kept choice is used, and its units are tested again because
    // one may have become invalid since it was stored.
    if (m_hWnd && m_list.m_hWnd)
        m_list.GetChosenButai(chosen);
    else
        for (POSITION pos = m_chosen.GetHeadPosition(); pos;) {
            CWarButai* unit = m_chosen.GetNext(pos);
            if (IsValidWarButai(CWarButaiHandle(unit)))
                chosen.AddTail(unit);
        }
    if (chosen.IsEmpty())
        return 0;
    // The choice is appended and what out already held stays: with 2 units in out and 3 chosen,
    // out ends with 5 and the result is 3.
    out.AddTail(&chosen);
    return static_cast<int>(chosen.GetCount());
}

void CWarButaiListDlg::OnRowClick()
{
    if (!m_pick) {
        CRecordListDlg::OnRowClick();
        return;
    }
    CWarButaiPtrList picked;
    // An empty choice is not reported, so the callback gets at least one unit.
    if (m_list.GetChosenButai(picked) > 0)
        m_pick(picked);
}
