/*
 * Holds one clan's record: its head, enemy, flags, stores and the chain of castles it owns. Totals
 * and lists of generals, provinces and princesses are not stored but gathered afresh by walking
 * the castle chain. The head carries a bit set of the clans he heads, and the castles carry an
 * owner link, so head and castles must be changed through the methods here to keep both sides in
 * step. Changes of head, merit or castles are noted for the prestige refresh. Loading takes two
 * steps: LoadRecord clears the record and fills the plain values, then LoadLinks ties it to its
 * head, castles and enemy.
 */
#include "records/Daimyou.h"

#include "records/Country.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

namespace {
int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// Walks a copy of the chain, so a visitor may relink or remove castles without upsetting the walk.
// Castles come in chain order.
template <class Visit>
void ForEachCastle(const CShiroChain& chain, Visit visit)
{
    CShiroList castles;
    chain.CopyTo(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;)
        visit(castles.GetNext(pos));
}
} // namespace

// The id must be set before Clear runs, because SetGeneral shifts a bit by it.
CDaimyou::CDaimyou() : m_id(0), m_falling(false)
{
    Clear();
}

// Empties everything but the id and m_falling, so a record can be cleared and refilled in its
// place.
void CDaimyou::Clear()
{
    // Goes through SetGeneral rather than a plain assignment: the outgoing head has to lose this
    // clan's bit while m_head still names him.
    SetGeneral(NullBushouHandle);
    m_enemy = NullDaimyouHandle;
    std::memset(m_friendship, 0, sizeof m_friendship);
    std::memset(m_help, 0, sizeof m_help);
    std::memset(m_marriage, 0, sizeof m_marriage);
    std::memset(m_alliance, 0, sizeof m_alliance);
    m_merit = 0;
    m_flags = 0;
    m_court = m_crest = m_colour = m_ironShips = m_cannons = 0;
    m_castles.Clear(0);
    m_policy = 0;
    ClearCaches();
}

// The head knows the clans he heads, so that a change of his rank, treasures
// or names reaches their prestige refresh.
void CDaimyou::SetGeneral(CBushouHandle head)
{
    // The widening to 64 bits comes before the shift because ids run to 63. Clan 5 gives 0x20.
    const uint64_t bit = uint64_t(1) << m_id;
    CBushou* old = m_head.Get();
    // The shared null general is left out here and below, or he would gather the bits of headless
    // clans. Taking the old bit away before setting the new one also makes it harmless to name the
    // same head again.
    if (old && old != &NullBushou)
        old->SetHeadedClans(old->GetHeadedClans() & ~bit);
    m_head = head;
    CBushou* now = m_head.Get();
    if (now && now != &NullBushou)
        now->SetHeadedClans(now->GetHeadedClans() | bit);
    NotePrestigeChange();
}

void CDaimyou::SetId(int32_t id)
{
    // The head's set of clans is by id: it moves with the id.
    CBushouHandle head = m_head;
    // The head is detached while m_id is still the old id, so that the old bit is the one removed;
    // attaching him again after the change sets the new one.
    SetGeneral(NullBushouHandle);
    // An id outside 0-63 becomes 0, which keeps the shift in SetGeneral within 64 bits.
    m_id = id >= 0 && id < Clans ? id : 0;
    SetGeneral(head);
    NoteEveryPrestigeChange();
}

bool CDaimyou::IsValid() const
{
    if (this == &NullDaimyou || !CDataObject::IsValid())
        return FALSE;
    // While records load, the head is not linked yet (LoadRecord leaves it null until LoadLinks),
    // so his validity cannot be asked for.
    if (IsRecordLoading())
        return TRUE;
    return IsValidBushou(m_head);
}

// Compares ids, not addresses. An invalid clan is the same as none, so IsOther answers true for
// it.
int CDaimyou::IsSame(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && d->GetId() == m_id;
}

int CDaimyou::IsSelfOrAlly(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && (d->GetId() == m_id || IsAllied(d));
}

// Asks the castle's owner link, not this clan's chain; HasCastle asks the chain. AddCastle brings
// the two into agreement.
int CDaimyou::OwnsCastle(CShiroHandle castle) const
{
    return IsValidShiro(castle) && IsSame(castle->GetOwner());
}

int CDaimyou::IsFriendlyCastle(CShiroHandle castle) const
{
    return IsValidShiro(castle) && IsSelfOrAlly(castle->GetOwner());
}

int CDaimyou::HasGeneral(CBushouHandle general) const
{
    return IsValidBushou(general) && IsSame(general->GetDaimyou());
}

