// Every panel and dialog of the game on the sample set's pictures, opened in
// turn: each shown control lies wholly inside its window's client area, the
// window lies on the screen, every shown picture button shows a picture read
// back from the screen, and every drop-down list opens to a usable height.
#include "battle/flow/win/WarCommandDlg.h"
#include "battle/flow/win/WarInfoBar.h"
#include "battle/flow/win/WarPanelDlgs.h"
#include "commands/win/ExileNamingDlgs.h"
#include "commands/ItemTradeCommand.h"
#include "commands/MoveBushouCommand.h"
#include "commands/RecruitCommand.h"
#include "commands/RewardChoice.h"
#include "commands/win/FamilyDlgs.h"
#include "commands/win/MoveBushouDlg.h"
#include "commands/win/RecruitDlg.h"
#include "commands/win/RewardDlg.h"
#include "commands/win/TradeDlg.h"
#include "corps/GundanFormChoice.h"
#include "corps/win/GundanFormDlg.h"
#include "corps/win/ShutsujinDlg.h"
#include "corps/win/GungiDlg.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "domestic/win/NaiseiUnitDlgs.h"
#include "dialogs/win/CastleDialogs.h"
#include "dialogs/win/CommandBushouListDlg.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "dialogs/win/PlayerDaimyouSelectDlg.h"
#include "dialogs/win/RecordListDlgs.h"
#include "dialogs/win/TargetCancelDlg.h"
#include "diplomacy/win/CourtDialogs.h"
#include "diplomacy/win/GaikouDialogs.h"
#include "diplomacy/win/PlotDialogs.h"
#include "runtime/win/CustomSlider.h"
#include "map/win/MiddleMapDlg.h"
#include "map/win/SmallMapDlg.h"
#include "messages/win/MessageBoxDlg.h"
#include "messages/win/MessagePopupDlg.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/win/SaveDialogs.h"
#include "runtime/GraphicManager.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/AboutDlg.h"
#include "shell/win/MainCommandDlg.h"
#include "shell/win/MainFrame.h"
#include "shell/win/MainInfoBar.h"
#include "shell/win/SettingsDlg.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/WinTestKit.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MiddleMapKit.h"
#include "tools/kit/Palette.h"
#include "tools/kit/SampleMapPictures.h"
#include "tools/kit/SampleWindowPictures.h"
#include "tools/kit/PictureSetKit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// The MFC application object that the windows under test run in. Its name is also the program part
// of the registry path, so together with the company key set in SetUpTestSuite it gives the path
// whose Window key is deleted there.
class CSampleWindowsApp : public CWinApp {
public:
    CSampleWindowsApp() : CWinApp("SampleWindowsTests") {}
};
// Global, so that the constructor has run before AfxWinInit looks for the application object.
CSampleWindowsApp theApp;

// As the program's shell: a window that deletes itself leaves the hub.
class CHubShell : public CDialogShell {
public:
    void RemoveInfoWindow(CGameDoc* doc, CVesk5Dlg* dialog) override
    {
        // A document of another class, or none, gives a null cast and nothing is removed.
        if (CVesk5Doc* d = DYNAMIC_DOWNCAST(CVesk5Doc, doc))
            d->GetHub()->RemoveInfoWindow(dialog);
    }
};
// SetUp hands out this object's address and TearDown replaces it with null, so it has to outlive
// every test and is a global.
CHubShell g_shell;

// Labels a child window in failure messages by window class and control id, for example "Button
// 5400".
std::string Name(HWND w)
{
    char cls[64] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    return std::string(cls) + " " + std::to_string(::GetDlgCtrlID(w));
}

// How many colours the window's pixels show, read back from what was drawn into it.
int DrawnColours(HWND w)
{
    RECT r;
    ::GetClientRect(w, &r);
    HDC dc = ::GetDC(w);
    // The pixels come from the window's own device context, and GetPixel answers CLR_INVALID for a
    // point outside the clip region, which would count as one more colour. The window must
    // therefore be raised and painted before the call, as Check does.
    std::set<COLORREF> seen;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            seen.insert(::GetPixel(dc, x, y));

    ::ReleaseDC(w, dc);
    return static_cast<int>(seen.size());
}

// The screen's colour of an entry of the kit's palette.
COLORREF KitColour(uint8_t entry)
{
    // Built on the first call and then kept, since the callers ask for a colour once per pixel.
    static const vkkit::ColourTable table = vkkit::SampleColourTable();
    return RGB(table[entry].red, table[entry].green, table[entry].blue);
}

// How many pixels of the window's client rectangle show the colour.
int CountColour(HWND w, const RECT& r, COLORREF colour)
{
    // The rectangle is in client coordinates with its right and bottom edges excluded, so {10, 5,
    // 12, 6} covers two pixels. Each comparison adds 0 or 1 to the count.
    HDC dc = ::GetDC(w);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(w, dc);
    return n;
}

// A picture shows the kit's caption of one of its frames: every pixel of
// the caption's ink there is that ink on the screen. Answers how many of them
// the screen lacks; -1 when the frame has no pixel of that ink.
int MissingCaptionInk(HWND control, int pictureId, int frames, int frame, uint8_t ink)
{
    const vkkit::PictureEntry picture = vkkit::SampleWindowPicture(pictureId);
    // The frames stand side by side in one strip. A picture 320 wide with 4 frames has frames 80
    // wide, and frame 3 starts at column 240. A row of the pixel array is still the whole strip's
    // width long, so the index multiplies y by picture.width and not by the frame's width.
    const int width = int(picture.width) / frames;
    HDC dc = ::GetDC(control);
    int inked = 0, missing = 0;
    for (int y = 0; y < int(picture.height); ++y)
        for (int x = 0; x < width; ++x)
            if (picture.pixels[size_t(y) * picture.width + size_t(frame * width + x)] == ink) {
                ++inked;
                // The same x and y address the frame and the control's client area, so this holds
                // for a control that draws its picture unscaled from its top left corner.
                missing += ::GetPixel(dc, x, y) != KitColour(ink);
            }
    ::ReleaseDC(control, dc);
    // Without the -1 a frame with no such ink would answer 0 and pass for a caption shown in full.
    // The callers compare with 0, so -1 fails their check as well.
    return inked ? missing : -1;
}

