// The start-up view hosting its panels: made by whoever registered them, one
// at a time, turned into children of the view and centred by their
// background pictures' sizes, again after a resize.
#include "shell/win/Views.h"

#include "framework/GameDoc.h"
#include "platform/win/WinApp.h"
#include "runtime/GraphicManager.h"
#include "tests/map/MainMapSurface.h"

#include "tests/support/WinTestKit.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

class CStartupTestApp : public CWinApp {
public:
    CStartupTestApp() : CWinApp("StartupViewTest") {}
};
CStartupTestApp theApp;

int g_alive = 0;

const UINT kAskForSlots = WM_APP + 7;

// A panel as the dialogs make them: a popup with a caption, owned by the
// view. Like the scenario panel's load button it can ask for the slot panel
// from its own handler.
class CTestPanel : public CWnd {
public:
    CTestPanel() { ++g_alive; }
    ~CTestPanel() override { --g_alive; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kAskForSlots) {
            CVesk5StartupView* view = DYNAMIC_DOWNCAST(CVesk5StartupView, GetParent());
            if (view)
                view->ShowSlotPanel();
            // Still this panel's handler: its object must live on.
            handled = 1;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int handled = 0;
};

using wintest::Pump;

CWnd* MakePanel(CWnd* view)
{
    CTestPanel* panel = new CTestPanel;
    if (!panel->CreateEx(0, "STATIC", "panel", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 50, 40, view->m_hWnd,
                         nullptr)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

class StartupViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool started =
            AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
        ASSERT_TRUE(started);
        ASSERT_TRUE(pictures.IsReady());
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        doc.m_bAutoDelete = FALSE;
        parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 820, 620, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        view = new CVesk5StartupView;
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "start", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                   parent, reinterpret_cast<HMENU>(0xE900)));
        doc.AddView(view);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        for (int i = 0; i < static_cast<int>(StartupPanel::Count); ++i)
            RegisterStartupPanel(static_cast<StartupPanel>(i), nullptr);
        if (view && view->m_hWnd)
            view->DestroyWindow();
        if (parent)
            ::DestroyWindow(parent);
        EXPECT_EQ(0, g_alive) << "every panel is deleted with the view";
    }

    // The panel's rectangle in the view's client area.
    RECT PlaceOf(CWnd* panel)
    {
        RECT r;
        ::GetWindowRect(panel->m_hWnd, &r);
        ::MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static RECT Centred(int width, int height, SIZE size)
    {
        RECT r = {width / 2 - size.cx / 2, height / 2 - size.cy / 2, 0, 0};
        r.right = r.left + size.cx;
        r.bottom = r.top + size.cy;
        return r;
    }

    SamplePictureManager pictures;
    CGameDoc doc;
    HWND parent = nullptr;
    CVesk5StartupView* view = nullptr;
};

TEST_F(StartupViewTest, APanelNobodyRegisteredIsNotShown)
{
    view->ShowScenarioPanel();
    EXPECT_EQ(nullptr, view->GetPanel(StartupPanel::Scenario));
    EXPECT_EQ(0, g_alive);
}

TEST_F(StartupViewTest, PanelsComeOneAtATimeAsCentredChildren)
{
    for (int i = 0; i < static_cast<int>(StartupPanel::Count); ++i)
        RegisterStartupPanel(static_cast<StartupPanel>(i), MakePanel);
    const SIZE scenarioSize = GetGraphicSize(582), slotSize = GetGraphicSize(589), playerSize = GetGraphicSize(588);
    ASSERT_GT(scenarioSize.cx, 0);

    view->ShowScenarioPanel();
    CWnd* scenario = view->GetPanel(StartupPanel::Scenario);
    ASSERT_NE(nullptr, scenario);
    const LONG style = ::GetWindowLongA(scenario->m_hWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_TRUE(::IsWindowVisible(scenario->m_hWnd));
    EXPECT_EQ(view->m_hWnd, ::GetParent(scenario->m_hWnd));
    RECT at = PlaceOf(scenario), want = Centred(800, 600, scenarioSize);
    EXPECT_TRUE(::EqualRect(&at, &want)) << at.left << "," << at.top << " " << at.right << "," << at.bottom;

    // The load button's slot panel takes the scenario panel's place, asked
    // for from the scenario panel's own handler.
    ::SendMessageA(scenario->m_hWnd, kAskForSlots, 0, 0);
    EXPECT_EQ(1, static_cast<CTestPanel*>(scenario)->handled);
    EXPECT_EQ(nullptr, view->GetPanel(StartupPanel::Scenario));
    ASSERT_NE(nullptr, view->GetPanel(StartupPanel::Slot));
    Pump();
    EXPECT_EQ(1, g_alive) << "the scenario panel is deleted once its handler has returned";
    at = PlaceOf(view->GetPanel(StartupPanel::Slot));
    want = Centred(800, 600, slotSize);
    EXPECT_TRUE(::EqualRect(&at, &want));

    // A resize centres the player panel again, by its own picture.
    view->ShowPlayerPanel();
    view->MoveWindow(0, 0, 700, 500, TRUE);
    RECT client;
    view->GetClientRect(&client);
    at = PlaceOf(view->GetPanel(StartupPanel::Player));
    want = Centred(client.right, client.bottom, playerSize);
    EXPECT_TRUE(::EqualRect(&at, &want)) << at.left << "," << at.top;

    view->ClosePanels();
    Pump();
    EXPECT_EQ(0, g_alive);
    for (int i = 0; i < static_cast<int>(StartupPanel::Count); ++i)
        EXPECT_EQ(nullptr, view->GetPanel(static_cast<StartupPanel>(i)));
}

}  // namespace