int CDaimyou::IsFriendlyGeneral(CBushouHandle general) const
{
    return IsValidBushou(general) && IsSelfOrAlly(general->GetDaimyou());
}

int CDaimyou::HasUnit(CUnitHandle unit) const
{
    return IsValidUnit(unit) && IsSame(unit->GetDaimyou());
}

int CDaimyou::IsFriendlyUnit(CUnitHandle unit) const
{
    return IsValidUnit(unit) && IsSelfOrAlly(unit->GetDaimyou());
}

// The headquarters is wherever the head's castle is, so it moves with him and is not saved on its
// own.
CShiroHandle CDaimyou::GetHeadquarters() const
{
    return IsValidBushou(m_head) ? m_head->GetCastle() : NullShiroHandle;
}

// The text lives in a shared buffer that a later name call may overwrite, so copy it before asking
// for another. Without a valid head it is empty.
const char* CDaimyou::GetClanName() const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (IsValidBushou(m_head))
        text.Format("%s家", m_head->GetSurname());
    return text;
}

const char* CDaimyou::GetHeadSurname() const
{
    return IsValidBushou(m_head) ? m_head->GetSurname() : "";
}

const char* CDaimyou::GetHeadFullName() const
{
    return IsValidBushou(m_head) ? m_head->GetFullName() : "";
}

// Uses the same shared buffer as GetClanName: the names of a clan and of its enemy cannot both be
// held as pointers.
const char* CDaimyou::GetEnemyClanName() const
{
    if (IsValidDaimyou(m_enemy))
        return m_enemy->GetClanName();
    CString& text = GetAttrTextBuffer();
    text.Empty();
    return text;
}

const char* CDaimyou::GetEnemySurname() const
{
    return IsValidDaimyou(m_enemy) ? m_enemy->GetHeadSurname() : "";
}

// The flag is set even when there is no valid game state; only the player slot is then left out.
void CDaimyou::SetPlayer()
{
    m_flags |= FlagPlayer;
    CGameStateHandle state(0);
    if (IsValidGameState(state))
        state->AddPlayerDaimyou(CDaimyouHandle(this));
}

void CDaimyou::ClearPlayer()
{
    CGameStateHandle state(0);
    if (IsValidGameState(state))
        state->RemovePlayerDaimyou(CDaimyouHandle(this));
    // Delegation is a player's choice: the computer runs its castles itself.
    CShiroList mains;
    GetMainCastles(mains);
    for (POSITION pos = mains.GetHeadPosition(); pos;)
        mains.GetNext(pos)->EndDelegation();
    m_flags &= ~FlagPlayer;
}

// Answers 0 only for an invalid castle; a castle already held answers 1. The castle leaves its
// former owner's chain first, since it has a single next-castle link and can stand in one chain
// only.
int CDaimyou::AddCastle(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return 0;
    NotePrestigeChange();
    CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner) && owner->HasCastle(castle))
        owner->RemoveCastle(castle);
    castle->SetOwner(CDaimyouHandle(this));
    // Still true only when the castle stood in this chain while its owner link led elsewhere;
    // setting the owner was then all that was needed.
    if (HasCastle(castle))
        return 1;
    // A link left from another chain would drag that chain's tail into this one.
    castle->SetNextCastle(NullShiroHandle);
    int index = 0;
    // Finds the first castle with a higher id, to keep the chain ascending. Adding 9 to 3, 8, 12
    // stops at 12 with index 2 and gives 3, 8, 9, 12. The count bounds the walk should a link run
    // on past the chain's end.
    for (CShiroHandle c = m_castles.GetFirst(); IsValidShiro(c) && index < m_castles.GetCount();
         c = c->GetNextCastle(), ++index) {
        if (c->GetId() > castle->GetId()) {
            m_castles.InsertAt(index, castle);
            return 1;
        }
    }
    // No higher id was found, or the chain is empty: the castle goes last.
    m_castles.Append(castle);
    return 1;
}

// Answers 0 if the castle is not in the chain. The owner link is not reset in this method;
// AddCastle writes the new owner right after calling it on the old one.
int CDaimyou::RemoveCastle(CShiroHandle castle)
{
    if (!HasCastle(castle))
        return 0;
    m_castles.Remove(castle);
    NotePrestigeChange();
    return 1;
}

int CDaimyou::GetMainCastles(CShiroList& list) const
{
    list.RemoveAll();
    ForEachCastle(m_castles, [&list](CShiroHandle c) {
        if (c->IsMainCastle())
            list.AddTail(c);
    });
    return static_cast<int>(list.GetCount());
}

