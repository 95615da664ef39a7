/*
 * Holds one castle's stores, troops, defence, flags and owner, and moves them to and from a
 * fixed-size saved record. Loading takes two passes: LoadRecord empties the links and reads the
 * plain fields, and LoadLinks then turns saved ids into handles, so it has to come second. Changes
 * of name, place, owner or next castle go through NotePrestigeInput, which reports them to the
 * castle's current owner. Delegation is kept as a flag on the province's main castle, and branch
 * castles of the same owner read and change it there. Stores are 16-bit, so the adders and
 * spenders work in int and clamp before storing.
 */
#include "records/Shiro.h"

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/LifeMessages.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cassert>
#include <cstring>

namespace {
const char* const kTitles[7] = {"城", "館", "御坊", "皇宮", "寺院", "鹿砦", "鎮"};

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
} // namespace

CShiro::CShiro() : m_id(0)
{
    Reset();
}

void CShiro::AssertNotNull() const
{
    assert(this != &NullShiro && "the null castle is shared and never changed");
}

void CShiro::SetId(int32_t id)
{
    m_id = id;
    CDaimyou::NoteEveryPrestigeChange();
}

void CShiro::NotePrestigeInput() const { CDaimyou::NotePrestigeChange(m_owner); }

void CShiro::Reset()
{
    NotePrestigeInput();
    std::memset(m_name, 0, sizeof m_name);
    m_position.InitXY(-1, -1);
    m_gold = m_rations = m_horses = m_guns = m_soldiers = m_wounded = 0;
    m_defense = 0;
    m_maxDefense = 80;
    m_eventWord = 0;
    m_flags = 0;
    m_title = 0;
    m_policy = PolicyNotSet;
    m_cannonsInUse = 0;
    ResetPlanOrder();
    ResetUnsavedAndLinks();
}

void CShiro::ResetUnsavedAndLinks()
{
    // The owner must be told before the link to him is dropped below; afterwards the notice would
    // go to the null daimyo.
    NotePrestigeInput();
    m_owner = NullDaimyouHandle;
    m_nextCastle = NullShiroHandle;
    m_targetCastle = NullShiroHandle;
    m_generals.Clear(0);
    m_arrived.Clear(0);
    m_ronin.Clear(0);
    m_units.Clear(0);
    m_profile = CShiroProfile();
    m_landNeighbours = 255;
}

// Clearing the whole array and copying at most 12 characters keeps the name terminated. A null
// name leaves it empty, which also takes the castle out of play unless records are loading, hence
// the prestige notice.
void CShiro::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
    NotePrestigeInput();
}

const char* CShiro::GetTitleName(int title)
{
    return kTitles[title >= 0 && title <= 6 ? title : 0];
}

// The text lives in the buffer GetAttrTextBuffer returns, so it changes when that buffer is next
// written; copy it to keep it.
const char* CShiro::GetFullName() const
{
    CString& text = GetAttrTextBuffer();
    text.Format("%s%s", m_name, GetTitleName(m_title));
    return text;
}

void CShiro::SetPosition(int x, int y)
{
    // Storing an out-of-range coordinate as 0 would turn "no place" into the
    // valid cell (0, 0).
    if (x < 0 || x > 254 || y < 0 || y > 254)
        m_position.InitXY(-1, -1);
    else
        m_position.InitXY(x, y);
    NotePrestigeInput();
}

void CShiro::SetOwner(CDaimyouHandle owner)
{
    AssertNotNull();
    // In a build without asserts this test still keeps the shared null castle unchanged.
    if (this != &NullShiro) {
        // One notice before the change and one after it, so that both the old and the new owner
        // are refreshed.
        NotePrestigeInput();
        m_owner = owner;
        NotePrestigeInput();
    }
}

void CShiro::SetNextCastle(CShiroHandle next)
{
    // A castle that named itself as next would make a walk along the owner's chain endless, so a
    // self-link is stored as none.
    m_nextCastle = next.IsPointer(this) ? NullShiroHandle : next;
    NotePrestigeInput();
}

