#pragma once
// What the battle view shows and does, on any drawing surface (its window,
// or a memory surface in tests): the battlefield picture cut to the display
// and centred, the layer manager of the battle map, the visible objects
// rebuilt on every scroll, resize and turn, the scroll services the battle
// calls, the quarter turns, and the handler stack that takes the view's
// input. The window part (battle/view/win) feeds it the window's events.

#include "battle/flow/WarMouseHandlerStack.h"
#include "battle/model/WarViewManager.h"
#include "framework/GdiTypes.h"

#include <cstdint>
#include <memory>

class CAnimationList;
class CAnimationVO;
class CDIB;
class CVOSurface;
class CVisualObject;
class CWarMap;
class CWarMapViewManager;

// What the scene asks of the window around it.
class CWarViewHost {
public:
    // Takes the picture's reference and makes it the window's background.
    virtual void InstallBackground(CDIB* picture) = 0;
    // The display the background is built for (the client area, less shown scroll bars).
    virtual SIZE GetDisplaySize() = 0;
    // The scroll bars follow the view's origin.
    virtual void OnScrollOrigin(POINT origin) { (void)origin; }
    // The battle's requests to the view's bar and modeless windows.
    virtual void ClosePanels() {}
    virtual void RefreshPanels() {}
    virtual void CloseButaiPanel() {}
    virtual void RefreshGundanPanel() {}
    virtual void ShowButaiPanel(CWarButai* unit, int pin)
    {
        (void)unit;
        (void)pin;
    }
    // The unit list's choice of up to `most` among candidates; false where
    // the host has no list to show (the game's sink answers then).
    virtual bool ChooseFromButaiList(const CWarButaiPtrList& candidates, int most, CWarButaiPtrList& chosen)
    {
        (void)candidates;
        (void)most;
        (void)chosen;
        return false;
    }
    // The player's command menus (0 the main one, 1 the attack kinds) for
    // the unit at a client point; show 0 closes the menu.
    virtual void ShowCommandMenu(int which, int show, POINT client, CWarButai* unit)
    {
        (void)which;
        (void)show;
        (void)client;
        (void)unit;
    }
    // The command prompt's two lines; null texts close it.
    virtual void ShowCommandPrompt(const char* first, const char* second)
    {
        (void)first;
        (void)second;
    }
    // A moment's rest between the passes of an attack's drawing.
    virtual void RestBetweenSteps() {}
    // The formation dialog: false when cancelled.
    virtual bool ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing)
    {
        (void)unit;
        (void)current;
        (void)kind;
        (void)facing;
        return false;
    }

protected:
    ~CWarViewHost() = default;
};

class CWarViewScene : public CWarBattleView {
public:
    CWarViewScene(CVOSurface& surface, CAnimationList& objects, CWarViewHost& host);
    ~CWarViewScene() override;
    CWarViewScene(const CWarViewScene&) = delete;
    CWarViewScene& operator=(const CWarViewScene&) = delete;

    // The battlefield picture of the map's size code from the current folder;
    // none when the file is missing or unreadable.
    static CDIB* ReadMapPicture(int sizeCode);
    // Where the background of that size is cut from a map picture of the
    // file's size (its battlefield centred): the source rectangle, clipped
    // to the file, and where it lands in the background.
    static RECT GetBackgroundSource(SIZE file, SIZE background, POINT* destination);
    // The scroll position turned with the map: q 1 a right turn, 3 a left one.
    static POINT TurnScrollPosition(POINT position, POINT limits, int q);

    // The battle map comes into the view: its picture (the reference is
    // taken; none draws a black field), the background, the layer manager.
    void Attach(CWarMap* map, CDIB* mapPicture);
    // The view is hidden: the layer manager goes.
    void Hide();
    // The picture goes too.
    void Detach();
    void BuildBackground(SIZE display);
    void RedrawVisible();
    // The same, or once the walking unit has arrived when one walks now.
    void RedrawOrDefer();
    // A new client size; while a unit walks the rebuild waits for the walk's end.
    void OnResize(SIZE client);

    POINT GetScrollPosition() const;
    RECT GetMapRect() const;
    int ScrollTo(POINT point);
    int CenterOnCell(CPoint cell);
    int ScrollCellIntoView(CPoint cell);
    void RotateScrollPosition(int q);
    // One quarter turn (1 right, 3 left), refused while a unit walks.
    int Rotate(int q);
    int GetCursorDirection(POINT point) const;
    // The cancel button of the command prompt: the top input mode's cancel.
    int OnCancel() { return m_stack->Cancel(); }

