#include "records/SavedLinks.h"

#include "records/SaveFormat.h"
#include "world/RecordBytes.h"

#include <memory>
#include <new>

namespace {
using savefile::kBlocks;

enum : unsigned { NoLink = 0xFFFF };

// Offsets in a general's record.
enum {
    GeneralSurnameAt = 0,
    GeneralGivenNameAt = 10,
    GeneralIdAt = 20,
    GeneralFlagAAt = 32,
    GeneralFlagFAt = 42,
    GeneralCastleAt = 86,
    GeneralUnitAt = 88,
    GeneralNextUnitAt = 92,
    GeneralNextAt = 94,
};
const unsigned kSavedUnitLeader = 0x8000;

// Offsets in a castle's record: the first of its in-castle, arrived and ronin
// chains, the first of its units, its place.
enum { CastleNameAt = 0, CastleChainsAt = 14, CastleUnitAt = 20, CastleXAt = 28, CastleYAt = 29 };

enum { RegularGenerals = 850, FirstSpareId = 850, LastSpareId = 931, LastListedId = 930 };

// Where the walk met a general.
enum class Place : uint8_t { None, Castle, Unit };

struct SavedGeneral {
    unsigned castle, unit, nextUnit, next;
    int status;
    bool alive, leader;
};

class CSavedLinkWalk {
public:
    explicit CSavedLinkWalk(const uint8_t* body) : m_body(body)
    {
        for (UnitSlot& slot : m_units)
            slot = UnitSlot{};
    }

    bool Run()
    {
        ReadGenerals();
        return TakeCommanders() && WalkUnits() && WalkCastles() && EveryoneIsListed();
    }

private:
    static constexpr int kRecords = RegularGenerals + 18;
    // The units by id, at most one a commander's record: an open table twice
    // the records' number, so that the walk touches a few kilobytes.
    struct UnitSlot {
        uint16_t id = NoLink;
        int16_t leader = -1;
        bool chained = false;
    };
    static constexpr unsigned kUnitSlots = 2048;
    static_assert(kUnitSlots >= 2 * kRecords, "the unit table has room for every commander");
    UnitSlot& Unit(unsigned id)
    {
        unsigned i = (id * 2654435761u) >> 21;
        while (m_units[i].id != NoLink && m_units[i].id != id)
            i = (i + 1) & (kUnitSlots - 1);
        return m_units[i];
    }
    UnitSlot* FindUnit(unsigned id)
    {
        for (unsigned i = (id * 2654435761u) >> 21; m_units[i].id != NoLink; i = (i + 1) & (kUnitSlots - 1))
            if (m_units[i].id == id)
                return &m_units[i];
        return nullptr;
    }

    const uint8_t* General(int r) const
    {
        return r < RegularGenerals ? m_body + kBlocks[savefile::Generals].bodyOffset + 108 * r
                                   : m_body + kBlocks[savefile::ExtraGenerals].bodyOffset + 108 * (r - RegularGenerals);
    }
    const uint8_t* Castle(int i) const { return m_body + kBlocks[savefile::Shiro].bodyOffset + 90 * i; }

    void ReadGenerals()
    {
        for (int& r : m_spare)
            r = -1;
        for (int r = 0; r < kRecords; ++r) {
            const uint8_t* p = General(r);
            SavedGeneral& g = m_generals[r];
            g.alive = p[GeneralSurnameAt] != 0 && p[GeneralGivenNameAt] != 0;
            g.castle = ReadU16(p, GeneralCastleAt);
            g.unit = ReadU16(p, GeneralUnitAt);
            g.nextUnit = ReadU16(p, GeneralNextUnitAt);
            g.next = ReadU16(p, GeneralNextAt);
            g.leader = (ReadU16(p, GeneralFlagFAt) & kSavedUnitLeader) != 0 && g.unit != NoLink;
            const int s = (ReadU16(p, GeneralFlagAAt) >> 4) & 0xF;
            g.status = s == 15 ? 14 : s;
            m_place[r] = Place::None;
            const unsigned id = ReadU16(p, GeneralIdAt);
            // A spare id names the first spare record that bears it.
            if (r >= RegularGenerals && id >= FirstSpareId && id <= LastSpareId && m_spare[id - FirstSpareId] < 0)
                m_spare[id - FirstSpareId] = r;
        }
    }

