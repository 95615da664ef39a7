#include "world/World.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "runtime/UiSink.h"
#include "world/Validity.h"

#include <algorithm>
#include <new>
#include <vector>

CWorld* g_currentWorld = nullptr;

void SetCurrentWorld(CWorld* world)
{
    g_currentWorld = world;
    // The clans' prestige reads the records of the world it is asked in.
    CDaimyou::NoteEveryPrestigeChange();
}

CWorld::CWorld() = default;

// The unit objects belong to the world whether or not it was reset first.
CWorld::~CWorld()
{
    DeleteUnitObjects();
    if (g_currentWorld == this)
        g_currentWorld = nullptr;
}

void CWorld::DeleteUnitObjects()
{
    FreeDeadUnits();
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (!u.IsPointer(nullptr) && !u.IsEqual(NullUnitHandle))
            delete u.Get();
    }
    m_units.RemoveAll();
}

BOOL CWorld::AssignIds()
{
    for (int i = 0; i < HimeCount; ++i)
        m_hime[i].SetId(i);
    for (int i = 0; i < ShiroCount; ++i)
        m_shiro[i].SetId(i);
    for (int i = 0; i < DaimyouCount; ++i)
        m_daimyou[i].SetId(i);
    for (int i = 0; i < CountryCount; ++i)
        m_countries[i].SetId(i);
    for (int i = 0; i < KaniCount; ++i)
        m_kani[i].SetId(i);
    for (int i = 0; i < ItemCount; ++i)
        m_items[i].SetId(i);
    for (int i = 0; i < YakushokuCount; ++i)
        m_yakushoku[i].SetId(i);
    m_gameState.SetId(0);
    return CTypedObject::AssignIds();
}

void CWorld::DeleteContents()
{
    Reset();
    CTypedObject::DeleteContents();
}

// A visit may clear the general or change his unit: neither changes which
// record a later id finds, and no visit gives a general a spare id.
template <class F>
void CWorld::ForEachListedBushou(F visit)
{
    // An id below the spare ones finds the record of that index. What the
    // validity test asks of a general, without its call: a record is at hand.
    for (CBushou& g : m_regular)
        if (g.IsAlive())
            visit(CBushouHandle(&g));
    // A spare id finds a record only when a spare record bears it, so only
    // those ids are looked up (a lookup compares every spare record).
    const int kSpareIds = 930 - FirstExtraId + 1;
    uint32_t borne[(kSpareIds + 31) / 32] = {};
    for (const CBushou& g : m_extra) {
        const unsigned k = g.GetFaceId() - FirstExtraId;
        if (k < static_cast<unsigned>(kSpareIds))
            borne[k / 32] |= 1u << (k % 32);
    }
    for (int k = 0; k < kSpareIds; ++k) {
        if ((borne[k / 32] >> (k % 32) & 1) == 0)
            continue;
        CBushouHandle h;
        GetSpareBushou(FirstExtraId + k, h);
        if (h->IsAlive())
            visit(h);
    }
}

void CWorld::CollectBushou(CBushouList& list)
{
    list.RemoveAll();
    ForEachListedBushou([&list](CBushouHandle h) { list.AddTail(h); });
}

// The same generals, visited where they are rather than copied into a list
// first: a load runs this and the reset below for every general.
void CWorld::ResetUnitKindBits()
{
    ForEachListedBushou([](CBushouHandle h) { h->ResetUnitKindBits(); });
}

void CWorld::Reset()
{
    if (!GetCurrentWorld())
        return;
    ForEachListedBushou([](CBushouHandle h) { h->Clear(); });
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (!u.IsPointer(nullptr))
            u->Clear();
    }
    // The records' own tests: these are never the null records.
    for (CShiro& c : m_shiro)
        if (c.IsValid())
            c.Clear();
    for (CDaimyou& d : m_daimyou)
        if (d.IsValid())
            d.Clear();
    DeleteUnitObjects();
    GetUiSink().ClearSelections();
}

