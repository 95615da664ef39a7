#pragma once
// An army's controller: creates the army's units, places them and is told of
// each placement, and answers whether a besieged castle surrenders. The
// player's army has the player's controller, every other army the computer's.

#include "platform/core/Geometry.h"
#include "world/Handles.h"

class CWarButai;
class CWarGundan;

class CWarGundanController {
public:
    virtual ~CWarGundanController() = default;

    // The army's units, into its reserve list.
    virtual void CreateButai(CWarGundan& army, CGundanUnitHandle corps, int code, CGundanUnitHandle reinforcements);
    // The castle's army: its castle, its units, deployment side 4.
    virtual void SetupGundan(CWarGundan& army, CGundanUnitHandle corps, CShiroHandle castle, int code,
                             CGundanUnitHandle reinforcements);
    // Places every unit left from the cursor on.
    virtual void PlaceAll(CWarGundan& army);
    virtual void EndPlacementPhase(CWarGundan& army);
    // Places the unit at the cursor and advances; true while units remain.
    virtual bool PlaceButai(CWarGundan& army, CPoint cell);
    virtual void OnPlaced(CWarButai* unit, CPoint cell) = 0;
    // True when the castle surrenders.
    virtual bool AskSurrender(CWarGundan& army) = 0;
    virtual bool IsPlayerController() const = 0;

    // The size class's hook for this kind of controller, after the units are made.
    virtual void OnStaffSetup(CWarGundan& army) = 0;

    // The cursor at the head of the acting list; true when there is a unit to place.
    bool BeginPlacement();
    // The unit at the cursor; null at the end.
    CWarButai* GetPlacingButai() const;

private:
    // Places the next unit on the cell when it holds none; false once no unit is left.
    bool PlaceOnFreeCell(CWarGundan& army, CPoint cell);
    void PlaceLeaders(CWarGundan& army);
    // Every free cell of the zone, row by row; false once no unit is left.
    bool FillZone(CWarGundan& army, int zone);

    int m_cursor = 0;
};

class CWarComGundanController : public CWarGundanController {
public:
    void OnStaffSetup(CWarGundan& army) override;
    void OnPlaced(CWarButai* unit, CPoint cell) override;
    bool AskSurrender(CWarGundan& army) override;
    bool IsPlayerController() const override { return false; }

    // (morale + affinity - friendship) x 3 + (days left + 10, or 15 under the
    // advanced level's handicap) x own field units - enemy field units, at most 100.
    static int SurrenderScore(int morale, int affinity, int friendship, int daysLeft, int ownField, int enemyField,
                              bool handicap);
    // The castle holds with the score's chance; at 0 or below it always gives up.
    static bool SurrendersAt(int score);
};

class CWarUserGundanController : public CWarGundanController {
public:
    void OnStaffSetup(CWarGundan& army) override;
    void OnPlaced(CWarButai* unit, CPoint cell) override;
    // The player is asked; without a window the castle holds.
    bool AskSurrender(CWarGundan& army) override;
    bool IsPlayerController() const override { return true; }
};
