#pragma once
// The game process that works on the main map view: the base of every
// command, the month's turn driver, the turn start, the daimyo turns and the
// castle processes. It adds what those share on the map: the main view, what
// stands on a cell, the choice of one unit among several and the
// decide-or-abort prompt shown while the player points at a target.
//
// The castle nearest to a point of its province and the direction text of an
// axis offset live with the general's order description (world/Bushou.h:
// FindNearestCastleInProvince, FormatCompassOffset).

#include "map/MapPoint.h"
#include "world/GameProcess.h"

class CUnitList;
class CVesk5MainView;

class CMainViewProcess : public CGameProcess {
public:
    explicit CMainViewProcess(CGameDoc* doc);
    explicit CMainViewProcess(CProcess* parent);
    ~CMainViewProcess() override;

    // The main map view when it fills the main pane; none while the logo, the
    // title, the start-up, a movie or a battle is shown (do not draw then).
    CVesk5MainView* GetMainView() const;

    // The castle standing on the cell; the null castle off the map or where none stands.
    CShiroHandle GetCastleAt(const CMapPoint& point) const;
    bool IsCastleCellAt(const CMapPoint& point) const;

    // Fill the list with what stands on the cell, in the world's list order,
    // and answer the count.
    int GetUnitsAt(const CMapPoint& point, CUnitList& units) const;
    int GetGundanUnitsAt(const CMapPoint& point, CUnitList& units) const;
    int GetNaiseiUnitsAt(const CMapPoint& point, CUnitList& units) const;
    bool HasUnitAt(const CMapPoint& point) const;
    bool HasGundanUnitAt(const CMapPoint& point) const;
    bool HasNaiseiUnitAt(const CMapPoint& point) const;

    // One unit of the list: a single unit at once, otherwise the player's
    // choice; the null unit when he cancels (or the list is empty).
    CUnitHandle ChooseUnit(const CUnitList& units);
    CUnitHandle ChooseUnitAt(const CMapPoint& point);
    CGundanUnitHandle ChooseGundanUnitAt(const CMapPoint& point);
    CNaiseiUnitHandle ChooseNaiseiUnitAt(const CMapPoint& point);

    // The decide-or-abort prompt (its buttons post notifications 2 and 3).
    // False when it could not be opened; the caller then goes on without it.
    bool ShowTargetPrompt(int backgroundPicture, int titlePicture, bool offerDecide, const char* text);
    // The prompt's close result; 0 when none was open.
    int CloseTargetPrompt();
    void EnableTargetPromptButton(int which, bool enable);
};