// The kit's black, and the grey of a disabled button's caption.
constexpr uint8_t kCaptionInk = 10, kDisabledInk = 10 + 3 * 36 + 3 * 6 + 3;
// The grey of a two-phase picture's dark phase.
constexpr uint8_t kDarkInk = 10 + 2 * 36 + 2 * 6 + 2;
// A picture button (four states) shows its caption in its normal or disabled state.
int MissingButtonCaption(HWND button, int pictureId, bool enabled)
{
    // The state picks frame and ink together: frame 0 with black when enabled, frame 3 with grey
    // when disabled. The answer is 0 when the whole caption is on the screen.
    return MissingCaptionInk(button, pictureId, 4, enabled ? 0 : 3, enabled ? kCaptionInk : kDisabledInk);
}

// SAMPLE_WINDOW_SHOTS names a Windows folder: each window checked is written
// there as a picture of what the screen shows, to be looked at.
void WriteShot(HWND w, const std::string& what)
{
    // Unset or empty, the variable turns the pictures off and the tests run without writing any.
    const char* folder = std::getenv("SAMPLE_WINDOW_SHOTS");
    if (!folder || !*folder)
        return;
    // The rectangle is in screen coordinates and takes in the window's border and title. The copy
    // is made from the screen, so whatever lies over the window shows in the picture too.
    RECT r;
    ::GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = width;
    // A positive height makes a bottom-up bitmap, which is the row order of a BMP file, so the
    // bits can be written out as they are.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr), mem = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old bitmap is kept to be selected back before the new one is deleted, because GDI does
    // not delete a bitmap that is still selected into a device context.
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // Rows of a bitmap are padded to a multiple of four bytes: a width of 101 needs 303 bytes and
    // takes 304.
    const DWORD stride = DWORD((width * 3 + 3) & ~3), size = stride * DWORD(height);
    BITMAPFILEHEADER f = {};
    // The letters BM, stored low byte first, which open every BMP file. The pixels follow the two
    // headers directly, so the offset below is the sum of their sizes.
    f.bfType = 0x4D42;
    f.bfOffBits = sizeof f + sizeof h;
    f.bfSize = f.bfOffBits + size;
    // Spaces, apostrophes and slashes in the label become hyphens, so "players' clans" is written
    // as players--clans.bmp. Two checks with the same label write the same file, and the later one
    // stays.
    std::string name = what;
    for (char& c : name)
        if (c == ' ' || c == '\'' || c == '/')
            c = '-';
    // When the file cannot be opened the picture is skipped without failing the test, and the GDI
    // objects below are still released.
    if (FILE* out = std::fopen((std::string(folder) + "\\" + name + ".bmp").c_str(), "wb")) {
        std::fwrite(&f, sizeof f, 1, out);
        std::fwrite(&h, sizeof h, 1, out);
        // The section's memory is read directly, which needs the GdiFlush above: GDI may batch its
        // drawing, and the copy has to be finished first.
        std::fwrite(bits, 1, size, out);
        std::fclose(out);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

// The fixture of all the tests. The picture files, the current directory and the graphic manager
// are static and made once for the suite; the document, main window and world are built anew for
// each test, so marks or troops set on a castle do not reach the next one.
class SampleWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // MFC has to be initialised before the first window is created, and the registry key set
        // before a window looks for a stored place.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // Every window opens as on a first start, where none has a stored place.
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vesk5Tests\\SampleWindowsTests\\Window");
        // Order matters: the picture set and colour map are written first, then their folder
        // becomes the current directory, and then the graphic manager is initialised, so that
        // relative file names lead into the temporary folder.
        s_data = new TempDir;
        ASSERT_TRUE(vkkit::WriteSamplePictureSet(s_data->Root().string()));
        ASSERT_TRUE(vkkit::WriteColourMap(s_data->Path("ColorMap.vrd"), vkkit::SampleColourMap()));
        s_cd = new ScopedCurrentDir(s_data->Root());
        SetGraphicManager(&s_pictures);
        ASSERT_TRUE(s_pictures.Init());
    }
    static void TearDownTestSuite()
    {
        // The global pointer is cleared first, so nothing reaches the pictures once their files
        // are going.
        SetGraphicManager(nullptr);
        // Released in the reverse order of creation, since Windows does not remove a folder that
        // is still a process's current directory.
        delete s_cd;
        delete s_data;
    }

    void SetUp() override
    {
        // The shell, the window classes and the document hook are in place before any window
        // exists, because windows may call on them as soon as they are created.
        SetDialogShell(&g_shell);
        RegisterInfoSheetWindows();
        // Gives the window host a way from a plain CDocument to a CGameDoc; a document of another
        // kind comes out as null. The second hook is left empty.
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        doc.reset(new CVesk5Doc);
        // Held by a plain pointer and not deleted by the fixture: an MFC frame window deletes
        // itself when its window is destroyed, which TearDown does.
        frame = new wintest::CTestFrame;
        // Borrowed from the fixture, so TearDown destroys the frame before it releases the
        // document.
        frame->doc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        // Set after the window has been created, so when the assertion above fails this stays null
        // and TearDown has no window to destroy.
        theApp.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        world.reset(new WorldBuilder);
        world->BuildStandard();
    }
    void TearDown() override
    {
        // Windows go first and data last: the information windows and the main frame are closed
        // while the document and world they show still exist. The shell is withdrawn after that,
        // because CHubShell reaches the hub through the document when a window leaves.
        doc->CloseInfoWindows(0);
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        world.reset();
        doc.reset();
        SetDialogShell(nullptr);
        wintest::Pump();
    }

    // The window shown and checked as a player would see it.
    void Check(CWnd* window, const std::string& what)
    {
        // A fatal assertion in a helper leaves the helper alone; the calling test goes on to its
        // next window, so one that fails to open does not hide the results of the others.
        ASSERT_NE(window, nullptr) << what;
        ASSERT_NE(window->m_hWnd, nullptr) << what;
        HWND w = window->m_hWnd;
        ::ShowWindow(w, SW_SHOW);
        ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The messages of showing and raising are handled before the repaint is forced, and the
        // second pump handles what the painting has posted. The pixel checks below read the screen
        // and need both done.
        wintest::Pump();
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        wintest::Pump();

        // A title strip shows the window's name, not the stand-in of a missing picture.
        auto* dialog = dynamic_cast<CGameDlg*>(window);
        // A window that is no CGameDlg gives null here and skips the title and background checks.
        // The tests of the two bars call CheckBackgroundCaptions themselves.
        if (dialog && (dialog->GetGameStyle() & kGameDlgTitleStrip) && dialog->GetTitlePicture() > 0) {
            EXPECT_NE(nullptr, vkkit::SampleTitleCaption(dialog->GetTitlePicture()))
                << what << ": title picture " << dialog->GetTitlePicture() << " has no caption";
        }
        RECT r;
        ::GetWindowRect(w, &r);
        // The size of the primary monitor. Right and bottom edges are exclusive, so a window that
        // ends exactly at the screen's width passes.
        const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= sw && r.bottom <= sh)
            << what << " at (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
        RECT client;
        ::GetClientRect(w, &client);
        // The loop below has nothing to report for a window without visible children, so one that
        // opened collapsed is caught here by its size.
        EXPECT_TRUE(client.right >= 160 && client.bottom >= 32)
            << what << " is only " << client.right << "x" << client.bottom;
        // Child rectangles are read in screen coordinates and moved by this origin into client
        // ones. With the client area at (100,80), a child at (110,90) is checked as (10,10).
        POINT origin = {0, 0};
        ::ClientToScreen(w, &origin);
        int buttons = 0;
        // Visits the direct children alone. Hidden ones are passed over, since a dialog may keep
        // controls out of sight that lie anywhere.
        for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c))
                continue;
            RECT cr;
            ::GetWindowRect(c, &cr);
            ::OffsetRect(&cr, -origin.x, -origin.y);
            EXPECT_TRUE(cr.left >= 0 && cr.top >= 0 && cr.right <= client.right && cr.bottom <= client.bottom)
                << what << ": " << Name(c) << " at (" << cr.left << "," << cr.top << ")-(" << cr.right << ","
                << cr.bottom << ") in " << client.right << "x" << client.bottom;
            char cls[32] = "";
            ::GetClassNameA(c, cls, sizeof cls);
            const LONG style = ::GetWindowLongA(c, GWL_STYLE);
            // The low four bits of a button's style hold its type, so the mask is needed before
            // comparing; other style bits would spoil a plain comparison. Class names are compared
            // without regard to case, as Windows treats them.
            if (lstrcmpiA(cls, "Button") == 0 && (style & 0xF) == BS_OWNERDRAW) {
                ++buttons;
                // A button filled with one flat colour, even with an edge in a second one, counts
                // as blank; a picture with a caption shows at least three.
                EXPECT_GE(DrawnColours(c), 3) << what << ": picture button " << Name(c) << " is blank";
            }
            // The low two bits hold the kind of combo box. The simple kind has its list
            // permanently open, so there is no drop height to test.
            if (lstrcmpiA(cls, "ComboBox") == 0 && (style & 3) != CBS_SIMPLE) {
                RECT dropped;
                ::SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
                // The dropped rectangle covers the field and the list together, so the field's
                // height, asked for with index -1, is taken off. The rest must hold four rows: 120
                // high with a field of 20 and rows of 16 leaves 100 against 64 and passes, while
                // 60 high leaves 40 and fails.
                const LRESULT item = ::SendMessageA(c, CB_GETITEMHEIGHT, 0, 0);
                const LRESULT edit = ::SendMessageA(c, CB_GETITEMHEIGHT, WPARAM(-1), 0);
                EXPECT_GE(dropped.bottom - dropped.top - edit, 4 * item)
                    << what << ": drop-down " << Name(c) << " opens " << (dropped.bottom - dropped.top - edit)
                    << " pixels high for rows of " << item;
            }
        }
        (void)buttons;
        // A tiled background is skipped because its picture repeats and a caption has no single
        // place. With a title strip the background starts below it, so the captions are looked for
        // that much lower.
        if (dialog && dialog->GetBackgroundPicture() > 0 && !(dialog->GetGameStyle() & kGameDlgTiledBackground))
            CheckBackgroundCaptions(w, dialog->GetBackgroundPicture(),
                                    (dialog->GetGameStyle() & kGameDlgTitleStrip) ? kTitleStripHeight : 0, what);
        // Comes last, yet failed EXPECT checks above do not prevent it, so a window with faults is
        // pictured too.
        WriteShot(w, what);
    }

    // Every name the kit draws into the window's background picture (drawn
    // at the top given) stands at its place, beside the figure it names.
    static void CheckBackgroundCaptions(HWND w, int background, int top, const std::string& what)
    {
        const vkkit::PictureEntry picture = vkkit::SampleWindowPicture(background);
        const uint8_t ink = vkkit::SampleBackgroundInk();
        for (const vkkit::SampleBackgroundCaption& c : vkkit::SampleBackgroundCaptions(background)) {
            // Counts the caption's ink in the picture itself, as the measure for what the screen
            // should show in the same rectangle.
            int drawn = 0;
            for (int y = c.top; y < c.top + c.height; ++y)
                for (int x = c.left; x < c.left + c.width; ++x)
                    drawn += picture.pixels[size_t(y) * picture.width + size_t(x)] == ink;
            // The caption's place in the picture, moved down by the height at which the background
            // is drawn.
            const RECT place = {c.left, c.top + top, c.left + c.width, c.top + c.height + top};
            const int shown = CountColour(w, place, KitColour(ink));
            // Without this lower bound a caption that was never drawn would pass the next check,
            // where 0 is not less than 0.
            EXPECT_GT(drawn, 8) << what << ": caption at (" << c.left << "," << c.top << ") is not drawn";
            // Nine tenths of the ink must be seen, in whole numbers: of 200 drawn pixels 180 pass
            // (1800 against 1800) and 179 fail. That leaves room for a control touching the edge
            // of a name.
            EXPECT_GE(shown * 10, drawn * 9) << what << ": caption at (" << c.left << "," << c.top << ") shows "
                                             << shown << " of its " << drawn << " pixels";
        }
    }

    // A window of the hub's, opened on a record.
    CVesk5Dlg* HubWindow(const CRuntimeClass* cls)
    {
        // The updates are sent out and their messages handled before the search, so that the
        // window asked for by a Select call is there to be found. A null answer is left to the
        // caller's assertion. The caller does not own the window.
        doc->GetHub()->DispatchUpdates();
        wintest::Pump();
        return doc->FindInfoWindow(cls);
    }

    // A dialog of its own created modeless over the main frame, checked and closed.
    void CheckCreated(CVesk5Dlg* dialog, const std::string& what)
    {
        // Takes over the dialog, so a caller passes a fresh one and must not use its pointer
        // afterwards. The object is freed even when creation fails, and otherwise outlives its
        // window, which is destroyed first.
        std::unique_ptr<CVesk5Dlg> owned(dialog);
        ASSERT_TRUE(dialog->CreateModeless(frame)) << what;
        Check(dialog, what);
        dialog->DestroyWindow();
        wintest::Pump();
    }

    static TempDir* s_data;
    static ScopedCurrentDir* s_cd;
    static CGraphicManager s_pictures;
    std::unique_ptr<CVesk5Doc> doc;
    wintest::CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> world;
};
TempDir* SampleWindows::s_data = nullptr;
ScopedCurrentDir* SampleWindows::s_cd = nullptr;
CGraphicManager SampleWindows::s_pictures;