void CWorld::AfterLoad()
{
    for (int i = 0; i < RegularBushou; ++i)
        m_regular[i].RecomputeTreasureBonus();
    for (int i = 0; i < ExtraBushou; ++i) {
        CBushou& g = m_extra[i];
        if (g.IsDead() || g.IsNotYetActive())
            continue;
        g.RecomputeTreasureBonus();
        // An event character never outlives a load.
        if (i >= 16)
            g.Clear();
    }
    RebuildMinorList();
    // Refresh the castle pictures of every castle in play.
    for (int i = 0; i < ShiroCount; ++i) {
        const CMapPoint at = m_shiro[i].GetPosition();
        if (m_shiro[i].IsValid() && at.IsValid())
            GetMapCellOnMap(at).UpdateCastleObject();
    }
}

// A general still in play wins over a dead record that kept the same id
// (saved games written before spare ids were kept apart can hold both).
CBushou* CWorld::FindBushouById(CBushou* start, int stride, int count, int id)
{
    CBushou* first = nullptr;
    char* p = reinterpret_cast<char*>(start);
    for (int i = 0; i < count; ++i, p += stride) {
        CBushou* g = reinterpret_cast<CBushou*>(p);
        if (g->GetId() != id)
            continue;
        if (!g->IsDead())
            return g;
        if (!first)
            first = g;
    }
    return first;
}

CBushouHandle& CWorld::GetSpareBushou(int id, CBushouHandle& out)
{
    out = NullBushouHandle;
    CBushou* found = nullptr;
    if (id >= FirstExtraId && id <= LastExtraId)
        found = FindBushouById(m_extra, sizeof(CBushou), ExtraBushou, id);
    else if (id >= FirstCaptainId && id <= LastCaptainId)
        found = FindBushouById(m_captains, sizeof(CBushou), Captains, id);
    if (found)
        out = found;
    return out;
}

void CWorld::GetSpareBushouTable(CBushouHandle (&table)[LastExtraId - FirstExtraId + 1])
{
    for (CBushouHandle& h : table)
        h = NullBushouHandle;
    for (CBushou& g : m_extra) {
        const int id = g.GetId();
        if (id < FirstExtraId || id > LastExtraId)
            continue;
        CBushouHandle& h = table[id - FirstExtraId];
        if (h.IsEqual(NullBushouHandle) || (h->IsDead() && !g.IsDead()))
            h = &g;
    }
}

CMapCellHandle& CWorld::GetMapCell(const CMapPoint& cell, CMapCellHandle& out)
{
    out = NullMapCellHandle;
    if (cell.IsValid())
        out = &m_cells[cell.GetIndex()];
    return out;
}

CMapCellHandle& CWorld::GetMapCellByIndex(int index, CMapCellHandle& out)
{
    return Lookup(m_cells, MapCellCount, index, out, NullMapCellHandle);
}

CUnitHandle& CWorld::FindUnit(int id, CUnitHandle& out)
{
    out = NullUnitHandle;
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (u.IsPointer(nullptr) || u.IsEqual(NullUnitHandle))
            continue;
        if (u->GetId() == id) {
            out = u;
            break;
        }
    }
    return out;
}

CGundanUnitHandle& CWorld::GetGundanUnit(int id, CGundanUnitHandle& out)
{
    CUnitHandle u;
    GetUnit(id, u);
    out = u->IsGundanUnit() && !u.IsEqual(NullUnitHandle) ? ToGundanUnitHandle(u) : NullGundanUnitHandle;
    return out;
}

CNaiseiUnitHandle& CWorld::GetNaiseiUnit(int id, CNaiseiUnitHandle& out)
{
    CUnitHandle u;
    GetUnit(id, u);
    out = u->IsNaiseiUnit() && !u.IsEqual(NullUnitHandle) ? ToNaiseiUnitHandle(u) : NullNaiseiUnitHandle;
    return out;
}

// Princesses 0-15 are never reused.
CHimeHandle CWorld::FindFreeHime()
{
    for (int i = 16; i < HimeCount; ++i)
        if (m_hime[i].GetStatus() == 14)
            return CHimeHandle(&m_hime[i]);
    return NullHimeHandle;
}

CDaimyouHandle CWorld::FindFreeDaimyou()
{
    for (int i = 0; i < DaimyouCount; ++i)
        if (!IsValidBushou(m_daimyou[i].GetGeneral()))
            return CDaimyouHandle(&m_daimyou[i]);
    return NullDaimyouHandle;
}

