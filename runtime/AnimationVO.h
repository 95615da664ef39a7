#pragma once
// Moving and cycling pictures: a visual object whose picture is a grid of
// frames, stepped on a millisecond interval read from the tick count
// (runtime/TickCount.h), and the animation list a view steps on every idle
// pass. Nothing advances unless somebody calls Tick.
#include "framework/VisualObject.h"

#include <cstdint>

class CVOSurface;

// Codes of NotifyAnimationEvent.
enum {
    ANIM_EVENT_PLAY_SOUND = 0,  // a = effect index, b = 1 repeat / 0 once
    ANIM_EVENT_STOP_SOUND = 1,  // a = 0, b = -1
    ANIM_EVENT_ARRIVED = 2,     // a = facing 0-3, b = -1
};

// Interval that freezes an animation.
constexpr uint32_t ANIM_FROZEN = 0x7FFFFFFF;

class CAnimationVO : public CVisualObject {
    DECLARE_DYNCREATE(CAnimationVO)
public:
    // startOffset: ms after (positive) or before (negative) the first tick at
    // which the clock starts; loops < 0 plays for ever.
    explicit CAnimationVO(int startOffset = 0, int loops = -1);

    // A phased sprite of the graphic cut into rows x columns, at (x, y).
    bool Create(int graphicId, int rows, int columns, int x = 0, int y = 0);
    void SetFrameGrid(int rows, int columns);
    uint32_t SetInterval(uint32_t ms);
    BOOL SetAlwaysStep(BOOL on);
    // False once the animation has finished and should be removed.
    bool Tick();
    virtual bool Advance(int& phase, POINT& position, int& layer, int steps);
    void NotifyAnimationEvent(int code, int a, int b);
    int ConsumeLoops(int steps);

    uint32_t GetInterval() const { return m_nInterval; }
    int GetFrameCount() const { return m_nFrameCount; }
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetRemaining() const { return m_nRemaining; }
    BOOL IsAlwaysStep() const { return m_bAlwaysStep; }

protected:
    uint32_t m_nInterval;
    uint32_t m_nTimeBase;
    BOOL m_bStarted;
    int m_nRows;
    int m_nColumns;
    int m_nFrameCount;
    BOOL m_bAlwaysStep;
    int m_nRemaining;
};

// An animation that can be held on its current frame (units that are not acting).
class CSuspendAnimationVO : public CAnimationVO {
    DECLARE_DYNAMIC(CSuspendAnimationVO)
public:
    explicit CSuspendAnimationVO(BOOL suspended);
    bool Create(int graphicId, int rows, int columns, int x, int y, BOOL suspended);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    void SetSuspended(BOOL on) { m_bSuspended = on; }

protected:
    BOOL m_bSuspended;
};

// The owner a view gives its object list: changes become dirty rectangles of
// the window, and the animations' events come here (views derive from it).
class CAnimationVONotify : public CVisualObjectNotify {
    DECLARE_DYNAMIC(CAnimationVONotify)
public:
    CAnimationVONotify() = default;
    void SetWindow(CVOSurface* window) { m_pWindow = window; }
    CVOSurface* GetWindow() const { return m_pWindow; }

    void OnNotify(CVisualObject* object, int code, UINT id, const RECT* first, const RECT* second) override;
    virtual void OnAnimationEvent(CAnimationVO* object, int code, int a, int b);

protected:
    CVOSurface* m_pWindow = nullptr;
};

// The same for the object list of a control in a dialog; raises no events.
class CControlAnimationNotify : public CVisualObjectNotify {
public:
    CControlAnimationNotify() = default;
    // A CVOCtrl; taken as its drawing surface.
    void SetControl(CVOSurface* control) { m_pControl = control; }
    CVOSurface* GetControl() const { return m_pControl; }

    void OnNotify(CVisualObject* object, int code, UINT id, const RECT* first, const RECT* second) override;

protected:
    CVOSurface* m_pControl = nullptr;
};

// A view's object list that also keeps its animations, in insertion order,
// and steps them.
class CAnimationList : public CVisualObjectList {
public:
    CAnimationList();
    CAnimationList(CVisualObjectNotify* owner, UINT id);

    int Insert(CVisualObject* object) override;
    CVisualObject* Remove(CVisualObject* object, BOOL deleteIt) override;
    void DeleteAll(BOOL deleteObjects);
    // Steps every animation once and deletes those that finished; their count.
    int Tick();

    const CPtrList& GetAnimations() const { return m_animations; }

protected:
    CPtrList m_animations;
};