TEST_F(SampleWindows, TheRecordWindowsShowEveryControlAndPicture)
{
    // Each row pairs a call that selects a record on the document with the class of the window
    // that should open for it. The class is given twice because HubWindow finds the window by it.
    const struct {
        const char* what;
        std::function<void(CVesk5Doc&, WorldBuilder&)> open;
        const CRuntimeClass* cls;
    } windows[] = {
        {"general", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectBushou(b.odaRetainer, RUNTIME_CLASS(CBushouInfoDlg)); },
         RUNTIME_CLASS(CBushouInfoDlg)},
        {"biography",
         [](CVesk5Doc& d, WorldBuilder& b) { d.SelectBushou(b.odaRetainer, RUNTIME_CLASS(CBushouRetsudenDlg)); },
         RUNTIME_CLASS(CBushouRetsudenDlg)},
        {"clan", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectDaimyou(b.oda, RUNTIME_CLASS(CDaimyouWindowDlg)); },
         RUNTIME_CLASS(CDaimyouWindowDlg)},
        {"prestige", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectDaimyou(b.oda, RUNTIME_CLASS(CDaimyouIshinDlg)); },
         RUNTIME_CLASS(CDaimyouIshinDlg)},
        {"castle", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectShiro(b.odaMain, RUNTIME_CLASS(CShiroInfoDlg)); },
         RUNTIME_CLASS(CShiroInfoDlg)},
        {"province",
         [](CVesk5Doc& d, WorldBuilder& b) { d.SelectCountry(b.odaMain->GetCountry(), RUNTIME_CLASS(CCountryInfoDlg)); },
         RUNTIME_CLASS(CCountryInfoDlg)},
        {"treasure", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectItem(b.odaSword, RUNTIME_CLASS(CItemInfoDlg)); },
         RUNTIME_CLASS(CItemInfoDlg)},
        {"corps", [](CVesk5Doc& d, WorldBuilder& b) { d.SelectGundanUnit(b.odaCorps, RUNTIME_CLASS(CGundanInfoDlg)); },
         RUNTIME_CLASS(CGundanInfoDlg)},
        {"generals' list",
         [](CVesk5Doc& d, WorldBuilder& b) {
             CBushouList generals;
             b.oda->GetGenerals(generals);
             d.SelectBushouList(generals, RUNTIME_CLASS(CBushouListInfoDlg));
         },
         RUNTIME_CLASS(CBushouListInfoDlg)},
    };
    for (const auto& w : windows) {
        w.open(*doc, *world);
        CVesk5Dlg* dialog = HubWindow(w.cls);
        Check(dialog, w.what);
        // Closed before the next row opens, so no earlier window covers the pixels that the next
        // check reads.
        doc->CloseInfoWindows(0);
        wintest::Pump();
    }
}

