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
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/SampleBattlePictures.h"

#include <string>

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
    ManualClock() : m_previous(SetTickSource(&Now))
    {
        Time() = 1000;
        Step() = 0;
    }
    ~ManualClock()
    {
        Step() = 0;
        SetTickSource(m_previous);
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(uint32_t ms) { Time() += ms; }
    // Every reading also moves the clock on, as time passes while an attack
    // is drawn and waited for inside one step of the battle.
    void RunOnReading(uint32_t ms) { Step() = ms; }

private:
    static uint32_t& Time()
    {
        static uint32_t now = 1000;
        return now;
    }
    static uint32_t& Step()
    {
        static uint32_t step = 0;
        return step;
    }
    static uint32_t Now() { return Time() += Step(); }
    TickSource m_previous;
};

// A plain unit that keeps its drawn unit and its facing, as the battle units do.
class DrawnTestButai : public TestButai {
public:
    DrawnTestButai(CWarGundan* army, CPoint cell) : TestButai(army, cell) {}
    void SetViewButai(CWarViewButai* drawn) override { m_drawn = drawn; }
    void ClearViewButai() override { m_drawn = nullptr; }
    CWarViewButai* GetViewButai() const override { return m_drawn; }
    int GetFacing() const override { return m_facing; }
    void SetFacing(int facing) override { m_facing = facing; }

private:
    CWarViewButai* m_drawn = nullptr;
    int m_facing = 2;
};

// A battle over one record, shown by the scene on a surface of the given size.
struct ViewBattle {
    ViewBattle(const kit::WarMapRecord& record, int sizeCode, int width, int height, bool withPicture = false)
        : surface(width, height)
    {
        map = LoadWarMap(record, sizeCode);
        scene.reset(new CWarViewScene(surface, surface.List(), surface));
        battle.manager->Start(0, nullptr, scene.get());
        CDIB* picture = nullptr;
        if (withPicture) {
            static TempDir folder;
            std::string error;
            vkkit::WriteSampleWarMapPictures(folder.Root().string(), error);
            ScopedCurrentDir cwd(folder.Root());
            picture = CWarViewScene::ReadMapPicture(sizeCode);
        }
        scene->Attach(map, picture);
    }
    ~ViewBattle() { scene.reset(); }
    CWarMapViewManager& Manager() { return *scene->GetLayerManager(); }
    // A unit of army 0 on the cell, drawn.
    TestButai* AddUnit(CPoint cell, int troops = 500)
    {
        CWarGundan* army = battle.manager->GetGundan(0);
        TestButai* unit = new DrawnTestButai(army, cell);
        army->GetFieldList().AddTail(unit);
        unit->troops = troops;
        scene->SetButaiMapObject(unit);
        return unit;
    }
    CWarDrawnButai* Drawn(CWarButai* unit) { return static_cast<CWarDrawnButai*>(unit->GetViewButai()); }

    SamplePictureManager pictures;
    WarBattle battle;
    CWarMap* map = nullptr;
    BattleMemorySurface surface;
    std::unique_ptr<CWarViewScene> scene;
};

inline kit::WarMapRecord FlatRecord(int terrain = 0) { return PlainRecord(terrain); }
