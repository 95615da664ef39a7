#pragma once
// Things of the campaign on the strategic map: a unit standing on its cell, a
// paddy field that follows the season, a unit walking a route cell by cell,
// and a typhoon travelling along a route.
#include "map/MapPoint.h"
#include "map/MapPointList.h"
#include "runtime/AnimationVO.h"
#include "world/Handles.h"

// The month of the game (1-12) that seasonal pictures follow; 0 without a game.
int GetAnimationMonth();

// Layer of the typhoon, above everything of the map.
constexpr int TYPHOON_LAYER = 9184;

// The top-left corner at which a picture of w x h stands on the cell (left and
// bottom edges on the cell's).
POINT StandOnCell(const CMapPoint& cell, int w, int h);
// The top-left corner at which a picture of w x h is centred on the cell.
POINT CentreOnCell(const CMapPoint& cell, int w, int h);
// ... centred across the cell with its bottom edge on the cell's.
POINT BottomCentreOnCell(const CMapPoint& cell, int w, int h);

// The next frame of a row of count frames from first; outside the row, its first.
inline int NextInRow(int phase, int first, int count)
{
    ++phase;
    return phase < first || phase >= first + count ? first : phase;
}

// The time of one leg of a route: how long a leg takes and what is left of it.
class CLegTimer {
public:
    explicit CLegTimer(int ms) : m_nDuration(ms), m_nLeft(ms) {}
    void Set(int ms) { m_nDuration = m_nLeft = ms; }
    // While the leg goes on: true, and the time that was left before. When the
    // elapsed time reaches its end: false, and the next leg starts in full.
    bool Spend(int elapsed, int& previous);
    // The point that far back from target towards from as the time left is of previous.
    POINT Interpolate(const POINT& target, const POINT& from, int previous) const;
    int GetDuration() const { return m_nDuration; }

private:
    int m_nDuration;
    int m_nLeft;
};

// A strategic unit standing on its cell, cycling the frames of its facing.
class CKensetsuUnitVO : public CAnimationVO {
    DECLARE_DYNCREATE(CKensetsuUnitVO)
public:
    explicit CKensetsuUnitVO(int startOffset = 0);
    bool SetUnit(CUnitHandle unit);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    int GetFirstFrame() const { return m_nFirstFrame; }

protected:
    int m_nGraphic;
    int m_nGridRows;
    int m_nGridColumns;
    int m_nFirstFrame;
    int m_nUnitLayer;
};

// A paddy field: one row of three frames a season.
class CLandSuidenVO : public CAnimationVO {
    DECLARE_DYNCREATE(CLandSuidenVO)
public:
    explicit CLandSuidenVO(int startOffset = 0);
    bool Setup(int graphicId, const CMapPoint& cell);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    int GetFirstFrame() const { return m_nFirstFrame; }
    // First frame of the season's row for a month.
    static int FirstFrameOfMonth(int month);

protected:
    int m_nFirstFrame;
};

// A unit walking along a route, with its facing, land or water frames and
// walking sound; it ends on arrival.
class CMovingUnitVO : public CAnimationVO {
    DECLARE_DYNCREATE(CMovingUnitVO)
public:
    CMovingUnitVO();
    ~CMovingUnitVO() override;

    bool SetPath(int graphicId, int order, const CMapPointList& route);
    void SetSpeed(int legMs);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    const CMapPoint& GetNextCell() const { return m_next; }
    int GetFirstFrame() const { return m_nFirstFrame; }
    int GetLegDuration() const { return m_leg.GetDuration(); }

protected:
    // Takes the cell at the route position and moves on; returns it.
    CMapPoint TakeLeg();
    POINT Standing(const CMapPoint& cell) const;
    int Key(const CMapPoint& cell) const;

    CLegTimer m_leg;
    CMapPointList m_route;
    POSITION m_pos;
    CMapPoint m_next;
    int m_nFirstFrame;
    SIZE m_frame;
    int m_nOrder;
    int m_nSound;
};

// A typhoon travelling along a route of cells; it ends when the route is done
// or when it leaves the clip rectangle.
class CTaifuuVO : public CAnimationVO {
    DECLARE_DYNCREATE(CTaifuuVO)
public:
    // Without a clip rectangle it is empty.
    explicit CTaifuuVO(const RECT* clip = nullptr);
    ~CTaifuuVO() override;

    bool Start(const CMapPointList& route, int kind);
    void SetLegDuration(int ms);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

protected:
    POINT Centred(const CMapPoint& cell) const;

    RECT m_clip;
    CMapPointList m_route;
    SIZE m_size;
    CLegTimer m_leg;
    BOOL m_bSound;
};

// (0, 0, width, height) of the typhoon picture of a kind 0-3; false and an
// empty rectangle for any other kind.
bool GetTaifuuPictureRect(RECT* out, int kind);
