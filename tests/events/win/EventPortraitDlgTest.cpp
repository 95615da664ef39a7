// The event portrait dialog under Wine: the picture above the text in a
// frame of the content's size, the picture's own pixels on screen, and the
// document's picture message running it.
#include "events/win/EventPortraitDlg.h"
#include "framework/GameDoc.h"
#include "messages/MessageGraphics.h"
#include "platform/win/AfxWin.h"
#include "runtime/GraphicManager.h"
#include "runtime/win/WindowAppHost.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameDlgPictures.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class CEventTestApp : public CWinApp {
public:
    CEventTestApp() : CWinApp("EventTest") {}
};
CEventTestApp theApp;

class CTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CGameDoc* doc = nullptr;
};

std::unique_ptr<TempDir> g_pictures;
std::unique_ptr<CGraphicManager> g_manager;

int g_wait = 600;
int Wait() { return g_wait; }

struct Placed {
    int x, y, w, h, layer;
};
Placed Place(const CMessagePopupDlg& dlg, int id)
{
    const CVisualObject* o = dlg.FindObject(id);
    if (!o || !o->GetPicture())
        return {-1, -1, -1, -1, -1};
    return {o->GetX(), o->GetY(), o->GetPicture()->GetWidth(), o->GetPicture()->GetHeight(), o->GetLayer()};
}

std::function<void()> g_probe;
bool g_probed = false;
void CALLBACK Probe(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_probed || !g_probe)
        return;
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || !::IsWindowVisible(dlg))
        return;
    g_probed = true;
    g_probe();
}

class EventPortrait : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
        (void)done;
        g_pictures.reset(new TempDir);
        ASSERT_TRUE(vkkit::WriteSamplePictureSet(g_pictures->Root().string()));
        g_manager.reset(new CGraphicManager);
        SetGraphicManager(g_manager.get());
        ScopedCurrentDir cd(g_pictures->Root());
        ASSERT_TRUE(g_manager->Init());
    }
    static void TearDownTestSuite()
    {
        g_manager->Shutdown();
        SetGraphicManager(nullptr);
        g_manager.reset();
        g_pictures.reset();
    }
    void SetUp() override
    {
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        SetMessageGraphicSource(nullptr);
        SetMessagePalette(nullptr);
        SetMessageWaitSource(&Wait);
        doc = new CGameDoc;
        frame = new CTestFrame;
        frame->doc = doc;
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        frame->ShowWindow(SW_SHOW);
        theApp.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        SetMessageWaitSource(nullptr);
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        delete doc;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
    }
    // Runs the dialog with the probe called once it shows.
    int Run(CEventPortraitDlg& dlg, std::function<void()> probe)
    {
        g_probe = std::move(probe);
        g_probed = false;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Probe);
        const int result = static_cast<int>(dlg.DoModal());
        ::KillTimer(nullptr, timer);
        g_probe = nullptr;
        return result;
    }

    CTestFrame* frame = nullptr;
    CGameDoc* doc = nullptr;
};

COLORREF PaletteColour(int index)
{
    const vkkit::PaletteColour c = vkkit::SamplePalette()[size_t(index)];
    return RGB(c.red, c.green, c.blue);
}

}  // namespace

TEST_F(EventPortrait, ThePictureStandsAboveTheTextInAFrameOfTheContentsSize)
{
    const int kPicture = 2181;
    const vkkit::PictureSize size = vkkit::SampleGraphicSize(kPicture);
    // A short text is narrower than the picture, a long one wider.
    const struct {
        const char* text;
        bool wider;
    } cases[] = {{"將軍家", false},
                 {"北方大名家受幕府新授役職，諸國大名爭相遣使前來祝賀，城下一片歡騰，百姓奔走相告。", true}};
    for (const auto& c : cases) {
        CEventPortraitDlg dlg(kPicture, c.text, -1, frame);
        std::vector<Placed> seen;
        COLORREF centre = 0, corner = 0;
        HWND seenWindow = nullptr;
        RECT client = {};
        EXPECT_EQ(Run(dlg, [&] {
                      seen = {Place(dlg, kEventPictureId), Place(dlg, kEventTextId), Place(dlg, kEventTextBackId)};
                      seenWindow = dlg.m_hWnd;
                      ::GetClientRect(dlg.m_hWnd, &client);
                      const Placed p = seen[0];
                      centre = dlgtest::ClientPixel(dlg.m_hWnd, p.x + p.w / 2, p.y + p.h / 2);
                      corner = dlgtest::ClientPixel(dlg.m_hWnd, p.x + 6, p.y + p.h - 6);
                  }),
                  1)
            << "it closes by itself";
        ASSERT_EQ(seen.size(), 3u);
        const Placed pic = seen[0], text = seen[1], back = seen[2];
        EXPECT_EQ(pic.w, int(size.width));
        EXPECT_EQ(pic.layer, 5);
        EXPECT_EQ(text.layer, 3);
        EXPECT_EQ(back.layer, 1);
        EXPECT_EQ(text.w > pic.w, c.wider) << text.w;
        const int content = std::max(pic.w, text.w);
        EXPECT_EQ(dlg.GetWidth(), content + 16) << "the frame takes the content's width";
        EXPECT_EQ(dlg.GetHeight(), pic.h + text.h + 8 + 16);
        EXPECT_EQ(pic.x, (dlg.GetWidth() - pic.w) / 2);
        EXPECT_EQ(pic.y, 8);
        EXPECT_EQ(back.y, pic.h + 16);
        EXPECT_EQ(back.w, content);
        EXPECT_EQ(text.x, (dlg.GetWidth() - text.w) / 2);
        EXPECT_EQ(client.right, dlg.GetWidth());
        // The picture's own colours on screen: its disc in the middle, the
        // grey gradient near its lower corner.
        EXPECT_PIXEL(centre, PaletteColour(10 + kPicture * 37 % 216));
        EXPECT_NE(dlgtest::Hex(corner), dlgtest::Hex(centre));
        (void)seenWindow;
    }
}

TEST_F(EventPortrait, AnEmptyTextShowsThePictureAlone)
{
    CEventPortraitDlg dlg(2129, "", 58, frame);
    EXPECT_FALSE(dlg.HasText());
    std::vector<Placed> seen;
    g_wait = 300;
    Run(dlg, [&] { seen = {Place(dlg, kEventPictureId), Place(dlg, kEventTextId)}; });
    g_wait = 600;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].layer, -1) << "no text object";
    EXPECT_EQ(dlg.GetWidth(), seen[0].w + 16);
    EXPECT_EQ(dlg.GetHeight(), seen[0].h + 16);
    EXPECT_EQ(seen[0].x, 8);
    EXPECT_EQ(seen[0].y, 8);
}