CBushouHandle CWorld::FindFreeBushou(CBushou* pool, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (!pool[i].IsValid() || pool[i].IsDead())
            return CBushouHandle(&pool[i]);
    return NullBushouHandle;
}

CShiroHandle CWorld::FindFreeBranchCastle(CCountryHandle country)
{
    if (!IsValidCountry(country))
        return NullShiroHandle;
    const int main = country->GetMainCastle()->GetId();
    for (int id = main + 1; id <= main + 4 && id < ShiroCount; ++id) {
        CShiroHandle c(&m_shiro[id]);
        if (!IsValidShiro(c) && !c->IsUnderConstruction())
            return c;
    }
    return NullShiroHandle;
}

int CWorld::GetBushouPool(CBushouHandle general) const
{
    const CBushou* p = general.Get();
    if (p >= m_regular && p < m_regular + RegularBushou)
        return PoolRegular;
    if (p >= m_extra && p < m_extra + 8)
        return PoolExtra0to7;
    if (p >= m_extra + 8 && p < m_extra + 16)
        return PoolExtra8to15;
    if (p >= m_extra + 16 && p < m_extra + ExtraBushou)
        return PoolExtra16to17;
    if (p >= m_captains && p < m_captains + Captains)
        return PoolCaptain;
    return PoolNone;
}

int CWorld::GetExtraBushouIndex(CBushouHandle general) const
{
    const CBushou* p = general.Get();
    return p >= m_extra && p < m_extra + ExtraBushou ? static_cast<int>(p - m_extra) : -1;
}

int CWorld::GetCaptainIndex(CBushouHandle general) const
{
    const CBushou* p = general.Get();
    return p >= m_captains && p < m_captains + Captains ? static_cast<int>(p - m_captains) : -1;
}

// One more than the highest id in use; past 0xFFFE, the lowest free id. The
// result is never 0xFFFF, the id that means no unit.
int CWorld::GetNextUnitId()
{
    int m = -1;
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (!u.IsEqual(NullUnitHandle) && !u.IsPointer(nullptr) && u->GetId() > m)
            m = u->GetId();
    }
    m = m + 1;
    if (m > NoUnitId - 1)
        m = 0;
    const int tries = static_cast<int>(m_units.GetCount()) + 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        bool taken = false;
        for (POSITION pos = m_units.GetHeadPosition(); pos && !taken;) {
            CUnitHandle u = m_units.GetNext(pos);
            taken = !u.IsEqual(NullUnitHandle) && !u.IsPointer(nullptr) && u->GetId() == m;
        }
        if (!taken)
            break;
        m = m + 1 > NoUnitId - 1 ? 0 : m + 1;
    }
    return m;
}

CGundanUnitHandle CWorld::CreateGundanUnit()
{
    CGundanUnit* unit = new (std::nothrow) CGundanUnit;
    if (!unit)
        return NullGundanUnitHandle;
    unit->SetId(GetNextUnitId());
    m_units.AddHead(CUnitHandle(unit));
    return CGundanUnitHandle(unit);
}

CNaiseiUnitHandle CWorld::CreateNaiseiUnit()
{
    CNaiseiUnit* unit = new (std::nothrow) CNaiseiUnit;
    if (!unit)
        return NullNaiseiUnitHandle;
    unit->SetId(GetNextUnitId());
    m_units.AddTail(CUnitHandle(unit));
    return CNaiseiUnitHandle(unit);
}

void CWorld::OrderUnitsAsCreated()
{
    std::vector<CUnitHandle> corps, domestic, empty;
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (u.IsPointer(nullptr) || u.IsEqual(NullUnitHandle))
            empty.push_back(u);
        else
            (u->IsGundanUnit() ? corps : domestic).push_back(u);
    }
    std::stable_sort(corps.begin(), corps.end(), [](CUnitHandle a, CUnitHandle b) { return a->GetId() > b->GetId(); });
    std::stable_sort(domestic.begin(), domestic.end(),
                     [](CUnitHandle a, CUnitHandle b) { return a->GetId() < b->GetId(); });
    m_units.RemoveAll();
    for (CUnitHandle u : corps)
        m_units.AddTail(u);
    for (CUnitHandle u : domestic)
        m_units.AddTail(u);
    for (CUnitHandle u : empty)
        m_units.AddTail(u);
}

