#pragma once
// An army's command areas: for every cell the role bits of the formation
// leaders whose formation covers it (commander-in-chief 1, vice-commanders 2,
// 4 and 8). The battle map keeps one per army and rebuilds it; the leaders'
// queries tell which leader commands a cell.

#include "battle/model/WarRouteSearch.h"
#include "platform/core/Geometry.h"

class CWarAreaMask;
class CWarButai;
class CWarGundan;

class CWarMeireiMap : public CWarByteGrid {
public:
    CWarMeireiMap(int width, int height, CWarGundan* army) : CWarByteGrid(width, height), m_army(army) {}

    CWarGundan* GetGundan() const { return m_army; }
    void Clear() { Fill(0); }
    // The leader's formation laid around its cell; nothing while it is confused or provoked.
    void AddArea(const CWarAreaMask* mask, const CWarButai* leader);
    // 2, 4, 8 for vice-commander index 0..2; 0 for any other index.
    static int GetRoleBit(int index) { return index >= 0 && index <= 2 ? 2 << index : 0; }
    int GetRoleBits(const CWarButai* unit) const;
    // 0 the commander-in-chief, 1..3 a vice-commander (index + 1), else 2147483647.
    int GetLeaderIndex(CPoint cell) const;
    CWarButai* GetLeader(CPoint cell) const;
    // On the large map a unit that leads no formation is commanded only by the
    // leader it was told to join.
    CWarButai* GetLeaderFor(CPoint cell) const;

private:
    int LeaderIndexOf(const CWarButai* unit) const;

    CWarGundan* m_army;
};
