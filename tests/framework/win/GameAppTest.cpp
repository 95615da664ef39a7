// The application base: the start-up sequence of the framework (main window
// class, registry profile, EUDC setting, document template, single running
// copy) on a test application in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameApp.h"
#include "framework/GameDoc.h"
#include "framework/win/GameView.h"
#include "runtime/AppHost.h"
#include "framework/GameFrame.h"

namespace {

// The second start in the first test is stopped because a window of this class is already open.
const char kTestClass[] = "VK_GAMEAPP_TEST_WINDOW";

// Notes each palette message before handing it to the base class, so the normal broadcast still
// runs and its answer is returned unchanged.
class CTestGameDoc : public CGameDoc {
    DECLARE_DYNCREATE(CTestGameDoc)
public:
    int BroadcastPaletteMessage(UINT msg, WPARAM wParam, LPARAM lParam, UINT key) override
    {
        // The handle in wParam is cut to 32 bits, which is enough for the small value the test
        // sends. lParam is passed on but not noted.
        palette.push_back({msg, UINT(wParam), key});
        return CGameDoc::BroadcastPaletteMessage(msg, wParam, lParam, key);
    }
    struct Call {
        UINT msg;
        UINT wParam;
        UINT key;
    };
    std::vector<Call> palette;
};
IMPLEMENT_DYNCREATE(CTestGameDoc, CGameDoc)

class CTestGameView : public CView {
    // The document template creates the view through its runtime class, so it needs the dynamic
    // creation macros. It derives straight from CView, which matters to the main view check below.
    DECLARE_DYNCREATE(CTestGameView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTestGameView, CView)

class CTestGameApp : public CGameApp {
public:
    // MFC expects one application object in the process, so all the tests share theApp, and
    // whatever a test changes in it lasts until it is put back.
    CTestGameApp() : CGameApp("VkFrameworkTest") {}
    // Only while these tests run: the program's other window tests make views
    // that would take the main window class too.
    LPCSTR GetMainWindowClassName() override { return active ? kTestClass : nullptr; }
    LPCSTR GetProfileName() override { return "FrameworkProfile"; }
    LPCSTR GetEUDCFontName() override { return eudcFont; }
    void OnInitInstance() override
    {
        // Counting the calls shows whether a start got past the check for a running copy. The
        // template has to be added here, because the frame, document and view of the start-up are
        // made from it.
        ++initHooks;
        AddDocTemplate(new CSingleDocTemplate(0, RUNTIME_CLASS(CTestGameDoc), RUNTIME_CLASS(CGameFrame),
                                              RUNTIME_CLASS(CTestGameView)));
    }
    int OnCommandLine(CCommandLineInfo& info) override
    {
        ++commandLines;
        return CGameApp::OnCommandLine(info);
    }
    // The final say over the start: with 0 here InitInstance returns FALSE.
    int OnStarted() override { return started; }
    // Answers every message box at once, so that no dialog waits for a user during the run.
    int DoMessageBox(LPCSTR, UINT, UINT) override { return IDOK; }

