// The computer players' packed summary of a castle: how far its domain is
// developed and can grow, whether corps or hostile castles are near, and how
// much it matters; and the enemy castle an attack from it should aim at.

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapTables.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Arithmetic.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
enum : uint32_t {
    kPotential = 0x3F,
    kTown = 0x7C0,
    kField = 0xF800,
    kVillage = 0xF0000,
    kIndustry = 0xF00000,
};
enum : uint32_t { kPriority = 0x000F, kCorpsWide = 0x1000, kCorpsClose = 0x2000, kNoEnemyCastle = 0x4000 };

int Weight(int kind)
{
    const SKensetsuKindRow* row = GetKensetsuKindRow(kind);
    return row ? row->weight : 0;
}

int g_targetFrom;
int32_t MapDistanceKey(CShiroHandle c, int32_t)
{
    return c->GetPosition().Distance(CShiroHandle(g_targetFrom)->GetPosition());
}
} // namespace

void CShiro::BuildProfile()
{
    int potential = 0, town = 0, field = 0, village = 0, industry = 0;
    CMapCellList cells;
    CollectDomainCells(cells);
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CMapCellHandle cell = cells.GetNext(pos);
        potential += cell->HasFlag4() ? 6 : 1;
        const int kind = cell->GetKensetsuKind();
        if (kind >= 4 && kind <= 6)
            town += Weight(kind);
        else if (kind >= 0 && kind <= 3)
            field += Weight(kind);
        else if (kind >= 11 && kind <= 14)
            village += Weight(kind);
        else if (kind == 7 || kind == 18)
            industry += Weight(kind);
    }
    // A main castle's domain is the 5 x 5 block: its sums are kept in thirds.
    if (IsMainCastle()) {
        potential /= 3;
        town /= 3;
        field /= 3;
        village /= 3;
        industry /= 3;
    }
    // The threats beside the castle are those of the three cells around that
    // stand on its cell or the next: one walk over the corps answers both.
    CGundanUnitList threats;
    const int wide = CollectNearbyCorps(&threats, 1) > 0;
    int close = 0;
    for (POSITION pos = threats.GetHeadPosition(); pos && !close;)
        close = ToUnitHandle(threats.GetNext(pos))->GetPosition().Distance(m_position) <= 1;
    const int noEnemy = TestNoEnemyCastleNear(1);
    const int priority = GetPriority(1);
    CShiroProfile profile;
    SetBitField32(&profile.development, kPotential, potential);
    SetBitField32(&profile.development, kTown, town);
    SetBitField32(&profile.development, kField, field);
    SetBitField32(&profile.development, kVillage, village);
    SetBitField32(&profile.development, kIndustry, industry);
    SetBitField16(&profile.state, kPriority, priority);
    SetBitField16(&profile.state, kCorpsWide, wide ? 1 : 0);
    SetBitField16(&profile.state, kCorpsClose, close ? 1 : 0);
    SetBitField16(&profile.state, kNoEnemyCastle, noEnemy ? 1 : 0);
    // The road flags are the computer's memory, not part of the summary.
    profile.state = static_cast<uint16_t>(profile.state | (m_profile.state & CShiro::kRoadDoneBits));
    m_profile = profile;
}

namespace {
int Stored(const CShiroProfile& p, uint32_t mask) { return static_cast<int>(GetBitField32(p.development, mask)); }
} // namespace

int CShiro::GetTownDevelopment() const { return Stored(m_profile, kTown) * (IsMainCastle() ? 3 : 1); }
int CShiro::GetFieldDevelopment() const { return Stored(m_profile, kField) * (IsMainCastle() ? 3 : 1); }
int CShiro::GetVillageDevelopment() const { return Stored(m_profile, kVillage) * (IsMainCastle() ? 3 : 1); }
int CShiro::GetIndustryDevelopment() const { return Stored(m_profile, kIndustry) * (IsMainCastle() ? 3 : 1); }
int CShiro::GetPotential() const { return Stored(m_profile, kPotential) * (IsMainCastle() ? 3 : 1); }

int CShiro::GetDevelopmentRatio() const
{
    const int sum = Stored(m_profile, kTown) + Stored(m_profile, kField) + Stored(m_profile, kVillage)
                    + Stored(m_profile, kIndustry);
    const int potential = Stored(m_profile, kPotential);
    return sum * 100 / (potential > 1 ? potential : 1);
}

