#pragma once
// The interface through which all battle code talks to one battle unit. Battle
// units are referred to by address; every one that exists answers valid.
//
// The queries below answer as a unit with no data would (off the map, no
// army, no soldiers); the concrete unit answers them for real.

#include "platform/core/Geometry.h"
#include "runtime/TypedObject.h"
#include "world/Handles.h"

class CWarGundan;

class CWarButai : public CTypedObject {
public:
    CWarButai() = default;
    ~CWarButai() override = default;
    CWarButai(const CWarButai&) = delete;
    CWarButai& operator=(const CWarButai&) = delete;

    // The unit's cell; (-1, -1) off the map.
    virtual CPoint GetCell() const { return CPoint(-1, -1); }
    // Facing 0..3.
    virtual int GetFacing() const { return 0; }
    // 0 foot, 1 cavalry, 2 gun, 3 ship: the row of the movement costs.
    virtual int GetKindClass() const { return 0; }
    virtual int GetMovePoints() const { return 0; }
    virtual int GetTroops() const { return 0; }
    virtual int GetEffectiveBattle() const { return 0; }
    virtual CBushouHandle GetBushou() const { return CBushouHandle(); }
    virtual CWarGundan* GetOwnGundan() const { return nullptr; }
    virtual CWarGundan* GetEnemyGundan() const { return nullptr; }
};
