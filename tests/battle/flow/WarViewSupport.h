#pragma once
// The battle view's scene on a memory surface: the sample pictures, a loaded
// battle map and a surface that keeps the background the scene builds.
#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/WarViewScene.h"
#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "runtime/AnimationVO.h"
#include "runtime/TickCount.h"
#include "tests/map/MainMapSurface.h"

#include <memory>

class BattleMemorySurface : public CVOSurface, public CWarViewHost {
public:
    BattleMemorySurface(int width, int height)
    {
        m_notify.SetWindow(this);
        m_list.SetOwner(&m_notify);
        SetClientSize(width, height);
    }
    ~BattleMemorySurface() override { m_list.DeleteAll(TRUE); }
    CVisualObjectList* GetObjectList() override { return &m_list; }
    void InstallBackground(CDIB* picture) override
    {
        ReleasePrivateBackground();
        m_pPrivateBackground = picture;
        CreateBackBuffer(picture);
        RenderRegion(nullptr);
        ++installs;
    }
    SIZE GetDisplaySize() override { return SIZE{m_szClient.cx, m_szClient.cy}; }
    CAnimationList& List() { return m_list; }
    // The palette index the window shows at a client point; -1 outside.
    long ClientIndex(int x, int y)
    {
        CDIB* buffer = GetBackBuffer();
        const BYTE* p = buffer ? buffer->PixelAddress(x, y) : nullptr;
        return p ? *p : -1;
    }
    // The background's own index at a point of the background.
    long BackgroundIndex(int x, int y)
    {
        CDIB* bg = GetBackground();
        const BYTE* p = bg ? bg->PixelAddress(x, y) : nullptr;
        return p ? *p : -1;
    }
    int installs = 0;

private:
    CAnimationList m_list;
    CAnimationVONotify m_notify;
};

// A clock the test steps by hand.
class ManualClock {
public:
    ManualClock() : m_previous(SetTickSource(&Now)) { Time() = 1000; }
    ~ManualClock() { SetTickSource(m_previous); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(uint32_t ms) { Time() += ms; }

private:
    static uint32_t& Time()
    {
        static uint32_t now = 1000;
        return now;
    }
    static uint32_t Now() { return Time(); }
    TickSource m_previous;
};