    // The record a general id names, -1 for none.
    int Record(unsigned id) const
    {
        if (id < RegularGenerals)
            return static_cast<int>(id);
        return id <= LastSpareId ? m_spare[id - FirstSpareId] : -1;
    }
    // A record the load lists among the generals in play.
    bool InPlay(int r) const
    {
        if (!m_generals[r].alive)
            return false;
        if (r < RegularGenerals)
            return true;
        const unsigned id = ReadU16(General(r), GeneralIdAt);
        return id <= LastListedId && Record(id) == r;
    }
    bool CastleInPlay(unsigned id) const
    {
        if (id >= 320)
            return false;
        const uint8_t* c = Castle(static_cast<int>(id));
        return c[CastleNameAt] != 0 && c[CastleXAt] < 200 && c[CastleYAt] < 170;
    }
    // A chain's next general: none, or one in play; anything else is a link
    // the load would follow into a record it does not hold.
    bool NextGeneral(unsigned id, int& r) const
    {
        r = -1;
        if (id == NoLink)
            return true;
        r = Record(id);
        return r >= 0 && InPlay(r);
    }

    // Every unit has one commander, a general in play.
    bool TakeCommanders()
    {
        for (int r = 0; r < kRecords; ++r) {
            const SavedGeneral& g = m_generals[r];
            if (!g.leader)
                continue;
            UnitSlot& unit = Unit(g.unit);
            if (!InPlay(r) || unit.id != NoLink)
                return false;
            unit.id = static_cast<uint16_t>(g.unit);
            unit.leader = static_cast<int16_t>(r);
        }
        return true;
    }

    // A unit's members are the chain from its commander: each names the unit
    // and the commander's castle, and belongs to no other chain.
    bool WalkUnits()
    {
        for (int leader = 0; leader < kRecords; ++leader) {
            const SavedGeneral& l = m_generals[leader];
            if (!l.leader)
                continue;
            for (int r = leader; r >= 0;) {
                const SavedGeneral& g = m_generals[r];
                if (m_place[r] != Place::None || g.unit != l.unit || g.castle != l.castle || (r != leader && g.leader))
                    return false;
                m_place[r] = Place::Unit;
                if (!NextGeneral(g.next, r))
                    return false;
            }
        }
        return true;
    }

    // A castle's chains of generals hold generals of that castle without a
    // unit; its chain of units holds units whose commander names the castle.
    bool WalkCastles()
    {
        for (unsigned c = 0; c < 320; ++c) {
            const uint8_t* p = Castle(static_cast<int>(c));
            for (int chain = 0; chain < 3; ++chain) {
                int r = -1;
                if (!NextGeneral(ReadU16(p, CastleChainsAt + 2 * chain), r))
                    return false;
                while (r >= 0) {
                    const SavedGeneral& g = m_generals[r];
                    if (m_place[r] != Place::None || g.castle != c || g.unit != NoLink)
                        return false;
                    m_place[r] = Place::Castle;
                    if (!NextGeneral(g.next, r))
                        return false;
                }
            }
            for (unsigned u = ReadU16(p, CastleUnitAt); u != NoLink;) {
                UnitSlot* unit = FindUnit(u);
                if (!unit || unit->chained || m_generals[unit->leader].castle != c)
                    return false;
                unit->chained = true;
                u = m_generals[unit->leader].nextUnit;
            }
        }
        return true;
    }

    // The other way round: a general with a unit is among its members; one
    // without, at a castle in play, is in one of its chains unless nothing
    // lists him (a minor, the unborn, an Ikko rebel, the retired, the dead);
    // a unit at a castle in play is in its chain unless it is an uprising's.
    // Whoever is in no chain links no one.
    bool EveryoneIsListed()
    {
        for (int r = 0; r < kRecords; ++r) {
            if (!InPlay(r))
                continue;
            const SavedGeneral& g = m_generals[r];
            if (g.unit != NoLink) {
                if (m_place[r] != Place::Unit)
                    return false;
                if (g.leader && !Unit(g.unit).chained
                    && ((CastleInPlay(g.castle) && g.status != 11 && g.status != 12) || g.nextUnit != NoLink))
                    return false;
                continue;
            }
            if (m_place[r] == Place::None) {
                const int s = g.status;
                const bool unlisted = s == 9 || s == 10 || s == 11 || s == 13 || s == 14;
                if ((CastleInPlay(g.castle) && !unlisted) || g.next != NoLink)
                    return false;
            }
        }
        return true;
    }

    const uint8_t* m_body;
    SavedGeneral m_generals[kRecords];
    Place m_place[kRecords];
    int m_spare[LastSpareId - FirstSpareId + 1];
    // By unit id: the record of its commander, whether a castle's chain holds it.
    UnitSlot m_units[kUnitSlots];
};
} // namespace

bool SavedLinksAgree(const uint8_t* body)
{
    std::unique_ptr<CSavedLinkWalk> walk(new (std::nothrow) CSavedLinkWalk(body));
    return walk && walk->Run();
}
