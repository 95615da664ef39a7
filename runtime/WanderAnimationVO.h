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

    CVOSurface* m_pView;
    int m_nExtentWidth;
    int m_nExtentHeight;
    int m_nIdle;
    BOOL m_bBuilt;
    // The working position while a step runs, for phase rules that relocate.
    POINT* m_pStepPosition;
};

// The top-left pixel of a cell of the main map picture.
POINT AmbientCellPixel(int x, int y);

// Graphic 949 at one of seven places.
class CMapAmbientVO : public CWanderAnimationVO {
public:
    static constexpr int kGraphic = 949;
    explicit CMapAmbientVO(CVOSurface* view);
    void Start();
    void UpdatePhase(int& phase) override;
    void Move(POINT& position, int& layer) override;
    void BuildPicture() override;
    void DropPicture() override;

private:
    POINT ChoosePlace(const POINT& current);
};

// Graphic 950 at one of seventeen places.
class CMapFixedAnimVO : public CWanderAnimationVO {
public:
    static constexpr int kGraphic = 950;
    explicit CMapFixedAnimVO(CVOSurface* view);
    void Start();
    void UpdatePhase(int& phase) override;
    void Move(POINT& position, int& layer) override;
    void BuildPicture() override;
    void DropPicture() override;

private:
    POINT ChoosePlace(const POINT& current);
};
