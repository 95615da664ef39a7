#pragma once
// The battle units as the battle view draws them: the unit layer keeps one
// drawn unit per battle unit on the field; the drawn unit owns the unit's
// animated sprite, which walks cell by cell (two ticks a cell), plays the
// troop kind's actions, slides, and carries its parts: the troop label, the
// banner, the status mark and the order mark.

#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarButaiList.h"
#include "runtime/AnimationVO.h"

#include <vector>

class CWarButai;
class CWarMapViewManager;

// (a + b) AND 3.
inline int AddDirections(int a, int b) { return (a + b) & 3; }

class CWarButaiAnimationVO : public CAnimationVO {
    DECLARE_DYNAMIC(CWarButaiAnimationVO)
public:
    CWarButaiAnimationVO();
    // A walk still running stops its sound; the parts go with RemoveParts first.
    ~CWarButaiAnimationVO() override;

    int Create(int graphicId, int rows, int columns, int x, int y, CWarButai* unit, int rotation, int intervalMs,
               int layer, int flags, CVisualObjectList* owner);
    int SetButai(CWarButai* unit);
    CWarButai* GetButai() const { return m_unit; }
    // The layer manager whose cells the sprite walks on.
    void SetManager(CWarMapViewManager* manager) { m_manager = manager; }
    int GetPictureId() const { return m_pictureId; }
    void SetRotation(int rotation) { m_rotation = rotation & 3; }
    void RemoveParts();

    void StartMove(const CWarPointList& path);
    int IsMoving() const { return m_moving; }
    // The walk ends where the unit stands (the view rebuilds its objects).
    void AbandonMove();
    int RefreshFacing();

    int StartAction(int graphicId, int rows, int columns, int direction);
    int EndAction();
    int IsActionDone() const;
    int GetActionTicks() const { return m_actionTicks; }
    int IsActionPlaying() const { return m_savedId != -1; }

    int StartSlide(CPoint offset, int ticks, int layer);
    int StopSlide();
    int IsSlideDone() const { return !m_sliding || m_slideDone >= m_slideWanted; }

    int RefreshTroopLabel();
    int RefreshBanner();
    int RefreshLabelAndBanner();
    int ResumeBanner();
    int HoldBanner();
    int ShowConfusedMark() { return SetStatusMark(2961); }
    int ShowProvokedMark() { return SetStatusMark(2911); }
    int HideStatusMark();
    int RefreshOrderMark();
    int IsPart(const CVisualObject* object) const;
    int SetSpritePicture(int graphicId, int rows, int columns, int direction);
    void MoveParts(CPoint p);
    void SetPartLayers(int layer);
    int GetCurrentColumn() const { return m_nColumns > 0 ? m_nPhase % m_nColumns : 0; }
    int GetFacingRow() const;

    CVisualObject* GetTroopLabel() const { return m_label; }
    CSuspendAnimationVO* GetBanner() const { return m_banner; }

    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    static COLORREF GetTroopLabelColor(const CWarButai& unit);
    static int GetBannerPicture(const CWarButai& unit);
    static int GetOrderMarkPicture(const CWarButai& unit);
    static int GetRoleMark(const CWarButai& unit);
    static int GetMarchSound(int kind);

private:
    int SetStatusMark(int graphicId);
    void ApplyFacingRow(int& phase);
    void NextWalkFrame(int& phase) const;
    // One movement step; the position and the layer of the tick.
    void MoveStep(int& phase, POINT& position, int& layer);
    void EndMove();
    void PlacePartsAt(CPoint p);
    void SetLayers(int& layer, int value);
    CPoint AnchorOf(CPoint cell) const;
    int CellLayer(CPoint cell) const;