// The castle window's marks name what they mark: the standard castle's idle
// ronin, a merchant, a typhoon and the delegation's policy.
TEST_F(SampleWindows, TheCastleWindowsMarksSayWhatTheyMark)
{
    CShiroHandle castle = world->odaMain;
    // The marks are set before the castle is selected, so the window has them from its first
    // drawing.
    castle->SetMerchant();
    castle->SetTyphoonDamaged();
    castle->SetDelegated();
    // Belongs with picture 436 in the table below, the mark for a castle delegated to attack;
    // another policy would need another picture there.
    castle->SetDelegationPolicy(2);
    doc->SelectShiro(castle, RUNTIME_CLASS(CShiroInfoDlg));
    CVesk5Dlg* dialog = HubWindow(RUNTIME_CLASS(CShiroInfoDlg));
    Check(dialog, "castle with marks");
    // Entry 10 + 180 + 30 + 4 = 224.
    const uint8_t markInk = 10 + 5 * 36 + 5 * 6 + 4;  // light on the marks' red
    const struct {
        int control, picture;
        const char* what;
    } marks[] = {{2369, 431, "idle ronin"}, {2370, 440, "merchant"}, {2371, 443, "typhoon"},
                 {2374, 436, "delegated to attack"}};
    for (const auto& m : marks) {
        HWND shown = ::GetDlgItem(dialog->m_hWnd, m.control);
        ASSERT_TRUE(shown && ::IsWindowVisible(shown)) << m.what;
        // These pictures have a single frame, so the whole width is compared. A result of -1, a
        // picture without this ink, fails like a missing pixel.
        EXPECT_EQ(0, MissingCaptionInk(shown, m.picture, 1, 0, markInk)) << "the " << m.what << " mark lacks its caption";
    }
    doc->CloseInfoWindows(0);
    wintest::Pump();
}