int CWorld::AddUnit(CUnitHandle unit)
{
    if (unit->IsGundanUnit())
        m_units.AddHead(unit);
    else
        m_units.AddTail(unit);
    return 1;
}

void CWorld::DeleteUnit(CUnitHandle unit)
{
    if (unit.IsPointer(nullptr) || unit.IsEqual(NullUnitHandle))
        return;
    if (GetCurrentWorld())
        GetUiSink().OnUnitDeleted(unit.Get());
    POSITION pos = m_units.Find(unit);
    if (!pos)
        return;
    m_units.RemoveAt(pos);
    // Whatever path deletes it (a unit may go while members or a castle still
    // hold it), its members and the castles that chain it let go now.
    unit->LetMembersGo();
    for (CShiro& c : m_shiro)
        c.UnchainUnit(unit);
    unit->MarkDead();
    m_deadUnits.AddTail(unit);
}

// Anything that came to name a dead unit since it was deleted lets go of it
// before it is freed: generals, castles' chains, other units' links.
void CWorld::FreeDeadUnits()
{
    if (m_deadUnits.IsEmpty())
        return;
    std::vector<const CUnit*> dead;
    for (POSITION pos = m_deadUnits.GetHeadPosition(); pos;)
        dead.push_back(m_deadUnits.GetNext(pos).Get());
    std::sort(dead.begin(), dead.end());
    auto isDead = [&dead](CUnitHandle u) { return std::binary_search(dead.begin(), dead.end(), u.Get()); };
    auto release = [&isDead](CBushou& g) {
        if (isDead(g.GetUnit()))
            g.SetUnit(NullUnitHandle);
    };
    for (CBushou& g : m_regular)
        release(g);
    for (CBushou& g : m_extra)
        release(g);
    for (CBushou& g : m_captains)
        release(g);
    // The chains first, so that a unit chained behind a dead one stays.
    for (POSITION pos = m_deadUnits.GetHeadPosition(); pos;) {
        CUnitHandle u = m_deadUnits.GetNext(pos);
        u->LetMembersGo();
        for (CShiro& c : m_shiro)
            c.UnchainUnit(u);
    }
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (isDead(u->GetNextInCastle()))
            u->SetNextInCastle(NullUnitHandle);
    }
    for (POSITION pos = m_deadUnits.GetHeadPosition(); pos;) {
        CUnitHandle u = m_deadUnits.GetNext(pos);
        if (u->IsGundanUnit() || u->IsNaiseiUnit())
            delete u.Get();
    }
    m_deadUnits.RemoveAll();
}

CNaiseiUnitHandle CWorld::FindNaiseiUnitOfShiro(CShiroHandle castle)
{
    for (POSITION pos = m_units.GetTailPosition(); pos;) {
        CUnitHandle u = m_units.GetPrev(pos);
        if (u.IsPointer(nullptr) || u.IsEqual(NullUnitHandle))
            continue;
        if (FilterUnitOfShiroAtWork(u, castle))
            return ToNaiseiUnitHandle(u);
    }
    return NullNaiseiUnitHandle;
}

void CWorld::CollectGundanUnits(CGundanUnitList& list)
{
    list.RemoveAll();
    for (POSITION pos = m_units.GetHeadPosition(); pos;) {
        CUnitHandle u = m_units.GetNext(pos);
        if (!u->IsGundanUnit())
            break;
        list.AddTail(ToGundanUnitHandle(u));
    }
}

void CWorld::CollectNaiseiUnits(CNaiseiUnitList& list)
{
    list.RemoveAll();
    for (POSITION pos = m_units.GetTailPosition(); pos;) {
        CUnitHandle u = m_units.GetPrev(pos);
        if (u->IsGundanUnit())
            break;
        list.AddTail(ToNaiseiUnitHandle(u));
    }
}

void CWorld::RebuildMinorList()
{
    m_minors.RemoveAll();
    // The walk hands over living generals only, which the status filter's
    // validity test would ask again.
    ForEachListedBushou([this](CBushouHandle h) {
        if (h->GetStatus() == BUSHOU_MINOR)
            m_minors.AddTail(h);
    });
}

int FilterUnitOfShiroAtWork(CUnitHandle unit, CShiroHandle castle)
{
    return unit->GetNaiseiWork() != 0 && unit->GetShiro().IsEqual(castle);
}