int CDaimyou::GetBranchCastles(CShiroList& list) const
{
    list.RemoveAll();
    ForEachCastle(m_castles, [&list](CShiroHandle c) {
        if (!c->IsMainCastle())
            list.AddTail(c);
    });
    return static_cast<int>(list.GetCount());
}

// Counts main castles, so a province where the clan has only a branch castle is not included.
int CDaimyou::CountCountries() const
{
    CShiroList mains;
    return GetMainCastles(mains);
}

// Without distinct, gives one entry for each main castle. With it, every castle counts, branches
// too, and each province appears once. A clan with a main castle in one province and a branch in
// another gets 1 entry the first way and 2 the second.
int CDaimyou::GetCountries(CCountryList& list, int distinct) const
{
    list.RemoveAll();
    ForEachCastle(m_castles, [&list, distinct](CShiroHandle c) {
        if (!distinct && !c->IsMainCastle())
            return;
        CCountryHandle province = c->GetCountry();
        if (distinct) {
            for (POSITION pos = list.GetHeadPosition(); pos;)
                if (list.GetNext(pos).IsEqual(province))
                    return;
        }
        list.AddTail(province);
    });
    return static_cast<int>(list.GetCount());
}

int CDaimyou::GetGenerals(CBushouList& list) const
{
    list.RemoveAll();
    ForEachCastle(m_castles, [&list](CShiroHandle c) {
        CBushouList ofCastle;
        c->CollectAllGenerals(ofCastle);
        list.Union(ofCastle);
    });
    return static_cast<int>(list.GetCount());
}

// Appends each castle's idle generals as they come, without looking for duplicates.
int CDaimyou::GetIdleGenerals(CBushouList& list) const
{
    list.RemoveAll();
    ForEachCastle(m_castles, [&list](CShiroHandle c) {
        CBushouList idle;
        c->GetIdleGenerals(idle);
        for (POSITION pos = idle.GetHeadPosition(); pos;)
            list.AddTail(idle.GetNext(pos));
    });
    return static_cast<int>(list.GetCount());
}

namespace {
// Asks every castle again on each call, with nothing cached; a clan without castles gets 0.
template <class Figure>
int SumOverCastles(const CShiroChain& castles, Figure figure)
{
    int sum = 0;
    ForEachCastle(castles, [&sum, &figure](CShiroHandle c) { sum += figure(c); });
    return sum;
}
}  // namespace

int CDaimyou::CountGenerals() const { return SumOverCastles(m_castles, [](CShiroHandle c) { return c->CountGenerals(); }); }
int CDaimyou::CountSoldiers() const { return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetSoldiers(); }); }
int CDaimyou::CountHorses() const { return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetHorses(); }); }
int CDaimyou::CountGuns() const { return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetGuns(); }); }
int CDaimyou::GetTotalGold() const { return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetGold(); }); }
int CDaimyou::GetTotalRations() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetRations(); });
}
int CDaimyou::GetGoldIncome() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetGoldIncome(); });
}
int CDaimyou::GetGoldExpense() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetGoldExpense(); });
}
int CDaimyou::GetRationsIncome() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetRationsIncome(); });
}
int CDaimyou::GetRationsExpense() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetRationsExpense(); });
}
int CDaimyou::SumCommandableSoldiers() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->ComputeStrength(0); });
}
int CDaimyou::SumDefendingSoldiers() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetDefendingSoldiers(0); });
}
int CDaimyou::SumGarrisonCapacity() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetGarrisonCapacity(); });
}
int CDaimyou::SumCorpsSoldiers() const
{
    return SumOverCastles(m_castles, [](CShiroHandle c) { return c->GetCorpsSoldiers(); });
}

// Draws on two sources, the princesses of the head's house and the wives of generals in the
// castles. A princess of the house married to one of those generals turns up in both.
int CDaimyou::GetPrincesses(CHimeList& list) const
{
    list.RemoveAll();
    CDaimyouHandle self(const_cast<CDaimyou*>(this));
    // Drops invalid handles, such as a missing wife, princesses of other clans, and those already
    // listed.
    auto take = [&list, self](CHimeHandle h) {
        if (IsValidHime(h) && h->GetDaimyou().IsEqual(self) && !list.FindPosition(h, nullptr, nullptr))
            list.AddTail(h);
    };
    if (IsValidBushou(m_head)) {
        CHimeList house;
        m_head->GetHousePrincesses(house);
        for (POSITION pos = house.GetHeadPosition(); pos;)
            take(house.GetNext(pos));
    }
    ForEachCastle(m_castles, [&take](CShiroHandle c) {
        CBushouList generals;
        c->CollectAllGenerals(generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;)
            take(generals.GetNext(pos)->GetWife());
    });
    return static_cast<int>(list.GetCount());
}

