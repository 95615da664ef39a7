#pragma once
// What the animation tests share: a clock that moves only when the test moves
// it, a picture manager over archives written by the data kit in a fresh
// folder, and an owner that records the animations' events.
#include "runtime/AnimationVO.h"
#include "runtime/GraphicManager.h"
#include "runtime/TickCount.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Installed for its lifetime; Now() is the time every animation reads.
class ManualClock {
public:
    explicit ManualClock(uint32_t start) : m_previous(SetTickSource(&Read)) { Now() = start; }
    ~ManualClock() { SetTickSource(m_previous); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    static uint32_t& Now()
    {
        static uint32_t now = 0;
        return now;
    }

private:
    static uint32_t Read() { return Now(); }
    TickSource m_previous;
};

// A picture manager of its own, installed for its lifetime, over the archives
// Open writes into a fresh current folder.
class TestPictures {
public:
    struct Archive {
        const char* file;  // a literal: the manager keeps the pointer
        int first;         // graphic id of the first picture; the others follow
        std::vector<vkkit::PictureEntry> pictures;
    };

    TestPictures() : m_cd(m_dir.Root()), m_previous(SetGraphicManager(&manager)) {}
    ~TestPictures()
    {
        manager.Shutdown();
        SetGraphicManager(m_previous);
    }
    TestPictures(const TestPictures&) = delete;
    TestPictures& operator=(const TestPictures&) = delete;

    ::testing::AssertionResult Open(const std::vector<Archive>& archives)
    {
        if (!vkkit::WritePaletteFile("palette.vrd", vkkit::SamplePalette()))
            return ::testing::AssertionFailure() << "palette not written";
        m_table.clear();
        for (const Archive& a : archives) {
            if (!vkkit::WritePictureArchive(a.file, a.pictures))
                return ::testing::AssertionFailure() << a.file << " not written";
            m_table.push_back({a.file, a.first, a.first + static_cast<int>(a.pictures.size()) - 1});
        }
        m_table.push_back({nullptr, 0, 0});
        manager.SetArchiveTable(m_table.data());
        if (!manager.Init())
            return ::testing::AssertionFailure() << "the picture manager did not start";
        return ::testing::AssertionSuccess();
    }

private:
    TempDir m_dir;
    ScopedCurrentDir m_cd;

public:
    CGraphicManager manager;

private:
    CGraphicManager* m_previous;
    std::vector<CGraphicManager::ArchiveRow> m_table;
};

struct AnimationEvent {
    int code, a, b;
    bool operator==(const AnimationEvent& o) const { return code == o.code && a == o.a && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const AnimationEvent& e)
{
    return os << "{" << e.code << "," << e.a << "," << e.b << "}";
}

class AnimationEventLog : public CAnimationVONotify {
public:
    std::vector<AnimationEvent> events;
    void OnAnimationEvent(CAnimationVO* object, int code, int a, int b) override
    {
        (void)object;
        events.push_back(AnimationEvent{code, a, b});
    }
    // The effects asked to play, in order.
    std::vector<int> Sounds() const
    {
        std::vector<int> out;
        for (const AnimationEvent& e : events)
            if (e.code == ANIM_EVENT_PLAY_SOUND)
                out.push_back(e.a);
        return out;
    }
};
