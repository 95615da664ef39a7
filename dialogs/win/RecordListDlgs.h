#pragma once
// The record list controls and list dialogs of every record kind: a chooser
// that commands run modal with the records on offer and the number that may
// be chosen, and the information variants that the selection hub keeps open
// for its current lists, whose row click opens the record's own window.
#include "dialogs/win/ListDlg.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

// ---- list controls

#define VK_RECORD_LIST_CTRL(Name, H, List, Kind)                     \
    class Name : public TRecordListCtrl<H, List> {                   \
        DECLARE_DYNCREATE(Name)                                      \
    public:                                                          \
        Name() : TRecordListCtrl<H, List>(ListKind::Kind) {}          \
    };
VK_RECORD_LIST_CTRL(CBushouListCtrl, CBushouHandle, CBushouList, Bushou)
VK_RECORD_LIST_CTRL(CShiroListCtrl, CShiroHandle, CShiroList, Shiro)
VK_RECORD_LIST_CTRL(CUnitListCtrl, CUnitHandle, CUnitList, Unit)
VK_RECORD_LIST_CTRL(CYakushokuListCtrl, CYakushokuHandle, CYakushokuList, Yakushoku)
VK_RECORD_LIST_CTRL(CDaimyouListCtrl, CDaimyouHandle, CDaimyouList, Daimyou)
VK_RECORD_LIST_CTRL(CCountryListCtrl, CCountryHandle, CCountryList, Country)
VK_RECORD_LIST_CTRL(CHimeListCtrl, CHimeHandle, CHimeList, Hime)
VK_RECORD_LIST_CTRL(CItemListCtrl, CItemHandle, CItemList, Item)
VK_RECORD_LIST_CTRL(CKaniListCtrl, CKaniHandle, CKaniList, Kani)
#undef VK_RECORD_LIST_CTRL

// ---- choosers: pictures (background, title of a chooser with an offer,
// title of the dynamically created form) and help topic

#define VK_RECORD_LIST_DLG(Name, Ctrl, List, background, offerTitle, dynamicTitle)                     \
    class Name : public TRecordListDlg<Ctrl, List> {                                                     \
        DECLARE_DYNCREATE(Name)                                                                          \
    public:                                                                                              \
        Name() : TRecordListDlg<Ctrl, List>(background, dynamicTitle) {}                                  \
        Name(const List& offered, int maxChoice, CWnd* parent)                                           \
            : TRecordListDlg<Ctrl, List>(offered, maxChoice, parent, background, offerTitle)             \
        {                                                                                                \
        }                                                                                                \
        UINT GetHelpId() override;                                                                       \
    };
VK_RECORD_LIST_DLG(CBushouListDlg, CBushouListCtrl, CBushouList, 0, 56, 53)
VK_RECORD_LIST_DLG(CShiroListDlg, CShiroListCtrl, CShiroList, 6, 125, 123)
VK_RECORD_LIST_DLG(CUnitListDlg, CUnitListCtrl, CUnitList, 7, 138, 137)
VK_RECORD_LIST_DLG(CYakushokuListDlg, CYakushokuListCtrl, CYakushokuList, 8, 141, 140)
VK_RECORD_LIST_DLG(CDaimyouListDlg, CDaimyouListCtrl, CDaimyouList, 2, 65, 64)
VK_RECORD_LIST_DLG(CCountryListDlg, CCountryListCtrl, CCountryList, 1, 62, 61)
VK_RECORD_LIST_DLG(CHimeListDlg, CHimeListCtrl, CHimeList, 3, 82, 80)
VK_RECORD_LIST_DLG(CItemListDlg, CItemListCtrl, CItemList, 4, 91, 90)
VK_RECORD_LIST_DLG(CKaniListDlg, CKaniListCtrl, CKaniList, 5, 97, 96)
#undef VK_RECORD_LIST_DLG

// ---- information lists, created modeless by the selection hub

#define VK_INFO_LIST_DLG(Name, Base)                  \
    class Name : public Base {                        \
        DECLARE_DYNCREATE(Name)                       \
    public:                                           \
        UINT GetHelpId() override;                    \
        int GetHubKind() override;                    \
        void OnHubUpdate(const void* value) override; \
                                                      \
    protected:                                        \
        void OnRowClick() override;                   \
    };
VK_INFO_LIST_DLG(CBushouListInfoDlg, CBushouListDlg)
VK_INFO_LIST_DLG(CShiroListInfoDlg, CShiroListDlg)
VK_INFO_LIST_DLG(CUnitListInfoDlg, CUnitListDlg)
VK_INFO_LIST_DLG(CYakushokuListInfoDlg, CYakushokuListDlg)
VK_INFO_LIST_DLG(CDaimyouListInfoDlg, CDaimyouListDlg)
VK_INFO_LIST_DLG(CCountryListInfoDlg, CCountryListDlg)
VK_INFO_LIST_DLG(CHimeListInfoDlg, CHimeListDlg)
VK_INFO_LIST_DLG(CItemListInfoDlg, CItemListDlg)
VK_INFO_LIST_DLG(CKaniListInfoDlg, CKaniListDlg)
#undef VK_INFO_LIST_DLG

// The members of the hub's current corps, under the corps set first.
class CBushouListGundanDlg : public CBushouListInfoDlg {
    DECLARE_DYNCREATE(CBushouListGundanDlg)
public:
    CBushouListGundanDlg();
    UINT GetHelpId() override;
    int GetHubKind() override;
    void OnHubUpdate(const void* value) override;
    // Refused, and no window made, when the corps set is refused.
    BOOL CreateModeless(CWnd* parent, const CRect* rect = nullptr) override;
};

class CVesk5Doc;

// The row of a general who commands his unit: shown, never chosen.
bool IsUnitLeaderRow(const CDataObject* record);
// Opens (or refreshes) the information list of a hub list kind (15-23)
// showing the valid records of the ids, in order; false for another kind.
bool ShowInfoListOf(CVesk5Doc* doc, int hubKind, const int* ids, int count);
// The player picks one of the units (ids) under the prompt: the index of
// the one picked, or -1 when the choice is cancelled.
int ChooseUnitFromList(const char* prompt, const int* unitIds, int count, CWnd* parent);
// The same for castles (ids), under the prompt when there is one; the
// support columns show what each castle could send as reinforcements.
int ChooseCastleFromList(const char* prompt, const int* castleIds, int count, bool supportColumns, CWnd* parent);