// The link is kept on the post, not on the clan, so every post has to be looked at.
int CDaimyou::CollectPosts(CYakushokuList& list) const
{
    list.RemoveAll();
    for (int id = 0; id < CYakushoku::Count; ++id) {
        CYakushokuHandle post(id);
        if (IsValidYakushoku(post) && post->GetDaimyou().IsPointer(this))
            list.AddTail(post);
    }
    return static_cast<int>(list.GetCount());
}

void CDaimyou::AddPost(CYakushokuHandle post)
{
    // The highest post stands alone.
    CYakushokuList held;
    if (CollectPosts(held) > 0 && IsValidYakushoku(post) && post->GetLevel() == 23)
        for (POSITION pos = held.GetHeadPosition(); pos;)
            held.GetNext(pos)->ClearDaimyou();
    // Comes after the clearing above: if this post was already held, it was cleared with the
    // others and is given back here.
    if (IsValidYakushoku(post))
        post->SetDaimyou(CDaimyouHandle(this));
}

int CDaimyou::CountCourtRanks() const
{
    int count = 0;
    CDaimyouHandle self(const_cast<CDaimyou*>(this));
    for (int id = 0; id < CKani::Count; ++id) {
        CKaniHandle rank(id);
        if (!IsValidKani(rank))
            continue;
        CBushouHandle holder = rank->GetHolder();
        if (IsValidBushou(holder) && holder->GetDaimyou().IsEqual(self)) {
            CKaniList held;
            count += holder->GetHeldKani(held);
        }
    }
    return count;
}

// The sum is limited as an int before it is narrowed to 16 bits: 65000 plus 1000 stays at 65535
// instead of wrapping to 464.
int CDaimyou::AddMerit(int n)
{
    m_merit = static_cast<uint16_t>(Clamp(m_merit + n, 0, 65535));
    NotePrestigeChange();
    return m_merit;
}

// Merit stops at 0: 300 less 500 gives 0.
int CDaimyou::SubtractMerit(int n)
{
    m_merit = static_cast<uint16_t>(Clamp(m_merit - n, 0, 65535));
    NotePrestigeChange();
    return m_merit;
}

int CDaimyou::AddCourtValue(int n)
{
    m_court = static_cast<uint8_t>(Clamp(m_court + n, 0, 200));
    return m_court;
}

// The upper bound here is only what a byte holds, not the 200 of AddCourtValue. SetCourtValue and
// LoadRecord can store more than 200, and such a value falls by n alone: 230 less 10 gives 220.
int CDaimyou::ReduceCourtValue(int n)
{
    m_court = static_cast<uint8_t>(Clamp(m_court - n, 0, 255));
    return m_court;
}

// Ten points for each step of the head's grade, so grade 12 gives 120; 0 without a valid head.
void CDaimyou::InitCourtValue()
{
    m_court = static_cast<uint8_t>(IsValidBushou(m_head) ? m_head->GetKaniGrade() * 10 : 0);
}

void CDaimyou::SetIronShips(int n) { m_ironShips = static_cast<uint8_t>(Clamp(n, 0, 8)); }

// Growth stops at 8 ships: 7 plus 3 gives 8.
int CDaimyou::AddIronShips(int n)
{
    m_ironShips = static_cast<uint8_t>(Clamp(m_ironShips + n, 0, 8));
    return m_ironShips;
}

// As with the court value, a loaded count above the limit is lowered by n and not cut to 8.
int CDaimyou::ReduceIronShips(int n)
{
    m_ironShips = static_cast<uint8_t>(Clamp(m_ironShips - n, 0, 255));
    return m_ironShips;
}

void CDaimyou::SetCannons(int n) { m_cannons = static_cast<uint8_t>(Clamp(n, 0, 200)); }

// The same scheme with a limit of 200.
int CDaimyou::AddCannons(int n)
{
    m_cannons = static_cast<uint8_t>(Clamp(m_cannons + n, 0, 200));
    return m_cannons;
}

int CDaimyou::ReduceCannons(int n)
{
    m_cannons = static_cast<uint8_t>(Clamp(m_cannons - n, 0, 255));
    return m_cannons;
}

// 116 is the offset of the checksum itself, the last two of the record's 118 bytes.
unsigned CDaimyou::ComputeSaveChecksum(const uint8_t* record)
{
    return RecordChecksum(record, SavedSize, 116);
}

namespace {
// A cache as saved: 0 for not filled, else the value plus one.
unsigned DaimyouSavedCache(int value) { return value >= 0 && value < 0xFFFF ? static_cast<unsigned>(value) + 1 : 0; }
}  // namespace

