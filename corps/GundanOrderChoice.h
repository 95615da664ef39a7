#pragma once
// The player's choice of a corps' next order at a picked cell: which of the
// six orders the corps can be given there, and the order itself. The same
// function builds the trial order that enables a button and the order the
// player's command then runs, so a button is enabled only for an order that
// will be built.
//
// The corps command window only shows this and passes the pressed button on.

#include "map/MapPoint.h"
#include "platform/core/String.h"
#include "world/Handles.h"

class CCommand;
class CMainViewProcess;
class CProcess;

// What stands at the picked cell.
struct CGundanOrderTargets {
    CShiroHandle castle;
    CGundanUnitHandle corps;
    CNaiseiUnitHandle naisei;
    CMapPoint point{-1, -1};
};

// The order of the type (1 attack, 2 organise, 3 transport, 4 pursue, 5 split,
// 39 move) for the corps against the targets, with the parent (none for a
// trial); none for another type or an order not built. An attack aims at the
// castle, else destroys the building site, else attacks the corps.
CCommand* MakeGundanOrder(int type, CProcess* parent, CGundanUnitHandle corps, const CGundanOrderTargets& targets);

class CGundanOrderChoice {
public:
    enum { kOrderCount = 6 };
    // The order types in the order their buttons are tried.
    static const int kOrderTypes[kOrderCount];

    CGundanOrderChoice(CGundanUnitHandle corps, const CGundanOrderTargets& targets);

    CGundanUnitHandle GetGundanUnit() const { return m_corps; }
    // The command asking, whose main view draws the map around the cell; none
    // for a window without a map.
    void SetOwner(CMainViewProcess* owner) { m_owner = owner; }
    CMainViewProcess* GetOwner() const { return m_owner; }
    const CGundanOrderTargets& GetTargets() const { return m_targets; }
    // Each order's trial subject check; true when one passed.
    bool UpdateOrders();
    bool IsEnabled(int type) const;
    // Only an enabled order can be chosen.
    bool Choose(int type);
    int GetOrderType() const { return m_type; }

    // The castle's, the corps', the site's position, else the point.
    CMapPoint GetTargetPosition() const;
    // The line under the area picture; false when it is empty.
    bool FormatTargetText(CString& text) const;
    // The corps' present order and its target, as texts.
    void FormatOrderText(CString& text) const;
    void FormatOrderTarget(CString& text) const;

private:
    CGundanUnitHandle m_corps;
    CGundanOrderTargets m_targets;
    CMainViewProcess* m_owner = nullptr;
    bool m_enabled[kOrderCount] = {};
    int m_type = 0;
};

// The corps command window over the choice: the order type chosen, 0 for
// none. Without one no order can be chosen.
using GundanCommandDialogRunner = int (*)(CGundanOrderChoice& choice);
GundanCommandDialogRunner RegisterGundanCommandDialog(GundanCommandDialogRunner runner);
int RunGundanCommandDialog(CGundanOrderChoice& choice);
