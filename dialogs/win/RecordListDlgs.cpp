/*
 * Gives the list dialogs what differs by record kind and offers ways to open them from plain ids.
 * An info list names the hub kind it follows, receives its content in OnHubUpdate, and on a row
 * click selects the first chosen record in the hub together with the window class that shows it.
 * ShowInfoListOf turns ids into a handle list and passes it to the document's Select function for
 * that kind. The two Choose functions run a modal one-choice list instead and answer an index into
 * the caller's array, not an id.
 */
#include "dialogs/win/RecordListDlgs.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "shell/InfoWindows.h"
#include "shell/SelectionHub.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"

// The macros let a window be built from its CRuntimeClass alone, which is all that ShowInfoListOf
// passes on. Each class therefore needs a default constructor.
IMPLEMENT_DYNCREATE(CBushouListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CShiroListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CUnitListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CYakushokuListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CDaimyouListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CCountryListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CHimeListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CItemListCtrl, CVesk5ListCtrl)
IMPLEMENT_DYNCREATE(CKaniListCtrl, CVesk5ListCtrl)

IMPLEMENT_DYNCREATE(CBushouListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CShiroListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CUnitListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CYakushokuListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CDaimyouListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CCountryListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CHimeListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CItemListDlg, CRecordListDlg)
IMPLEMENT_DYNCREATE(CKaniListDlg, CRecordListDlg)

IMPLEMENT_DYNCREATE(CBushouListInfoDlg, CBushouListDlg)
IMPLEMENT_DYNCREATE(CBushouListGundanDlg, CBushouListInfoDlg)
IMPLEMENT_DYNCREATE(CShiroListInfoDlg, CShiroListDlg)
IMPLEMENT_DYNCREATE(CUnitListInfoDlg, CUnitListDlg)
IMPLEMENT_DYNCREATE(CYakushokuListInfoDlg, CYakushokuListDlg)
IMPLEMENT_DYNCREATE(CDaimyouListInfoDlg, CDaimyouListDlg)
IMPLEMENT_DYNCREATE(CCountryListInfoDlg, CCountryListDlg)
IMPLEMENT_DYNCREATE(CHimeListInfoDlg, CHimeListDlg)
IMPLEMENT_DYNCREATE(CItemListInfoDlg, CItemListDlg)
IMPLEMENT_DYNCREATE(CKaniListInfoDlg, CKaniListDlg)

// ---- help topics

UINT CBushouListDlg::GetHelpId() { return GetMaxChoice() < 2 ? 2540 : 2530; }
// From here on the topic is fixed for each class. Only the generals' list above looks at its
// limit: 0 or 1 gives 2540, 2 and more give 2530.
UINT CShiroListDlg::GetHelpId() { return 2870; }
UINT CUnitListDlg::GetHelpId() { return 2400; }
UINT CYakushokuListDlg::GetHelpId() { return 2860; }
UINT CDaimyouListDlg::GetHelpId() { return 2620; }
UINT CCountryListDlg::GetHelpId() { return 2610; }
UINT CHimeListDlg::GetHelpId() { return 2710; }
UINT CItemListDlg::GetHelpId() { return 2750; }
UINT CKaniListDlg::GetHelpId() { return 2760; }

// The info lists override the topic of the list they derive from. It differs for generals, castles
// (2830 for 2870), CHimeListInfoDlg (2690 for 2710) and items (2740 for 2750); the others repeat
// the same number, so a change there has to be made in both places.
UINT CBushouListInfoDlg::GetHelpId() { return 2500; }
UINT CBushouListGundanDlg::GetHelpId() { return 2640; }
UINT CShiroListInfoDlg::GetHelpId() { return 2830; }
UINT CUnitListInfoDlg::GetHelpId() { return 2400; }
UINT CYakushokuListInfoDlg::GetHelpId() { return 2860; }
UINT CDaimyouListInfoDlg::GetHelpId() { return 2620; }
UINT CCountryListInfoDlg::GetHelpId() { return 2610; }
UINT CHimeListInfoDlg::GetHelpId() { return 2690; }
UINT CItemListInfoDlg::GetHelpId() { return 2740; }
UINT CKaniListInfoDlg::GetHelpId() { return 2760; }

// ---- the hub's kinds and lists

int CBushouListInfoDlg::GetHubKind() { return kHubBushouList; }
// The kind decides what the untyped value in OnHubUpdate points to, so the two overrides of a
// class must be changed together.
int CShiroListInfoDlg::GetHubKind() { return kHubShiroList; }
int CUnitListInfoDlg::GetHubKind() { return kHubUnitList; }
int CYakushokuListInfoDlg::GetHubKind() { return kHubYakushokuList; }
int CDaimyouListInfoDlg::GetHubKind() { return kHubDaimyouList; }
int CCountryListInfoDlg::GetHubKind() { return kHubCountryList; }
int CHimeListInfoDlg::GetHubKind() { return kHubHimeList; }
int CItemListInfoDlg::GetHubKind() { return kHubItemList; }
int CKaniListInfoDlg::GetHubKind() { return kHubKaniList; }

