#pragma once
// A battle unit's surroundings in one word of flags, refreshed before the
// computer side plans: weakness, enemies in contact, a leader's small group,
// whether the unit's castle enclosure is open, and which formation to take
// against the nearest enemy formation.

#include "platform/core/Geometry.h"
#include "world/HandleLists.h"

#include <cstdint>

class CWarButai;

class CWarSituation {
public:
    enum {
        Weak = 0x01,
        ContactBusy = 0x02,
        Outnumbered = 0x04,
        Contact = 0x40,
        SmallGroup = 0x80,
        EnclosureOpen = 0x100,
        EnclosureClosed = 0x200,
        JinkeiAdvised = 0x800,
        NoJinkeiSuits = 0x1000,
        FavourableLeaders = 0x2000,
    };

    explicit CWarSituation(CWarButai* unit) : m_unit(unit) {}
    virtual ~CWarSituation() = default;
    CWarSituation(const CWarSituation&) = delete;
    CWarSituation& operator=(const CWarSituation&) = delete;

    void SetButai(CWarButai* unit) { m_unit = unit; }
    CWarButai* GetButai() const { return m_unit; }
    int Update();
    uint32_t HasFlag(uint32_t mask) const { return m_flags & mask; }
    uint32_t GetFlags() const { return m_flags; }
    int GetAdvisedJinkei() const { return m_advised; }
    const CWarButaiPtrList& GetFavourableLeaders() const { return m_favourable; }

    // The enemy field units on the eight cells around the unit that can strike it from there.
    static int CollectContacts(const CWarButai* unit, CWarButaiPtrList& list);
    // The formation kind 1..8 the unit leads; 0 for none.
    static int GetJinkeiKindOf(const CWarButai* unit);

private:
    void AdviseJinkei();

    CWarButai* m_unit;
    uint32_t m_flags = 0;
    int32_t m_radius = 10;
    int32_t m_advised = 0;
    CWarButaiPtrList m_favourable;
    CWarButaiPtrList m_unfavourable;
};
