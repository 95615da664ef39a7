#pragma once
// The short-lived pictures of an attack: an arrow flying in an arc turned
// along its way, a cannon ball in a higher arc, and a picture strip played a
// number of times on one spot. The battle view's animation list steps them
// and deletes each once it reports its end.

#include "runtime/AnimationVO.h"

class CWarEffectAnimVO : public CAnimationVO {
    DECLARE_DYNAMIC(CWarEffectAnimVO)
public:
    CWarEffectAnimVO() = default;
    // The point of step i, lifted by the arc.
    CPoint GetStepPoint(int i) const;
    CPoint GetCurrentPoint() const { return GetStepPoint(m_index); }
    // How far step i is lifted: nothing at the ends, the arc height midway.
    int GetLift(int i) const;
    virtual int GetArcHeight() const = 0;
    int GetStepCount() const { return m_steps; }
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

protected:
    void SetPath(CPoint start, CPoint step, int n);

    CPoint m_start = CPoint(-1, -1);
    CPoint m_step = CPoint(-1, -1);
    int m_steps = 0;
    int m_index = 0;
};

class CWarArrowAnimVO : public CWarEffectAnimVO {
    DECLARE_DYNAMIC(CWarArrowAnimVO)
public:
    CWarArrowAnimVO() = default;
    // 1 when the picture was made; the arrow flies without one otherwise.
    int Start(int graphicId, CPoint start, CPoint step, int n, int rows, int columns);
    int GetArcHeight() const override { return 48; }
    // The picture row pointing from a to b: 16 ways clockwise from up.
    static int GetDirection(CPoint a, CPoint b);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;
};

class CWarTaihouAnimVO : public CWarEffectAnimVO {
    DECLARE_DYNAMIC(CWarTaihouAnimVO)
public:
    CWarTaihouAnimVO() = default;
    int Start(int graphicId, CPoint start, CPoint step, int n);
    int GetArcHeight() const override { return 96; }
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

private:
    int m_graphicId = -1;
};

class CWarCountAnimVO : public CAnimationVO {
    DECLARE_DYNAMIC(CWarCountAnimVO)
public:
    explicit CWarCountAnimVO(int repeats = 1) : m_repeats(repeats) {}
    int GetRepeatsDone() const { return m_done; }
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

private:
    int m_repeats;
    int m_done = 0;
};
