#pragma once
// Decorations of the main map: animations that keep their picture only while
// on screen and move only every eleventh tick, ten times as far, off it.
// Their draws come from the ambient stream (runtime/CosmeticRandom.h), never
// from the game's generator.
#include "runtime/AnimationVO.h"

class CCosmeticRandom;

// Layer keys of the map's decorations.
constexpr int AMBIENT_LAYER_LOW = 9183;
constexpr int AMBIENT_LAYER_HIGH = 9184;

class CWanderAnimationVO : public CAnimationVO {
public:
    explicit CWanderAnimationVO(CVOSurface* view);

    bool Advance(int& phase, POINT& position, int& layer, int steps) override;
    virtual bool IsVisible();
    virtual void UpdatePhase(int& phase) = 0;
    virtual void Move(POINT& position, int& layer) = 0;
    virtual void BuildPicture() = 0;
    virtual void DropPicture() = 0;
    bool IsNearView();
    // Whether an object at p would be near the view.
    bool IsNearView(const POINT& p);

    int GetExtentWidth() const { return m_nExtentWidth; }
    int GetExtentHeight() const { return m_nExtentHeight; }
    BOOL IsBuilt() const { return m_bBuilt; }

protected:
    RECT GetView();
    // The view grown by its width on the left and right, its height above and below.
    RECT GetNeighbourhood();
    // A phased sprite of the graphic as the picture; nothing when none is made.
    void BuildFrames(int graphicId, int rows, int columns);
    void DropFrames();
    static CCosmeticRandom& Random();
    // The current month (1-12), 0 without a game.
    static int CurrentMonth();
    // Off screen an object moves ten times as far, once every eleven ticks.
    int StepScale() const { return m_bOnScreen ? 1 : 10; }

    CVOSurface* m_pView;
    int m_nExtentWidth;
    int m_nExtentHeight;
    int m_nIdle;
    BOOL m_bBuilt;
    // The working position while a step runs, for phase rules that relocate.
    POINT* m_pStepPosition;
    BOOL m_bOnScreen;
};

// The top-left pixel of a cell of the main map picture.
POINT AmbientCellPixel(int x, int y);

// A decoration that stays on one spot of a fixed set of map cells and, when its
// cycle ends, moves to another (or parks off the map when it drew its own).
class CFixedPlaceAnimVO : public CWanderAnimationVO {
public:
    void Move(POINT& position, int& layer) override;
    void BuildPicture() override;
    void DropPicture() override;

protected:
    CFixedPlaceAnimVO(CVOSurface* view, int graphic, int rows, int columns, const POINT* places, int placeCount);
    // The frame's extent and the picture, then the first place.
    void PlaceFirst();
    POINT ChoosePlace(const POINT& current);

private:
    int m_nGraphic;
    int m_nRows;
    int m_nColumns;
    const POINT* m_pPlaces;
    int m_nPlaceCount;
};

// Graphic 949 at one of seven places.
class CMapAmbientVO : public CFixedPlaceAnimVO {
public:
    static constexpr int kGraphic = 949;
    explicit CMapAmbientVO(CVOSurface* view);
    void Start();
    void UpdatePhase(int& phase) override;
};

// Graphic 950 at one of seventeen places.
class CMapFixedAnimVO : public CFixedPlaceAnimVO {
public:
    static constexpr int kGraphic = 950;
    explicit CMapFixedAnimVO(CVOSurface* view);
    void Start();
    void UpdatePhase(int& phase) override;
};

// Graphic 945 stretched into a strip of four frames, drifting right and up.
class CDriftAnimationVO : public CWanderAnimationVO {
public:
    static constexpr int kGraphic = 945;
    explicit CDriftAnimationVO(CVOSurface* view);
    void Start();
    void UpdatePhase(int& phase) override;
    void Move(POINT& position, int& layer) override;
    void BuildPicture() override;
    void DropPicture() override;

private:
    POINT Reentry();

    int m_nSteps;
    int m_nPeriod;
    int m_nChangeCounter;
};

// The rules of one kind of wanderer with a 4 x 4 frame grid, a row a direction.
struct WanderKind {
    int graphic;
    int interval;
    int signs[4][2];      // of dx and dy, by direction
    int turnDraw;         // N of the period-up draw
    int turnLimit;        // draws below turn the direction by one
    int periodLimit;      // draws below (and not turning) start a new period
    int periodBase;
    int reentryDirection[4];  // by side
};

