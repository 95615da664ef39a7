/*
 * Builds the surroundings in which the dialog tests run. The picture set and its manager are made
 * once per suite, while the frame and the document are new for each test. The application is
 * started on first request and then shared by all tests of the program. Teardown goes in reverse:
 * the frame before its document, the manager before the directory of its pictures. Timed callbacks
 * go through one global function, so only one CDriver may exist at a time.
 */
#include "tests/messages/win/MessageWinFixture.h"

#include "messages/MessageGraphics.h"
#include "runtime/GraphicManager.h"
#include "runtime/win/WindowAppHost.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/PictureSetKit.h"

#include <memory>

namespace {

class CMessageTestApp : public CWinApp {
public:
    CMessageTestApp() : CWinApp("MessageTest") {}
};
CMessageTestApp theApp;

std::unique_ptr<TempDir> g_pictures;
std::unique_ptr<CGraphicManager> g_manager;
CGraphicManager* g_previous = nullptr;

std::function<void()> g_drive;

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_drive)
        g_drive();
}

}  // namespace

CWinApp& MessageTestApp()
{
    // A static local makes the initialisation run once, however often the application is asked
    // for.
    static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    (void)done;
    return theApp;
}

void MessageWindowTest::SetUpTestSuite()
{
    MessageTestApp();
    g_pictures.reset(new TempDir);
    ASSERT_TRUE(vkkit::WriteSamplePictureSet(g_pictures->Root().string()));
    g_manager.reset(new CGraphicManager);
    g_previous = SetGraphicManager(g_manager.get());
    // The manager's Init runs with the sample set as current directory; the former directory
    // returns when cd goes out of scope.
    ScopedCurrentDir cd(g_pictures->Root());
    ASSERT_TRUE(g_manager->Init());
}

void MessageWindowTest::TearDownTestSuite()
{
    if (g_manager)
        g_manager->Shutdown();
    // The previous manager is put back before ours is destroyed, so the global never points to a
    // deleted object.
    SetGraphicManager(g_previous);
    g_manager.reset();
    g_pictures.reset();
}

void MessageWindowTest::SetUp()
{
    // The game dialogs find the frame's document through the application host.
    CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
    SetMessageGraphicSource(nullptr);
    SetMessagePalette(nullptr);
    doc = new CGameDoc;
    frame = new CMessageTestFrame;
    frame->doc = doc;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    MessageTestApp().m_pMainWnd = frame;
}

void MessageWindowTest::TearDown()
{
    CWinApp& app = MessageTestApp();
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    app.m_pMainWnd = nullptr;
    // The frame holds a plain pointer to the document, so the document is deleted only after the
    // window is destroyed.
    delete doc;
    doc = nullptr;
    // The main frame's end posted the quit message; the next test's dialogs
    // must not meet it.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            ::DispatchMessageA(&msg);
}

CDriver::CDriver(UINT ms, std::function<void()> fn)
{
    // The function is stored before the timer starts, and the destructor clears it after the timer
    // is stopped.
    g_drive = std::move(fn);
    m_timer = ::SetTimer(nullptr, 0, ms, &Drive);
}

CDriver::~CDriver()
{
    ::KillTimer(nullptr, m_timer);
    g_drive = nullptr;
}