// The value is expected to be a list of the class's own kind. CBushouListGundanDlg follows a
// single corps instead and so overrides both this and GetHubKind.
void CBushouListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CShiroListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CUnitListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CYakushokuListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CDaimyouListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CCountryListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CHimeListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CItemListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }
void CKaniListInfoDlg::OnHubUpdate(const void* value) { ShowHubList(value); }

// ---- rows that open a record's window

void CBushouListInfoDlg::OnRowClick() { OpenFirstChosen<CBushouHandle>(kHubBushou, InfoWindow::Bushou); }

void CShiroListInfoDlg::OnRowClick()
{
    CShiroHandle first = FirstChosen<CShiroHandle>();
    // With nothing chosen the handle is not valid and the click does nothing. The check also has
    // to come before GetId below.
    if (!IsValidShiro(first))
        return;
    SelectRecord(kHubShiro, first.Get(), GetInfoWindowClass(InfoWindow::Shiro));
    // The running process may follow the castle on the map.
    PostToProcess(1, first->GetId(), 0);
}

void CUnitListInfoDlg::OnRowClick()
{
    CUnitHandle first = FirstChosen<CUnitHandle>();
    if (!IsValidUnit(first))
        return;
    // The unit's kind decides both the hub kind and the window class, and the two must match. A
    // unit that is neither has no window and the click is ignored.
    if (first->IsGundanUnit())
        SelectRecord(kHubGundanUnit, first.Get(), GetInfoWindowClass(InfoWindow::GundanUnit));
    else if (first->IsNaiseiUnit())
        SelectRecord(kHubNaiseiUnit, first.Get(), GetInfoWindowClass(InfoWindow::NaiseiUnit));
}

void CDaimyouListInfoDlg::OnRowClick() { OpenFirstChosen<CDaimyouHandle>(kHubDaimyou, InfoWindow::Daimyou); }

void CCountryListInfoDlg::OnRowClick() { OpenFirstChosen<CCountryHandle>(kHubCountry, InfoWindow::Country); }

void CHimeListInfoDlg::OnRowClick() { OpenFirstChosen<CHimeHandle>(kHubHime, InfoWindow::Hime); }

void CItemListInfoDlg::OnRowClick() { OpenFirstChosen<CItemHandle>(kHubItem, InfoWindow::Item); }

// Posts and court ranks have no window of their own.
void CYakushokuListInfoDlg::OnRowClick() {}
void CKaniListInfoDlg::OnRowClick() {}

// ---- the corps' members

CBushouListGundanDlg::CBushouListGundanDlg()
{
    SetBackgroundPicture(10, FALSE);
    SetTitlePicture(71, FALSE);
}

int CBushouListGundanDlg::GetHubKind() { return kHubGundanUnit; }

void CBushouListGundanDlg::OnHubUpdate(const void* value)
{
    // The pointer goes back to CDataObject first and only then down to the corps, because a void
    // pointer carries no type from which the compiler could adjust between base and derived class.
    CGundanUnitHandle corps(static_cast<CGundanUnit*>(static_cast<CDataObject*>(const_cast<void*>(value))));
    CBushouList members;
    if (value && IsValidGundanUnit(corps))
        ToUnitHandle(corps)->GetMembers(members);
    // Called even for a null value or an invalid corps: the empty list then clears the members of
    // the corps shown before.
    SetList(members, 0, -1);
}

BOOL CBushouListGundanDlg::CreateModeless(CWnd* parent, const CRect* rect)
{
    // The columns are set before the window is created, so the list opens with them; if they are
    // refused, no window is made.
    if (!SetCustomColumnSet(kBushouCorpsColumnSet.ids, kBushouCorpsColumnSet.count, kBushouCorpsColumnSet.caption))
        return FALSE;
    return CBushouListInfoDlg::CreateModeless(parent, rect);
}

// ---- the shell's ways in

namespace {
// Ids without a valid record are left out, so the list can be shorter than the array and its
// positions need not match: of 7, 9 and 12 with 9 invalid, 12 stands at position 1 but has index
// 2. Order and duplicates are kept.
template <class H, class List>
List ListOfIds(const int* ids, int count)
{
    List list;
    for (int i = 0; i < count; ++i) {
        H h(ids[i]);
        if (IsValidHandle(h))
            list.AddTail(h);
    }
    return list;
}

// Only the handle type is named by the caller; the list type is deduced from the Select function,
// so a function for another kind of list does not slip through unnoticed.
template <class H, class List>
bool SelectIds(CVesk5Doc* doc, void (CVesk5Doc::*select)(const List&, const CRuntimeClass*), const int* ids, int count,
               const CRuntimeClass* window)
{
    (doc->*select)(ListOfIds<H, List>(ids, count), window);
    // Says only that the selection was handed to the document, even if every id was dropped and
    // the list is empty.
    return true;
}
}  // namespace