    const char* eudcFont = "VkTestEUDC.tte";
    int initHooks = 0;
    int commandLines = 0;
    int started = 1;
    bool active = false;
};
CTestGameApp theApp;

// Returns the stored bytes as they are, including a string's terminator, so callers compare with
// '\0' appended. A missing key and an unreadable value give different texts, and typeOut is left
// alone if the key cannot be opened. Data over 255 bytes does not fit and counts as no value.
std::string ReadString(HKEY root, const char* key, const char* value, DWORD* typeOut = nullptr)
{
    HKEY hKey;
    if (::RegOpenKeyExA(root, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[256] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    LONG result = ::RegQueryValueExA(hKey, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(hKey);
    if (typeOut != nullptr)
        *typeOut = type;
    return result == ERROR_SUCCESS ? std::string(buffer, size) : "<no value>";
}

class GameAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // MFC needs its instance handle and state before InitInstance can register classes or make
        // windows. Once is enough for the suite.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    }
    void SetUp() override { theApp.active = true; }
    void TearDown() override
    {
        theApp.active = false;
        // The tests share theApp, so the window must go before the next one: a start that finds it
        // open would stop as a second copy. MFC clears m_pMainWnd while the window is destroyed.
        if (theApp.m_pMainWnd != nullptr)
            theApp.m_pMainWnd->DestroyWindow();
        MSG msg;
        // Destroying the main window makes MFC post WM_QUIT. It is taken out here and dropped,
        // since left in the queue it would end the message loop of a later test.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
        }
    }
};

TEST_F(GameAppTest, StartUpMakesTheMainWindowOfTheGamesClassAndShowsIt)
{
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(theApp.initHooks, 1);
    EXPECT_EQ(theApp.commandLines, 1);
    // This test class does not supply the registry key, so it comes from the base. The profile
    // name comes from GetProfileName.
    EXPECT_STREQ(theApp.m_pszRegistryKey, "Droa");
    EXPECT_STREQ(theApp.m_pszProfileName, "FrameworkProfile");

    WNDCLASSA wc;
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), kTestClass, &wc));
    EXPECT_EQ(wc.style, UINT(CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(wc.lpszMenuName, nullptr);
    for (const char* framework : {"VOCtrl", "MovieCtrl"})
        EXPECT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), framework, &wc)) << framework << " is registered";

    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    HWND hMain = theApp.m_pMainWnd->m_hWnd;
    char className[64] = "";
    ::GetClassNameA(hMain, className, sizeof className);
    EXPECT_STREQ(className, kTestClass);
    EXPECT_TRUE(::IsWindowVisible(hMain));
    // The application's document must be the very one the frame shows, made from the test's own
    // class through the template.
    EXPECT_EQ(theApp.GetDocument(), static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveDocument());
    EXPECT_TRUE(theApp.GetDocument()->IsKindOf(RUNTIME_CLASS(CTestGameDoc)));
    // The runtime finds the game document and its main view with no hooks installed.
    CGameDoc* doc = GetAppHost().GetActiveGameDoc();
    EXPECT_EQ(static_cast<CDocument*>(doc), theApp.GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetView(), nullptr);
    EXPECT_EQ(GetAppHost().GetMainView(doc), nullptr) << "this test's plain view is no game view";

    DWORD type = 0;
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont", &type),
              std::string("VkTestEUDC.tte") + '\0')
        << "the font name is stored as a string with its terminator";
    EXPECT_EQ(type, DWORD(REG_SZ));

    // A second start finds the first by its window class and stops.
    int hooks = theApp.initHooks;
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.initHooks, hooks) << "the second start does nothing else";
}

TEST_F(GameAppTest, TheFrameHandsPaletteMessagesToTheDocumentAndRewritesTheSettingOnActivation)
{
    ASSERT_TRUE(theApp.InitInstance());
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTestGameDoc* pDoc = static_cast<CTestGameDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    // Drops what the start-up recorded, so that the count of 2 covers just the two messages sent
    // here.
    pDoc->palette.clear();
    pFrame->SendMessage(WM_QUERYNEWPALETTE);
    // A made-up handle that only has to come back unchanged in the recorded wParam.
    HWND other = reinterpret_cast<HWND>(0x1234);
    pFrame->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other));
    ASSERT_EQ(pDoc->palette.size(), 2u);
    EXPECT_EQ(pDoc->palette[0].msg, UINT(WM_QUERYNEWPALETTE));
    EXPECT_EQ(pDoc->palette[0].key, GAMEDOC_ALL_IDS);
    EXPECT_EQ(pDoc->palette[1].msg, UINT(WM_PALETTECHANGED));
    EXPECT_EQ(pDoc->palette[1].wParam, 0x1234u) << "the changing window is passed on";

    ::RegDeleteKeyA(HKEY_CURRENT_USER, "EUDC\\932");
    // The start has already written the setting, which is why the key is deleted first: what is
    // found from here on was written by the activation messages.
    pFrame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"), "<no key>")
        << "deactivation writes nothing";
    pFrame->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"), std::string("VkTestEUDC.tte") + '\0');
    // The last entry checked above was WM_PALETTECHANGED, so this holds only if another message
    // has arrived since.
    EXPECT_EQ(pDoc->palette.back().msg, UINT(WM_QUERYNEWPALETTE)) << "and the palette is realised again";
}

TEST_F(GameAppTest, OnStartedDecidesAndExitCodeComesFromTheHook)
{
    // The changes to the shared application are undone at the end. The checks between are EXPECTs,
    // which do not leave the test on failure, so the restoring lines are reached. The key is
    // deleted because an earlier test may have left it.
    theApp.started = 0;
    theApp.eudcFont = nullptr;
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "EUDC\\932");
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"), "<no key>")
        << "no EUDC font name, no setting";
    // Runs after a start that was refused, and still has to give a plain 0.
    EXPECT_EQ(theApp.ExitInstance(), 0);
    theApp.started = 1;
    theApp.eudcFont = "VkTestEUDC.tte";
}

}  // namespace
