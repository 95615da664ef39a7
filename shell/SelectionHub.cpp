/*
 * Holds the current selection of records, lists and map rectangle, and passes changes on to the
 * open info windows. A setter stores its value and raises a bit in m_flags; DispatchUpdates, at
 * once or later, hands the value to the windows whose hub kind matches a raised bit. Several
 * changes can thus share one round. The windows are listed in m_windows and reached through m_ops.
 * Since a window may close itself or others during a call, the list is copied or checked again
 * around such calls.
 */
#include "shell/SelectionHub.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "world/World.h"

#include <algorithm>

namespace {

// Removes the first match and leaves any later duplicate. GetNext moves pos on, so the position of
// the element itself is kept in at for the removal.
template <class List, class H>
bool RemoveFirst(List& list, H h)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (list.GetNext(pos) == h) {
            list.RemoveAt(at);
            return true;
        }
    }
    return false;
}

// Windows of single records take them as campaign records.
const void* Record(const CDataObject* record) { return record; }
// The map cell is no campaign record.
const void* Record(const CTypedObject* cell) { return cell; }

}  // namespace

// Gives each known kind its own bit in m_flags. The lists count up from 0x1000: the first has that
// bit, the next kind 0x2000. An unknown kind yields 0, which matches no change, so a window of
// that kind is not refreshed.
uint32_t HubUpdateBit(int kind)
{
    if (kind >= kHubBushou && kind <= kHubMapCell)
        return 1u << kind;
    if (kind == kHubNaiseiUnit)
        return 0x400;
    if (kind == kHubGundanUnit)
        return 0x800;
    if (kind >= kHubBushouList && kind <= kHubUnitList)
        return 0x1000u << (kind - kHubBushouList);
    if (kind == kHubMapRect)
        return 0x1000000;
    return 0;
}

CSelectionHub::CSelectionHub(CHubWindows* windows) : m_ops(windows) {}

// Closing the windows goes through m_ops, so the CHubWindows object must still be alive when the
// hub is destroyed.
CSelectionHub::~CSelectionHub() { CloseInfoWindows(); }

// The bit is raised before the dispatch so that this change is part of it. Changes still waiting
// from earlier calls go out in the same round.
void CSelectionHub::Mark(int kind, int dispatchNow)
{
    m_flags |= HubUpdateBit(kind);
    if (dispatchNow)
        DispatchUpdates();
}

// The value must be stored before Mark, because a dispatch reads it back through ValueOf. The old
// value is not compared, so setting the same one again also refreshes the windows.
#define VK_HUB_SETTER(Name, Type, member, kind)              \
    void CSelectionHub::Set##Name(Type h, int dispatchNow)     \
    {                                                          \
        member = h;                                            \
        Mark(kind, dispatchNow);                               \
    }
VK_HUB_SETTER(Bushou, CBushouHandle, m_bushou, kHubBushou)
VK_HUB_SETTER(Hime, CHimeHandle, m_hime, kHubHime)
VK_HUB_SETTER(Daimyou, CDaimyouHandle, m_daimyou, kHubDaimyou)
VK_HUB_SETTER(Shiro, CShiroHandle, m_shiro, kHubShiro)
VK_HUB_SETTER(Country, CCountryHandle, m_country, kHubCountry)
VK_HUB_SETTER(Kani, CKaniHandle, m_kani, kHubKani)
VK_HUB_SETTER(Item, CItemHandle, m_item, kHubItem)
VK_HUB_SETTER(Yakushoku, CYakushokuHandle, m_yakushoku, kHubYakushoku)
VK_HUB_SETTER(GameState, CGameStateHandle, m_gameState, kHubGameState)
VK_HUB_SETTER(MapCell, CMapCellHandle, m_mapCell, kHubMapCell)
VK_HUB_SETTER(NaiseiUnit, CNaiseiUnitHandle, m_naiseiUnit, kHubNaiseiUnit)
VK_HUB_SETTER(GundanUnit, CGundanUnitHandle, m_gundanUnit, kHubGundanUnit)
// Lists keep copies of the valid elements, in order.
VK_HUB_SETTER(BushouList, const CBushouList&, m_bushouList, kHubBushouList)
VK_HUB_SETTER(HimeList, const CHimeList&, m_himeList, kHubHimeList)
VK_HUB_SETTER(DaimyouList, const CDaimyouList&, m_daimyouList, kHubDaimyouList)
VK_HUB_SETTER(ShiroList, const CShiroList&, m_shiroList, kHubShiroList)
VK_HUB_SETTER(CountryList, const CCountryList&, m_countryList, kHubCountryList)
VK_HUB_SETTER(KaniList, const CKaniList&, m_kaniList, kHubKaniList)
VK_HUB_SETTER(ItemList, const CItemList&, m_itemList, kHubItemList)
VK_HUB_SETTER(YakushokuList, const CYakushokuList&, m_yakushokuList, kHubYakushokuList)
VK_HUB_SETTER(UnitList, const CUnitList&, m_unitList, kHubUnitList)
#undef VK_HUB_SETTER

