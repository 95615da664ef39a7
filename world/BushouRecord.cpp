// The general's 108-byte saved record. Every field is read and written at its
// offset; the bytes that carry nothing are written as zero.
#include "world/Bushou.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Daimyou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>
#include <new>

namespace {
// The checksum sits inside the bytes it belongs to, so saving, checking and computing it must
// agree on this offset.
const int kChecksumAt = 84;

// 0xFFFF in a two-byte link field means that there is no such general.
unsigned IdOrNone(CBushouHandle g) { return IsValidBushou(g) ? static_cast<unsigned>(g->GetId()) : 0xFFFF; }

// Reading and writing the record's plain fields at their offsets.
struct Reader {
    // A borrowed pointer to the first byte of the record; the offsets count from here. The methods
    // have the same names and argument order as Writer's, which lets one field list in PlainFields
    // serve both directions.
    const uint8_t* p;
    void Text(int at, char* text, int width) const { ReadText(p, at, text, width); }
    void U16(int at, uint16_t& v) const { v = static_cast<uint16_t>(ReadU16(p, at)); }
    void U8(int at, uint8_t& v) const { v = p[at]; }
};
// The methods are const because PlainFields takes its io by const reference; they change the bytes
// behind p, not p itself. Values come in by value, so a const general can be written.
struct Writer {
    uint8_t* p;
    void Text(int at, const char* text, int width) const { WriteText(p, at, text, width); }
    void U16(int at, uint16_t v) const { WriteU16(p, at, v); }
    void U8(int at, uint8_t v) const { p[at] = v; }
};
} // namespace

// The names and the plain values, the same for loading and saving; the links,
// the unit and the treasures each pass handles on its own.
class CBushouRecordAccess {
public:
    // G is CBushou when loading and const CBushou when saving, so a save cannot alter the general.
    // A new plain field needs just one line here, but its offset must stay clear of 22 to 25, 79
    // to 82 and 84 to 97, which the other passes use.
    template <class Io, class G>
    static void PlainFields(const Io& io, G& g)
    {
        io.Text(0, g.m_surname, CBushou::NameBytes);
        io.Text(10, g.m_givenName, CBushou::NameBytes);
        io.U16(20, g.m_id);
        io.U16(26, g.m_algorithm);
        io.U16(28, g.m_orderCounter);
        io.U16(30, g.m_merit);
        io.U16(32, g.m_flagA);
        io.U16(34, g.m_flagB);
        io.U16(36, g.m_flagC);
        io.U16(38, g.m_aptitude);
        io.U16(40, g.m_flagE);
        // On loading, this also brings in the three saved unit bits, which LoadRecord and
        // LoadLinks test and ResetUnitKindBits removes. On saving, the value written here is
        // replaced near the end of SaveRecord.
        io.U16(42, g.m_flagF);
        io.U16(44, g.m_soldiers);
        io.U16(46, g.m_orderTargetId);
        for (int i = 0; i < 5; ++i)
            io.U16(48 + 2 * i, g.m_orderParam[i]);
        io.U8(58, g.m_troopType);
        io.U8(59, g.m_orderCode);
        io.U8(60, g.m_orderTargetKind);
        io.U8(61, g.m_birthYear);
        io.U8(62, g.m_appearanceYear);
        io.U8(63, g.m_affinity);
        io.U8(64, g.m_serviceYear);
        io.U8(65, g.m_agricultureExp);
        io.U8(66, g.m_commerceExp);
        io.U8(67, g.m_constructionExp);
        io.U8(68, g.m_militaryExp);
        io.U8(72, g.m_politics);
        io.U8(73, g.m_battle);
        io.U8(74, g.m_intelligence);
        io.U8(75, g.m_command);
        io.U8(76, g.m_bloodline);
        io.U8(77, g.m_righteousnessBase);
        io.U8(78, g.m_righteousness);
    }
};

// Returns the value without storing it; SaveRecord puts it into the record.
unsigned CBushou::ComputeSaveChecksum(uint8_t* record)
{
    return RecordChecksum(record, SavedSize, kChecksumAt);
}