// A wrong checksum does not stop the reading: the fields are filled all the same and the answer is
// 0, leaving the decision to the caller. Head, castles and enemy remain empty until LoadLinks.
int CDaimyou::LoadRecord(const uint8_t* record)
{
    const bool sound = RecordChecksumMatches(record, SavedSize, 116);
    Clear();
    m_policy = ReadU32(record, 0);
    m_flags = static_cast<uint16_t>(ReadU16(record, 4));
    m_merit = static_cast<uint16_t>(ReadU16(record, 6));
    // The offsets and lengths are plain numbers that must match the member arrays and SaveRecord:
    // friendship takes bytes 8-71, then three sets of 8 bytes run to 95, so the court value starts
    // at 96.
    std::memcpy(m_friendship, record + 8, 64);
    std::memcpy(m_help, record + 72, 8);
    std::memcpy(m_marriage, record + 80, 8);
    std::memcpy(m_alliance, record + 88, 8);
    m_court = record[96];
    m_crest = record[97];
    m_colour = record[98];
    m_ironShips = record[99];
    m_cannons = record[100];
    // The prestige caches of the saving game, 0 for one not filled (as in
    // files from before they were kept).
    m_prestige = static_cast<int>(ReadU16(record, 101)) - 1;
    // Undoes the saved form: 0 becomes -1, not filled, and 121 becomes 120.
    m_allyPrestige = static_cast<int>(ReadU16(record, 103)) - 1;
    // A loaded record may stand in a world whose every record changed.
    NoteEveryPrestigeChange();
    return sound ? 1 : 0;
}

// Needs the generals, castles and clans it names to be valid by now. A link that fails its test is
// skipped and stays as LoadRecord cleared it; the answer is 1 either way.
int CDaimyou::LoadLinks(const uint8_t* record)
{
    CBushouHandle head(static_cast<int>(ReadU16(record, 114)));
    if (IsValidBushou(head))
        SetGeneral(head);
    NoteEveryPrestigeChange();
    // Only the first castle is saved with the clan; the rest of the chain hangs on the castles'
    // own next-castle links.
    CShiroHandle first(static_cast<int>(ReadU16(record, 112)));
    if (IsValidShiro(first))
        m_castles.LinkFirst(first);
    const unsigned enemy = record[111];
    // Ids stop at 63, so 255, written for no enemy, and anything else from 64 up give the null
    // clan.
    CDaimyouHandle e = enemy < 64 ? CDaimyouHandle(static_cast<int>(enemy)) : NullDaimyouHandle;
    if (IsValidDaimyou(e))
        m_enemy = e;
    return 1;
}

// Neither the id nor m_falling is written, so the caller must know which clan a record belongs to.
int CDaimyou::SaveRecord(uint8_t* record)
{
    WriteU32(record, 0, m_policy);
    WriteU16(record, 4, m_flags);
    WriteU16(record, 6, m_merit);
    std::memcpy(record + 8, m_friendship, 64);
    std::memcpy(record + 72, m_help, 8);
    std::memcpy(record + 80, m_marriage, 8);
    std::memcpy(record + 88, m_alliance, 8);
    record[96] = m_court;
    record[97] = m_crest;
    record[98] = m_colour;
    record[99] = m_ironShips;
    record[100] = m_cannons;
    // The prestige caches go with the game: a month's turn order and the
    // month change read the values cached before the save, which a game
    // loaded and played on must see as the game that went on would.
    // Nothing reads bytes 105-110; zeros keep saved files repeatable.
    std::memset(record + 101, 0, 10);
    // Must follow the zeroing above, which covers these bytes too. A cached 0 is saved as 1, to
    // differ from not filled; a value of 65535 or more does not fit and is saved as not filled.
    WriteU16(record, 101, DaimyouSavedCache(m_prestige));
    WriteU16(record, 103, DaimyouSavedCache(m_allyPrestige));
    record[111] = static_cast<uint8_t>(IsValidDaimyou(m_enemy) ? m_enemy->GetId() : 255);
    CShiroHandle first = m_castles.GetFirst();
    // 0xFFFF stands for no castle, and below for no head.
    WriteU16(record, 112, IsValidShiro(first) ? static_cast<unsigned>(first->GetId()) : 0xFFFF);
    WriteU16(record, 114, IsValidBushou(m_head) ? static_cast<unsigned>(m_head->GetId()) : 0xFFFF);
    // Written last, over the finished bytes. A byte changed afterwards would no longer match when
    // LoadRecord checks it.
    WriteU16(record, 116, ComputeSaveChecksum(record));
    return 1;
}