void CSelectionHub::SetMapRect(const RECT& rect, int dispatchNow)
{
    m_mapRect = rect;
    m_hasMapRect = true;
    Mark(kHubMapRect, dispatchNow);
}

// A removal raises the list's bit but does not dispatch, so windows keep the old list until the
// next DispatchUpdates. If the unit was not listed, no bit is raised. The two methods below follow
// the same pattern.
bool CSelectionHub::DropUnit(CUnitHandle unit)
{
    const bool dropped = RemoveFirst(m_unitList, unit);
    if (dropped)
        m_flags |= HubUpdateBit(kHubUnitList);
    return dropped;
}

bool CSelectionHub::DropDaimyou(CDaimyouHandle daimyou)
{
    const bool dropped = RemoveFirst(m_daimyouList, daimyou);
    if (dropped)
        m_flags |= HubUpdateBit(kHubDaimyouList);
    return dropped;
}

bool CSelectionHub::DropShiro(CShiroHandle castle)
{
    const bool dropped = RemoveFirst(m_shiroList, castle);
    if (dropped)
        m_flags |= HubUpdateBit(kHubShiroList);
    return dropped;
}

const void* CSelectionHub::ValueOf(int kind)
{
    // Record settles which base class a pointer is taken as before const void* hides its type, and
    // the receiver must cast back to that same class. Lists and the rectangle are passed as
    // pointers to the hub's own members, not as copies.
    switch (kind) {
    case kHubBushou: return Record(m_bushou.Get());
    case kHubHime: return Record(m_hime.Get());
    case kHubDaimyou: return Record(m_daimyou.Get());
    case kHubShiro: return Record(m_shiro.Get());
    case kHubCountry: return Record(m_country.Get());
    case kHubKani: return Record(m_kani.Get());
    case kHubItem: return Record(m_item.Get());
    case kHubYakushoku: return Record(m_yakushoku.Get());
    case kHubGameState: return Record(m_gameState.Get());
    case kHubMapCell: return Record(m_mapCell.Get());
    case kHubNaiseiUnit: return Record(m_naiseiUnit.Get());
    case kHubGundanUnit: return Record(m_gundanUnit.Get());
    case kHubBushouList: return &m_bushouList;
    case kHubHimeList: return &m_himeList;
    case kHubDaimyouList: return &m_daimyouList;
    case kHubShiroList: return &m_shiroList;
    case kHubCountryList: return &m_countryList;
    case kHubKaniList: return &m_kaniList;
    case kHubItemList: return &m_itemList;
    case kHubYakushokuList: return &m_yakushokuList;
    case kHubUnitList: return &m_unitList;
    // The small map is not refreshed from a rectangle nobody reported yet.
    case kHubMapRect: return m_hasMapRect ? &m_mapRect : nullptr;
    default: return nullptr;
    }
}