// First of the loading passes: it takes the plain fields and makes the units, while links to other
// records wait for LoadLinks. The result is 1 when the checksum matches and 0 when it does not,
// but the fields are taken over either way, so the caller has to act on a 0.
int CBushou::LoadRecord(const uint8_t* record)
{
    const bool sound = RecordChecksumMatches(record, SavedSize, kChecksumAt);
    // The plain fields and the full name below overwrite everything else Clear sets.
    ClearLinks();
    CBushouRecordAccess::PlainFields(Reader{record}, *this);
    // Order codes run from 0 to 58; a larger byte, such as 200, is turned into 0.
    if (m_orderCode >= 59)
        m_orderCode = 0;

    // A commander's record carries his unit; the first such record makes it.
    const unsigned unitId = ReadU16(record, 88);
    CWorld* world = GetCurrentWorld();
    // The leader bit comes from m_flagF, so the plain fields have to be loaded before this test.
    if (unitId != 0xFFFF && (m_flagF & SavedUnitLeader) && world) {
        CUnitHandle existing;
        world->GetUnit(static_cast<int>(unitId), existing);
        // A unit already present under this id is kept, so a second record naming it makes no
        // duplicate.
        if (!IsValidUnit(existing)) {
            CUnit* unit = nullptr;
            // The idle bit is tested first and wins if both are set; with neither bit the unit is
            // a CGundanUnit. SaveRecord sets at most one of the two.
            if (m_flagF & SavedIdleNaisei) {
                // A failed allocation yields null instead of throwing, and the general is then
                // loaded without the unit being made.
                CNaiseiUnit* n = new (std::nothrow) CNaiseiUnit;
                if (n)
                    n->ClearWork();
                unit = n;
            } else if (m_flagF & SavedWorkingNaisei) {
                CNaiseiUnit* n = new (std::nothrow) CNaiseiUnit;
                if (n)
                    n->SetWorkFlag();
                unit = n;
            } else {
                unit = new (std::nothrow) CGundanUnit;
            }
            if (unit) {
                // The id is set before the unit joins the world, because the other records refer
                // to it by this id.
                unit->SetId(static_cast<int>(unitId));
                world->AddUnit(CUnitHandle(unit));
            }
        }
    }
    // The full name is not in the record and is put together again from the two loaded names.
    BuildFullName();
    NotePrestigeInput();
    return sound ? 1 : 0;
}

// The lookups the handles' id constructors make, with the world fetched once.
int CBushou::LoadLinks(const uint8_t* record)
{
    // This pass tests the unit bits in m_flagF, so it must come after LoadRecord and before
    // ResetUnitKindBits.
    m_fatherId = static_cast<uint16_t>(ReadU16(record, 22));
    m_adoptiveFatherId = static_cast<uint16_t>(ReadU16(record, 24));
    // The links start out null, so a general without a world, or with no house in the record,
    // keeps no old link.
    m_castle = NullShiroHandle;
    m_servedLord = NullBushouHandle;
    m_linkedDaimyou = NullDaimyouHandle;
    m_unit = NullUnitHandle;
    CWorld* const world = GetCurrentWorld();
    if (!world) {
        m_nextInCastle = NullBushouHandle;
        return 1;
    }
    world->GetShiro(static_cast<int>(ReadU16(record, 86)), m_castle);
    world->GetBushou(static_cast<int>(ReadU16(record, 90)), m_servedLord);
    // The house id has a single byte, so 255 rather than 0xFFFF stands for none.
    const unsigned daimyou = record[82];
    if (daimyou != 255)
        world->GetDaimyou(static_cast<int>(daimyou), m_linkedDaimyou);
    world->GetUnit(static_cast<int>(ReadU16(record, 88)), m_unit);
    // Several generals may share a unit, but the one saved as its leader alone restores its place,
    // direction and successor.
    if ((m_flagF & SavedUnitLeader) && IsValidUnit(m_unit)) {
        CUnitHandle nextUnit;
        m_unit->SetNextInCastle(world->GetUnit(static_cast<int>(ReadU16(record, 92)), nextUnit));
        m_unit->SetMapPosition(record[79], record[80]);
        m_unit->SetDirection(record[81]);
    }
    CBushouHandle next;
    SetNextInCastle(world->GetBushou(static_cast<int>(ReadU16(record, 94)), next));
    CItemHandle first;
    // The record holds one treasure id, that of the first item in the list.
    world->GetItem(static_cast<int>(ReadU16(record, 96)), first);
    if (IsValidItem(first))
        m_treasures.AddFirst(first);
    return 1;
}