CCountryHandle CShiro::GetCountry() const
{
    return CCountryHandle(m_id / 5);
}

CShiroHandle CShiro::GetMainCastle() const
{
    // Integer division drops the branch number: castle 13 gives 13 / 5 * 5 = 10, and a main castle
    // gives itself.
    return CShiroHandle(m_id / 5 * 5);
}

int CShiro::IsPlayerCastle() const
{
    return IsValidDaimyou(m_owner) && m_owner->IsPlayer();
}

// Looks only at the serving generals; arrivals and ronin do not keep a castle from being empty.
int CShiro::IsEmpty() const
{
    return !IsValidDaimyou(m_owner) && !HasIndependentLord() && m_generals.GetCount() == 0;
}

int CShiro::GetOwnerHostility(CDaimyouHandle d) const
{
    return IsValidDaimyou(m_owner) ? m_owner->GetHostility(d) : 0;
}

int CShiro::IsOwnedBy(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && IsValidDaimyou(m_owner) && m_owner->IsSame(d);
}

int CShiro::IsOwnedByAllyOf(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && IsValidDaimyou(m_owner) && m_owner->IsSelfOrAlly(d);
}

int CShiro::IsNotOwnedBy(CDaimyouHandle d) const { return IsValidDaimyou(d) && !IsOwnedBy(d); }
int CShiro::IsNotOwnedByAllyOf(CDaimyouHandle d) const { return IsValidDaimyou(d) && !IsOwnedByAllyOf(d); }

namespace {
CDaimyouHandle OwnerOf(CShiroHandle c) { return IsValidShiro(c) ? c->GetOwner() : NullDaimyouHandle; }
CDaimyouHandle HouseOf(CBushouHandle g) { return IsValidBushou(g) ? g->GetDaimyou() : NullDaimyouHandle; }
CDaimyouHandle SideOf(CUnitHandle u) { return IsValidUnit(u) ? u->GetDaimyou() : NullDaimyouHandle; }
} // namespace

// The forms taking a castle, general or unit are false when that record is not
// valid, whatever its clan.
int CShiro::SharesOwnerWith(CShiroHandle c) const { return IsValidShiro(c) && IsOwnedBy(OwnerOf(c)); }
// Not the opposite of SharesOwnerWith: when c is valid but has no valid owner, both are false.
int CShiro::SharesNoOwnerWith(CShiroHandle c) const { return IsValidShiro(c) && IsNotOwnedBy(OwnerOf(c)); }
int CShiro::IsOwnedByHouseOf(CBushouHandle g) const { return IsValidBushou(g) && IsOwnedBy(HouseOf(g)); }
int CShiro::IsOwnedBySideOf(CUnitHandle u) const { return IsValidUnit(u) && IsOwnedBy(SideOf(u)); }
int CShiro::IsNotOwnedByAllyOfSideOf(CUnitHandle u) const { return IsValidUnit(u) && IsNotOwnedByAllyOf(SideOf(u)); }

// The tests run in order of precedence: a rebel owner hides the subjugation mark, and both hide
// the clan's colour. Colour 3, for example, gives picture 2257. With neither a valid owner nor an
// independent lord the answer is -1.
int CShiro::GetFlagPicture() const
{
    if (IsValidDaimyou(m_owner)) {
        if (m_owner->IsRebel())
            return 2319;
        if (m_owner->IsSubjugationTarget())
            return 2320;
        return 2254 + m_owner->GetColour();
    }
    return HasIndependentLord() ? 2318 : -1;
}

// Types 0 to 3 take the four bits from 0x0200 to 0x1000 (0x0200 << 3). Any other type is ignored,
// since its shift would reach a bit outside the order marks.
void CShiro::SetOrderMark(int type)
{
    if (type >= 0 && type <= 3)
        m_flags |= static_cast<uint16_t>(FlagOrderMark0 << type);
}

