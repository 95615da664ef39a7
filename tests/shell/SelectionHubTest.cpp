// The selection hub: update bits, one refresh per dispatch, windows that go
// away during a dispatch.
#include <gtest/gtest.h>

#include "shell/SelectionHub.h"
#include "tests/support/WorldBuilder.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Two window classes, told apart by address only.
CRuntimeClass g_castleWindow = {};
CRuntimeClass g_smallMap = {};

// The hub knows a window only as a CVesk5Dlg pointer, and here that pointer is really the address
// of one of these records. No real dialog member may be called through it, because there is no
// dialog behind it.
struct FakeWindow {
    const CRuntimeClass* cls = nullptr;
    int kind = kHubNone;
    bool alive = true;
    bool visible = false;
    std::vector<const void*> updates;
    std::function<void()> onUpdate;
};

// Creation puts each window into made, and it stays there until the fixture ends. Destroy only
// marks it dead, so a test may still read the updates of a window that the hub has already closed.
class FakeWindows : public CHubWindows {
public:
    static FakeWindow* F(CVesk5Dlg* w) { return reinterpret_cast<FakeWindow*>(w); }
    static CVesk5Dlg* W(FakeWindow* f) { return reinterpret_cast<CVesk5Dlg*>(f); }

    CVesk5Dlg* Create(const CRuntimeClass* cls, const RECT*) override
    {
        if (failCreate)
            return nullptr;
        std::unique_ptr<FakeWindow> w(new FakeWindow);
        w->cls = cls;
        // Only the small map's class gets the rectangle kind. Any other class becomes a castle
        // window, so a new window class in these tests needs its own case here.
        w->kind = cls == &g_smallMap ? kHubMapRect : kHubShiro;
        made.push_back(std::move(w));
        return W(made.back().get());
    }
    const CRuntimeClass* GetClass(CVesk5Dlg* w) override { return F(w)->cls; }
    bool Exists(CVesk5Dlg* w) override { return F(w)->alive; }
    bool IsVisible(CVesk5Dlg* w) override { return F(w)->visible; }
    void Show(CVesk5Dlg* w) override { F(w)->visible = true; }
    int Destroy(CVesk5Dlg* w) override
    {
        F(w)->alive = false;
        // This is the cleanup by which a closing window takes itself off the hub's list. It can
        // run while the hub is in the middle of a dispatch, when an onUpdate callback closes
        // windows.
        hub->RemoveInfoWindow(w);
        return 1;
    }
    int GetHubKind(CVesk5Dlg* w) override { return F(w)->kind; }
    void Update(CVesk5Dlg* w, const void* value) override
    {
        // The value is recorded before the callback runs, so a window that closes itself in the
        // callback still shows that it was called.
        F(w)->updates.push_back(value);
        if (F(w)->onUpdate)
            F(w)->onUpdate();
    }
    LRESULT Send(CVesk5Dlg*, UINT, WPARAM, LPARAM) override { return 0; }

    CSelectionHub* hub = nullptr;
    bool failCreate = false;
    std::vector<std::unique_ptr<FakeWindow>> made;
};

class SelectionHubTest : public ::testing::Test {
protected:
    // The hub needs the window interface and the fake needs the hub, so the back pointer is set
    // once both exist. The member order matters: windows is built before hub and destroyed after
    // it.
    SelectionHubTest() : hub(&windows) { windows.hub = &hub; }
    FakeWindow* Window(const CRuntimeClass* cls) { return FakeWindows::F(hub.FindInfoWindow(cls)); }

    WorldBuilder w;
    FakeWindows windows;
    CSelectionHub hub;
};

TEST_F(SelectionHubTest, TwoSelectsInOneStepGiveOneRefreshWithTheSecond)
{
    w.BuildStandard();
    // The last argument suppresses the refresh on opening. Without it the count of one update
    // below would include the one from the opening.
    ASSERT_TRUE(hub.OpenInfoWindow(&g_castleWindow, nullptr, true));
    FakeWindow* castleWindow = Window(&g_castleWindow);
    EXPECT_TRUE(castleWindow->visible);
    hub.SetShiro(w.odaMain, 0);
    hub.SetShiro(w.takedaMain, 0);
    // Both selections set the same bit, so the flags cannot tell one change from two. The value is
    // taken at the dispatch, which is why only the second castle arrives.
    EXPECT_EQ(hub.GetUpdateFlags(), 0x8u);
    EXPECT_EQ(hub.DispatchUpdates(), 1);
    ASSERT_EQ(castleWindow->updates.size(), 1u);
    EXPECT_EQ(castleWindow->updates[0], w.takedaMain.Get());
    EXPECT_EQ(hub.GetUpdateFlags(), 0u);
    EXPECT_EQ(hub.DispatchUpdates(), 0) << "nothing changed since";
}

TEST_F(SelectionHubTest, WithNoWindowADispatchAnswersZeroAndClearsTheFlags)
{
    hub.SetBushou(CBushouHandle(), 0);
    hub.SetDaimyouList(CDaimyouList(), 0);
    // An invalid handle and an empty list count as changes too: each call sets its own bit,
    // together 0x4001.
    EXPECT_EQ(hub.GetUpdateFlags(), 0x1u | 0x4000u);
    EXPECT_EQ(hub.DispatchUpdates(), 0);
    EXPECT_EQ(hub.GetUpdateFlags(), 0u);
}

