#pragma once
// The document's hub of current selections: the current record of each kind,
// the current lists and the visible map rectangle, with one update bit per
// kind, and the modeless information windows (at most one per window class)
// that follow those kinds. Once per idle pass the document lets the hub
// dispatch: each open window whose kind changed receives its new value.
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "records/UnitList.h"
#include "world/HandleLists.h"
#include "world/Handles.h"
#include "world/HubKinds.h"

#include <cstdint>
#include <vector>

class CVesk5Dlg;

// The update bit of a hub kind; 0 for kinds without a member.
uint32_t HubUpdateBit(int kind);

// How the hub reaches its windows; the shell supplies the real ones (game
// dialogs), tests their own. The hub never touches a window otherwise.
class CHubWindows {
public:
    virtual ~CHubWindows() = default;
    // A new hub-owned modeless window of the class, at the rectangle or at its
    // saved place; none when it could not be made.
    virtual CVesk5Dlg* Create(const CRuntimeClass* windowClass, const RECT* rect) = 0;
    virtual const CRuntimeClass* GetClass(CVesk5Dlg* window) = 0;
    // The window still exists (its system window has not been destroyed).
    virtual bool Exists(CVesk5Dlg* window) = 0;
    virtual bool IsVisible(CVesk5Dlg* window) = 0;
    virtual void Show(CVesk5Dlg* window) = 0;
    // Destroys the window; answers the destruction's result.
    virtual int Destroy(CVesk5Dlg* window) = 0;
    virtual int GetHubKind(CVesk5Dlg* window) = 0;
    // The value: a record for kinds 0-12, a list for 15-23, a RECT for 25.
    virtual void Update(CVesk5Dlg* window, const void* value) = 0;
    virtual LRESULT Send(CVesk5Dlg* window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class CSelectionHub {
public:
    explicit CSelectionHub(CHubWindows* windows);
    ~CSelectionHub();
    CSelectionHub(const CSelectionHub&) = delete;
    CSelectionHub& operator=(const CSelectionHub&) = delete;

    void SetBushou(CBushouHandle h, int dispatchNow);
    void SetHime(CHimeHandle h, int dispatchNow);
    void SetDaimyou(CDaimyouHandle h, int dispatchNow);
    void SetShiro(CShiroHandle h, int dispatchNow);
    void SetCountry(CCountryHandle h, int dispatchNow);
    void SetKani(CKaniHandle h, int dispatchNow);
    void SetItem(CItemHandle h, int dispatchNow);
    void SetYakushoku(CYakushokuHandle h, int dispatchNow);
    void SetGameState(CGameStateHandle h, int dispatchNow);
    void SetMapCell(CMapCellHandle h, int dispatchNow);
    void SetNaiseiUnit(CNaiseiUnitHandle h, int dispatchNow);
    void SetGundanUnit(CGundanUnitHandle h, int dispatchNow);
    void SetBushouList(const CBushouList& list, int dispatchNow);
    void SetHimeList(const CHimeList& list, int dispatchNow);
    void SetDaimyouList(const CDaimyouList& list, int dispatchNow);
    void SetShiroList(const CShiroList& list, int dispatchNow);
    void SetCountryList(const CCountryList& list, int dispatchNow);
    void SetKaniList(const CKaniList& list, int dispatchNow);
    void SetItemList(const CItemList& list, int dispatchNow);
    void SetYakushokuList(const CYakushokuList& list, int dispatchNow);
    void SetUnitList(const CUnitList& list, int dispatchNow);
    void SetMapRect(const RECT& rect, int dispatchNow);

    bool DropUnit(CUnitHandle unit);
    bool DropDaimyou(CDaimyouHandle daimyou);
    bool DropShiro(CShiroHandle castle);

    CBushouHandle GetBushou() const { return m_bushou; }
    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    CShiroHandle GetShiro() const { return m_shiro; }
    CNaiseiUnitHandle GetNaiseiUnit() const { return m_naiseiUnit; }
    CGundanUnitHandle GetGundanUnit() const { return m_gundanUnit; }
    const CDaimyouList& GetDaimyouList() const { return m_daimyouList; }
    const CUnitList& GetUnitList() const { return m_unitList; }
    uint32_t GetUpdateFlags() const { return m_flags; }

    bool OpenInfoWindow(const CRuntimeClass* windowClass, const RECT* rect, bool noRefresh);
    int CloseInfoWindow(const CRuntimeClass* windowClass);
    CVesk5Dlg* FindInfoWindow(const CRuntimeClass* windowClass);
    bool IsInfoWindowShown(const CRuntimeClass* windowClass);
    bool RefreshInfoWindow(const CRuntimeClass* windowClass);
    int DispatchUpdates();
    void CloseInfoWindows();
    int RememberShownWindows();
    bool ReopenInfoWindows();
    bool SendToInfoWindows(UINT message, WPARAM wParam, LPARAM lParam, const CRuntimeClass* windowClass);
    void AddInfoWindow(CVesk5Dlg* window);
    void RemoveInfoWindow(CVesk5Dlg* window);
    int PurgeInfoWindows();
    int CountInfoWindows() const { return static_cast<int>(m_windows.size()); }

private:
    void Mark(int kind, int dispatchNow);
    // The member a kind hands to its windows; none for kinds without one (and
    // for the rectangle before the main view first reported it).
    const void* ValueOf(int kind);
    bool IsListed(CVesk5Dlg* window) const;

    CHubWindows* m_ops;
    CBushouHandle m_bushou;
    CHimeHandle m_hime;
    CDaimyouHandle m_daimyou;
    CShiroHandle m_shiro;
    CCountryHandle m_country;
    CKaniHandle m_kani;
    CItemHandle m_item;
    CYakushokuHandle m_yakushoku;
    CGameStateHandle m_gameState;
    CMapCellHandle m_mapCell;
    CNaiseiUnitHandle m_naiseiUnit;
    CGundanUnitHandle m_gundanUnit;
    uint32_t m_flags = 0;
    CBushouList m_bushouList;
    CHimeList m_himeList;
    CDaimyouList m_daimyouList;
    CShiroList m_shiroList;
    CCountryList m_countryList;
    CKaniList m_kaniList;
    CItemList m_itemList;
    CYakushokuList m_yakushokuList;
    CUnitList m_unitList;
    RECT m_mapRect = {0, 0, 0, 0};
    bool m_hasMapRect = false;
    std::vector<CVesk5Dlg*> m_windows;
    std::vector<const CRuntimeClass*> m_remembered;
};