void CShiro::ClearOrderMark(int type)
{
    if (type >= 0 && type <= 3)
        m_flags &= static_cast<uint16_t>(~(FlagOrderMark0 << type));
}

int CShiro::HasOrderMark(int type) const
{
    return type >= 0 && type <= 3 && (m_flags & (FlagOrderMark0 << type)) != 0;
}

// A branch castle answers with its main castle's flag, but only while both have the same owner;
// its own copy of the bit is not consulted.
int CShiro::IsDelegated() const
{
    if (IsMainCastle())
        return (m_flags & FlagDelegated) != 0;
    CShiroHandle main = GetMainCastle();
    if (!main.IsEqual(NullShiroHandle) && main->GetOwner().IsEqual(m_owner))
        return (main->GetFlags() & FlagDelegated) != 0;
    return 0;
}

void CShiro::SetDelegated()
{
    if (IsMainCastle()) {
        m_flags |= FlagDelegated;
        return;
    }
    // The call below goes one level deep at most, because the castle it reaches is a main castle
    // and sets its own flag.
    CShiroHandle main = GetMainCastle();
    if (!main.IsEqual(NullShiroHandle) && main->GetOwner().IsEqual(m_owner))
        main->SetDelegated();
}

// A branch hands the request to its main castle and returns, so the castle selected on screen is
// the main one even when the call began at a branch. Without a game document only the flag
// changes.
void CShiro::EndDelegation()
{
    if (!IsMainCastle()) {
        CShiroHandle main = GetMainCastle();
        if (!main.IsEqual(NullShiroHandle) && main->GetOwner().IsEqual(m_owner))
            main->EndDelegation();
        return;
    }
    m_flags &= ~FlagDelegated;
    if (HasGameDocument()) {
        GetUiSink().SelectCastle(m_id);
        GetUiSink().RequestRedraw(0);
    }
}

CShiroHandle CShiro::GetTargetCastle() const
{
    if (!IsPlayerCastle() || m_targetCastle.IsPointer(this))
        return NullShiroHandle;
    return m_targetCastle;
}

void CShiro::SetTargetCastle(CShiroHandle c)
{
    if (IsPlayerCastle())
        m_targetCastle = c;
}

// Needs both flags; a caller interested in a single flag passes it twice, as IsEventCastleB does
// with 18.
int CShiro::GameFlagsSet(int a, int b)
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->TestFlag(a) && state->TestFlag(b);
}

// Answers the part that did not fit: 49000 plus 1500 stores 50000 and returns 500. A negative n
// stops at 0 and returns 0.
int CShiro::AddStore(uint16_t& store, int n)
{
    const int sum = store + n;
    const int over = sum - StoreCap;
    store = static_cast<uint16_t>(Clamp(sum, 0, StoreCap));
    return over > 0 ? over : 0;
}

// Spending more than there is empties the store without reporting a shortfall: 300 less 500 gives
// 0. A caller that needs the full amount has to check first.
int CShiro::SpendStore(uint16_t& store, int n)
{
    store = static_cast<uint16_t>(Clamp(store - n, 0, 65535));
    return store;
}

// Soldiers of a troop type bring their horses and guns with them.
void CShiro::AddTroops(uint16_t& pool, int n, int troopType)
{
    // Types 1 and 4 carry horses, types 2 and 4 carry guns. What exceeds the cap is lost here, as
    // the remainders from AddHorses and AddGuns are not passed on.
    pool = static_cast<uint16_t>(Clamp(pool + n, 0, StoreCap));
    if (troopType == 1 || troopType == 4)
        AddHorses(n);
    if (troopType == 2 || troopType == 4)
        AddGuns(n);
}

