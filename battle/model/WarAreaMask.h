#pragma once
// A formation's shape: a 5 x 5 pattern drawn facing north, with the leader's
// place (0), the places of the four members (1..4) and -1 elsewhere, turned to
// the formation's facing and laid around the leader's cell. Each formation
// kind also carries its movement allowance, bonuses and matchups.

#include "platform/core/Geometry.h"

class CWarButai;
class CWarPointList;

class CWarAreaMask {
public:
    CWarAreaMask() = default;
    virtual ~CWarAreaMask() = default;
    CWarAreaMask(const CWarAreaMask&) = delete;
    CWarAreaMask& operator=(const CWarAreaMask&) = delete;

    // The pattern value at pattern cell (x, y), x and y 0..4.
    virtual signed char GetPatternCell(int x, int y, int unused = 0) const = 0;
    signed char GetCell(int dx, int dy, int unused = 0) const;
    bool IsMember(int dx, int dy) const { return GetCell(dx, dy) != -1; }
    int GetAttackBonus(int dx, int dy) const
    {
        (void)dx;
        (void)dy;
        return AttackBonus();
    }
    int GetDefenseBonus(int dx, int dy) const
    {
        (void)dx;
        (void)dy;
        return DefenseBonus();
    }
    virtual int GetMovement() const = 0;
    virtual int GetKind() const = 0;
    virtual int AttackBonus() const = 0;
    virtual int DefenseBonus() const = 0;
    // Bit n for formation kind n.
    virtual unsigned GetStrongSet() const = 0;
    virtual unsigned GetWeakSet() const = 0;

    // Makes the cell holding 0 the centre.
    void FindCentre();
    CPoint GetCentre() const { return m_centre; }
    // The pattern's extent relative to the centre, inclusive.
    CRect GetRect() const;
    int GetFacing() const { return m_facing; }
    void SetFacing(int facing) { m_facing = facing; }
    // The formation's cells on the battle map around the unit's cell, in
    // pattern row order; answers the count of the list.
    int CollectCells(CWarPointList& cells, const CWarButai* unit) const;
    // An offset of the north-facing pattern turned to facing f.
    static CPoint Turn(CPoint offset, int f);

private:
    CPoint m_centre = CPoint(2, 2);
    int m_facing = 0;
};

// The mask of formation kind 1..8, facing north with its centre found; null for other kinds.
CWarAreaMask* CreateWarAreaMask(int kind);

#define VK_WAR_AREA_MASK(NAME)                                                   \
    class NAME : public CWarAreaMask {                                           \
    public:                                                                      \
        signed char GetPatternCell(int x, int y, int unused = 0) const override; \
        int GetMovement() const override;                                        \
        int GetKind() const override;                                            \
        int AttackBonus() const override;                                        \
        int DefenseBonus() const override;                                       \
        unsigned GetStrongSet() const override;                                  \
        unsigned GetWeakSet() const override;                                    \
    };
VK_WAR_AREA_MASK(CWarKakuyokuMask)
VK_WAR_AREA_MASK(CWarGyorinMask)
VK_WAR_AREA_MASK(CWarGankouMask)
VK_WAR_AREA_MASK(CWarEngetsuMask)
VK_WAR_AREA_MASK(CWarKouyakuMask)
VK_WAR_AREA_MASK(CWarChoudaMask)
VK_WAR_AREA_MASK(CWarHoushiMask)
VK_WAR_AREA_MASK(CWarHouenMask)
#undef VK_WAR_AREA_MASK