// Last of the loading passes: it needs the unit found by LoadLinks and the leader bit from the
// record. The bits are then dropped from the live flags, so a second call attaches nothing.
int CBushou::ResetUnitKindBits()
{
    if ((m_flagF & SavedUnitLeader) && IsValidUnit(m_unit))
        m_unit->AttachCommander(CBushouHandle(this));
    m_flagF &= static_cast<uint16_t>(~(SavedUnitLeader | SavedIdleNaisei | SavedWorkingNaisei));
    return 1;
}

// Zeroes the record, writes the plain fields, then the links and the unit's data, and closes with
// the checksum. The buffer must hold SavedSize bytes.
int CBushou::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    CBushouRecordAccess::PlainFields(Writer{record}, static_cast<const CBushou&>(*this));
    WriteU16(record, 22, m_fatherId);
    WriteU16(record, 24, m_adoptiveFatherId);
    WriteU16(record, 86, IsValidShiro(m_castle) ? static_cast<unsigned>(m_castle->GetId()) : 0xFFFF);
    WriteU16(record, 90, IdOrNone(m_servedLord));
    record[82] = static_cast<uint8_t>(IsValidDaimyou(m_linkedDaimyou) ? m_linkedDaimyou->GetId() : 255);
    WriteU16(record, 94, IdOrNone(m_nextInCastle));

    // The unit bits are worked out afresh from the live unit; whatever m_flagF holds in them does
    // not reach the record.
    uint16_t flagF = static_cast<uint16_t>(m_flagF & ~(SavedUnitLeader | SavedIdleNaisei | SavedWorkingNaisei));
    if (IsValidUnit(m_unit)) {
        WriteU16(record, 88, static_cast<unsigned>(m_unit->GetId()));
        if (m_unit->IsIdleNaiseiUnit())
            flagF |= SavedIdleNaisei;
        else if (m_unit->GetNaiseiWork() != 0)
            flagF |= SavedWorkingNaisei;
        const CMapPoint at = m_unit->GetPosition();
        record[79] = static_cast<uint8_t>(at.x);
        record[80] = static_cast<uint8_t>(at.y);
        record[81] = static_cast<uint8_t>(m_unit->GetDirection());
        unsigned nextUnit = 0xFFFF;
        // The next unit is written by the leader alone, matching LoadLinks, which reads offset 92
        // under the leader bit. Other members of the unit store 0xFFFF.
        if (IsUnitLeader()) {
            flagF |= SavedUnitLeader;
            CUnitHandle next = m_unit->GetNextInCastle();
            if (IsValidUnit(next))
                nextUnit = static_cast<unsigned>(next->GetId());
        }
        WriteU16(record, 92, nextUnit);
    } else {
        WriteU16(record, 88, 0xFFFF);
        WriteU16(record, 92, 0xFFFF);
        record[79] = 255;
        record[80] = 255;
        record[81] = 0;
    }
    // Replaces the flags PlainFields wrote at 42; m_flagF itself stays as it was.
    WriteU16(record, 42, flagF);
    CItemHandle first = m_treasures.GetFirst();
    WriteU16(record, 96, IsValidItem(first) ? static_cast<unsigned>(first->GetId()) : 0xFFFF);
    // This must remain the last write, since a byte changed afterwards would no longer agree with
    // the stored checksum.
    WriteU16(record, kChecksumAt, ComputeSaveChecksum(record));
    return 1;
}
