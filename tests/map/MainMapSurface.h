#pragma once
// The main map's object set on a memory surface: the sample picture set
// written by the data kit, a world made in code and a host that records what
// the scene posts to the process chain.
#include "framework/VOSurface.h"
#include "map/MainMapInput.h"
#include "map/MainMapScene.h"
#include "runtime/AnimationVO.h"
#include "runtime/GraphicManager.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/PictureSetKit.h"

#include <filesystem>
#include <string>
#include <vector>

class MainMapMemorySurface : public CVOSurface {
public:
    MainMapMemorySurface()
    {
        m_notify.SetWindow(this);
        m_list.SetOwner(&m_notify);
        SetClientSize(800, 600);
    }
    ~MainMapMemorySurface() override { m_list.DeleteAll(TRUE); }
    CVisualObjectList* GetObjectList() override { return &m_list; }
    CAnimationList& List() { return m_list; }
    void Show(const RECT& r) { SetViewRect(&r); }

private:
    CAnimationList m_list;
    CAnimationVONotify m_notify;
};

class RecordingMapHost : public CMainMapHost {
public:
    virtual ~RecordingMapHost() = default;
    std::vector<MapPost> posts;
    CDaimyouHandle turn;
    void PostProcessMessage(int32_t code, int32_t a, int32_t b) override
    {
        MapPost p;
        p.code = code;
        p.a = a;
        p.b = b;
        posts.push_back(p);
    }
    CDaimyouHandle GetTurnDaimyou() override { return turn; }
};

// The sample picture set in a folder of its own, kept for the program's run,
// under a picture manager installed for the holder's lifetime.
class SamplePictureManager {
public:
    SamplePictureManager() : m_previous(SetGraphicManager(&m_manager))
    {
        static TempDir folder;
        static const bool written = vkkit::WriteSamplePictureSet(folder.Root().string());
        const std::filesystem::path& dir = folder.Root();
        const auto saved = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        m_ready = written && m_manager.Init();
        std::filesystem::current_path(saved);
    }
    ~SamplePictureManager()
    {
        m_manager.Shutdown();
        SetGraphicManager(m_previous);
    }
    SamplePictureManager(const SamplePictureManager&) = delete;
    SamplePictureManager& operator=(const SamplePictureManager&) = delete;
    bool IsReady() const { return m_ready; }

private:
    CGraphicManager m_manager;
    CGraphicManager* m_previous;
    bool m_ready = false;
};