// Each soldier taken needs the equipment of his type, so the scarcest store sets the number.
// Asking for 500 of type 4 with 800 soldiers, 300 horses and 200 guns takes 200 of each and
// returns 200.
int CShiro::TakeSoldiers(int n, int troopType)
{
    const int horses = troopType == 1 || troopType == 4;
    const int guns = troopType == 2 || troopType == 4;
    int amount = n < m_soldiers ? n : m_soldiers;
    if (horses && amount > m_horses)
        amount = m_horses;
    if (guns && amount > m_guns)
        amount = m_guns;
    // A negative request would otherwise make SpendStore add to the stores.
    if (amount < 0)
        amount = 0;
    SpendStore(m_soldiers, amount);
    if (horses)
        SpendStore(m_horses, amount);
    if (guns)
        SpendStore(m_guns, amount);
    return amount;
}

void CShiro::HealWounded(int n)
{
    SpendStore(m_wounded, n);
    // Troop type 0 brings no horses or guns, so recovery adds soldiers alone.
    AddSoldiers(n, 0);
}

// Applies the same limits as TakeSoldiers without taking anything; the two must keep the same
// meaning for each troop type.
int CShiro::GetMaxTroopsOfType(int troopType) const
{
    int n = m_soldiers;
    if ((troopType == 1 || troopType == 4) && m_horses < n)
        n = m_horses;
    if ((troopType == 2 || troopType == 4) && m_guns < n)
        n = m_guns;
    return n;
}

void CShiro::RefreshCell()
{
    CWorld* world = GetCurrentWorld();
    if (world && m_position.IsValid())
        world->GetMapCellOnMap(m_position).UpdateCastleObject();
}

// Anything outside 0 to the maximum means full defence, negative values included, while 0 is
// raised to 1. With a maximum of 80, both -1 and 200 store 80.
void CShiro::SetDefense(int v)
{
    if (v < 0 || v > m_maxDefense)
        v = m_maxDefense;
    m_defense = static_cast<uint16_t>(Clamp(v, 1, m_maxDefense));
    RefreshCell();
}

void CShiro::AddDefense(int n)
{
    const int v = m_defense + n;
    m_defense = static_cast<uint16_t>(v < m_maxDefense ? v : m_maxDefense);
    RefreshCell();
}

void CShiro::SubtractDefense(int n)
{
    const int v = m_defense - n;
    // Damage leaves at least 1 while the maximum is 1 or more: 5 less 10 stores 1, not 0.
    m_defense = static_cast<uint16_t>(Clamp(v > 0 ? v : 0, 1, m_maxDefense));
    RefreshCell();
}

int CShiro::AddMaxDefense(int n)
{
    const int v = m_maxDefense + n;
    // At the cap of 160, WatchtowersFor gives 179 / 20 - 1 = 7 towers.
    m_maxDefense = static_cast<uint16_t>(v < 160 ? v : 160);
    return m_maxDefense;
}

int CShiro::SubtractMaxDefense(int n)
{
    const int v = m_maxDefense - n;
    m_maxDefense = static_cast<uint16_t>(v > 0 ? v : 0);
    return m_maxDefense;
}

int CShiro::AddCannonsInUse(int n)
{
    m_cannonsInUse = static_cast<uint8_t>(Clamp(m_cannonsInUse + n, 0, 200));
    return m_cannonsInUse;
}

int CShiro::SubtractCannonsInUse(int n)
{
    // The upper limit here is just what a byte holds; the limit of 200 is applied when cannons are
    // added.
    m_cannonsInUse = static_cast<uint8_t>(Clamp(m_cannonsInUse - n, 0, 255));
    return m_cannonsInUse;
}

// The count must reach the owner's stock before it is cleared. Clearing it makes a second call add
// nothing; without a valid owner the cannons are simply dropped.
void CShiro::ReturnCannons()
{
    if (IsValidDaimyou(m_owner))
        m_owner->AddCannons(m_cannonsInUse);
    m_cannonsInUse = 0;
}

int CShiro::GetAvailableCannons() const
{
    // Cannons already in use here count on top of the owner's stock, up to 200: a stock of 150 and
    // 80 in use give 200.
    return IsValidDaimyou(m_owner) ? Clamp(m_owner->GetCannons() + m_cannonsInUse, 0, 200) : 0;
}