// A list window opened on the hub's list draws its rows at once, with no
// click or other redraw asked for.
TEST_F(SampleWindows, TheListsDrawTheirRowsWhenTheyOpen)
{
    const struct {
        const char* what;
        std::function<void(CVesk5Doc&, WorldBuilder&)> open;
        const CRuntimeClass* cls;
    } lists[] = {
        {"generals",
         [](CVesk5Doc& d, WorldBuilder& b) {
             CBushouList generals;
             b.oda->GetGenerals(generals);
             d.SelectBushouList(generals, RUNTIME_CLASS(CBushouListInfoDlg));
         },
         RUNTIME_CLASS(CBushouListInfoDlg)},
        {"treasures",
         [](CVesk5Doc& d, WorldBuilder& b) {
             CItemList treasures;
             treasures.AddTail(b.odaSword);
             treasures.AddTail(b.odaTeaSet);
             d.SelectItemList(treasures, RUNTIME_CLASS(CItemListInfoDlg));
         },
         RUNTIME_CLASS(CItemListInfoDlg)},
    };
    for (const auto& l : lists) {
        l.open(*doc, *world);
        CVesk5Dlg* dialog = HubWindow(l.cls);
        ASSERT_NE(dialog, nullptr) << l.what;
        // Gives the window a quarter of a second in five steps to handle posted and timed
        // messages. Check is not used in this test, because its RedrawWindow would force the very
        // painting that has to happen unasked.
        for (int i = 0; i < 5; ++i) {
            ::Sleep(50);
            wintest::Pump();
        }
        HWND rows = ::GetDlgItem(dialog->m_hWnd, 2271);
        ASSERT_NE(rows, nullptr) << l.what;
        EXPECT_GT(::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0), 0) << l.what;
        // The first row's band: its text in a colour of its own over the background.
        RECT row = {};
        // LVM_GETITEMRECT reads from the left field which rectangle is wanted, so it has to be set
        // before the message is sent; the reply then overwrites it.
        row.left = LVIR_BOUNDS;
        ::SendMessageA(rows, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        HDC dc = ::GetDC(rows);
        std::set<COLORREF> seen;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.right; ++x)
                seen.insert(::GetPixel(dc, x, y));
        ::ReleaseDC(rows, dc);
        // A band with nothing but background gives one colour and an empty band none, so both
        // fail.
        EXPECT_GE(seen.size(), 2u) << l.what << ": the first row is not drawn";
        doc->CloseInfoWindows(0);
        wintest::Pump();
    }
}