    // The topmost map object at a point of the background that the pointer's
    // hit test considers, and the cell it belongs to.
    CVisualObject* HitTestAt(POINT mapPoint) const;
    CPoint GetCellAtClient(CPoint client) const;
    // The pointer moved to a client point: the hover cursor follows it and
    // the name of the unit under it shows; the cell under it, or (-1, -1).
    CPoint TrackPointer(CPoint client);
    // The name above the unit on the cell; a cell without one takes it away.
    void UpdateToolTip(CPoint cell);
    CWarButai* GetToolTipButai() const { return m_toolTipButai; }
    // The facing arrows around the selected unit at the stack's event point.
    int ShowDirectionArrows(CWarMouseHandlerStack& stack, int mask);
    // A box of the map picture to repaint.
    void AddDirtyBox(const RECT& box);
    CWarMouseHandlerStack& GetHandlerStack() { return *m_stack; }
    CWarMapViewManager* GetLayerManager() const { return m_manager.get(); }
    CDIB* GetMapPicture() const { return m_mapPicture; }
    bool IsRedrawDeferred() const { return m_deferredRedraw; }

    // What the battle asks of the view.
    CWarViewManager* GetViewManager() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void CenterOnButai(CWarButai* unit) override;
    void ReplaceHandlersLater(CWarViewInput* handler) override;
    void SetButaiMapObject(CWarButai* unit) override;
    void SetButaiMapValue(CWarButai* unit) override;
    void ShowPlaceCell(CPoint cell) override;
    void ShowPlaceMap() override;
    void HidePlaceMap() override;
    void RedrawCommandAreas() override;
    // One step of an attack's drawing: the units' actions and the flying effects.
    bool StepAttackAnimation(CWarAttackAnimation& animation) override;
    // The handler stack's idle entry, then one tick of the animations.
    void OnIdle() override;
    void RestBetweenSteps() override { m_host.RestBetweenSteps(); }
    // The bar and the modeless windows, through the window around the scene.
    void Refresh() override { m_host.ClosePanels(); }
    void RefreshInfo() override { m_host.RefreshPanels(); }
    void CloseButaiInfo() override { m_host.CloseButaiPanel(); }
    void RefreshGundanInfo() override { m_host.RefreshGundanPanel(); }
    // The unit information window on the unit; pinned there while pin is set.
    void ShowButaiInfo(CWarButai* unit, int pin) { m_host.ShowButaiPanel(unit, pin); }

    // The player's commands: the menus and the prompt through the host, the
    // input modes on the handler stack.
    void ShowCommandMenu(int which, int show, CPoint client, CWarButai* unit);
    void ShowPrompt(int firstMessage, int secondMessage);
    void HidePrompt();
    void PushCommandHandler() override;
    void ShowMainCommandDlg(int show, CPoint cell, CWarButai* unit) override;
    void ShowAttackCommandDlg(int show, CPoint cell, CWarButai* unit) override;
    bool PushSelectButai(const CWarButaiPtrList& candidates, CWarState* state) override;
    bool PushSelectDirection(int mask, CWarState* state, int firstPrompt, int secondPrompt) override;
    void PushEmptyHandler() override;
    bool PushAttackPoint(CWarButai* unit) override;
    bool PushCommandMode(int mode) override;
    bool PushShutsujin(CWarButai* reserve) override;
    void CancelInput() override { m_stack->Cancel(); }
    bool IsCommandMainActive() const override;
    bool ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing) override;
    void BringCellIntoView(CPoint cell) override { ScrollCellIntoView(cell); }
    void ChooseButai(const CWarButaiPtrList& candidates, CWarButaiPtrList& chosen) override;
    CWarButai* ChooseOneButai(const CWarButaiPtrList& candidates) override;

private:
    CVOSurface& m_surface;
    CAnimationList& m_objects;
    CWarViewHost& m_host;
    CWarMap* m_map = nullptr;
    CDIB* m_mapPicture = nullptr;
    std::unique_ptr<CWarMapViewManager> m_manager;
    std::unique_ptr<CWarMouseHandlerStack> m_stack;
    // What an attack being drawn has shown so far (WarViewAttacks.cpp).
    struct AttackDrawing {
        int phase = 0;
        int mark = 0;
        CAnimationVO* effect = nullptr;
        int steps = 0;
        long stalled = 0;
        uint32_t lastTick = 0;
    };
    bool StepShot(CWarAttackAnimation& animation);
    bool StepCannon(CWarAttackAnimation& animation);
    bool StepMelee(CWarAttackAnimation& animation);
    bool StepTogether(CWarAttackAnimation& animation);
    bool StepCharge(CWarAttackAnimation& animation);
    // The effect is still in the animation list.
    bool IsPlaying(const CAnimationVO* effect) const;
    // A picture strip played once at a point of the map picture.
    CAnimationVO* PlayStrip(int graphicId, int frames, CPoint at, int intervalMs, int depth);

    bool m_deferredRedraw = false;
    CWarButai* m_toolTipButai = nullptr;
    AttackDrawing m_attack;
};
