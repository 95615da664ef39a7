#pragma once
// What the battle map asks of the battle view's layer manager. The view
// registers its manager with the map once it has loaded the map picture; a
// battle settled without the view has none, and the map then draws nothing.
// Every call only draws.

#include "platform/core/Geometry.h"
#include "world/HandleLists.h"

class CWarViewManager {
public:
    virtual int GetRotation() const { return 0; }
    virtual ~CWarViewManager() = default;

    // One drawing batch on the battle view; only the outermost end repaints.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    // The gate at the cell's side d, and the fence and earth-wall layer of a cell.
    virtual void UpdateGateCell(int x, int y, int d)
    {
        (void)x;
        (void)y;
        (void)d;
    }
    virtual void UpdateStructureCell(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The watchtower on the cell changed hands.
    virtual void UpdateTowerCell(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The fire layer shows the cells burning now.
    virtual void ShowFireArea() {}
    // The two direct-attack layers again, for the part of the map in view.
    virtual void ShowDirectMaps() {}
};


class CWarButai;
class CWarPointList;
class CWarViewInput;
class CWarState;
struct CWarAttackAnimation;

// What the battle model asks of a drawn battle unit. The battle view binds one
// to each unit it shows; a battle without the view has none. Every call only draws.
class CWarViewButai {
public:
    virtual ~CWarViewButai() = default;
    // Turns the picture to the unit's facing for the view's rotation.
    virtual void SetHold(int rotation) { (void)rotation; }
    virtual void UpdateDepth() {}
    virtual void RefreshLabel() {}
    virtual void RefreshBanner() {}
    virtual void RefreshAll() {}
    // The role, formation and order marks above the unit.
    virtual void RefreshMarks() {}
    virtual void ShowOverheadMark() {}
    virtual void HideOverheadMark() {}
    // The can-act marker.
    virtual void EnableSubSprite() {}
    virtual void DisableSubSprite() {}
    // Starts the walk along the cells; nothing for an empty list.
    virtual void AddToAnimation(const CWarPointList& cells) { (void)cells; }
    virtual bool IsAnimating() const { return false; }
};

// What the battle model asks of the battle view itself.
class CWarBattleView {
public:
    virtual ~CWarBattleView() = default;
    virtual CWarViewManager* GetViewManager() { return nullptr; }
    // One drawing batch; only the outermost end repaints.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void CenterOnButai(CWarButai* unit) { (void)unit; }
    virtual void Refresh() {}
    virtual void RefreshInfo() {}
    // The unit information window closes.
    virtual void CloseButaiInfo() {}
    virtual void RefreshGundanInfo() {}
    // The command-area and direct-attack layers and the leaders' marks again.
    virtual void RedrawCommandAreas() {}
    // The player's main command handler goes on the handler stack at the next pass.
    virtual void PushCommandHandler() {}
    // An empty entry goes on the handler stack at once: input is ignored until
    // a battle state installs the next handler.
    virtual void PushEmptyHandler() {}
    // The handler replaces the handler stack at the next input; the view owns
    // it. None: input is ignored until a battle state installs the next one.
    virtual void ReplaceHandlersLater(CWarViewInput* handler);
    // Deployment feedback: the placed cell, the unit's map object, the deployment layer.
    virtual void ShowPlaceCell(CPoint cell) { (void)cell; }
    virtual void SetButaiMapObject(CWarButai* unit) { (void)unit; }
    virtual void ShowPlaceMap() {}
    // The deployment is over: its cells go.
    virtual void HidePlaceMap() {}
    // The player picks among the candidates in the unit list; nothing is chosen when cancelled.
    virtual void ChooseButai(const CWarButaiPtrList& candidates, CWarButaiPtrList& chosen)
    {
        (void)candidates;
        (void)chosen;
    }
    // The same list with one unit at most to pick; null when cancelled.
    virtual CWarButai* ChooseOneButai(const CWarButaiPtrList& candidates)
    {
        CWarButaiPtrList chosen;
        ChooseButai(candidates, chosen);
        return chosen.IsEmpty() ? nullptr : chosen.GetHead();
    }
    // A drawn unit leaves the map.
    virtual void SetButaiMapValue(CWarButai* unit) { (void)unit; }
    // One step of an attack's drawing (the units' actions, effects, sounds);
    // false once it has ended.
    virtual bool StepAttackAnimation(CWarAttackAnimation& animation)
    {
        (void)animation;
        return false;
    }
    // The view's idle processing, which advances its animations.
    virtual void OnIdle() {}
    // Between two passes of an attack's drawing: a window gives the
    // processor away for a moment (its animations step by the clock, so no
    // frame is lost); a view without one has nothing to wait for.
    virtual void RestBetweenSteps() {}

    // The player's commands. The battle decides; the view only shows the
    // menus and installs the input modes that pick a target. Without a view
    // (a battle fought headless) nothing is shown and nothing is picked.
    // The main command menu or the attack-kind menu for the unit; 0 closes it.
    virtual void ShowMainCommandDlg(int show, CPoint cell, CWarButai* unit)
    {
        (void)show;
        (void)cell;
        (void)unit;
    }
    virtual void ShowAttackCommandDlg(int show, CPoint cell, CWarButai* unit)
    {
        (void)show;
        (void)cell;
        (void)unit;
    }
    // Input modes pushed at once; each takes the state it queues on success
    // (the view owns it from then on). False when no mode was installed; the
    // state is then deleted.
    virtual bool PushSelectButai(const CWarButaiPtrList& candidates, CWarState* state);
    virtual bool PushSelectDirection(int mask, CWarState* state, int firstPrompt, int secondPrompt);
    virtual bool PushAttackPoint(CWarButai* unit)
    {
        (void)unit;
        return false;
    }
    // The attack-kind menu's input mode (mode 1) or the main menu's (mode 0).
    virtual bool PushCommandMode(int mode)
    {
        (void)mode;
        return false;
    }
    virtual bool PushShutsujin(CWarButai* reserve)
    {
        (void)reserve;
        return false;
    }
    // The top input mode is called off.
    virtual void CancelInput() {}
    // The player's resting command mode is the top input mode.
    virtual bool IsCommandMainActive() const { return false; }
    // The formation dialog for the leader: false when cancelled, else the chosen kind and facing.
    virtual bool ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing)
    {
        (void)unit;
        (void)current;
        (void)kind;
        (void)facing;
        return false;
    }
    virtual void BringCellIntoView(CPoint cell) { (void)cell; }
};

// One drawing batch on a view or view manager that may be absent.
template <class View>
class TWarViewBatch {
public:
    explicit TWarViewBatch(View* view) : m_view(view)
    {
        if (m_view)
            m_view->BeginUpdate();
    }
    ~TWarViewBatch()
    {
        if (m_view)
            m_view->EndUpdate();
    }
    TWarViewBatch(const TWarViewBatch&) = delete;
    TWarViewBatch& operator=(const TWarViewBatch&) = delete;

private:
    View* m_view;
};
typedef TWarViewBatch<CWarViewManager> CWarViewBatch;
typedef TWarViewBatch<CWarBattleView> CWarBattleViewBatch;