TEST_F(SampleWindows, ThePanelsAndDialogsShowEveryControlAndPicture)
{
    CheckCreated(new CScenarioSelectDlg(frame), "start choice");
    // One dialog class serves all three uses; the number and the mode passed with it change from
    // use to use.
    CheckCreated(new CSaveSlotDlg(frame, 589, kSlotModeStartup), "start-up slots");
    CheckCreated(new CSaveSlotDlg(frame, 573, kSlotModeLoad), "load slots");
    CheckCreated(new CSaveSlotDlg(frame, 581, kSlotModeSave), "save slots");
    CheckCreated(new CPlayerDaimyouSelectDlg(frame), "players' clans");
    CheckCreated(new CMiddleMapDlg(frame, 0), "middle map");
    CheckCreated(new CSmallMapDlg(frame), "small map");
    {
        // Every indicator of the settings names its choice: lit (black on
        // gold) for the chosen position of its row, unlit (light on dark) or
        // unavailable (grey) for the others.
        std::unique_ptr<CSettingsDlg> settings(new CSettingsDlg(frame));
        ASSERT_TRUE(settings->CreateModeless(frame));
        Check(settings.get(), "settings");
        // Rows have two to four indicators. Places left out are filled with zeros, and the loop
        // below ends a row at control 0.
        const struct {
            int control, picture;
        } rows[6][4] = {{{5252, 335}, {5253, 333}},
                        {{5254, 335}, {5255, 333}},
                        {{5250, 335}, {5251, 333}},
                        {{5256, 244}, {5257, 252}, {5258, 337}},
                        {{5870, 281}, {5871, 284}, {5872, 279}},
                        {{5873, 281}, {5874, 284}, {5875, 283}, {5876, 282}}};
        // Entries 10 + 144 + 24 + 3 = 181 and 10 + 72 + 12 + 2 = 96.
        const uint8_t unlitInk = 10 + 4 * 36 + 4 * 6 + 3, unavailableInk = 10 + 2 * 36 + 2 * 6 + 2;
        for (const auto& row : rows) {
            int lit = 0;
            for (const auto& i : row) {
                if (!i.control)
                    break;
                HWND shown = ::GetDlgItem(settings->m_hWnd, i.control);
                ASSERT_TRUE(shown && ::IsWindowVisible(shown)) << i.control;
                // Of the four frames, 1 is lit, 0 unlit and 3 unavailable, each with its own ink.
                // A frame without the ink answers -1, so it is not taken for lit.
                const bool isLit = MissingCaptionInk(shown, i.picture, 4, 1, kCaptionInk) == 0;
                lit += isLit;
                EXPECT_TRUE(isLit || MissingCaptionInk(shown, i.picture, 4, 0, unlitInk) == 0 ||
                            MissingCaptionInk(shown, i.picture, 4, 3, unavailableInk) == 0)
                    << "settings indicator " << i.control << " shows no caption";
            }
            // Catches a row with no choice lit as well as one with two.
            EXPECT_EQ(1, lit) << "the row of indicator " << row[0].control << " lights one choice";
        }
        settings->DestroyWindow();
        wintest::Pump();
    }
    CheckCreated(new CAboutDlg(frame), "about");
    {
        // The delegation's five choices name themselves, the castle's own
        // (not delegated) lit at first.
        std::unique_ptr<CShiroDelegateDlg> delegation(new CShiroDelegateDlg(world->odaMain, frame));
        ASSERT_TRUE(delegation->CreateModeless(frame));
        Check(delegation.get(), "delegation");
        // Two-phase pictures: frame 0 is the lit phase with black ink, frame 1 the dark phase with
        // grey. The castle has not been delegated in this test, so the first choice is expected
        // lit.
        const struct {
            int control, picture;
            bool lit;
        } choices[] = {{5400, 405, true}, {5401, 406, false}, {5402, 407, false}, {5403, 404, false}, {5405, 403, false}};
        for (const auto& c : choices) {
            HWND shown = ::GetDlgItem(delegation->m_hWnd, c.control);
            ASSERT_TRUE(shown && ::IsWindowVisible(shown)) << c.control;
            EXPECT_EQ(0, MissingCaptionInk(shown, c.picture, 2, c.lit ? 0 : 1, c.lit ? kCaptionInk : kDarkInk))
                << "delegation choice " << c.control;
        }
        delegation->DestroyWindow();
        wintest::Pump();
    }
    CheckCreated(new CShiroRenameDlg(world->odaMain->GetCountry(), frame), "castle name");
    CheckCreated(new CCommandBushouListDlg(frame), "ready generals");
    CheckCreated(new CTargetCancelDlg(594, 57, 1, "選擇目標", frame), "target prompt");
    // The clan's family, on the standard clan.
    CMarriageChoice marriage(world->oda);
    CheckCreated(new CMarriageDlg(frame, 543, marriage), "marriage");
    CAdoptionChoice adoption(world->oda);
    CheckCreated(new CAdoptionDlg(frame, 562, adoption), "adoption");
    CBushouList heirs;
    heirs.AddTail(world->odaRetainer);
    CHeirChoice heir(heirs);
    CheckCreated(new CHeirDlg(frame, 562, heir), "heir");
    CExileChoice exile(world->oda);
    CheckCreated(new CExileDlg(exile, frame), "exile");
    CHimeNaming princessName{CHimeHandle(0)};
    CheckCreated(new CHimeNameDlg(princessName, frame), "princess name");
    CHimeBushouNaming generalName(world->odaRetainer);
    CheckCreated(new CHimeBushouNameDlg(generalName, frame), "princess general name");
    CWarCouncilRequest council;
    council.corps = world->odaCorps;
    council.sizeCode = 1;
    council.sortieLimit = 10;
    CheckCreated(new CGungiDlg(council, frame), "war council");
    CShiroHandle castle = world->odaMain;
    // Men and rations are set before the choices for forming a corps and for a sortie are built
    // from this castle.
    castle->SetSoldiers(3000);
    castle->SetRations(5000);
    CGundanFormChoice form(castle, world->World().CreateGundanUnit());
    // A dialog cannot be created while the window class of one of its controls is unregistered, so
    // this comes before the first dialog with a slider.
    RegisterCustomSliderClass();  // the game registers the slider's class at start-up
    CheckCreated(new CGundanFormDlg(frame, form), "forming a corps");
    CGundanFormChoice sortie(castle);
    CheckCreated(new CShutsujinDlg(frame, sortie), "sortie");
    // CheckCreated deletes the panel, so this pointer must not be used after the call.
    CMainCommandDlg* panel = new CMainCommandDlg(frame);
    CheckCreated(panel, "command panel");
    // A question asked at a point near the top edge, where the bar's buttons are.
    const int okCancel[3] = {334, 226, -1};
    CheckCreated(new CMessageBoxDlg(frame, "結束這個月的命令嗎？", 1, -1, okCancel, RGB(248, 248, 248), CPoint(700, 20), 146),
                 "question box");

    // The information bar across the top of the main window.
    CMainInfoBar bar;
    // The bar is a local object, so its window is destroyed by hand below before the object goes.
    // RecalcLayout makes the frame give the bar its place along the top; without it the position
    // and size checks would run before the layout.
    ASSERT_TRUE(bar.Create(frame, MAKEINTRESOURCEA(IDD_MAIN_BAR), CBRS_TOP, IDD_MAIN_BAR));
    frame->RecalcLayout();
    Check(&bar, "information bar");
    // Top is 0 because the bar draws its background from its very top, with no title strip above.
    CheckBackgroundCaptions(bar.m_hWnd, 554, 0, "information bar");
    bar.DestroyWindow();
}

