/*
 * Answers, as zero or nonzero, whether a handle names a usable record. Most kinds go through
 * TestHandle, while corps and domestic-work handles are reduced to a plain unit pointer for
 * TestUnit.
 */
#include "world/Validity.h"

#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/World.h"

using validity::TestHandle;

namespace {
int TestUnit(CUnit* unit)
{
    if (unit == &NullUnit || unit == nullptr)
        return 0;
    return unit->IsValid() ? 1 : 0;
}
} // namespace

int IsValidHime(CHimeHandle h) { return TestHandle(h, NullHimeHandle); }
int IsValidDaimyou(CDaimyouHandle h) { return TestHandle(h, NullDaimyouHandle); }
// The null castle is not singled out here, so the answer for it rests on its own IsInPlay.
int IsValidShiro(CShiroHandle h) { return h.IsPointer(nullptr) ? 0 : h->IsInPlay(); }
int IsValidCountry(CCountryHandle h) { return TestHandle(h, NullCountryHandle); }
int IsValidKani(CKaniHandle h) { return TestHandle(h, NullKaniHandle); }
int IsValidYakushoku(CYakushokuHandle h) { return TestHandle(h, NullYakushokuHandle); }
int IsValidGameState(CGameStateHandle h) { return TestHandle(h, NullGameStateHandle); }
int IsValidUnit(CUnitHandle h) { return TestHandle(h, NullUnitHandle); }

// The virtual call reaches the object's own class, so a corps handle that holds a
// domestic-work unit answers with that unit's test.
int IsValidGundanUnit(CGundanUnitHandle h) { return TestUnit(h.GetUnit()); }
int IsLiveGundanUnit(CGundanUnitHandle h)
{
    CWorld* world = GetCurrentWorld();
    CUnit* unit = h.GetUnit();
    // The list is asked before TestUnit makes its virtual call, which would read freed memory if
    // the unit were gone. DeleteUnit takes a unit off this list before it is freed.
    if (!world || unit == nullptr || unit == &NullUnit || !world->GetUnitList().Find(ToUnitHandle(h)))
        return 0;
    return TestUnit(unit);
}
int IsValidNaiseiUnit(CNaiseiUnitHandle h) { return TestUnit(h.GetUnit()); }