    CPoint m_bannerOffset = CPoint(50, 20);
    CWarMapViewManager* m_manager = nullptr;
    int m_pictureId = -1;
    // The way the walking sprite looks; the unit's own facing is the model's.
    int m_walkFacing = -1;
    CWarButai* m_unit = nullptr;
    int m_rotation = 0;
    int m_facingRow = 0;
    CVisualObject* m_label = nullptr;
    CSuspendAnimationVO* m_banner = nullptr;
    CVisualObject* m_status = nullptr;
    CVisualObject* m_order = nullptr;
    CVisualObjectList* m_owner = nullptr;
    int m_savedColumns = 0;
    int m_savedRows = 0;
    int m_savedId = -1;
    int m_moving = 0;
    std::vector<CPoint> m_path;
    CPoint m_current = CPoint(-1, -1);
    CPoint m_stepStart = CPoint(0, 0);
    CPoint m_stepEnd = CPoint(0, 0);
    int m_subSteps = 0;
    int m_actionTicks = 0;
    int m_sliding = 0;
    int m_slideDone = 0;
    int m_slideWanted = 0;
    CPoint m_slideOffset = CPoint(-1, -1);
};

// The drawn unit: what the battle model and the states ask of a unit's picture.
class CWarDrawnButai : public CWarViewButai {
public:
    CWarDrawnButai(CWarMapViewManager* manager, CWarButai* unit);
    // The unit forgets its drawn unit.
    ~CWarDrawnButai() override;
    CWarDrawnButai(const CWarDrawnButai&) = delete;
    CWarDrawnButai& operator=(const CWarDrawnButai&) = delete;

    int Create(CVisualObjectList& list, int x, int y, int depth, int rotation);
    void SetButai(CWarButai* unit);
    CWarButai* GetButai() const { return m_unit; }
    void RemoveSprite();
    // The view is about to delete its objects: a walk ends where the unit stands.
    void ForgetSprite();
    int OwnsObject(const CVisualObject* object) const;
    CWarButaiAnimationVO* GetSprite() const { return m_sprite; }
    int MoveToCell(CPoint cell, int rotation);
    void RefreshKind();
    void RefreshSprite();

    int PlayAction0(int direction);
    int PlayAction1();
    int PlayAction2();
    int PlayAction3();
    int PlayActionFacing(int direction);
    int EndAction();
    int IsActionDone() const;
    int WalkTo(const CWarDrawnButai& other);
    int SlideToward(CPoint cell, int pixelsPerTick, int denominator, int numerator);
    int StopWalk();
    int IsWalkDone() const;
    int ResetPosition();
    int Place();
    CPoint GetPixelPos() const;
    int GetSpriteLayer() const;

    // The interface of the battle model.
    void SetHold(int rotation) override;
    void UpdateDepth() override;
    void RefreshLabel() override;
    void RefreshBanner() override;
    void RefreshAll() override;
    void RefreshMarks() override;
    void ShowOverheadMark() override;
    void HideOverheadMark() override;
    void EnableSubSprite() override;
    void DisableSubSprite() override;
    void AddToAnimation(const CWarPointList& cells) override;
    bool IsAnimating() const override;

    // The troop kind's pictures: 0 standing, 1-4 actions 0-3, 5 the short action.
    static int GetKindPicture(int kind, int which, bool uprising);
    static int GetKindInterval(int kind);
    int GetStandingPicture() const;

private:
    int StartSlideTo(CPoint target, int targetLayer, int travelX, int travelY, int ticks);

    CWarMapViewManager* m_manager;
    CWarButai* m_unit;
    CPoint m_position = CPoint(0, 0);
    int m_depth = 0;
    CPoint m_slideStart = CPoint(-1, -1);
    int m_slideStartDepth = 0;
    CWarButaiAnimationVO* m_sprite = nullptr;
};

class CWarViewButaiMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewButaiMap)
public:
    ~CWarViewButaiMap() override;
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;

    CWarViewButai* AddButai(CWarMapViewManager& manager, CVisualObjectList& list, CWarButai* unit);
    void RemoveButai(CWarViewButai* drawn);
    const std::vector<CWarDrawnButai*>& GetDrawn() const { return m_drawn; }

private:
    std::vector<CWarDrawnButai*> m_drawn;
};