bool ShowInfoListOf(CVesk5Doc* doc, int hubKind, const int* ids, int count)
{
    if (!doc)
        return false;
    // Each case joins a handle type, a Select function and a window class. The compiler does not
    // check that the window class fits the other two, so take care of it when adding a kind. Kinds
    // that stand for a single record fall to the default and leave the document untouched.
    switch (hubKind) {
    case kHubBushouList:
        return SelectIds<CBushouHandle>(doc, &CVesk5Doc::SelectBushouList, ids, count,
                             RUNTIME_CLASS(CBushouListInfoDlg));
    case kHubHimeList:
        return SelectIds<CHimeHandle>(doc, &CVesk5Doc::SelectHimeList, ids, count,
                             RUNTIME_CLASS(CHimeListInfoDlg));
    case kHubDaimyouList:
        return SelectIds<CDaimyouHandle>(doc, &CVesk5Doc::SelectDaimyouList, ids, count,
                             RUNTIME_CLASS(CDaimyouListInfoDlg));
    case kHubShiroList:
        return SelectIds<CShiroHandle>(doc, &CVesk5Doc::SelectShiroList, ids, count,
                             RUNTIME_CLASS(CShiroListInfoDlg));
    case kHubCountryList:
        return SelectIds<CCountryHandle>(doc, &CVesk5Doc::SelectCountryList, ids, count,
                             RUNTIME_CLASS(CCountryListInfoDlg));
    case kHubKaniList:
        return SelectIds<CKaniHandle>(doc, &CVesk5Doc::SelectKaniList, ids, count,
                             RUNTIME_CLASS(CKaniListInfoDlg));
    case kHubItemList:
        return SelectIds<CItemHandle>(doc, &CVesk5Doc::SelectItemList, ids, count,
                             RUNTIME_CLASS(CItemListInfoDlg));
    case kHubYakushokuList:
        return SelectIds<CYakushokuHandle>(doc, &CVesk5Doc::SelectYakushokuList, ids, count,
                             RUNTIME_CLASS(CYakushokuListInfoDlg));
    case kHubUnitList:
        return SelectIds<CUnitHandle>(doc, &CVesk5Doc::SelectUnitList, ids, count,
                             RUNTIME_CLASS(CUnitListInfoDlg));
    default: return false;
    }
}

namespace {
// Runs a one-choice list; answers the index of the chosen record's id among
// the offered ids, -1 when none was chosen.
template <class List, class Dlg>
int ChosenIndex(Dlg& dlg, const int* ids, int count)
{
    if (dlg.DoModal() != IDOK)
        return -1;
    List chosen;
    // OK with nothing chosen counts like Cancel.
    if (dlg.GetSelection(chosen) < 1)
        return -1;
    const int id = chosen.GetHead()->GetId();
    // Searches by id because the row's position may be shifted by dropped ids. For a repeated id
    // the first index is answered: with 5, 8, 5 a choice of either 5 gives 0.
    for (int i = 0; i < count; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}
}  // namespace

int ChooseUnitFromList(const char* prompt, const int* unitIds, int count, CWnd* parent)
{
    // Clan, kind, work and whether the unit has acted.
    static const uint8_t kChoiceColumns[] = {11, 9, 5, 24};
    // Prompt and columns are set while the dialog has not yet run; ChosenIndex starts it.
    CUnitListDlg dlg(ListOfIds<CUnitHandle, CUnitList>(unitIds, count), 1, parent);
    dlg.SetPrompt(prompt, FALSE);
    // The count is written out and must follow the length of kChoiceColumns.
    dlg.SetCustomColumnSet(kChoiceColumns, 4, "情報");
    return ChosenIndex<CUnitList>(dlg, unitIds, count);
}

bool IsUnitLeaderRow(const CDataObject* record)
{
    // The downcast is unchecked, so only records from a list of generals may be passed in. The
    // const is removed just to build the handle; nothing is changed. An invalid general answers
    // false before IsUnitLeader is asked.
    const CBushouHandle g(static_cast<CBushou*>(const_cast<CDataObject*>(record)));
    return IsValidBushou(g) && g->IsUnitLeader();
}

int ChooseCastleFromList(const char* prompt, const int* castleIds, int count, bool supportColumns, CWnd* parent)
{
    // Lord, generals, idle generals, defence, rations, soldiers, horses, guns, cannon.
    static const uint8_t kSupportColumns[] = {3, 4, 5, 6, 8, 13, 9, 10, 12};
    CShiroListDlg dlg(ListOfIds<CShiroHandle, CShiroList>(castleIds, count), 1, parent);
    // A null or empty prompt leaves the dialog's own in place.
    if (prompt && *prompt)
        dlg.SetPrompt(prompt, FALSE);
    // The elements are single bytes, so sizeof is also their number, here 9; with a wider element
    // type it would no longer be. Without the flag the kind's ordinary column sets are shown.
    if (supportColumns)
        dlg.SetCustomColumnSet(kSupportColumns, static_cast<int>(sizeof kSupportColumns), "援軍來自");
    return ChosenIndex<CShiroList>(dlg, castleIds, count);
}