int CShiro::GetOwnerIronShips() const { return IsValidDaimyou(m_owner) ? m_owner->GetIronShips() : 0; }
int CShiro::GetOwnerCannons() const { return IsValidDaimyou(m_owner) ? m_owner->GetCannons() : 0; }

void CShiro::ResetPlanOrder()
{
    std::memset(m_planOrder, 255, sizeof m_planOrder);
}

int CShiro::CountLandNeighbours()
{
    // 255 stands for no count, since a real one is 0 to 4. ResetUnsavedAndLinks stores the same
    // value.
    if (!m_position.IsValid()) {
        m_landNeighbours = 255;
        return m_landNeighbours;
    }
    // Counted on every load for every castle: the four cells are looked at
    // in place rather than gathered in a list.
    CWorld* world = GetCurrentWorld();
    int n = 0;
    for (int d = 0; d < 4 && world; ++d) {
        CMapPoint next = m_position;
        next.StepInDirection(d);
        if (next.IsValid() && world->GetMapCellOnMap(next).IsOpenLand())
            ++n;
    }
    m_landNeighbours = static_cast<uint8_t>(n);
    return n;
}

CNaiseiUnitHandle CShiro::GetNaiseiUnit() const
{
    CWorld* world = GetCurrentWorld();
    if (!world || !HasGameDocument())
        return NullNaiseiUnitHandle;
    return world->FindNaiseiUnitOfShiro(Self());
}

namespace {
// Id 0 belongs to a real record, so "no general" is written as 0xFFFF.
unsigned IdOf(CBushouHandle g) { return IsValidBushou(g) ? static_cast<unsigned>(g->GetId()) : 0xFFFF; }
} // namespace

unsigned CShiro::ComputeChecksum(const uint8_t* record)
{
    return RecordChecksum(record, SavedSize, 26);
}

// A checksum mismatch does not stop the reading: the fields are filled either way and the result 0
// leaves the decision to the caller. The links are reset first because that also clears the
// profile, whose state word receives the road flags further down.
int CShiro::LoadRecord(const uint8_t* record)
{
    const bool sound = RecordChecksumMatches(record, SavedSize, 26);
    // Every other field is read below; the name fills all its bytes.
    ResetUnsavedAndLinks();
    ReadText(record, 0, m_name, NameBytes);
    // A castle without a place was saved as 255, 255; SetPosition refuses anything above 254 and
    // so restores (-1, -1).
    SetPosition(record[28], record[29]);
    m_gold = static_cast<uint16_t>(ReadU16(record, 30));
    m_rations = static_cast<uint16_t>(ReadU16(record, 32));
    m_horses = static_cast<uint16_t>(ReadU16(record, 34));
    m_guns = static_cast<uint16_t>(ReadU16(record, 36));
    m_soldiers = static_cast<uint16_t>(ReadU16(record, 38));
    m_wounded = static_cast<uint16_t>(ReadU16(record, 40));
    m_title = record[50];
    m_defense = static_cast<uint16_t>(ReadU16(record, 42));
    m_maxDefense = static_cast<uint16_t>(ReadU16(record, 44));
    m_eventWord = static_cast<int16_t>(ReadU16(record, 46));
    m_flags = static_cast<uint16_t>(ReadU16(record, 48));
    m_policy = record[51];
    m_cannonsInUse = record[78];
    std::memcpy(m_planOrder, record + 52, sizeof m_planOrder);
    // The computer's road flags live in a byte the record leaves free (a game
    // saved before reads them clear), so a loaded game plays on as it would.
    for (int k = 0; k < 4; ++k)
        if (record[kRoadDoneByte] & (1u << k))
            SetRoadDone(k);
    // The owner is still null until LoadLinks runs, so a notice through NotePrestigeInput would
    // reach no clan; every clan is told instead.
    CDaimyou::NoteEveryPrestigeChange();
    return sound ? 1 : 0;
}