// A question's buttons say which is yes and which is no, as the program's
// own message box shows them (the yes-no pictures of its standard box).
TEST_F(SampleWindows, AQuestionsButtonsShowTheirAnswers)
{
    // Picture numbers of the buttons in order, ended by -1. The first belongs to the IDOK button
    // and the second to IDC_MSGBOX_SECOND, as the table below expects.
    const int yesNo[3] = {381, 330, -1};
    std::unique_ptr<CMessageBoxDlg> box(new CMessageBoxDlg(frame, "軍團沒有攜帶軍糧，仍要出陣嗎？", 2, -1, yesNo,
                                                            RGB(248, 248, 248), CPoint(-1, -1), 145));
    ASSERT_TRUE(box->CreateModeless(frame));
    Check(box.get(), "yes-no question");
    const struct {
        int control, picture;
        const char* answer;
    } answers[] = {{IDOK, 381, "yes"}, {IDC_MSGBOX_SECOND, 330, "no"}};
    for (const auto& a : answers) {
        HWND button = ::GetDlgItem(box->m_hWnd, a.control);
        ASSERT_TRUE(button && ::IsWindowVisible(button)) << a.answer;
        EXPECT_EQ(0, MissingButtonCaption(button, a.picture, true)) << "the " << a.answer << " button lacks its caption";
    }
    // The two captions differ: neither picture shows the other's.
    EXPECT_NE(0, MissingButtonCaption(::GetDlgItem(box->m_hWnd, IDOK), 330, true));
    box->DestroyWindow();
    wintest::Pump();
}