// Compares pointers without touching the window, so it can be asked about one that is already
// gone.
bool CSelectionHub::IsListed(CVesk5Dlg* window) const
{
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

// Finds the first listed window of the class, which may have lost its window since; callers test
// Exists or purge first where that matters.
CVesk5Dlg* CSelectionHub::FindInfoWindow(const CRuntimeClass* windowClass)
{
    for (CVesk5Dlg* w : m_windows) {
        if (w && m_ops->GetClass(w) == windowClass)
            return w;
    }
    return nullptr;
}

bool CSelectionHub::IsInfoWindowShown(const CRuntimeClass* windowClass)
{
    CVesk5Dlg* w = FindInfoWindow(windowClass);
    return w && m_ops->Exists(w) && m_ops->IsVisible(w);
}

bool CSelectionHub::OpenInfoWindow(const CRuntimeClass* windowClass, const RECT* rect, bool noRefresh)
{
    CVesk5Dlg* w = FindInfoWindow(windowClass);
    if (!w) {
        // The rectangle matters only for a new window; one that is already listed is used as it
        // is.
        w = m_ops->Create(windowClass, rect);
        if (!w)
            return false;
        // Must come before the refresh, which looks the window up in the list by its class.
        AddInfoWindow(w);
    }
    if (!noRefresh)
        RefreshInfoWindow(windowClass);
    // The refresh may have closed it.
    if (IsListed(w) && m_ops->Exists(w))
        m_ops->Show(w);
    // True says that a window was found or created, not that it is still open.
    return true;
}

int CSelectionHub::CloseInfoWindow(const CRuntimeClass* windowClass)
{
    CVesk5Dlg* w = FindInfoWindow(windowClass);
    if (!w)
        return 0;
    // The entry is not erased here. If RemoveInfoWindow is not called for it, the next purge drops
    // it.
    return m_ops->Destroy(w);
}

bool CSelectionHub::RefreshInfoWindow(const CRuntimeClass* windowClass)
{
    // Purging first keeps the search from returning a window that no longer exists. It also means
    // that any refresh can shorten m_windows, so a caller must not hold an iterator into it.
    PurgeInfoWindows();
    CVesk5Dlg* w = FindInfoWindow(windowClass);
    if (!w)
        return false;
    const int kind = m_ops->GetHubKind(w);
    if (HubUpdateBit(kind) == 0)
        return false;
    const void* value = ValueOf(kind);
    // With no value to show, the window keeps what it has.
    if (!value)
        return false;
    m_ops->Update(w, value);
    return true;
}

int CSelectionHub::DispatchUpdates()
{
    if (m_flags == 0)
        return 0;
    PurgeInfoWindows();
    // The bits are taken and cleared before any window is called. A change that a window makes
    // while updating then stays raised for the next dispatch and is not wiped out at the end of
    // this one.
    const uint32_t flags = m_flags;
    m_flags = 0;
    // A window may close itself or others while it takes its value: walk a
    // copy and skip whatever has left the list or lost its window since.
    const std::vector<CVesk5Dlg*> snapshot = m_windows;
    int count = 0;
    for (CVesk5Dlg* w : snapshot) {
        if (!IsListed(w) || !m_ops->Exists(w))
            continue;
        if ((HubUpdateBit(m_ops->GetHubKind(w)) & flags) && RefreshInfoWindow(m_ops->GetClass(w)))
            ++count;
    }
    return count;
}

void CSelectionHub::CloseInfoWindows()
{
    // The entry is erased before Destroy, so a window that removes itself while closing finds
    // nothing left to erase. Reading the front anew each time also allows for a window that closes
    // others.
    while (!m_windows.empty()) {
        CVesk5Dlg* w = m_windows.front();
        m_windows.erase(m_windows.begin());
        if (w && m_ops->Exists(w))
            m_ops->Destroy(w);
    }
}

// Classes are stored, not window pointers, so the memory survives the closing of the windows. It
// must be filled while they are still visible, and each call replaces the previous one.
int CSelectionHub::RememberShownWindows()
{
    m_remembered.clear();
    for (CVesk5Dlg* w : m_windows) {
        if (w && m_ops->Exists(w) && m_ops->IsVisible(w))
            m_remembered.push_back(m_ops->GetClass(w));
    }
    return static_cast<int>(m_remembered.size());
}

bool CSelectionHub::ReopenInfoWindows()
{
    bool all = true;
    while (!m_remembered.empty()) {
        const CRuntimeClass* c = m_remembered.front();
        // Taken off before the attempt, so the loop ends even if opening fails. A failure does not
        // stop the others, and a second call finds nothing to reopen and returns true.
        m_remembered.erase(m_remembered.begin());
        if (!OpenInfoWindow(c, nullptr, false))
            all = false;
    }
    return all;
}

bool CSelectionHub::SendToInfoWindows(UINT message, WPARAM wParam, LPARAM lParam, const CRuntimeClass* windowClass)
{
    // With a class given, the first window of that class is the sole receiver.
    if (windowClass) {
        CVesk5Dlg* w = FindInfoWindow(windowClass);
        if (!w || !m_ops->Exists(w))
            return false;
        m_ops->Send(w, message, wParam, lParam);
        return true;
    }
    bool sent = false;
    // A window may close others while handling the message, hence the copy and the check before
    // each send.
    const std::vector<CVesk5Dlg*> snapshot = m_windows;
    for (CVesk5Dlg* w : snapshot) {
        if (IsListed(w) && m_ops->Exists(w)) {
            m_ops->Send(w, message, wParam, lParam);
            sent = true;
        }
    }
    return sent;
}

// Duplicates are not filtered: a window added twice has two entries, and RemoveInfoWindow takes
// away one per call.
void CSelectionHub::AddInfoWindow(CVesk5Dlg* window) { m_windows.push_back(window); }

void CSelectionHub::RemoveInfoWindow(CVesk5Dlg* window)
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it != m_windows.end())
        m_windows.erase(it);
}

// Drops null entries and windows that no longer exist, keeps the order of the rest, and returns
// how many went.
int CSelectionHub::PurgeInfoWindows()
{
    const size_t before = m_windows.size();
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [this](CVesk5Dlg* w) { return !w || !m_ops->Exists(w); }),
                    m_windows.end());
    return static_cast<int>(before - m_windows.size());
}