// Each saved id is checked for a valid record before it is linked, except the target castle, so
// the records it names must be readable by then. Only the first member of each chain is stored
// here; the rest follow from the members' own links.
int CShiro::LoadLinks(const uint8_t* record)
{
    const unsigned owner = record[77];
    // The id 0xFF written for an unowned castle falls outside 0 to 63 and becomes the null daimyo.
    CDaimyouHandle d = owner < 64 ? CDaimyouHandle(static_cast<int>(owner)) : NullDaimyouHandle;
    m_owner = IsValidDaimyou(d) ? d : NullDaimyouHandle;
    NotePrestigeInput();
    CShiroHandle next(static_cast<int>(ReadU16(record, 22)));
    SetNextCastle(IsValidShiro(next) ? next : NullShiroHandle);
    CBushouHandle lord(static_cast<int>(ReadU16(record, 14)));
    if (IsValidBushou(lord))
        m_generals.LinkFirst(lord);
    CBushouHandle arrived(static_cast<int>(ReadU16(record, 16)));
    if (IsValidBushou(arrived))
        m_arrived.LinkFirst(arrived);
    CBushouHandle ronin(static_cast<int>(ReadU16(record, 18)));
    if (IsValidBushou(ronin))
        m_ronin.LinkFirst(ronin);
    CUnitHandle unit(static_cast<int>(ReadU16(record, 20)));
    if (IsValidUnit(unit))
        m_units.LinkFirst(unit);
    // Stored directly, because SetTargetCastle would drop the target of any castle the player does
    // not own.
    m_targetCastle = CShiroHandle(static_cast<int>(ReadU16(record, 24)));
    RefreshCell();
    CountLandNeighbours();
    return 1;
}

int CShiro::SaveRecord(uint8_t* record)
{
    // Zeroing the record gives its unused bytes a fixed value and lets the road flags below be
    // added bit by bit.
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    record[77] = static_cast<uint8_t>(IsValidDaimyou(m_owner) ? m_owner->GetId() : 0xFF);
    WriteU16(record, 22, IsValidShiro(m_nextCastle) ? static_cast<unsigned>(m_nextCastle->GetId()) : 0xFFFF);
    record[28] = static_cast<uint8_t>(m_position.x);
    record[29] = static_cast<uint8_t>(m_position.y);
    WriteU16(record, 30, m_gold);
    WriteU16(record, 32, m_rations);
    WriteU16(record, 34, m_horses);
    WriteU16(record, 36, m_guns);
    WriteU16(record, 38, m_soldiers);
    WriteU16(record, 40, m_wounded);
    WriteU16(record, 42, m_defense);
    WriteU16(record, 44, m_maxDefense);
    WriteU16(record, 46, static_cast<uint16_t>(m_eventWord));
    WriteU16(record, 48, m_flags);
    record[50] = m_title;
    record[51] = m_policy;
    std::memcpy(record + 52, m_planOrder, sizeof m_planOrder);
    record[78] = m_cannonsInUse;
    for (int k = 0; k < 4; ++k)
        if (IsRoadDone(k))
            record[kRoadDoneByte] = static_cast<uint8_t>(record[kRoadDoneByte] | (1u << k));
    WriteU16(record, 14, IdOf(m_generals.GetFirst()));
    WriteU16(record, 16, IdOf(m_arrived.GetFirst()));
    WriteU16(record, 18, IdOf(m_ronin.GetFirst()));
    CUnitHandle firstUnit = m_units.GetFirst();
    WriteU16(record, 20, IsValidUnit(firstUnit) ? static_cast<unsigned>(firstUnit->GetId()) : 0xFFFF);
    WriteU16(record, 24, IsValidShiro(m_targetCastle) ? static_cast<unsigned>(m_targetCastle->GetId()) : 0xFFFF);
    // Has to stay last, after every other field is in place, or the checksum would not match the
    // record when it is loaded.
    WriteU16(record, 26, ComputeChecksum(record));
    return 1;
}