TEST_F(SelectionHubTest, AWindowClosingItselfAndAnotherDuringTheDispatchIsSafe)
{
    w.BuildStandard();
    hub.OpenInfoWindow(&g_castleWindow, nullptr, true);
    RECT r = {0, 0, 10, 10};
    // The rectangle is reported without a dispatch, so the small map is due in the coming one as
    // well. Otherwise its empty update list would prove nothing.
    hub.SetMapRect(r, 0);
    hub.OpenInfoWindow(&g_smallMap, nullptr, true);
    FakeWindow* castleWindow = Window(&g_castleWindow);
    FakeWindow* smallMap = Window(&g_smallMap);
    // The castle window, opened first, closes the other one and then itself while its own update
    // is still running.
    castleWindow->onUpdate = [&] {
        hub.CloseInfoWindow(&g_smallMap);
        hub.CloseInfoWindow(&g_castleWindow);
    };
    hub.SetShiro(w.odaMain, 0);
    // The castle window counts as refreshed although it is gone by the time its update returns.
    EXPECT_EQ(hub.DispatchUpdates(), 1);
    EXPECT_TRUE(smallMap->updates.empty()) << "a window closed during the dispatch is not called";
    EXPECT_EQ(hub.CountInfoWindows(), 0);
}

TEST_F(SelectionHubTest, OneWindowPerClassReusedUnchanged)
{
    hub.OpenInfoWindow(&g_castleWindow, nullptr, true);
    FakeWindow* first = Window(&g_castleWindow);
    first->visible = false;
    EXPECT_TRUE(hub.OpenInfoWindow(&g_castleWindow, nullptr, false));
    EXPECT_EQ(windows.made.size(), 1u);
    EXPECT_TRUE(first->visible) << "shown again";
    // No castle was ever selected, yet a castle window is refreshed on opening. The small map, in
    // contrast, waits for a first rectangle.
    EXPECT_EQ(first->updates.size(), 1u) << "refreshed at once without no-refresh";
    windows.failCreate = true;
    EXPECT_FALSE(hub.OpenInfoWindow(&g_smallMap, nullptr, true));
    // A failed creation must leave no entry behind, so the count stays at the castle window alone.
    EXPECT_EQ(hub.CountInfoWindows(), 1);
}

TEST_F(SelectionHubTest, TheSmallMapGetsTheRectangleOnlyOnceReported)
{
    hub.OpenInfoWindow(&g_smallMap, nullptr, false);
    FakeWindow* smallMap = Window(&g_smallMap);
    EXPECT_TRUE(smallMap->updates.empty());
    RECT r = {1, 2, 3, 4};
    // The second argument 1 dispatches at once, so no DispatchUpdates call is needed. With 0, as
    // in the other tests, the bit stays pending.
    hub.SetMapRect(r, 1);
    ASSERT_EQ(smallMap->updates.size(), 1u);
    EXPECT_EQ(static_cast<const RECT*>(smallMap->updates[0])->bottom, 4);
}

TEST_F(SelectionHubTest, RememberedWindowsComeBackAndDestroyedOnesArePurged)
{
    hub.OpenInfoWindow(&g_castleWindow, nullptr, true);
    hub.OpenInfoWindow(&g_smallMap, nullptr, true);
    // Remembering covers visible windows only. With the small map hidden, one class is remembered
    // and one window comes back.
    Window(&g_smallMap)->visible = false;
    EXPECT_EQ(hub.RememberShownWindows(), 1);
    hub.CloseInfoWindows();
    EXPECT_EQ(hub.CountInfoWindows(), 0);
    EXPECT_TRUE(hub.ReopenInfoWindows());
    EXPECT_EQ(hub.CountInfoWindows(), 1);
    EXPECT_NE(hub.FindInfoWindow(&g_castleWindow), nullptr);
    // A window whose cleanup never reached the hub goes at the next purge.
    Window(&g_castleWindow)->alive = false;
    EXPECT_EQ(hub.PurgeInfoWindows(), 1);
}

TEST_F(SelectionHubTest, DropsTakeTheRecordOutOfTheCurrentListOnly)
{
    w.BuildStandard();
    CDaimyouList clans;
    clans.AddTail(w.oda);
    hub.SetDaimyouList(clans, 0);
    // Setting the list raised 0x4000 itself. The dispatch clears it, so that the flags read
    // afterwards come from the drops alone.
    hub.DispatchUpdates();
    EXPECT_FALSE(hub.DropDaimyou(w.takeda));
    EXPECT_EQ(hub.GetUpdateFlags(), 0u);
    EXPECT_TRUE(hub.DropDaimyou(w.oda));
    EXPECT_EQ(hub.GetUpdateFlags(), 0x4000u);
    EXPECT_EQ(hub.GetDaimyouList().GetCount(), 0);
}

}  // namespace