int CShiro::TestCorpsNearWide(int live) const
{
    return live ? CollectNearbyCorps(nullptr, 1) > 0 : (m_profile.state & kCorpsWide) != 0;
}

int CShiro::TestProfileFlag(int live) const
{
    return live ? CollectNearbyCorps(nullptr, 0) > 0 : (m_profile.state & kCorpsClose) != 0;
}

int CShiro::TestNoEnemyCastleNear(int live) const
{
    return live ? CollectNearbyEnemyCastles(nullptr) == 0 : (m_profile.state & kNoEnemyCastle) != 0;
}

int CShiro::GetPriority(int live) const
{
    if (!live)
        return m_profile.state & kPriority;
    int priority = 1;
    if (IsMainCastle() && !(m_profile.state & kNoEnemyCastle))
        priority += 2;
    if (m_profile.state & kCorpsClose)
        priority += 3;
    if (IsValidDaimyou(m_owner) && m_owner->GetHeadquarters().IsPointer(this))
        priority += 2;
    return priority;
}

int CShiro::CollectNearbyCorps(CGundanUnitList* corps, int wide) const
{
    if (corps)
        corps->RemoveAll();
    CGundanUnitListEx nearby;
    if (nearby.SelectNearShiro(Self(), wide ? 3 : 1, -1, nullptr) == 0)
        return 0;
    CGundanUnitListEx hostile;
    if (hostile.SelectByHostility(Self(), 25, -1, &nearby) == 0)
        return 0;
    CGundanUnitListEx threats;
    if (threats.SelectByThreat(Self(), &hostile, 1) == 0)
        return 0;
    if (corps)
        corps->Copy(threats);
    return static_cast<int>(threats.GetCount());
}

int CShiro::CollectNearbyEnemyCastles(CShiroList* castles) const
{
    const CDaimyouHandle side = m_owner;
    if (castles)
        castles->RemoveAll();
    if (!IsValidDaimyou(side))
        return 0;
    CCountryHandle here = GetCountry();
    if (!IsValidCountry(here))
        return 0;
    // Every castle's summary asks this each month. A castle's province is the
    // one its id says (GetCountry), five ids a province in order: so the
    // provinces are walked in order, and the castles of those near only. The
    // distance treats a province that is no valid record as near.
    CWorld* world = GetCurrentWorld();
    if (!world)
        return 0;
    const uint64_t within = GetCountryTables().GetProvincesWithin(here->GetId(), 1);
    int found = 0;
    // Castles of one owner stand together: his answer is asked once a run.
    const CDaimyou* lastOwner = nullptr;
    int lastAllied = 0;
    for (int province = 0; province < CCountryTables::Provinces; ++province) {
        if (!((within >> province) & 1) && IsValidCountry(CCountryHandle(province)))
            continue;
        for (int id = province * 5; id < province * 5 + 5; ++id) {
            CShiroHandle c;
            world->GetShiro(id, c);
            if (c.IsPointer(nullptr) || !c->IsInPlay())
                continue;
            const CDaimyou* owner = c->GetOwner().Get();
            if (!lastOwner || owner != lastOwner) {
                lastOwner = owner;
                lastAllied = c->IsOwnedByAllyOf(side);
            }
            if (lastAllied)
                continue;
            ++found;
            if (castles)
                castles->AddTail(c);
        }
    }
    return found;
}

CShiroHandle CShiro::ChooseEnemyTarget() const
{
    CDaimyouHandle enemy = IsValidDaimyou(m_owner) ? m_owner->GetEnemy() : NullDaimyouHandle;
    if (!IsValidDaimyou(enemy) || enemy->IsSelfOrAlly(m_owner))
        return NullShiroHandle;
    CShiroList castles;
    enemy->GetCastles(castles);
    CShiroList reachable;
    CCountryHandle here = GetCountry();
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (IsValidShiro(c) && IsValidCountry(here) && here->GetDistanceTo(c->GetCountry()) <= 1
            && !c->IsOwnedByAllyOf(m_owner))
            reachable.AddTail(c);
    }
    if (reachable.GetCount() == 0)
        return NullShiroHandle;
    g_targetFrom = m_id;
    reachable.Sort(MapDistanceKey, 0, 0);
    return reachable.At(0);
}