// A message popup's pause button says what a click on it does.
TEST_F(SampleWindows, APopupsPauseButtonSaysWhatItDoes)
{
    std::unique_ptr<CMessagePopupDlg> popup(new CMessagePopupDlg("織田家攻下了清洲城。", -1, frame));
    ASSERT_TRUE(popup->CreateModeless(frame));
    ::ShowWindow(popup->m_hWnd, SW_SHOW);
    wintest::Pump();
    ::RedrawWindow(popup->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    wintest::Pump();
    // The pause button is painted inside this child and is no window of its own, so the pixels are
    // read from the child's device context.
    HWND content = ::GetDlgItem(popup->m_hWnd, 2900);
    ASSERT_NE(content, nullptr);
    // The running phase's caption, where the popup put the button.
    const vkkit::PictureEntry pause = vkkit::SampleWindowPicture(338);
    // MissingCaptionInk assumes a picture at the control's corner. Here the caption starts at this
    // point, so the loop below adds it to each coordinate and compares the left half, the first of
    // the two phases.
    const POINT at = popup->GetPauseButtonPosition();
    HDC dc = ::GetDC(content);
    int inked = 0, missing = 0;
    for (int y = 0; y < int(pause.height); ++y)
        for (int x = 0; x < int(pause.width) / 2; ++x)
            if (pause.pixels[size_t(y) * pause.width + size_t(x)] == kCaptionInk) {
                ++inked;
                missing += ::GetPixel(dc, at.x + x, at.y + y) != KitColour(kCaptionInk);
            }
    ::ReleaseDC(content, dc);
    // Makes sure the picture had ink to compare; otherwise zero missing pixels would prove
    // nothing.
    EXPECT_GT(inked, 8);
    EXPECT_EQ(0, missing) << "the pause button lacks its caption";
    // Check is not called for the popup, so its picture is written here.
    WriteShot(popup->m_hWnd, "popup");
    popup->DestroyWindow();
    wintest::Pump();
}

TEST_F(SampleWindows, TheConstructionUnitWindowsShowEveryControlAndPicture)
{
    CBushouList generals;
    generals.AddTail(world->odaRetainer);
    generals.AddTail(world->odaOfficer);
    // The same two generals are passed for both lists.
    CNaiseiStaffChoice staff(generals, generals);
    CheckCreated(new CNaiseiStaffDlg(staff, frame), "construction unit's staffing");
    const CMapPoint at = world->odaMain->GetPosition();
    CNaiseiUnitHandle unit = world->AddWorkUnit(world->odaMain, {world->odaOfficer}, at.x, at.y);
    // The work is aimed two map cells from the unit along x: a unit at (30,40) gets the target
    // (32,40).
    CNaiseiCommandChoice work(unit, CMapPoint(at.x + 2, at.y), nullptr);
    CheckCreated(new CNaiseiCommandDlg(work, CreateSolidDIB(64, 48, RGB(255, 255, 255)), frame),
                 "construction unit's work");
}

TEST_F(SampleWindows, ThePersonnelDialogsShowEveryControlAndPicture)
{
    // Registered in each test that needs it, so that a test can also run alone or in another
    // order.
    RegisterCustomSliderClass();  // the game registers the slider's class at start-up
    CTradeChoice trade(world->odaMain, world->odaRetainer);
    CheckCreated(new CTradeDlg(frame, trade), "trade");
    CRewardChoice reward(world->oda, nullptr);
    CheckCreated(new CRewardDlg(frame, reward), "reward");
    // One choice class and one dialog serve both directions: 0 is the dispatch and 1, below, the
    // summons.
    CMoveBushouChoice dispatch(0, world->odaMain);
    CheckCreated(new CMoveBushouDlg(frame, dispatch), "dispatch");
    CMoveBushouChoice summon(1, world->odaMain);
    CheckCreated(new CMoveBushouDlg(frame, summon), "summon");
    CRecruitChoice recruit(world->odaMain);
    CheckCreated(new CRecruitDlg(frame, 597, recruit), "recruitment");
}

TEST_F(SampleWindows, ThePlotAndCourtDialogsShowEveryControlAndPicture)
{
    // The six plot dialogs share these lists, one retainer to carry out the plot and one castle of
    // another clan as its target. The court dialogs reuse the same executor.
    CBushouList executors;
    executors.AddTail(world->odaRetainer);
    CShiroList targets;
    targets.AddTail(world->takedaMain);
    CheckCreated(new CBetrayalDlg(executors, targets, frame), "betrayal");
    CheckCreated(new CInciteDlg(executors, targets, frame), "incitement");
    CheckCreated(new CRumourDlg(executors, targets, frame), "rumour");
    CheckCreated(new CSwayDlg(executors, targets, frame), "swaying");
    CheckCreated(new CAssassinateDlg(executors, targets, frame), "assassination");
    CheckCreated(new CRuseDlg(executors, targets, frame), "ruse");
    CheckCreated(new CCourtRankDlg(executors, frame), "court rank");
    CheckCreated(new CEdictDlg(executors, frame), "edict");
    CheckCreated(new CPardonDlg(executors, frame), "pardon");
    CDaimyouList houses;
    houses.AddTail(world->takeda);
    CheckCreated(new CSubjugationDlg(executors, houses, frame), "subjugation");
    CheckCreated(new CTraitorDlg(executors, houses, frame), "traitor");
    CheckCreated(new CRecommendDlg(executors, houses, frame), "recommendation");
    CheckCreated(new CSlanderDlg(executors, houses, frame), "slander");
    RegisterCustomSliderClass();  // the game registers the slider's class at start-up
    CheckCreated(new CTributeDlg(executors, 500, frame), "tribute");
}

TEST_F(SampleWindows, TheDiplomacyDialogsShowEveryControlAndPicture)
{
    CBushouList executors;
    executors.AddTail(world->odaRetainer);
    CDaimyouList houses;
    houses.AddTail(world->takeda);
    CShiroList castles;
    castles.AddTail(world->takedaMain);
    // Brides and treasures stay empty, so the marriage and gift dialogs are checked with nothing
    // to choose from in those lists.
    CHimeList brides;
    CItemList treasures;
    const CDiplomacyOffer offer{executors, houses, castles, brides, treasures};
    CheckCreated(new CGaikouAllianceDlg(offer, frame), "alliance");
    CheckCreated(new CGaikouAbsorbDlg(offer, frame), "absorption");
    CheckCreated(new CGaikouAdviseDlg(offer, frame), "demand for surrender");
    CheckCreated(new CGaikouBreakAllianceDlg(offer, frame), "breaking an alliance");
    CheckCreated(new CGaikouHelpDlg(offer, frame), "help request");
    CheckCreated(new CGaikouMarriageDlg(offer, frame), "marriage tie");
    CheckCreated(new CGaikouGiftDlg(offer, frame), "gift");
}

TEST_F(SampleWindows, TheBattleWindowsShowEveryControlAndPicture)
{
    // Opened with a null unit, so this covers the window's layout without a unit's data.
    CheckCreated(new CWarButaiInfoDlg(nullptr, frame), "battle unit information");
    CheckCreated(new CWarGundanInfoDlg(frame), "army information");
    CheckCreated(new CWarSmallMapDlg(frame), "battle small map");
    // The command rows without a unit chosen: each group's button and each
    // attack kind's shows its caption, greyed where it is not to be had.
    const struct {
        // Both dialogs are created with the table and passed to a unique_ptr when the loop reaches
        // them. The menu beside each tells which picture its buttons should show.
        CWarCommandDlg* dialog;
        CWarCommandMenu menu;
        const char* what;
    } rows[] = {{new CWarMainCommandDlg(frame), GetWarMainCommandMenu(), "battle commands"},
                {new CWarAttackCommandDlg(frame), GetWarAttackCommandMenu(), "attack kinds"}};
    for (const auto& row : rows) {
        std::unique_ptr<CWarCommandDlg> commands(row.dialog);
        ASSERT_TRUE(commands->CreateModeless(frame)) << row.what;
        Check(commands.get(), row.what);
        for (int g = 0; g < row.menu.GetGroupCount(); ++g) {
            HWND button = ::GetDlgItem(commands->m_hWnd, CWarCommandDlg::GetFirstRowId(g));
            ASSERT_TRUE(button && ::IsWindowVisible(button)) << row.what << " " << g;
            // The expected picture is that of the group's first item. Whether it is compared with
            // the normal or the greyed frame follows the button's actual state, so the test does
            // not fix which commands are available.
            EXPECT_EQ(0, MissingButtonCaption(button, row.menu.GetItem(g, 0)->picture, ::IsWindowEnabled(button) != 0))
                << row.what << ": button " << g;
        }
        commands->DestroyWindow();
        wintest::Pump();
    }
    // The battle's bar along the bottom of the main window.
    CWarInfoBar bar;
    // As with the information bar, the layout has to be recalculated before the check and the
    // window destroyed before the local object ends.
    ASSERT_TRUE(bar.Create(frame, MAKEINTRESOURCEA(IDD_BATTLE_BAR), CBRS_BOTTOM, IDD_BATTLE_BAR));
    frame->RecalcLayout();
    Check(&bar, "battle bar");
    CheckBackgroundCaptions(bar.m_hWnd, 3022, 0, "battle bar");
    bar.DestroyWindow();
}

}  // namespace