// Flyers and walkers: move by (dx, dy) in one of four directions, change
// direction when their period is up, cycle a row of frames while busy.
class CMapWandererVO : public CWanderAnimationVO {
public:
    CMapWandererVO(CVOSurface* view, const WanderKind& kind);
    void Start();
    void UpdatePhase(int& phase) override;
    void Move(POINT& position, int& layer) override;
    void BuildPicture() override;
    void DropPicture() override;

    int GetDirection() const { return m_nDirection; }
    void SetDirection(int d) { m_nDirection = d & 3; }
    int GetSpeedX() const { return m_nDx; }
    int GetSpeedY() const { return m_nDy; }
    BOOL IsBusy() const { return m_bBusy; }

protected:
    virtual int Graphic() const { return m_kind.graphic; }
    virtual void DrawSpeeds();
    // The period is up and the object may change course.
    virtual void OnPeriodUp(const POINT& position);
    // Whether moves off screen count towards the period too.
    virtual bool CountsEveryMove() const { return false; }
    // Whether the frame cycle runs only while busy.
    virtual bool HasBusyFlag() const { return true; }
    // The draw that ends a busy cycle; true clears busy.
    virtual bool EndsCycle() = 0;
    // Seasonal corrections of a direction taken on re-entry (and at the start).
    virtual void AdjustEntryDirection(bool initial) { (void)initial; }
    virtual void AdjustTurnDirection() {}
    // Draws the side of a re-entry; its direction is set by the caller.
    virtual int DrawSide();
    // After the start and every re-entry (ships leave land).
    virtual void AfterEntry(POINT& position) { (void)position; }
    // Whether the start takes the direction of the side it draws.
    virtual bool TakesSideDirectionAtStart() const { return true; }
    // One call of the frame cycle.
    void RunCycle(int& phase);
    POINT Reentry();
    POINT Next(const POINT& p) const;

    const WanderKind& m_kind;
    BOOL m_bBusy;
    int m_nSteps;
    int m_nPeriod;
    int m_nCycle;
    int m_nDx;
    int m_nDy;
    int m_nDirection;
};

// Graphic 926: a flock of the cold months.
class CMapFlyerVO : public CMapWandererVO {
public:
    explicit CMapFlyerVO(CVOSurface* view);
    bool IsVisible() override;
    void DropPicture() override;

protected:
    bool HasBusyFlag() const override { return false; }
    bool TakesSideDirectionAtStart() const override { return false; }
    bool EndsCycle() override { return false; }
    void AdjustEntryDirection(bool initial) override;
    void AdjustTurnDirection() override;
};

// Graphics 946 and 947: a flapping bird with its wing sounds.
class CMapFlyer2VO : public CMapWandererVO {
public:
    explicit CMapFlyer2VO(CVOSurface* view);
    void UpdatePhase(int& phase) override;

protected:
    int Graphic() const override { return m_nVariant ? 947 : 946; }
    void DrawSpeeds() override;
    bool EndsCycle() override { return m_nFlapDraw <= 79; }
    int DrawSide() override;

    int m_nVariant;
    int m_nFlapDraw;
};

// Graphic 944: a ship that keeps to the open sea.
class CMapWalkerVO : public CMapWandererVO {
public:
    explicit CMapWalkerVO(CVOSurface* view);
    // One of the directions with open sea within six cells, or -1.
    int ProbeSea(const POINT& position);

protected:
    void OnPeriodUp(const POINT& position) override;
    bool CountsEveryMove() const override { return true; }
    bool EndsCycle() override;
    void AfterEntry(POINT& position) override;
};

// Graphic 948: a walker of the warm months.
class CMapDiagonalWalkerVO : public CMapWandererVO {
public:
    explicit CMapDiagonalWalkerVO(CVOSurface* view);
    bool IsVisible() override;
    void DropPicture() override;

protected:
    void DrawSpeeds() override;
    bool EndsCycle() override;
    void AdjustEntryDirection(bool initial) override;
};

// Whether the map cell under a pixel of the main map picture is open sea.
bool IsOpenSeaAt(const POINT& pixel);
