#pragma once
// One validity test per record kind: 0 for the kind's null handle and for NULL,
// otherwise the record's own test. The inverted forms guard the top of operations
// that give up when their subject is not usable.

#include "map/MapCell.h"
#include "records/Item.h"
#include "world/Bushou.h"
#include "world/Handles.h"

namespace validity {
// The null handle is the common case: one word compare, no virtual call.
template <class H>
inline int TestHandle(H h, const H& null)
{
    if (h.IsEqual(null))
        return 0;
    if (h.IsPointer(nullptr))
        return 0;
    return h->IsValid() ? 1 : 0;
}
} // namespace validity

// Inline where chains, lists, map walks and the load ask tens of thousands of
// times. The null general answers 0 itself.
inline int IsValidBushou(CBushouHandle h) { return h.IsPointer(nullptr) ? 0 : h->IsAlive(); }
inline int IsValidItem(CItemHandle h) { return validity::TestHandle(h, NullItemHandle); }
inline int IsValidMapCell(CMapCellHandle h) { return validity::TestHandle(h, NullMapCellHandle); }
int IsValidHime(CHimeHandle h);
int IsValidDaimyou(CDaimyouHandle h);
int IsValidShiro(CShiroHandle h);
int IsValidCountry(CCountryHandle h);
int IsValidKani(CKaniHandle h);
int IsValidYakushoku(CYakushokuHandle h);
int IsValidGameState(CGameStateHandle h);
int IsValidUnit(CUnitHandle h);
int IsValidGundanUnit(CGundanUnitHandle h);
// Also false once the unit has been freed: for a handle kept from an earlier
// pass, which must not be read before the world is asked.
int IsLiveGundanUnit(CGundanUnitHandle h);
int IsValidNaiseiUnit(CNaiseiUnitHandle h);
// Defined with the battle unit (battle/model/WarButai.cpp).
int IsValidWarButai(CWarButaiHandle h);

inline int IsInvalidBushou(CBushouHandle h) { return !IsValidBushou(h); }
inline int IsInvalidHime(CHimeHandle h) { return !IsValidHime(h); }
inline int IsInvalidDaimyou(CDaimyouHandle h) { return !IsValidDaimyou(h); }
inline int IsInvalidShiro(CShiroHandle h) { return !IsValidShiro(h); }
inline int IsInvalidCountry(CCountryHandle h) { return !IsValidCountry(h); }
inline int IsKaniNone(CKaniHandle h) { return !IsValidKani(h); }
inline int IsInvalidItem(CItemHandle h) { return !IsValidItem(h); }
inline int IsInvalidYakushoku(CYakushokuHandle h) { return !IsValidYakushoku(h); }
inline int IsInvalidGameState(CGameStateHandle h) { return !IsValidGameState(h); }
inline int IsMapCellNull(CMapCellHandle h) { return !IsValidMapCell(h); }
inline int IsInvalidUnit(CUnitHandle h) { return !IsValidUnit(h); }
inline int IsInvalidGundanUnit(CGundanUnitHandle h) { return !IsValidGundanUnit(h); }
inline int IsInvalidNaiseiUnit(CNaiseiUnitHandle h) { return !IsValidNaiseiUnit(h); }
