// A player's game on the sample data set, driven only with the mouse and the
// keyboard on what shows: the title, the scenario panel, a new game from May
// 1560, the choice of a clan on the middle map, the command panel and a castle
// window, the generals' list, the end of the turn and the month change, a save
// into slot 1 and its load, and quitting with no process left. Every click
// goes to a control that is shown, enabled and on the screen. The start-up
// time, and the processor time while the title and the main map wait, are
// printed.
#include <gtest/gtest.h>

#include "commands/OrderCodes.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "events/EventGroup4.h"
#include "map/MainMapArea.h"
#include "map/MapChipGrid.h"
#include "map/MapPoint.h"
#include "map/MiddleMapLayout.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "shell/CampaignRun.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"
#include "tests/support/SampleSiege.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleBattlePictures.h"
#include "tools/kit/SampleEventPictures.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gameprogram;

constexpr int kPane = 0xE900;
constexpr int kInfoBar = 171, kInfoBarLocation = 2323;
constexpr int kWarBarDate = 4600, kWarBarName0 = 4604, kWarBarName1 = 4606, kWarBarWatch = 33041;
constexpr int kWarBarStrength0 = 4605, kWarBarStrength1 = 4607;
constexpr int kYearLabel = 2320, kMonthLabel = 2321;
constexpr int kBoxCancel = 5261;
// The battle's command menu, the prompt of a unit's facing or target, and the mark of its reach.
constexpr int kWarMenuFirst = 4500, kWarPromptLine = 4402, kMoveMark = 2938;
// The attack-kind menu's first row by place, its cancel (中止攻擊) left out: a
// row's buttons are 4500, 4509, then 4501 on.
constexpr int kAttackKindRows[] = {4500, 4509, 4501, 4502, 4503, 4504, 4505};
// The battle bar's list of both armies' units; a click on a row centres the view on that unit.
constexpr int kWarBarUnitList = 33903;
// Where the eight cells around a cell lie on the screen, from its middle.
constexpr POINT kNeighbourOffsets[] = {{48, 24}, {-48, 24}, {48, -24}, {-48, -24}, {0, 48}, {0, -48}, {96, 0}, {-96, 0}};
// The scene of an event, and the kit's picture of the court.
constexpr int kSceneView = 8030, kCourtPicture = 2166;
constexpr int kWarBarUnitInfo = 33021, kUnitInfoName = 1405, kUnitInfoClan = 1531;
// The views of a message, of a portrait's message and of the command panel.
constexpr int kPopupView = 2900, kPortraitView = 5110, kCommandPanelView = 2441;
constexpr UINT kLoadCommand = 32901, kSaveCommand = 32902, kWaitCommand = 32905, kGeneralsCommand = 32923;
constexpr int kCastleInfoButton = 2437, kCastleInfoName = 2340, kListRows = 2271;
// The clan choice's settings button and the settings' longest message wait.
constexpr int kSettingsButton = 5920, kLongestWait = 5258;

void MoveMouseTo(POINT at)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The top-level window a player sees at the centre of the control.
HWND TopWindowAt(HWND control)
{
    RECT r;
    if (!control || !::GetWindowRect(control, &r))
        return nullptr;
    const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND at = ::WindowFromPoint(centre);
    return at ? ::GetAncestor(at, GA_ROOT) : nullptr;
}

std::string TextOf(HWND window)
{
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The message speed a saved game keeps in its options word; -1 when the file
// cannot be read.
int SavedMessageSpeed(const std::string& file)
{
    CWorld world;
    CCampaignRun run(world);
    std::string error;
    if (!run.LoadFile(file.c_str(), error))
        return -1;
    CGameStateHandle state;
    world.GetGameState(0, state);
    return IsValidGameState(state) ? state->GetMessageSpeed() : -1;
}

// The middle-map point of a clan of the scenario file: the marker of the
// province of one of its main castles, the place a player clicks.
bool ClanMarker(const std::string& file, POINT& out)
{
    CWorld world;
    CCampaignRun run(world);
    std::string error;
    if (!run.LoadFile(file.c_str(), error))
        return false;
    for (int id = 0; id < CWorld::ShiroCount; id += 5) {
        CShiroHandle castle;
        world.GetShiro(id, castle);
        if (!IsValidShiro(castle) || !IsValidDaimyou(castle->GetOwner()))
            continue;
        POINT anchor;
        if (!midmap::GetAnchor(id / 5, anchor))
            continue;
        out = {anchor.x + midmap::kMarker / 2, anchor.y + midmap::kMarker / 2};
        return true;
    }
    return false;
}

// How many different colours a grid of points over the window shows.
int ColoursOver(HWND window, int step)
{
    RECT r;
    ::GetClientRect(window, &r);
    std::set<COLORREF> seen;
    for (int y = step / 2; y < r.bottom; y += step)
        for (int x = step / 2; x < r.right; x += step)
            seen.insert(ScreenPixel(window, x, y));
    return static_cast<int>(seen.size());
}

// The client area of another process's window as the screen shows it, row by row.
std::vector<COLORREF> CapturePixels(HWND window, int& width, int& height)
{
    RECT r;
    ::GetClientRect(window, &r);
    width = r.right;
    height = r.bottom;
    std::vector<COLORREF> out;
    if (width <= 0 || height <= 0)
        return out;
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        ::GdiFlush();
        const auto* p = static_cast<const BYTE*>(bits);
        out.resize(size_t(width) * size_t(height));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return out;
}

// The colour the kit gives the first frame of a battle mark picture.
COLORREF BattleMarkColour(int id, int frame = 0)
{
    const vkkit::ColourTable palette = vkkit::SampleColourTable();
    const vkkit::Colour& c = palette[vkkit::SampleBattleMarkColour(id, frame)];
    return RGB(c.red, c.green, c.blue);
}

// The marks of those colours the battlefield shows, as client points of the
// cells they mark: the kit's mark of a cell is a ring along its diamond with
// a small diamond of the mark's own colour in its middle; a mark drawn over a
// unit's head is a diamond of its own colour in a 24-pixel square (`below`
// moves the point down from that mark to the cell).
std::vector<POINT> MarksOf(HWND pane, const std::vector<COLORREF>& marks, int below = 0)
{
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = CapturePixels(pane, w, h);
    std::vector<POINT> found;
    for (int y = 0; y + 4 < h; y += 2)
        for (int x = 0; x + 4 < w; x += 2) {
            const COLORREF c = pixels[size_t(y) * size_t(w) + size_t(x)];
            if (std::find(marks.begin(), marks.end(), c) == marks.end() ||
                pixels[size_t(y + 4) * size_t(w) + size_t(x)] != c)
                continue;
            // The small diamond's top: the cell's middle lies 6 pixels lower.
            const POINT cell = below ? POINT{x, y + 8 + 12 + below} : POINT{x, y + 6};
            bool seen = false;
            for (const POINT& f : found)
                seen = seen || (std::abs(f.x - cell.x) < 24 && std::abs(f.y - cell.y) < 24);
            if (!seen && cell.x < w && cell.y < h)
                found.push_back(cell);
        }
    return found;
}

// The deployment marks of the army's ground.
std::vector<POINT> DeploymentMarks(HWND pane)
{
    std::vector<COLORREF> marks;
    for (int id = 2920; id <= 2923; ++id)
        marks.push_back(BattleMarkColour(id));
    return MarksOf(pane, marks);
}

// The picture of a unit standing on the cell at a client point: the kit's
// 64 x 64 frame stands up and left of the cell's middle; the units on the
// cells around draw over its edges, not over the middle of its upper half,
// whose colours this grid holds (CLR_INVALID off the window).
std::vector<COLORREF> UnitPatch(const std::vector<COLORREF>& pixels, int w, int h, POINT cell)
{
    std::vector<COLORREF> out;
    for (int dy = -60; dy <= -36; dy += 3)
        for (int dx = -30; dx <= -2; dx += 4) {
            const int x = cell.x + dx, y = cell.y + dy;
            out.push_back(x >= 0 && y >= 0 && x < w && y < h ? pixels[size_t(y) * size_t(w) + size_t(x)] : CLR_INVALID);
        }
    return out;
}
// Where a click picks the unit on the cell at a client point, and no other.
POINT UnitPoint(POINT cell) { return {cell.x - 16, cell.y - 48}; }
int PatchDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    int differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return differ;
}

// The light text pixels of a label: near white, or a smoothed edge of the
// near-white text over the dark panels.
int LitPixels(HWND label)
{
    RECT r;
    ::GetClientRect(label, &r);
    int lit = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = ScreenPixel(label, x, y);
            lit += GetRValue(c) >= 200 && GetGValue(c) >= 200 && GetBValue(c) >= 200 ? 1 : 0;
        }
    return lit;
}

// The window's client area as a 24-bit picture file.
bool WriteScreenshot(HWND window, const std::string& path)
{
    RECT r;
    ::GetClientRect(window, &r);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    const int w = r.right, h = r.bottom;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    const DWORD rowBytes = DWORD((w * 3 + 3) & ~3);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + rowBytes * DWORD(h);
    bool ok = false;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
             std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
             std::fwrite(bits, rowBytes, size_t(h), out) == size_t(h);
        ok = std::fclose(out) == 0 && ok;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// Next to the test program, to look at after a run.
std::string ScreenshotPath()
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    s.resize(s.find_last_of('\\') + 1);
    return s + "mainmap.bmp";
}

class PlayerGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << "no copy may run before the test";
        std::string error;
        ASSERT_TRUE(WriteSampleSet(data.Root().string(), &error)) << error;
    }

    HWND Pane() const { return ::GetDlgItem(main, kPane); }
    HWND Bar() const { return ::GetDlgItem(main, kInfoBar); }
    bool ButtonEnabled(UINT command) const { return ::IsWindowEnabled(::GetDlgItem(Bar(), int(command))) != FALSE; }
    // The bar's wait and load buttons follow the turn, as the menu's items do.
    bool BarButtonsAre(bool wait, bool load) const
    {
        return WaitFor([&] { return ButtonEnabled(kWaitCommand) == wait && ButtonEnabled(kLoadCommand) == load; },
                       5000);
    }
    std::string Year() const { return TextOf(::GetDlgItem(Bar(), kYearLabel)); }
    std::string Month() const { return TextOf(::GetDlgItem(Bar(), kMonthLabel)); }

    // The main window takes input: no dialog of the game holds it.
    bool Ready() const { return ::IsWindowEnabled(main) != FALSE; }

    // The process's shown top-level windows, to tell what waits.
    struct ShownWalk {
        DWORD pid;
        std::string out;
    };
    static BOOL CALLBACK ListShown(HWND w, LPARAM l)
    {
        auto* k = reinterpret_cast<ShownWalk*>(l);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == k->pid && ::IsWindowVisible(w)) {
            char cls[64] = "";
            ::GetClassNameA(w, cls, sizeof cls);
            RECT r;
            ::GetWindowRect(w, &r);
            k->out += std::string("[ window   ] ") + cls + " " + std::to_string(r.left) + "," + std::to_string(r.top) +
                      " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + " " + BoxText(w) +
                      "\n" + Tree(w, 1);
        }
        return TRUE;
    }
    // A click on the first row of a list of another process, just under its header.
    static std::string ClickFirstRow(HWND rows)
    {
        RECT r, header = {0, 0, 0, 0};
        ::GetClientRect(rows, &r);
        if (HWND h = reinterpret_cast<HWND>(::SendMessageA(rows, LVM_GETHEADER, 0, 0)))
            if (::IsWindowVisible(h))
                ::GetClientRect(h, &header);
        return ClickInside(rows, r.right / 3, header.bottom + 8);
    }
    std::string TopWindows()
    {
        ShownWalk walk = {game.info.dwProcessId, ""};
        ::EnumWindows(ListShown, reinterpret_cast<LPARAM>(&walk));
        return walk.out;
    }
    // The battle's bar along the bottom, once it shows.
    HWND WarBar() const
    {
        for (HWND c = ::GetWindow(main, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::IsWindowVisible(c) && ::GetDlgItem(c, kWarBarDate))
                return c;
        return nullptr;
    }
    // The client point of the middle of a map cell on the main map centred
    // on another cell, as the turn centres it on the command castle.
    POINT CellOnPane(const CMapPoint& cell, const CMapPoint& centre) const
    {
        RECT client;
        ::GetClientRect(Pane(), &client);
        const RECT shown = MapViewAroundCell(centre, client.right, client.bottom);
        RECT place;
        cell.GetPixelRect(place);
        return {(place.left + place.right) / 2 - shown.left, (place.top + place.bottom) / 2 - shown.top};
    }
    // Where a castle shows on the main map: first where the map centred on
    // the seat puts it, else wherever the bar's label names it under the mouse.
    bool FindCastleOnPane(const std::string& name, const CMapPoint& cell, const CMapPoint& seat, POINT& out)
    {
        out = CellOnPane(cell, seat);
        if (PlaceUnder(out).find(name) != std::string::npos)
            return true;
        RECT client;
        ::GetClientRect(Pane(), &client);
        for (int y = 48; y < client.bottom - 48; y += 16)
            for (int x = 64 + (y / 16 % 2) * 32; x < client.right - 64; x += 64)
                if (QuickPlaceUnder({x, y}).find(name) != std::string::npos) {
                    out = {x, y};
                    return PlaceUnder(out).find(name) != std::string::npos;
                }
        return false;
    }
    std::string QuickPlaceUnder(POINT client)
    {
        POINT screen = client;
        ::ClientToScreen(Pane(), &screen);
        MoveMouseTo(screen);
        ::Sleep(25);
        return TextOf(::GetDlgItem(Bar(), kInfoBarLocation));
    }
    // The mouse rests in the middle of the main map, away from the edges that scroll it.
    void RestMouse()
    {
        RECT r;
        ::GetClientRect(Pane(), &r);
        POINT p = {r.right / 2, r.bottom / 2};
        ::ClientToScreen(Pane(), &p);
        MoveMouseTo(p);
    }
    // The mouse over a point of the main map; the bar's label then names the place under it.
    std::string PlaceUnder(POINT client)
    {
        POINT screen = client;
        ::ClientToScreen(Pane(), &screen);
        MoveMouseTo(screen);
        std::string text;
        WaitFor([&] { return !(text = TextOf(::GetDlgItem(Bar(), kInfoBarLocation))).empty(); }, 1500);
        ::Sleep(150);
        return TextOf(::GetDlgItem(Bar(), kInfoBarLocation));
    }

    // A message shown is clicked away, as a player skips ahead.
    bool SkipMessage()
    {
        HWND popup = FindDialogWith(game, kPopupView);
        HWND view = popup ? ::GetDlgItem(popup, kPopupView) : nullptr;
        if (!view && (popup = FindDialogWith(game, kPortraitView)) != nullptr)
            view = ::GetDlgItem(popup, kPortraitView);
        if (!view)
            return false;
        RECT r;
        ::GetClientRect(view, &r);
        return ClickInside(view, r.right / 2, r.bottom / 2).empty();
    }

    // A control of a window clicked; the test fails with the reason when a
    // player could not click it.
    bool ClickOn(HWND window, int control)
    {
        const std::string why = ClickControl(window ? ::GetDlgItem(window, control) : nullptr);
        EXPECT_EQ(why, "") << "control " << control;
        if (!why.empty())
            WriteScreenshot(::GetDesktopWindow(), ScreenshotPath() + ".failed.bmp");
        return why.empty();
    }

    // Clicks the title away until the scenario panel shows; null when it
    // never does.
    HWND ScenarioPanel(int ms)
    {
        HWND scenarios = nullptr;
        WaitFor(
            [&] {
                if (HWND pane = Pane()) {
                    if ((scenarios = PanelWith(pane, 5300)) != nullptr)
                        return true;
                    RECT r;
                    ::GetClientRect(pane, &r);
                    ClickInside(pane, r.right / 2, r.bottom / 2);
                }
                ::Sleep(400);
                return false;
            },
            ms);
        return scenarios;
    }

    // From the title, a new game of the first start with the clan whose
    // castle marker is at `marker` on the middle map, up to the clan's card
    // accepted with OK.
    void StartWithClan(POINT marker)
    {
        // The title's scene comes slowly on a loaded two-core machine.
        HWND scenarios = ScenarioPanel(60000);
        ASSERT_NE(scenarios, nullptr) << "the scenario panel\n" << TopWindows();
        ASSERT_TRUE(ClickOn(scenarios, 5300));
        HWND players = nullptr;
        ASSERT_TRUE(WaitFor([&] { return Pane() && (players = PanelWith(Pane(), 5851)) != nullptr; }, 20000));
        ASSERT_EQ(ClickInside(::GetDlgItem(players, 5180), marker.x, marker.y), "");
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(players, 5850)) != FALSE; }, 10000))
            << "the clan's card";
        ASSERT_TRUE(ClickOn(players, IDOK));
    }

    // The player's turn waits for orders when its castle's command panel is
    // open and no message shows; "wait" then asks whether to end the turn.
    // Answered with OK the turn ends; with cancel it goes on. Messages on
    // the way are clicked away.
    bool AskToEndTurn(bool end, int ms)
    {
        HWND box = nullptr;
        const bool asked = WaitFor(
            [&] {
                if ((box = FindGameBox(game)) != nullptr)
                    return true;
                if (SkipMessage() || !FindDialogWith(game, kCommandPanelView) || !Ready())
                    return false;
                if (!ClickControl(::GetDlgItem(Bar(), kWaitCommand)).empty())
                    return false;
                return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 8000);
            },
            ms);
        if (!asked)
            return false;
        RECT r;
        ::GetWindowRect(box, &r);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= ::GetSystemMetrics(SM_CXSCREEN) &&
                    r.bottom <= ::GetSystemMetrics(SM_CYSCREEN))
            << "the question at (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
        if (!ClickOn(box, end ? IDOK : kBoxCancel))
            return false;
        return WaitFor([&] { return !::IsWindow(box); }, 5000);
    }

    // The file menu opened with a click on its title in the menu bar, and an
    // item chosen with its key.
    bool ChooseFromFileMenu(unsigned key)
    {
        RECT w;
        ::GetWindowRect(main, &w);
        const int frame = ::GetSystemMetrics(SM_CXFRAME);
        const POINT title = {w.left + frame + 20,
                             w.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) +
                                 ::GetSystemMetrics(SM_CYMENU) / 2};
        // A loaded machine may still be drawing what the last step closed;
        // a click on the menu bar that opened no menu there is made again.
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
            if (!WaitFor([&] { return ::WindowFromPoint(title) == main; }, 5000))
                continue;
            ClickScreen(title);
            open = WaitFor([&] { return FindWindowOf(game, "#32768") != nullptr; }, 8000);
        }
        if (!open)
            return false;
        // The open menu's load and save items and the bar's buttons say the same.
        if (HMENU file = ::GetSubMenu(::GetMenu(main), 0)) {
            for (const UINT command : {kLoadCommand, kSaveCommand}) {
                const UINT state = ::GetMenuState(file, command, MF_BYCOMMAND);
                if (state != UINT(-1))
                    EXPECT_EQ((state & MF_GRAYED) == 0, ButtonEnabled(command))
                        << "the menu's item " << command << " and the bar's";
                else
                    std::printf("[ note     ] the game's menu cannot be read from here\n");
            }
        }
        TypeKeys({key});
        return true;
    }

    // Saved into slot 1 from the file menu: true once the slot's file has a
    // whole campaign's size.
    bool SaveInFirstSlot()
    {
        const std::filesystem::path slot = data.Root() / "SAVEDA01.VRD";
        if (!PickFirstSlot('S')) {
            ADD_FAILURE() << "the save dialog";
            return false;
        }
        std::error_code ec;
        const bool whole = WaitFor([&] { return std::filesystem::file_size(slot, ec) == 497108u; }, 20000);
        EXPECT_TRUE(whole) << std::filesystem::file_size(slot, ec);
        return whole;
    }

    // The slot dialog of a load or a save, opened from the file menu, and
    // slot 1 clicked on its list.
    bool PickFirstSlot(unsigned key)
    {
        if (!WaitFor([&] { return !SkipMessage() && Ready(); }, 20000))
            return false;
        EXPECT_TRUE(ChooseFromFileMenu(key)) << "the file menu";
        HWND dialog = nullptr;
        if (!WaitFor(
                [&] {
                    return (dialog = FindDialogWith(game, 5290)) != nullptr;
                },
                10000))
            return false;
        HWND list = ::GetDlgItem(dialog, 5290);
        RECT r;
        ::GetClientRect(list, &r);
        const std::string why = ClickInside(list, r.right / 2, r.bottom / 20);
        EXPECT_EQ(why, "") << "slot 1";
        return why.empty() && WaitFor([&] { return !::IsWindow(dialog); }, 10000);
    }

    // A right click on a client point of a shown window, as real input.
    static std::string RightClickInside(HWND window, POINT client)
    {
        if (!window || !::IsWindowVisible(window))
            return "not shown";
        POINT at = client;
        ::ClientToScreen(window, &at);
        if (::WindowFromPoint(at) != window)
            return "covered";
        RightClickScreen(at);
        return "";
    }

    // The battle's command menu of the selected unit, while it shows.
    HWND WarMenu()
    {
        HWND menu = FindDialogWith(game, kWarMenuFirst);
        return menu && ::IsWindowVisible(menu) ? menu : nullptr;
    }
    // The prompt that asks for a facing or a target, while it shows.
    HWND WarPrompt()
    {
        HWND prompt = FindDialogWith(game, kWarPromptLine);
        return prompt && ::IsWindowVisible(prompt) ? prompt : nullptr;
    }

    // The unit information window (部隊情報 on the battle's bar) names
    // the unit under the mouse and its clan; it keeps the last one shown
    // while the mouse is over an empty cell.
    HWND OpenUnitInfo(HWND warBar)
    {
        HWND info = FindDialogWith(game, kUnitInfoClan);
        if (info && ::IsWindowVisible(info))
            return info;
        if (!ClickOn(warBar, kWarBarUnitInfo))
            return nullptr;
        WaitFor([&] { return (info = FindDialogWith(game, kUnitInfoClan)) != nullptr && ::IsWindowVisible(info); }, 5000);
        return info;
    }
    // The bar's button closes it again; true once it has gone.
    bool CloseUnitInfo(HWND warBar, HWND info)
    {
        return ClickOn(warBar, kWarBarUnitInfo) &&
               WaitFor([&] { return !::IsWindow(info) || !::IsWindowVisible(info); }, 5000);
    }
    // The name and the clan the window shows.
    std::string UnitInfoText(HWND info)
    {
        return TextOf(::GetDlgItem(info, kUnitInfoName)) + " / " + TextOf(::GetDlgItem(info, kUnitInfoClan));
    }
    // What the window shows with the mouse over the unit standing on the
    // cell at a client point.
    std::string UnitUnder(HWND info, POINT cell)
    {
        POINT at = UnitPoint(cell);
        ::ClientToScreen(Pane(), &at);
        MoveMouseTo(at);
        ::Sleep(350);
        return UnitInfoText(info);
    }

    // One unit of the player's first phase moved and its action ended
    // (with an attack when an enemy stands within reach: *attacked), then,
    // without an attack, the phase ended with a right click, all by hand;
    // `placed` are the cells his clicks deployed units on.
    void PlayAPhaseByHand(HWND warBar, const std::vector<POINT>& placed, const std::string& clan,
                          const std::string& enemyClan, const std::string& shots, bool* attackedOut)
    {
        ASSERT_FALSE(placed.empty()) << "units deployed";
        HWND pane = Pane();
        // The middle of the player's ground, to tell where the enemy lies.
        POINT ground = {0, 0};
        for (const POINT& p : placed)
            ground = {ground.x + p.x, ground.y + p.y};
        ground = {ground.x / int(placed.size()), ground.y / int(placed.size())};
        HWND info = OpenUnitInfo(warBar);
        ASSERT_NE(nullptr, info) << "the unit information window\n" << TopWindows();
        const std::string first = UnitUnder(info, placed[0]);
        EXPECT_NE(std::string::npos, first.find(" / " + clan)) << "his own unit: " << first;
        ASSERT_TRUE(CloseUnitInfo(warBar, info)) << "the window closes";
        RestMouse();
        ::Sleep(300);
        int w = 0, h = 0;
        const std::vector<COLORREF> rest = CapturePixels(pane, w, h);

        POINT from = {-1, -1};
        for (const POINT& p : placed) {
            const POINT unit = UnitPoint(p);
            ASSERT_EQ("", ClickInside(pane, unit.x, unit.y)) << "the unit at " << p.x << "," << p.y;
            if (WaitFor([&] { return WarMenu() != nullptr; }, 3000)) {
                from = p;
                break;
            }
        }
        ASSERT_GE(from.x, 0) << "a click on one of his units opens its menu\n" << TopWindows();
        std::vector<POINT> reach;
        ASSERT_TRUE(WaitFor([&] { return !(reach = MarksOf(pane, {BattleMarkColour(kMoveMark)})).empty(); }, 3000))
            << "its reach is marked";
        if (!shots.empty())
            WriteScreenshot(pane, shots + "\\reach.bmp");
        POINT to = {-1, -1};
        long farthest = -1;
        for (const POINT& r : reach) {
            bool taken = false;
            for (const POINT& p : placed)
                taken = taken || (std::abs(p.x - r.x) < 24 && std::abs(p.y - r.y) < 24);
            const long d = long(r.x - ground.x) * (r.x - ground.x) + long(r.y - ground.y) * (r.y - ground.y);
            if (!taken && r.x >= 30 && r.y >= 60 && d > farthest) {
                farthest = d;
                to = r;
            }
        }
        ASSERT_GE(to.x, 0) << reach.size() << " cells marked, none free on the screen";
        std::printf("[ e2e      ] the unit at %ld,%ld: %zu cells in reach, it goes to %ld,%ld\n", long(from.x),
                    long(from.y), reach.size(), long(to.x), long(to.y));
        const std::vector<COLORREF> fromBefore = UnitPatch(rest, w, h, from), toBefore = UnitPatch(rest, w, h, to);
        ASSERT_EQ("", ClickInside(pane, to.x, to.y)) << "the cell it goes to";
        EXPECT_TRUE(WaitFor([&] { return WarMenu() == nullptr; }, 5000)) << "the menu closes as it sets out";
        ASSERT_TRUE(WaitFor([&] { return WarPrompt() != nullptr; }, 10000)) << "the prompt after the move\n" << TopWindows();
        const std::vector<COLORREF> shown = WaitForWalk(to, toBefore, w, h);
        const std::vector<COLORREF> fromAfter = UnitPatch(shown, w, h, from), toAfter = UnitPatch(shown, w, h, to);
        const int size = int(toAfter.size());
        if (!shots.empty())
            WriteScreenshot(pane, shots + "\\moved.bmp");
        std::printf("[ e2e      ] of %d points: the old cell changed %d, the new %d; the new against the unit's "
                    "picture before %d (the ground there %d)\n",
                    size, PatchDifference(fromBefore, fromAfter), PatchDifference(toBefore, toAfter),
                    PatchDifference(toAfter, fromBefore), PatchDifference(toBefore, fromBefore));
        EXPECT_GT(PatchDifference(fromBefore, fromAfter), size / 3) << "the unit left its cell";
        EXPECT_GT(PatchDifference(toBefore, toAfter), size / 3) << "a picture stands on the new cell";
        // Turned toward where it went, it shows another frame of the same picture.
        EXPECT_LT(PatchDifference(toAfter, fromBefore), PatchDifference(toBefore, fromBefore))
            << "the unit's picture at the new cell";

        *attackedOut = AttackOrEndAction(warBar, to, first, enemyClan);
        if (!*attackedOut) {
            ASSERT_NO_FATAL_FAILURE(EndPhaseByHand(warBar, ground));
        }
    }

    // The walk of a unit ordered to the cell at a client point, which stood
    // there before as `before` (its patch): over once the picture at the new
    // cell has stood still for a second; the pane's pixels then.
    std::vector<COLORREF> WaitForWalk(POINT to, const std::vector<COLORREF>& before, int& w, int& h)
    {
        std::vector<COLORREF> shown, last;
        int still = 0;
        WaitFor(
            [&] {
                ::Sleep(250);
                shown = CapturePixels(Pane(), w, h);
                const std::vector<COLORREF> now = UnitPatch(shown, w, h, to);
                still = now == last && PatchDifference(now, before) > int(now.size()) / 3 ? still + 1 : 0;
                last = now;
                return still >= 4;
            },
            10000);
        return shown;
    }

    // The marks over the heads of the cells the selected unit's attack reaches.
    std::vector<POINT> AimedCells()
    {
        std::vector<COLORREF> aims;
        for (const int id : {2913, 2937, 2912, 2936})
            for (const int frame : {0, 1})
                aims.push_back(BattleMarkColour(id, frame));
        return MarksOf(Pane(), aims, 28);
    }

    // The mouse over the unit on the cell at a client point until the
    // information window names `want`; false when it never does.
    bool InfoShows(HWND info, POINT cell, const std::string& want, int ms)
    {
        POINT at = UnitPoint(cell);
        ::ClientToScreen(Pane(), &at);
        MoveMouseTo(at);
        return WaitFor([&] { return UnitInfoText(info) == want; }, ms, 25);
    }

    // Who stands on the cell at a client point (its middle), told by the
    // information window; empty for nobody. The window names the unit of
    // the cell a map object under the mouse belongs to, and keeps its unit
    // over an empty cell: so before each look the mouse goes back to his own
    // unit on `own` until the window names it again, and the cell is looked
    // at in two places, on the unit's picture just above the cell's middle
    // (where an empty cell shows its own ground, unless the unit of the cell
    // in front covers it) and higher (where an empty cell shows the ground
    // of the cell behind, or the mark of its own attack reach): the same
    // unit in both is the cell's. Empty too when a window covers the cell.
    std::string WhoIsOn(HWND info, POINT own, const std::string& ownName, POINT cell)
    {
        std::string seen[2];
        const POINT at[2] = {{cell.x - 16, cell.y - 20}, {cell.x - 4, cell.y - 40}};
        for (int i = 0; i < 2; ++i) {
            POINT screen = at[i];
            ::ClientToScreen(Pane(), &screen);
            if (::WindowFromPoint(screen) != Pane() || !InfoShows(info, own, ownName, 2000))
                return "";
            MoveMouseTo(screen);
            std::string now = ownName;
            WaitFor([&] { return (now = UnitInfoText(info)) != ownName; }, 300, 25);
            if (now == ownName)
                return "";
            seen[i] = now;
        }
        return seen[0] == seen[1] ? seen[0] : "";
    }

    // Which of the cells at these client points an enemy of his stands on
    // (WhoIsOn); (-1, -1) when none does (with no clan named, anyone else).
    POINT EnemyAmong(HWND info, POINT own, const std::string& ownName, const std::vector<POINT>& cells,
                     const std::string& enemyClan, std::string& enemyName)
    {
        for (const POINT& e : cells) {
            if (std::abs(e.x - own.x) < 24 && std::abs(e.y - own.y) < 24)
                continue;
            const std::string who = WhoIsOn(info, own, ownName, e);
            if (!who.empty() && (enemyClan.empty() || who.find(" / " + enemyClan) != std::string::npos)) {
                enemyName = who;
                return e;
            }
        }
        return {-1, -1};
    }

    // The player's selected unit attacks the enemy on the cell at a client
    // point: a click on him; when several kinds of attack reach him the
    // attack-kind menu asks, and its first kind offered is taken. True once
    // the bar's soldiers have changed.
    bool AttackByHand(HWND warBar, POINT enemy)
    {
        const std::string ours = TextOf(::GetDlgItem(warBar, kWarBarStrength0)),
                          theirs = TextOf(::GetDlgItem(warBar, kWarBarStrength1));
        EXPECT_EQ("", ClickInside(Pane(), enemy.x - 16, enemy.y - 20)) << "the enemy within reach";
        auto changed = [&] {
            return TextOf(::GetDlgItem(warBar, kWarBarStrength0)) != ours ||
                   TextOf(::GetDlgItem(warBar, kWarBarStrength1)) != theirs;
        };
        // The unit's command menu closes as the attack starts; a menu that
        // shows then is the attack-kind menu.
        WaitFor([&] { return WarMenu() == nullptr || changed(); }, 3000);
        std::string kind = "at once";
        if (WaitFor([&] { return WarMenu() != nullptr || changed(); }, 1500) && !changed()) {
            HWND menu = WarMenu();
            for (const int id : kAttackKindRows)
                if (WhyNotClickable(::GetDlgItem(menu, id)).empty()) {
                    kind = "chosen in the menu: " + TextOf(::GetDlgItem(menu, id));
                    ClickOn(menu, id);
                    break;
                }
        }
        const bool cost = WaitFor(changed, 20000);
        std::printf("[ e2e      ] the attack by hand (%s): soldiers %s against %s (before %s against %s)\n", kind.c_str(),
                    TextOf(::GetDlgItem(warBar, kWarBarStrength0)).c_str(),
                    TextOf(::GetDlgItem(warBar, kWarBarStrength1)).c_str(), ours.c_str(), theirs.c_str());
        return cost;
    }

    // After a move by hand the cells the unit may attack from its new cell
    // carry a mark over their heads; the information window tells which of
    // them an enemy stands on. An enemy there is attacked (the bar's
    // soldiers must change); with none, a click on its own cell ends its
    // action. True when an attack cost soldiers.
    bool AttackOrEndAction(HWND warBar, POINT to, const std::string& moved, const std::string& enemyClan)
    {
        HWND pane = Pane();
        const std::vector<POINT> aimed = AimedCells();
        HWND info = OpenUnitInfo(warBar);
        EXPECT_NE(nullptr, info) << "the unit information window again";
        if (!info)
            return false;
        const std::string there = UnitUnder(info, to);
        std::printf("[ e2e      ] on the new cell: %s\n", there.c_str());
        EXPECT_EQ(moved, there) << "the unit moved is on the new cell";
        std::string whom;
        const POINT enemy = EnemyAmong(info, to, there, aimed, enemyClan, whom);
        CloseUnitInfo(warBar, info);
        bool attacked = false;
        if (enemy.x >= 0) {
            std::printf("[ e2e      ] within reach: %s\n", whom.c_str());
            attacked = AttackByHand(warBar, enemy);
            EXPECT_TRUE(attacked) << "the attack costs soldiers";
        } else {
            // Nobody of the enemy on the marked cells: a click on its own cell
            // ends its action, facing that way.
            std::printf("[ e2e      ] %zu cells within its attack's reach, no enemy on them\n", aimed.size());
            const POINT self = UnitPoint(to);
            EXPECT_EQ("", ClickInside(pane, self.x, self.y));
        }
        EXPECT_TRUE(WaitFor([&] { return WarPrompt() == nullptr; }, 20000)) << "the unit's action is over";
        return attacked;
    }

    // The battle bar's list of the units, open; null when it never shows.
    HWND OpenUnitList(HWND warBar)
    {
        HWND list = nullptr;
        if (!WaitFor([&] { return WhyNotClickable(::GetDlgItem(warBar, kWarBarUnitList)).empty(); }, 5000) ||
            !ClickOn(warBar, kWarBarUnitList))
            return nullptr;
        WaitFor([&] {
            return (list = FindDialogWith(game, kListRows)) != nullptr && ::IsWindowVisible(list) &&
                   ::SendMessageA(::GetDlgItem(list, kListRows), LVM_GETITEMCOUNT, 0, 0) > 0;
        }, 5000);
        return list && ::IsWindowVisible(list) ? list : nullptr;
    }
    void CloseUnitList(HWND list)
    {
        // A list for looking only has the title strip's close button.
        ClickOn(list, ::IsWindowVisible(::GetDlgItem(list, IDOK)) ? IDOK : 8);
        WaitFor([&] { return !::IsWindow(list) || !::IsWindowVisible(list); }, 5000);
    }

    // A phase of the player's by hand, his units taken back from the
    // computer: row by row the list of the units centres the view on one
    // (the top of its cell comes to the middle of the view); one of his that
    // may act is clicked, its attack's reach is marked, and an enemy on a
    // marked cell, told by the information window, is attacked. True when
    // an attack by hand cost soldiers; false when no unit of his could
    // attack (his selection is then taken back with a right click).
    bool TryAnAttackByHand(HWND warBar, const std::string& clan, const std::string& enemyClan)
    {
        HWND pane = Pane();
        RECT client;
        ::GetClientRect(pane, &client);
        const POINT centre = {client.right / 2, client.bottom / 2 + 24};
        const DWORD began = ::GetTickCount();
        // The rows' height, from the band the first row's selection redraws.
        int rowTop = -1, rowHeight = 0;
        std::set<std::string> seen;
        for (int row = 0; row < 16; ++row) {
            HWND list = OpenUnitList(warBar);
            if (!list) {
                ADD_FAILURE() << "the list of the units\n" << TopWindows();
                return false;
            }
            HWND rows = ::GetDlgItem(list, kListRows);
            const int count = int(::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0));
            if (row >= count || row >= int(::SendMessageA(rows, LVM_GETCOUNTPERPAGE, 0, 0))) {
                CloseUnitList(list);
                break;
            }
            if (row == 0) {
                int w = 0, h = 0;
                const std::vector<COLORREF> before = CapturePixels(rows, w, h);
                ClickFirstRow(rows);
                ::Sleep(300);
                const std::vector<COLORREF> after = CapturePixels(rows, w, h);
                int bottom = -1;
                for (int y = 0; y < h && size_t(y + 1) * size_t(w) <= after.size(); ++y)
                    for (int x = 0; x < w; ++x)
                        if (before[size_t(y) * size_t(w) + size_t(x)] != after[size_t(y) * size_t(w) + size_t(x)]) {
                            rowTop = rowTop < 0 ? y : rowTop;
                            bottom = y;
                            break;
                        }
                rowHeight = bottom - rowTop + 1;
                std::printf("[ e2e      ] the list of %d units: rows of %d pixels from %d\n", count, rowHeight, rowTop);
                if (rowTop < 0 || rowHeight < 8 || rowHeight > 40) {
                    ADD_FAILURE() << "the first row's selection drawn (" << rowTop << ", " << rowHeight << ")";
                    CloseUnitList(list);
                    return false;
                }
            } else {
                RECT r;
                ::GetClientRect(rows, &r);
                ClickInside(rows, r.right / 3, rowTop + row * rowHeight + rowHeight / 2);
                ::Sleep(300);
            }
            CloseUnitList(list);
            ::Sleep(300);

            // Whose unit the view now centres on.
            HWND info = OpenUnitInfo(warBar);
            if (!info) {
                ADD_FAILURE() << "the unit information window\n" << TopWindows();
                return false;
            }
            POINT at = UnitPoint(centre);
            ::ClientToScreen(pane, &at);
            const std::string before = UnitInfoText(info);
            MoveMouseTo(at);
            std::string who = before;
            WaitFor([&] { return (who = UnitInfoText(info)) != before; }, 1000, 25);
            if (who == before || !seen.insert(who).second) {
                std::printf("[ e2e      ] row %d: nobody new in the middle (%s)\n", row, who.c_str());
                continue;
            }
            if (who.find(" / " + clan) == std::string::npos)
                continue;
            // His own: a click shows its menu and its attack's reach, when it may still act.
            const POINT unit = UnitPoint(centre);
            if (!ClickInside(pane, unit.x, unit.y).empty() || !WaitFor([&] { return WarMenu() != nullptr; }, 1500)) {
                // A unit that has acted shows what it reaches instead: a right click takes that away.
                TakeSelectionBack();
                std::printf("[ e2e      ] row %d: %s takes no command now\n", row, who.c_str());
                continue;
            }
            // An enemy within its attack's reach from where it stands is attacked there.
            std::vector<POINT> aimed, reach;
            WaitFor([&] { return !(aimed = AimedCells()).empty(); }, 2000);
            WaitFor([&] { return !(reach = MarksOf(pane, {BattleMarkColour(kMoveMark)})).empty(); }, 2000);
            std::string whom;
            const POINT enemy = EnemyAmong(info, centre, who, aimed, enemyClan, whom);
            std::printf("[ e2e      ] %.1f s in: row %d: %s, %zu cells within its attack's reach, %zu within its move%s%s\n",
                        (::GetTickCount() - began) / 1000.0, row, who.c_str(), aimed.size(), reach.size(),
                        enemy.x >= 0 ? "; an enemy in reach: " : "", whom.c_str());
            if (enemy.x >= 0) {
                CloseUnitInfo(warBar, info);
                return AttackByHand(warBar, enemy);
            }
            // Else an enemy next to a free cell of its move: it walks there and attacks.
            std::vector<POINT> around;
            auto nextTo = [](POINT a, POINT b, int dx, int dy) {
                return std::abs(b.x - a.x - dx) <= 8 && std::abs(b.y - a.y - dy) <= 14;
            };
            for (const POINT& r : reach)
                for (const POINT& d : kNeighbourOffsets) {
                    const POINT c = {r.x + d.x, r.y + d.y};
                    bool known = std::abs(c.x - centre.x) < 24 && std::abs(c.y - centre.y) < 24;
                    for (const std::vector<POINT>* marks : {&reach, &aimed, &around})
                        for (const POINT& k : *marks)
                            known = known || (std::abs(c.x - k.x) < 24 && std::abs(c.y - k.y) < 24);
                    if (!known && c.x > 16 && c.y > 64 && c.x < client.right && c.y < client.bottom)
                        around.push_back(c);
                }
            std::sort(around.begin(), around.end(), [&](POINT a, POINT b) {
                return std::abs(a.x - centre.x) + 2 * std::abs(a.y - centre.y) <
                       std::abs(b.x - centre.x) + 2 * std::abs(b.y - centre.y);
            });
            const POINT target = EnemyAmong(info, centre, who, around, enemyClan, whom);
            // The free cells of its move next to him (a unit may stand on a marked cell).
            std::vector<POINT> beside;
            for (const POINT& r : reach)
                for (const POINT& d : kNeighbourOffsets)
                    if (target.x >= 0 && nextTo(r, target, d.x, d.y)) {
                        if (WhoIsOn(info, centre, who, r).empty())
                            beside.push_back(r);
                        break;
                    }
            std::printf("[ e2e      ] row %d: %zu cells next to its move looked at%s%s, %zu free cells beside him\n",
                        row, around.size(), target.x >= 0 ? "; an enemy there: " : "", target.x >= 0 ? whom.c_str() : "",
                        beside.size());
            if (!beside.empty()) {
                const POINT to = beside.front();
                int w = 0, h = 0;
                const std::vector<COLORREF> toBefore = UnitPatch(CapturePixels(pane, w, h), w, h, to);
                std::printf("[ e2e      ] %s goes from %ld,%ld to %ld,%ld next to the enemy at %ld,%ld\n", who.c_str(),
                            long(centre.x), long(centre.y), long(to.x), long(to.y), long(target.x), long(target.y));
                // Above the middle of the cell and left of it, where the units
                // of the cells in front cover it least.
                EXPECT_EQ("", ClickInside(pane, to.x - 8, to.y - 8)) << "the cell it goes to";
                if (WaitFor([&] { return WarPrompt() != nullptr; }, 5000)) {
                    WaitForWalk(to, toBefore, w, h);
                    return AttackOrEndAction(warBar, to, who, enemyClan);
                }
                // The click chose nothing to walk to (a unit in front covers
                // the cell there): the selection is taken back.
                std::printf("[ e2e      ] no walk to %ld,%ld\n", long(to.x), long(to.y));
                TakeSelectionBack();
                continue;
            }
            // No enemy there: a right click takes the selection back.
            RightClickInside(pane, OpenPanePoint());
            WaitFor([&] { return WarMenu() == nullptr; }, 3000);
        }
        if (HWND info = FindDialogWith(game, kUnitInfoClan))
            if (::IsWindowVisible(info))
                CloseUnitInfo(warBar, info);
        return false;
    }

    // A right click on the open battlefield takes the selection back; a
    // question it brings up (the phase's end) is cancelled.
    void TakeSelectionBack()
    {
        RightClickInside(Pane(), OpenPanePoint());
        ::Sleep(300);
        if (HWND box = FindGameBox(game))
            ClickOn(box, kBoxCancel);
    }

    // A point of the battlefield no window covers, for the right clicks.
    POINT OpenPanePoint()
    {
        RECT r;
        ::GetClientRect(Pane(), &r);
        for (const POINT p : {POINT{8, 8}, POINT{r.right - 24, 8}, POINT{8, r.bottom - 8}, POINT{r.right - 24, r.bottom - 8},
                              POINT{r.right / 2, 8}}) {
            POINT screen = p;
            ::ClientToScreen(Pane(), &screen);
            if (::WindowFromPoint(screen) == Pane())
                return p;
        }
        return {r.right / 2, r.bottom / 2};
    }

    // The phase's end: a right click on the map asks, OK ends it.
    void EndPhaseByHand(HWND warBar, POINT at)
    {
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                if ((box = FindGameBox(game)) != nullptr)
                    return true;
                RightClickInside(Pane(), at);
                return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 1500);
            },
            15000))
            << "the question at the end of the phase\n" << TopWindows();
        ASSERT_TRUE(ClickOn(box, IDOK));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindowEnabled(::GetDlgItem(warBar, kWarBarWatch)); }, 10000))
            << "the phase is over";
    }

    TempDir data;
    Process game;
    HWND main = nullptr;
};

TEST_F(PlayerGame, FromTheTitleThroughAMonthASaveAndALoadToTheEnd)
{
    POINT marker = {};
    ASSERT_TRUE(ClanMarker(data.Path("SCEDA01.VRD"), marker)) << "the May 1560 scenario has a clan";

    // As on a first start, the command panel, the small map and the generals'
    // list have no stored place.
    for (const char* kind : {"CMainCommandDlg", "CSmallMapDlg", "CBushouListInfoDlg"})
        for (const char* item : {" Pos", " Size"})
            DeleteProfileValue("Window", (std::string(kind) + item).c_str());

    // The title on the sample data: its time to come and its quiet wait.
    const DWORD started = ::GetTickCount();
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr) << "exit " << game.Wait(0);
    const DWORD toWindow = ::GetTickCount() - started;
    ASSERT_TRUE(WaitFor([&] { return TitleShows(Pane()); }, 20000)) << Tree(main, 0);
    const DWORD toTitle = ::GetTickCount() - started;
    const double before = game.CpuMs();
    const DWORD waitStart = ::GetTickCount();
    ::Sleep(2000);
    const double cpu = game.CpuMs() - before;
    const DWORD waited = ::GetTickCount() - waitStart;
    std::printf("[ figures  ] start-up: main window %lu ms, title %lu ms; processor on the title %.1f%% (%.0f ms in %lu ms)\n",
                static_cast<unsigned long>(toWindow), static_cast<unsigned long>(toTitle), 100.0 * cpu / waited, cpu,
                static_cast<unsigned long>(waited));
    EXPECT_LT(cpu, waited * 0.3) << "the title waits without spinning";

    // A click ends the title; the scenario panel follows.
    HWND scenarios = ScenarioPanel(20000);
    ASSERT_NE(scenarios, nullptr) << Tree(main, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(scenarios, 5304))) << "no saved game to load yet";

    // A new game from May 1560, and a clan picked on the middle map.
    ASSERT_TRUE(ClickOn(scenarios, 5300)) << Tree(scenarios, 0);
    HWND players = nullptr;
    ASSERT_TRUE(WaitFor([&] { return Pane() && (players = PanelWith(Pane(), 5851)) != nullptr; }, 20000))
        << "the players' clan choice\n"
        << Tree(main, 0);
    HWND map = ::GetDlgItem(players, 5180);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(ClickInside(map, marker.x, marker.y), "") << "the clan's castle on the middle map";
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(players, 5850)) != FALSE; }, 10000))
        << "the clan's card after the click on its castle";
    // The settings window sets the longest message wait, so that a message
    // that closes soon after a click has closed for the click.
    ASSERT_TRUE(ClickOn(players, kSettingsButton));
    HWND settings = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (settings = FindDialogWith(game, kLongestWait)) != nullptr; }, 10000))
        << "the settings window";
    ASSERT_TRUE(ClickOn(settings, kLongestWait));
    ASSERT_TRUE(ClickOn(settings, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(settings) || !::IsWindowVisible(settings); }, 10000));
    ASSERT_TRUE(ClickOn(players, IDOK));

    // The months run on the main map until the player's turn waits for orders.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(Bar()) != FALSE; }, 30000)) << Tree(main, 0);
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn\n" << Tree(main, 0);
    EXPECT_TRUE(BarButtonsAre(true, false)) << "wait " << ButtonEnabled(kWaitCommand) << ", load before any save "
                                            << ButtonEnabled(kLoadCommand);
    EXPECT_EQ("1560", Year());
    EXPECT_EQ("5", Month());
    EXPECT_GT(LitPixels(::GetDlgItem(Bar(), kYearLabel)), 10) << "the year drawn on the bar";
    EXPECT_GT(LitPixels(::GetDlgItem(Bar(), kMonthLabel)), 3) << "the month drawn on the bar";
    EXPECT_GT(ColoursOver(Pane(), 16), 8) << "the map is drawn";
    // The command panel opens below the bar: the date and the save button
    // stay in sight for the whole turn; nothing covers the panel's header.
    {
        HWND panel = FindDialogWith(game, kCommandPanelView);
        ASSERT_NE(panel, nullptr);
        for (const int item : {kYearLabel, kMonthLabel, static_cast<int>(kSaveCommand)})
            EXPECT_EQ(TopWindowAt(::GetDlgItem(Bar(), item)), main) << "bar item " << item << " in sight\n" << TopWindows();
        EXPECT_EQ(TopWindowAt(::GetDlgItem(panel, kCommandPanelView)), panel) << "the panel's header\n" << TopWindows();
    }
    EXPECT_TRUE(WriteScreenshot(main, ScreenshotPath()));

    // The main map waits for the player: the processor rests.
    {
        const double mapBefore = game.CpuMs();
        const DWORD mapStart = ::GetTickCount();
        ::Sleep(3000);
        const double mapCpu = game.CpuMs() - mapBefore;
        const DWORD mapWaited = ::GetTickCount() - mapStart;
        std::printf("[ figures  ] processor on the main map %.1f%% (%.0f ms in %lu ms)\n", 100.0 * mapCpu / mapWaited,
                    mapCpu, static_cast<unsigned long>(mapWaited));
        EXPECT_LT(mapCpu, mapWaited * 0.2) << "the main map waits without spinning";
    }

    // The command panel's castle button opens the castle's window; its close button closes it.
    HWND panel = FindDialogWith(game, kCommandPanelView);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ClickOn(panel, kCastleInfoButton));
    HWND castle = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (castle = FindDialogWith(game, kCastleInfoName)) != nullptr; }, 10000))
        << "the castle window";
    ASSERT_TRUE(ClickOn(castle, IDOK));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(castle); }, 10000)) << "the castle window closes";

    // The bar's generals button opens the list of the generals, with rows; its OK closes it.
    ASSERT_TRUE(WaitFor([&] { return Ready() && WhyNotClickable(::GetDlgItem(Bar(), kGeneralsCommand)).empty(); }, 10000));
    ASSERT_TRUE(ClickOn(Bar(), kGeneralsCommand));
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (list = FindDialogWith(game, kListRows)) != nullptr; }, 10000))
        << "the generals' list";
    HWND rows = ::GetDlgItem(list, kListRows);
    EXPECT_TRUE(WaitFor([&] { return ::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0) > 0; }, 5000)) << "rows in the list";
    EXPECT_TRUE(WaitFor([&] { return LitPixels(rows) > 50; }, 5000)) << "the rows drawn without a click";
    ASSERT_TRUE(ClickOn(list, ::IsWindowVisible(::GetDlgItem(list, IDOK)) ? IDOK : 8));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(list) || !::IsWindowVisible(list); }, 10000));

    // The command panel's diplomacy row: its alliance item opens the
    // alliance dialog, waiting for a house to be picked; cancel gives no order.
    ASSERT_TRUE(WaitFor([&] { return Ready() && WhyNotClickable(::GetDlgItem(panel, 2415)).empty(); }, 10000));
    ASSERT_TRUE(ClickOn(panel, 2415));
    ASSERT_TRUE(WaitFor([&] { return WhyNotClickable(::GetDlgItem(panel, 2421)).empty(); }, 10000)) << "the row";
    ASSERT_TRUE(ClickOn(panel, 2421));
    HWND alliance = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (alliance = FindDialogWith(game, 5106)) != nullptr; }, 10000))
        << "the alliance dialog\n"
        << Tree(main, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(alliance, IDOK))) << "no house picked yet";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(alliance, 5105))) << "the envoy's button";
    ASSERT_TRUE(ClickOn(alliance, IDCANCEL));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(alliance) || !::IsWindowVisible(alliance); }, 10000));

    // The turn ends; the other clans play, the month changes and the
    // player's turn comes again in June. Each message of the month's end
    // closes at the click that skips it, long before its wait of 8000 ms.
    ASSERT_TRUE(AskToEndTurn(true, 10000));
    const DWORD monthEnd = ::GetTickCount();
    int skipped = 0;
    DWORD slowest = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            HWND popup = FindDialogWith(game, kPopupView);
            if (!popup)
                popup = FindDialogWith(game, kPortraitView);
            const DWORD clicked = ::GetTickCount();
            if (popup && SkipMessage()) {
                WaitFor([&] { return !::IsWindow(popup) || !::IsWindowVisible(popup); }, 10000);
                slowest = std::max(slowest, ::GetTickCount() - clicked);
                ++skipped;
            }
            return Month() == "6";
        },
        60000))
        << "month " << Month();
    std::printf("[ figures  ] month's end %lu ms, %d messages clicked away, the slowest closed %lu ms after its click\n",
                static_cast<unsigned long>(::GetTickCount() - monthEnd), skipped, static_cast<unsigned long>(slowest));
    EXPECT_LT(slowest, 4000u) << "a click closes a message at once";
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn in June";
    EXPECT_EQ("1560", Year());

    // Saved in slot 1: a whole campaign file.
    const std::filesystem::path slot = data.Root() / "SAVEDA01.VRD";
    ASSERT_TRUE(SaveInFirstSlot());
    EXPECT_EQ(2, SavedMessageSpeed(slot.string())) << "the settings window's message wait is kept with the game";
    // The save's notice waits its 8000 ms unless clicked away.
    EXPECT_TRUE(WaitFor([&] { return !SkipMessage() && Ready(); }, 20000));
    // The bar takes up its buttons' states when the game next idles: the
    // player's hand on the map gives it the moment a loaded machine may not.
    RestMouse();
    EXPECT_TRUE(WaitFor([&] { return ButtonEnabled(kWaitCommand) && ButtonEnabled(kLoadCommand); }, 15000))
        << "load as soon as a save exists: wait " << ButtonEnabled(kWaitCommand) << ", load "
        << ButtonEnabled(kLoadCommand);

    // One more month, then slot 1 loaded: the game is back in June.
    ASSERT_TRUE(AskToEndTurn(true, 10000));
    EXPECT_TRUE(WaitFor([&] { return SkipMessage(), Month() == "7"; }, 60000)) << "month " << Month();
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn in July";
    EXPECT_TRUE(BarButtonsAre(true, true)) << "wait " << ButtonEnabled(kWaitCommand) << ", load after the save "
                                           << ButtonEnabled(kLoadCommand);
    ASSERT_TRUE(PickFirstSlot('L')) << "the load dialog";
    EXPECT_TRUE(WaitFor([&] { return Month() == "6"; }, 30000)) << "month " << Month();
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn after the load";

    // Quitting asks first, shows the logo and ends the program.
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Ready())
                return false;
            ClickInside(Bar(), 4, 4);  // the bar's own background takes the focus to the main window
            TypeKeys({0x10000u | VK_F4});
            return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 2000);
        },
        30000))
        << "the question";
    ASSERT_TRUE(ClickOn(box, IDOK));
    EXPECT_EQ(game.Wait(30000), 0u) << "a clean end";
    EXPECT_TRUE(WaitFor([] { return CountGameProcesses() == 0; }, 10000)) << CountGameProcesses() << " left";
}

}  // namespace

namespace {

constexpr int kBuildCategory = 2413;  // the panel's third category: 建設
constexpr int kStaffMembers = 3201, kStaffList = 3203, kPromptText = 2400;
constexpr int kWorkRoad = 3444;

int StaffCount(HWND staff)
{
    return static_cast<int>(::SendMessageA(::GetDlgItem(staff, kStaffList), LB_GETCOUNT, 0, 0));
}

// How many points of a square round the point show another colour than before.
int ChangedAround(HWND window, POINT p, const std::vector<COLORREF>& before)
{
    int changed = 0, i = 0;
    for (int dy = -6; dy <= 6; dy += 3)
        for (int dx = -12; dx <= 12; dx += 3, ++i)
            changed += ScreenPixel(window, p.x + dx, p.y + dy) != before[size_t(i)] ? 1 : 0;
    return changed;
}
std::vector<COLORREF> ColoursAround(HWND window, POINT p)
{
    std::vector<COLORREF> out;
    for (int dy = -6; dy <= 6; dy += 3)
        for (int dx = -12; dx <= 12; dx += 3)
            out.push_back(ScreenPixel(window, p.x + dx, p.y + dy));
    return out;
}

}  // namespace

// 建設 from the command panel: the staffing window offers the castle's
// generals, one is chosen and the unit formed; a click on the map opens the
// unit's work window, 鋪路 starts the route picker and a second click draws
// the route on the map (read back from the screen). Aborting the picker asks
// for the work again; cancelling it disbands the unit and offers the staff
// again, and cancelling that ends the command.
TEST_F(PlayerGame, AConstructionUnitIsFormedAndItsRoutePickedOnTheMap)
{
    POINT marker = {};
    ASSERT_TRUE(ClanMarker(data.Path("SCEDA01.VRD"), marker));
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr) << "exit " << game.Wait(0);
    ASSERT_NO_FATAL_FAILURE(StartWithClan(marker));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(Bar()) != FALSE; }, 30000));
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn";

    HWND panel = FindDialogWith(game, kCommandPanelView);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ClickOn(panel, kBuildCategory));
    HWND staff = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (staff = FindDialogWith(game, kStaffMembers)) != nullptr; }, 10000))
        << "the staffing window";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(staff, IDOK))) << "nobody chosen";
    ASSERT_TRUE(ClickOn(staff, kStaffMembers));
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (list = FindDialogWith(game, kListRows)) != nullptr; }, 10000));
    HWND rows = ::GetDlgItem(list, kListRows);
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0) > 0; }, 5000));
    // The first row lies just under the list's header (a row's rectangle
    // cannot be asked of another process).
    RECT listRect, header = {0, 0, 0, 0};
    ::GetClientRect(rows, &listRect);
    if (HWND h = reinterpret_cast<HWND>(::SendMessageA(rows, LVM_GETHEADER, 0, 0)))
        ::GetClientRect(h, &header);
    ASSERT_EQ(ClickInside(rows, listRect.right / 3, header.bottom + 8), "");
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(list, IDOK)) != FALSE; }, 5000));
    ASSERT_TRUE(ClickOn(list, IDOK));
    ASSERT_TRUE(WaitFor([&] { return StaffCount(staff) == 1; }, 5000))
        << "the chosen general listed";
    ASSERT_TRUE(ClickOn(staff, IDOK));

    // The reach is marked and the prompt asks for a cell.
    HWND prompt = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (prompt = FindDialogWith(game, kPromptText)) != nullptr; }, 10000))
        << "the prompt";
    HWND pane = Pane();
    RECT client;
    ::GetClientRect(pane, &client);
    const POINT first = {client.right / 2 - 96, client.bottom / 2 + 40};
    const POINT second = {first.x + 192, first.y};
    HWND work = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if ((work = FindDialogWith(game, kWorkRoad)) != nullptr)
                return true;
            ClickInside(pane, first.x, first.y);
            return WaitFor([&] { return (work = FindDialogWith(game, kWorkRoad)) != nullptr; }, 3000);
        },
        15000))
        << "the unit's work window";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(work, kWorkRoad))) << "鋪路 is always offered";
    ASSERT_TRUE(ClickOn(work, kWorkRoad));

    // The route picker: a second click draws the route to it.
    ASSERT_TRUE(WaitFor([&] { return (prompt = FindDialogWith(game, kPromptText)) != nullptr && Ready(); }, 10000));
    ::Sleep(500);
    const std::vector<COLORREF> before = ColoursAround(pane, second);
    ASSERT_EQ(ClickInside(pane, second.x, second.y), "");
    EXPECT_TRUE(WaitFor([&] { return ChangedAround(pane, second, before) > 4; }, 5000))
        << "the route's markers on the clicked cell";

    // Abort: the work is asked again; cancelled, the staff is offered again.
    prompt = FindDialogWith(game, kPromptText);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(ClickOn(prompt, IDCANCEL));
    ASSERT_TRUE(WaitFor([&] { return (work = FindDialogWith(game, kWorkRoad)) != nullptr; }, 10000))
        << "the work window again";
    ASSERT_TRUE(ClickOn(work, IDCANCEL));
    ASSERT_TRUE(WaitFor([&] { return (staff = FindDialogWith(game, kStaffMembers)) != nullptr; }, 10000))
        << "the staffing again";
    EXPECT_EQ(1, StaffCount(staff)) << "with the same staff";
    ASSERT_TRUE(ClickOn(staff, IDCANCEL));
    ASSERT_TRUE(AskToEndTurn(false, 20000)) << "back in the turn";
}

namespace {

constexpr int kArmyCategory = 2411, kDevelopCategory = 2412, kDiplomacyCategory = 2415, kDaimyouCategory = 2419;
constexpr int kFirstSub = 2421;
constexpr int kRewardPickButton = 5500, kRewardGiveButton = 5501, kRewardHeadList = 5503, kRewardGivenList = 5505;
constexpr int kPlanPicture = 3300, kPlanTown = 3335, kNaiseiPlanGeneralList = 3326;
constexpr int kFormMembers = 2152, kFormMostSoldiers = 2236, kSelectAll = 2272;
constexpr int kOrderAttack = 2064;
constexpr int kEnvoyTarget = 5106, kMidList = 6117, kMidToggle = 6111;
constexpr int kCouncilStrategist = 5910;
// The captive's sheet after a battle: its second choice lets him go.
constexpr int kCaptiveRelease = 6054;
// How far around a castle's point on the main map its flag is looked for.
constexpr int kFlagReach = 40;
// The whole game's seed: the siege is won with it.
constexpr DWORD kWholeGameSeed = 12345;

// The attack the whole-game test plays: the player's clan, its seat (a
// province's main castle, so that its marker on the middle map picks the
// clan) and, within eight cells of it and in sight on the main map centred
// on it, the enemy castle whose defenders are fewest for the seat's
// soldiers, the surest the sample offers.
struct AttackPlan {
    int clan = -1;
    int seat = -1;
    int target = -1;
    CMapPoint seatCell, targetCell;
    POINT marker = {};
    int strength = 0, defenders = 0;
    int clanColour = 0, targetClanColour = 0;
    std::string clanName, targetName, targetClanName;
};

// The colour of a house's flag over its castles on the main map: the kit's
// flag picture of the house's colour, which is one colour on a pole.
COLORREF FlagColourOf(int houseColour)
{
    const int id = 2254 + houseColour;
    vkkit::FrameGrid grid = {1, 1, 0, 0};
    const vkkit::PictureSize size = vkkit::SampleGraphicSize(id);
    grid.width = int(size.width);
    grid.height = int(size.height);
    vkkit::SampleFrameGrid(id, grid);
    const vkkit::PictureEntry flag = vkkit::SampleFramedPicture(id, grid);
    const vkkit::Colour& c = vkkit::SampleColourTable()[flag.pixels[size_t(flag.width) + flag.width / 2]];
    return RGB(c.red, c.green, c.blue);
}

// The pixels of a colour on the window within a square around a point.
int PixelsOfColourNear(HWND window, POINT at, int half, COLORREF colour)
{
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = CapturePixels(window, w, h);
    int n = 0;
    for (int y = std::max(0, int(at.y) - half); y < std::min(h, int(at.y) + half); ++y)
        for (int x = std::max(0, int(at.x) - half); x < std::min(w, int(at.x) + half); ++x)
            n += Near(pixels[size_t(y) * size_t(w) + size_t(x)], GetRValue(colour), GetGValue(colour), GetBValue(colour))
                     ? 1
                     : 0;
    return n;
}

// The target shows on the main map centred on the seat, clear of the
// pane's edges (the mouse there scrolls the map).
bool ShowsAroundSeat(const CMapPoint& seat, const CMapPoint& target)
{
    RECT a, b;
    seat.GetPixelRect(a);
    target.GetPixelRect(b);
    return std::abs(b.left - a.left) <= 280 && std::abs(b.top - a.top) <= 160;
}

bool ChooseAttack(const std::string& file, AttackPlan& out)
{
    CWorld world;
    CCampaignRun run(world);
    std::string error;
    if (!run.LoadFile(file.c_str(), error))
        return false;
    // The head, the envoy and the planner's crew act before the corps is
    // formed: a seat with generals to spare for the corps.
    const SampleSiege siege = ChooseSampleSiege(world, &ShowsAroundSeat, 4);
    if (siege.seat < 0)
        return false;
    CShiroHandle seat, castle;
    world.GetShiro(siege.seat, seat);
    world.GetShiro(siege.target, castle);
    CDaimyouHandle clan = seat->GetOwner();
    POINT anchor;
    midmap::GetAnchor(siege.seat / 5, anchor);
    out.clan = clan->GetId();
    out.seat = siege.seat;
    out.target = siege.target;
    out.seatCell = seat->GetPosition();
    out.targetCell = castle->GetPosition();
    out.marker = {anchor.x + midmap::kMarker / 2, anchor.y + midmap::kMarker / 2};
    out.strength = siege.strength;
    out.defenders = siege.defenders;
    out.clanName = clan->GetClanName();
    out.targetName = castle->GetFullName();
    out.targetClanName = castle->GetOwner()->GetClanName();
    out.clanColour = clan->GetColour();
    out.targetClanColour = castle->GetOwner()->GetColour();
    return true;
}

// Where the whole-game test keeps its pictures: the folder the test's own
// variable names; none, no pictures.
std::string ShotFolder()
{
    const char* folder = std::getenv("PLAYER_GAME_SHOTS");
    return folder && *folder ? std::string(folder) : std::string();
}

}  // namespace

// A player's game from outside, with clicks and keys on what shows: a new
// game from May 1560 with the clan whose seat is strongest against a
// neighbour's castle, a reward with a treasure, a town cell planned, an envoy
// sent for an alliance, a corps of the seat formed and its attack ordered with
// a click on the castle, a save into slot 1 that loads, the next month and the
// load back to May, the march until the battle view opens with both armies on
// its bar, the army deployed with clicks on its own ground, one unit moved by
// hand toward the enemy (its picture read back on the new cell, the unit
// information window naming it there) and its action ended (no enemy is in
// reach on the first day), the phase ended with a right click, the battle
// handed to the computer with 委任 until the enemy loses soldiers, his units
// taken back with 解除, and in his next phases by hand a unit of his found
// through the battle's list of units, walked next to an enemy and made to
// attack him with a click (the attack costs soldiers on the bar, and his
// input comes back by itself), the rest of the battle handed to the computer
// again and fought to its end, the aftermath clicked away (captives let go
// from their sheets), and the castle found the player's on the main map by
// its name on the bar and its flag's colour before the game quits. The game
// starts from a stored seed, so that the battle goes the same way on every
// run but for the phase 解除 takes hold in (the game takes it up at the next
// unit's turn). PLAYER_GAME_SHOTS names a folder for the pictures of the main
// map and the battle (scripts/screenshots.sh).
TEST_F(PlayerGame, AWholeGameWithABattleForANeighboursCastle)
{
    AttackPlan plan;
    ASSERT_TRUE(ChooseAttack(data.Path("SCEDA01.VRD"), plan)) << "the May 1560 scenario has a castle to take";
    std::printf("[ plan     ] clan %d from castle %d (%d,%d), %d soldiers, against castle %d (%d,%d), %d soldiers\n",
                plan.clan, plan.seat, plan.seatCell.x, plan.seatCell.y, plan.strength, plan.target, plan.targetCell.x,
                plan.targetCell.y, plan.defenders);
    const std::string shots = ShotFolder();
    // The seed the game keeps between runs, as a fresh installation's.
    WriteProfileInt("Data", "Rand", kWholeGameSeed);
    const DWORD started = ::GetTickCount();
    auto at = [&] { return (::GetTickCount() - started) / 1000.0; };

    // The title, the scenario panel, May 1560 and the clan picked on the middle map.
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr) << "exit " << game.Wait(0);
    ASSERT_NO_FATAL_FAILURE(StartWithClan(plan.marker));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(Bar()) != FALSE; }, 30000));
    RestMouse();
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn";
    RestMouse();
    std::printf("[ e2e      ] %.1f s: the player's turn\n", at());
    EXPECT_EQ("1560", Year());
    EXPECT_EQ("5", Month());
    HWND panel = FindDialogWith(game, kCommandPanelView);
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(ColoursOver(Pane(), 16), 8) << "the map is drawn";
    if (!shots.empty()) {
        EXPECT_TRUE(WriteScreenshot(main, shots + "\\mainmap.bmp"));
    }

    // Personnel: 賞罰 from the daimyo's row; a general picked in the list
    // and, when the head holds a treasure, the treasure given to him.
    ASSERT_TRUE(ClickOn(panel, kDaimyouCategory));
    ASSERT_TRUE(WaitFor([&] { return WhyNotClickable(::GetDlgItem(panel, kFirstSub + 3)).empty(); }, 5000)) << "the row";
    ASSERT_TRUE(ClickOn(panel, kFirstSub + 3));
    HWND reward = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (reward = FindDialogWith(game, kRewardPickButton)) != nullptr; }, 10000))
        << "the reward window";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(reward, kRewardGiveButton))) << "no general yet";
    ASSERT_TRUE(ClickOn(reward, kRewardPickButton));
    HWND generals = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (generals = FindDialogWith(game, kListRows)) != nullptr; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageA(::GetDlgItem(generals, kListRows), LVM_GETITEMCOUNT, 0, 0) > 0; }, 5000));
    ASSERT_EQ("", ClickFirstRow(::GetDlgItem(generals, kListRows)));
    ASSERT_TRUE(WaitFor([&] { return !TextOf(::GetDlgItem(reward, 5541)).empty(); }, 5000)) << "the chosen general's name";
    HWND treasures = ::GetDlgItem(reward, kRewardHeadList);
    const bool gave = ::SendMessageA(treasures, LVM_GETITEMCOUNT, 0, 0) > 0;
    if (gave) {
        ASSERT_EQ("", ClickFirstRow(treasures));
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(reward, kRewardGiveButton)) != FALSE; }, 5000));
        const LRESULT held = ::SendMessageA(::GetDlgItem(reward, kRewardGivenList), LVM_GETITEMCOUNT, 0, 0);
        ASSERT_TRUE(ClickOn(reward, kRewardGiveButton));
        EXPECT_TRUE(WaitFor([&] { return ::SendMessageA(::GetDlgItem(reward, kRewardGivenList), LVM_GETITEMCOUNT, 0, 0) == held + 1; }, 5000))
            << "the treasure on the general's side";
    }
    std::printf("[ e2e      ] %.1f s: reward, a treasure given %d\n", at(), gave);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(reward, IDOK)) != FALSE; }, 5000));
    ASSERT_TRUE(ClickOn(reward, IDOK));
    ASSERT_TRUE(WaitFor([&] { return SkipMessage(), !::IsWindow(reward) && Ready(); }, 15000)) << "back in the turn";

    // Development: 開發 opens the plan of the seat's block; the town work is
    // chosen and a cell of the block clicked until its chip shows.
    ASSERT_TRUE(WaitFor([&] { return !SkipMessage() && Ready() && (panel = FindDialogWith(game, kCommandPanelView)) != nullptr &&
                                     WhyNotClickable(::GetDlgItem(panel, kDevelopCategory)).empty(); }, 10000))
        << WhyNotClickable(::GetDlgItem(panel, kDevelopCategory)) << "\n" << TopWindows();
    ASSERT_TRUE(ClickOn(panel, kDevelopCategory));
    HWND planDlg = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (planDlg = FindDialogWith(game, kPlanPicture)) != nullptr; }, 10000))
        << "the plan dialog\n" << TopWindows();
    ASSERT_TRUE(ClickOn(planDlg, kPlanTown));
    HWND chips = ::GetDlgItem(planDlg, kPlanPicture);
    CMapChipGrid grid;
    grid.Setup(plan.seatCell.x, plan.seatCell.y, 2, 0, 64, 32);
    ASSERT_TRUE(grid.Recompute(320));
    int planned = -1;
    for (int index : {13, 12, 14, 8, 18, 7, 9, 17, 19, 11}) {
        const POINT cell = grid.CellToPixel(CNaiseiDevelopCommand::GetBlockCell(plan.seatCell.x, plan.seatCell.y, index));
        const int cx = cell.x + 32, cy = cell.y + 16;
        const COLORREF chip = ScreenPixel(chips, cx + 10, cy);
        ASSERT_EQ("", ClickInside(chips, cx, cy));
        if (WaitFor([&] { return ScreenPixel(chips, cx + 10, cy) != chip; }, 1500)) {
            planned = index;
            break;
        }
    }
    EXPECT_GE(planned, 0) << "a town chip on a cell of the block";
    if (!::IsWindowEnabled(::GetDlgItem(planDlg, IDOK))) {
        HWND staff = ::GetDlgItem(planDlg, kNaiseiPlanGeneralList);
        ClickInside(staff, 20, 8);
    }
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(planDlg, IDOK)) != FALSE; }, 5000)) << "決定 once planned";
    ASSERT_TRUE(ClickOn(planDlg, IDOK));
    ASSERT_TRUE(WaitFor([&] { return SkipMessage(), !::IsWindow(planDlg) && Ready(); }, 15000)) << "back in the turn";
    std::printf("[ e2e      ] %.1f s: a development plan\n", at());

    // Diplomacy: an envoy for an alliance with the first house of the
    // middle map's list sets off.
    ASSERT_TRUE(WaitFor([&] { return !SkipMessage() && Ready() && (panel = FindDialogWith(game, kCommandPanelView)) != nullptr &&
                                     WhyNotClickable(::GetDlgItem(panel, kDiplomacyCategory)).empty(); }, 10000))
        << WhyNotClickable(::GetDlgItem(panel, kDiplomacyCategory)) << "\n" << TopWindows();
    ASSERT_TRUE(ClickOn(panel, kDiplomacyCategory));
    ASSERT_TRUE(WaitFor([&] { return WhyNotClickable(::GetDlgItem(panel, kFirstSub)).empty(); }, 5000));
    ASSERT_TRUE(ClickOn(panel, kFirstSub));
    HWND alliance = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (alliance = FindDialogWith(game, kEnvoyTarget)) != nullptr; }, 10000));
    ASSERT_TRUE(ClickOn(alliance, kEnvoyTarget));
    HWND middle = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (middle = FindDialogWith(game, kMidList)) != nullptr; }, 10000)) << TopWindows();
    if (!::IsWindowVisible(::GetDlgItem(middle, kMidList))) {
        ASSERT_TRUE(ClickOn(middle, kMidToggle));
    }
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(middle, kMidList)) != FALSE; }, 5000));
    ASSERT_EQ("", ClickFirstRow(::GetDlgItem(middle, kMidList)));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(middle, IDOK)) != FALSE; }, 5000));
    ASSERT_TRUE(ClickOn(middle, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(middle); }, 5000)) << "the house picked";
    EXPECT_TRUE(WaitFor([&] { return !TextOf(::GetDlgItem(alliance, 5114)).empty(); }, 5000)) << "the house named";
    if (!WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(alliance, IDOK)) != FALSE; }, 1000)) {
        // No envoy chosen yet: one from the list of the castle's generals.
        ASSERT_TRUE(ClickOn(alliance, 5105));
        HWND envoys = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (envoys = FindDialogWith(game, kListRows)) != nullptr; }, 10000)) << TopWindows();
        ASSERT_TRUE(WaitFor([&] { return ::SendMessageA(::GetDlgItem(envoys, kListRows), LVM_GETITEMCOUNT, 0, 0) > 0; }, 5000));
        ASSERT_EQ("", ClickFirstRow(::GetDlgItem(envoys, kListRows)));
        if (WaitFor([&] { return ::IsWindowVisible(envoys) && ::IsWindowEnabled(::GetDlgItem(envoys, IDOK)); }, 1000))
            ClickOn(envoys, IDOK);
    }
    ASSERT_TRUE(WaitFor([&] { return SkipMessage(), ::IsWindowEnabled(::GetDlgItem(alliance, IDOK)) != FALSE; }, 5000))
        << "the envoy and the house chosen\n" << TopWindows();
    ASSERT_TRUE(ClickOn(alliance, IDOK));
    ASSERT_TRUE(WaitFor([&] { return SkipMessage(), !::IsWindowVisible(alliance) && Ready(); }, 15000)) << "the envoy sets off";
    std::printf("[ e2e      ] %.1f s: an envoy\n", at());

    // A corps of every general of the seat with as many soldiers as they
    // lead, sent against the castle: the target is clicked on the main map.
    ASSERT_TRUE(WaitFor([&] { return !SkipMessage() && Ready() && (panel = FindDialogWith(game, kCommandPanelView)) != nullptr &&
                                     WhyNotClickable(::GetDlgItem(panel, kArmyCategory)).empty(); }, 10000))
        << WhyNotClickable(::GetDlgItem(panel, kArmyCategory)) << "\n" << TopWindows();
    ASSERT_TRUE(ClickOn(panel, kArmyCategory));
    HWND form = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (form = FindDialogWith(game, kFormMembers)) != nullptr; }, 10000))
        << "the corps form";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(form, IDOK))) << "nobody chosen";
    ASSERT_TRUE(ClickOn(form, kFormMembers));
    HWND members = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (members = FindDialogWith(game, kListRows)) != nullptr; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageA(::GetDlgItem(members, kListRows), LVM_GETITEMCOUNT, 0, 0) > 0; }, 5000));
    ASSERT_TRUE(ClickOn(members, kSelectAll));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(members, IDOK)) != FALSE; }, 5000));
    ASSERT_TRUE(ClickOn(members, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(members) && ::IsWindowEnabled(::GetDlgItem(form, IDOK)); }, 5000))
        << "the members in the form";
    const std::string commander = TextOf(::GetDlgItem(form, 2151));
    EXPECT_NE("", commander) << "the commander named";
    if (::IsWindowEnabled(::GetDlgItem(form, kFormMostSoldiers)))
        ClickOn(form, kFormMostSoldiers);
    ::Sleep(200);
    ASSERT_TRUE(ClickOn(form, IDOK));
    HWND prompt = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (prompt = FindDialogWith(game, kPromptText)) != nullptr && !::IsWindow(form); }, 10000))
        << "the prompt for the target";
    POINT target;
    ASSERT_TRUE(FindCastleOnPane(plan.targetName, plan.targetCell, plan.seatCell, target)) << "the castle on the map";
    const std::string before = PlaceUnder(target);
    EXPECT_EQ(0u, before.find(plan.targetClanName)) << "held by its clan: " << before;
    const COLORREF ownFlag = FlagColourOf(plan.clanColour), theirFlag = FlagColourOf(plan.targetClanColour);
    RestMouse();
    const int ownBefore = PixelsOfColourNear(Pane(), target, kFlagReach, ownFlag);
    const int theirsBefore = PixelsOfColourNear(Pane(), target, kFlagReach, theirFlag);
    std::printf("[ e2e      ] the castle's flag before: %d pixels of the player's colour, %d of its clan's\n", ownBefore,
                theirsBefore);
    EXPECT_GT(theirsBefore, ownBefore) << "its clan's flag over the castle";
    HWND orders = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if ((orders = FindDialogWith(game, kOrderAttack)) != nullptr)
                return true;
            EXPECT_EQ("", ClickInside(Pane(), target.x, target.y)) << "the castle at " << target.x << "," << target.y;
            return WaitFor([&] { return (orders = FindDialogWith(game, kOrderAttack)) != nullptr; }, 3000);
        },
        10000))
        << "the corps' orders after the click on the castle\n" << Tree(main, 0);
    ASSERT_TRUE(ClickOn(orders, kOrderAttack)) << "attack is offered against an enemy castle";
    ASSERT_TRUE(WaitFor([&] { return SkipMessage(), Ready() && !::IsWindow(orders) && FindDialogWith(game, kCommandPanelView); }, 10000));
    std::printf("[ e2e      ] %.1f s: the corps is sent\n", at());

    // Saved in slot 1 with the orders given: a whole campaign file that
    // loads; the next month comes, and slot 1 brings May back.
    const std::filesystem::path slot = data.Root() / "SAVEDA01.VRD";
    ASSERT_TRUE(SaveInFirstSlot());
    {
        CWorld saved;
        CCampaignRun reader(saved);
        std::string error;
        EXPECT_TRUE(reader.LoadFile(slot.string().c_str(), error)) << error;
        // The month's commands as the saved game holds them: the corps'
        // attack on the castle, the envoy's alliance and the block's plan.
        CDaimyouHandle clan;
        saved.GetDaimyou(plan.clan, clan);
        ASSERT_TRUE(IsValidDaimyou(clan));
        bool attack = false, envoy = false;
        CBushouList clanGenerals;
        clan->GetGenerals(clanGenerals);
        for (POSITION pos = clanGenerals.GetHeadPosition(); pos;) {
            CBushouHandle g = clanGenerals.GetNext(pos);
            const CShiroHandle aim = g->GetOrderTargetCastle();
            attack = attack || (g->GetOrder() == ORDER_ATTACK && IsValidShiro(aim) && aim->GetId() == plan.target);
            envoy = envoy || g->GetOrder() == ORDER_ALLIANCE;
        }
        EXPECT_TRUE(attack) << "a general leads the attack on castle " << plan.target;
        EXPECT_TRUE(envoy) << "an envoy is on his way";
        CShiroHandle seat;
        saved.GetShiro(plan.seat, seat);
        if (planned >= 0) {
            EXPECT_EQ(4, CNaiseiDevelopCommand(nullptr, seat).GetCellPlan(planned)) << "the town planned";
        }
    }
    ASSERT_TRUE(AskToEndTurn(true, 10000));
    EXPECT_TRUE(WaitFor([&] { return SkipMessage(), Month() == "6"; }, 60000)) << "month " << Month();
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn in June";
    std::printf("[ e2e      ] %.1f s: June\n", at());
    ASSERT_TRUE(PickFirstSlot('L')) << "the load dialog";
    EXPECT_TRUE(WaitFor([&] { return Month() == "5"; }, 30000)) << "month " << Month();
    ASSERT_TRUE(AskToEndTurn(false, 60000)) << "the player's turn after the load";
    RestMouse();
    std::printf("[ e2e      ] %.1f s: May again\n", at());

    // The turn ends; the corps marches and the expedition begins: the war
    // council is accepted as it stands, and the battle view opens.
    ASSERT_TRUE(AskToEndTurn(true, 10000));
    std::vector<std::string> seen;
    int messages = 0;
    HWND warBar = nullptr;
    const bool battle = WaitFor(
        [&] {
            if ((warBar = WarBar()) != nullptr)
                return true;
            if (HWND council = FindDialogWith(game, kCouncilStrategist)) {
                seen.push_back("council");
                ClickOn(council, IDOK);
                ::Sleep(300);
            } else if (HWND box = FindGameBox(game)) {
                seen.push_back("box " + BoxText(box));
                ClickOn(box, IDOK);
                ::Sleep(300);
            } else if (SkipMessage()) {
                ++messages;
            } else if (FindDialogWith(game, kCommandPanelView) && Ready() &&
                       ButtonEnabled(kWaitCommand)) {
                seen.push_back("the player's turn in month " + Month());
                AskToEndTurn(true, 5000);
            }
            return false;
        },
        60000);
    for (const std::string& what : seen)
        std::printf("[ seen     ] %s\n", what.c_str());
    std::printf("[ seen     ] %d messages clicked away\n", messages);
    ASSERT_TRUE(battle) << "the battle view\n" << Tree(main, 0);
    std::printf("[ e2e      ] %.1f s: the battle view\n", at());
    ::Sleep(2000);
    if (!shots.empty()) {
        EXPECT_TRUE(WriteScreenshot(main, shots + "\\battle.bmp"));
    }
    // Both armies on the bar, the player's first; the battlefield drawn.
    EXPECT_EQ(plan.clanName, TextOf(::GetDlgItem(warBar, kWarBarName0)));
    EXPECT_EQ(plan.targetClanName, TextOf(::GetDlgItem(warBar, kWarBarName1)));
    EXPECT_GT(LitPixels(::GetDlgItem(warBar, kWarBarName0)) + LitPixels(::GetDlgItem(warBar, kWarBarDate)), 10)
        << "the bar's texts drawn";
    EXPECT_GT(ColoursOver(Pane(), 16), 8) << "the battlefield is drawn";

    // Deployment: the player clicks over the battlefield; the cells of his
    // army's ground take a unit each (a unit with a formation asks first),
    // until his first phase opens and 靜觀 comes on.
    const std::string firstDay = TextOf(::GetDlgItem(warBar, kWarBarDate));
    auto phaseOpen = [&] { return ::IsWindowEnabled(::GetDlgItem(warBar, kWarBarWatch)) != FALSE; };
    int answered = 0;
    {
        // The battle waits for the player: the processor rests.
        const double cpuBefore = game.CpuMs();
        const DWORD waitStart = ::GetTickCount();
        ::Sleep(2000);
        const double cpu = game.CpuMs() - cpuBefore;
        const DWORD waited = ::GetTickCount() - waitStart;
        std::printf("[ figures  ] processor in the deployment %.1f%% (%.0f ms in %lu ms)\n", 100.0 * cpu / waited, cpu,
                    static_cast<unsigned long>(waited));
        EXPECT_LT(cpu, waited * 0.2) << "the deployment waits without spinning";
    }
    std::vector<POINT> marks = DeploymentMarks(Pane());
    std::printf("[ e2e      ] %zu deployment marks\n", marks.size());
    EXPECT_FALSE(marks.empty()) << "the army's ground is marked";
    std::vector<POINT> placed;
    for (size_t i = 0; i < marks.size() && !phaseOpen(); ++i) {
        if (HWND question = FindGameBox(game)) {
            ClickOn(question, IDOK);
            ++answered;
        }
        if (ClickInside(Pane(), marks[i].x, marks[i].y).empty())
            placed.push_back(marks[i]);
        ::Sleep(100);
    }
    ASSERT_TRUE(WaitFor([&] {
        if (HWND question = FindGameBox(game))
            ClickOn(question, IDOK);
        return phaseOpen();
    }, 10000)) << "the player's first phase after his deployment\n" << TopWindows();
    std::printf("[ e2e      ] %.1f s: the army deployed (%d formation questions)\n", at(), answered);
    {
        // Each unit's banner, above its cell beside its soldiers, shows his clan's colour.
        RestMouse();
        ::Sleep(300);
        size_t banners = 0;
        for (const POINT& p : placed)
            banners += PixelsOfColourNear(Pane(), POINT{p.x + 10, p.y - 49}, 5, ownFlag) > 0 ? 1 : 0;
        std::printf("[ e2e      ] %zu of %zu units show his colour on their banners\n", banners, placed.size());
        EXPECT_GE(banners * 2, placed.size()) << "his units carry his colour";
    }
    if (!shots.empty()) {
        EXPECT_TRUE(WriteScreenshot(main, shots + "\\deployed.bmp"));
    }

    // The player's phase by hand: a click on one of his units opens its
    // menu and marks its reach; a click on the marked cell farthest from his
    // ground walks it there (toward the enemy), its picture leaves its cell
    // and stands on the new one; an enemy marked within reach is attacked,
    // else a click ends the unit's action and a right click on the map and
    // OK to the question end the phase.
    bool attacked = false;
    ASSERT_NO_FATAL_FAILURE(PlayAPhaseByHand(warBar, placed, plan.clanName, plan.targetClanName, shots, &attacked));
    std::printf("[ e2e      ] %.1f s: a unit moved by hand, %s\n", at(), attacked ? "an attack" : "the phase ended");

    // The battle to its end. The player hands his units to the computer with
    // the menu's 委任 (the enemy's phases take no input: 靜觀 stays off
    // through them, and one 委任 serves the rest of the battle). Once the
    // enemy has lost soldiers the armies have met: 解除 takes his units back
    // (all that the game's list offers), and his next phases are played by
    // hand until a unit of his attacks an enemy within its reach (a few
    // phases at most); then 委任 hands the rest over again.
    constexpr int kPhasesToAttack = 3;
    int delegated = 0, tries = 0, questions = 0;
    bool released = false;
    const std::string theirsAtFirst = TextOf(::GetDlgItem(warBar, kWarBarStrength1));
    std::string day = firstDay, strengths;
    const bool over = WaitFor(
        [&] {
            if (!WarBar())
                return true;
            const std::string today = TextOf(::GetDlgItem(warBar, kWarBarDate));
            strengths = TextOf(::GetDlgItem(warBar, kWarBarStrength0)) + " against " +
                        TextOf(::GetDlgItem(warBar, kWarBarStrength1));
            if (today != day)
                std::printf("[ e2e      ] %.1f s: day %s, soldiers %s\n", at(), today.c_str(), strengths.c_str());
            day = today;
            HWND offer = FindDialogWith(game, kListRows);
            if (HWND question = FindGameBox(game)) {
                // Handed to the computer, his units ask him nothing.
                questions += delegated > 0 && !released ? 1 : 0;
                ClickOn(question, IDOK);
            } else if (SkipMessage()) {
                ++messages;
            } else if (offer && ::IsWindowVisible(offer)) {
                // 解除: whom to take back. All that are offered.
                if (WhyNotClickable(::GetDlgItem(offer, kSelectAll)).empty())
                    ClickOn(offer, kSelectAll);
                else
                    ClickFirstRow(::GetDlgItem(offer, kListRows));
                // A list of one closes with the click on its row.
                if (WaitFor([&] { return !::IsWindowVisible(offer) || WhyNotClickable(::GetDlgItem(offer, IDOK)).empty(); }, 3000) &&
                    ::IsWindowVisible(offer))
                    ClickOn(offer, IDOK);
                WaitFor([&] { return !::IsWindow(offer) || !::IsWindowVisible(offer); }, 5000);
                std::printf("[ e2e      ] %.1f s: the units taken back\n", at());
            } else if (delegated > 0 && !released && !attacked &&
                       TextOf(::GetDlgItem(warBar, kWarBarStrength1)) != theirsAtFirst) {
                std::printf("[ e2e      ] %.1f s: the armies have met (soldiers %s): 解除\n", at(), strengths.c_str());
                ClickInside(warBar, 4, 4);
                TypeKeys({0x10000u | 'L', 'D'});
                released = true;
            } else if (phaseOpen() && released && !attacked && tries < kPhasesToAttack) {
                ++tries;
                std::printf("[ e2e      ] %.1f s: the player's phase by hand, try %d\n", at(), tries);
                attacked = TryAnAttackByHand(warBar, plan.clanName, plan.targetClanName);
                if (!attacked)
                    EndPhaseByHand(warBar, OpenPanePoint());
                else
                    // The rest of the phase is his: 靜觀 and 委任 come back on
                    // by themselves, with the mouse at rest.
                    EXPECT_TRUE(WaitFor(phaseOpen, 10000)) << "the player's input after his attack\n" << TopWindows();
            } else if (phaseOpen()) {
                ClickInside(warBar, 4, 4);
                TypeKeys({0x10000u | 'L', 'L'});
                ++delegated;
                WaitFor([&] { return !phaseOpen(); }, 3000);
            }
            return false;
        },
        240000, 50);
    std::printf("[ e2e      ] %.1f s: the battle over after %d phases handed over (%d questions while handed over), "
                "the bar's last day %s, soldiers %s\n",
                at(), delegated, questions, day.c_str(), strengths.c_str());
    EXPECT_TRUE(released) << "the enemy lost no soldiers while the computer led the player's units";
    EXPECT_TRUE(attacked) << "no attack by hand in " << kPhasesToAttack << " phases of the player's";
    ASSERT_TRUE(over) << "the battle is over\n" << TopWindows();
    EXPECT_GE(delegated, 1) << "the player's units handed over";
    EXPECT_EQ(0, questions) << "questions while the computer led his units";
    EXPECT_NE(firstDay, day) << "the days went by";

    // The aftermath: its messages and scenes clicked away, its captives let
    // go from their sheets, until the player's turn on the main map.
    int aftermath = 0, captives = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            HWND sheet = FindDialogWith(game, kCaptiveRelease);
            HWND scene = FindDialogWith(game, kSceneView);
            if (HWND question = FindGameBox(game)) {
                ClickOn(question, IDOK);
                ++aftermath;
            } else if (sheet && WhyNotClickable(::GetDlgItem(sheet, kCaptiveRelease)).empty()) {
                // A captive's sheet: he is let go, and the sheet closes
                // once his answer has been read.
                ClickOn(sheet, kCaptiveRelease);
                ++captives;
                WaitFor([&] { return SkipMessage(), !::IsWindow(sheet) || !::IsWindowVisible(sheet); }, 10000);
            } else if (scene && ::IsWindowVisible(scene)) {
                RECT r;
                ::GetClientRect(::GetDlgItem(scene, kSceneView), &r);
                ClickInside(::GetDlgItem(scene, kSceneView), r.right / 2, r.bottom / 2);
                ++aftermath;
                ::Sleep(150);
            } else if (SkipMessage()) {
                ++aftermath;
            } else if (::IsWindowVisible(Bar()) && Ready() && FindDialogWith(game, kCommandPanelView)) {
                return true;
            }
            return false;
        },
        90000, 50))
        << "back on the main map in the player's turn\n" << TopWindows();
    std::printf("[ e2e      ] %.1f s: the main map after %d messages and scenes of the aftermath and %d captives let go\n",
                at(), aftermath, captives);
    POINT castle;
    ASSERT_TRUE(FindCastleOnPane(plan.targetName, plan.targetCell, plan.seatCell, castle)) << "the castle on the map";
    const std::string holder = PlaceUnder(castle);
    // The command panel opened on the seat may stand over the castle's flag:
    // the player closes it to look.
    if (HWND cover = FindDialogWith(game, kCommandPanelView)) {
        RECT panelRect, around = {castle.x - kFlagReach, castle.y - kFlagReach, castle.x + kFlagReach, castle.y + kFlagReach};
        ::GetWindowRect(cover, &panelRect);
        ::MapWindowPoints(HWND_DESKTOP, Pane(), reinterpret_cast<POINT*>(&panelRect), 2);
        RECT both;
        if (::IntersectRect(&both, &panelRect, &around)) {
            EXPECT_TRUE(ClickOn(cover, IDOK)) << "the command panel's close button";
            EXPECT_TRUE(WaitFor([&] { return !::IsWindow(cover) || !::IsWindowVisible(cover); }, 5000)) << "the panel closed";
        }
    }
    RestMouse();
    // The taken castle's animation plays over it first.
    int ownAfter = 0, theirsAfter = 0;
    WaitFor(
        [&] {
            ownAfter = PixelsOfColourNear(Pane(), castle, kFlagReach, ownFlag);
            theirsAfter = PixelsOfColourNear(Pane(), castle, kFlagReach, theirFlag);
            return ownAfter > theirsAfter;
        },
        10000);
    std::printf("[ e2e      ] the castle after the battle: %s; its flag: %d pixels of the player's colour, %d of "
                "its old clan's\n", holder.c_str(), ownAfter, theirsAfter);
    EXPECT_GT(ownAfter, theirsAfter) << "the player's flag over the castle";
    // The siege won, the castle is the player's.
    EXPECT_EQ(0u, holder.find(plan.clanName)) << holder << " after " << strengths;
    HWND quitFrom = Bar();

    // Quitting asks first, shows the logo and ends the program.
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            ClickInside(quitFrom, 4, 4);
            TypeKeys({0x10000u | VK_F4});
            return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 2000);
        },
        20000))
        << "the question\n" << TopWindows();
    ASSERT_TRUE(ClickOn(box, IDOK));
    EXPECT_EQ(game.Wait(30000), 0u) << "a clean end";
    EXPECT_TRUE(WaitFor([] { return CountGameProcesses() == 0; }, 10000)) << CountGameProcesses() << " left";
    std::printf("[ e2e      ] %.1f s: the end\n", at());

}

namespace {

// Where the window shows the kit's picture whole, at its own pixels: a
// search of the window for a place where a grid of the picture's points
// all match.
bool ShowsPicture(HWND window, const vkkit::PictureEntry& picture)
{
    const vkkit::ColourTable palette = vkkit::SampleColourTable();
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = CapturePixels(window, w, h);
    const int pw = int(picture.width), ph = int(picture.height);
    std::vector<std::pair<POINT, COLORREF>> probes;
    for (int y = 4; y < ph; y += ph / 9)
        for (int x = 4; x < pw; x += pw / 11) {
            const vkkit::Colour& c = palette[picture.pixels[size_t(y) * size_t(pw) + size_t(x)]];
            probes.push_back({POINT{x, y}, RGB(c.red, c.green, c.blue)});
        }
    for (int oy = 0; oy + ph <= h; ++oy)
        for (int ox = 0; ox + pw <= w; ++ox) {
            bool all = true;
            for (size_t i = 0; i < probes.size() && all; ++i) {
                const COLORREF c = pixels[size_t(oy + probes[i].first.y) * size_t(w) + size_t(ox + probes[i].first.x)];
                all = Near(c, GetRValue(probes[i].second), GetGValue(probes[i].second), GetBValue(probes[i].second));
            }
            if (all)
                return true;
        }
    return false;
}

}  // namespace

// The months go by in the player's game: every turn ended at once and the
// messages of the month changes clicked away, until in August 1560 the
// month change plays the sample's story of a retainer's counsel, the one
// scene of that month that shows the court (the kit's picture read back
// from the screen); its steps are clicked through to the player's turn of
// September, whose save holds the story as told, and the game quits.
TEST_F(PlayerGame, TheMonthsGoByToTheStoryOfARetainersCounsel)
{
    AttackPlan plan;
    ASSERT_TRUE(ChooseAttack(data.Path("SCEDA01.VRD"), plan));
    {
        CWorld start;
        CCampaignRun reader(start);
        std::string error;
        ASSERT_TRUE(reader.LoadFile(data.Path("SCEDA01.VRD").c_str(), error)) << error;
        CGameStateHandle state;
        start.GetGameState(0, state);
        ASSERT_EQ(0, state->TestFlag(kFlagRetainerCounsel)) << "the story is still to come in May";
    }
    const std::string shots = ShotFolder();
    const DWORD started = ::GetTickCount();
    auto at = [&] { return (::GetTickCount() - started) / 1000.0; };
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr) << "exit " << game.Wait(0);
    ASSERT_NO_FATAL_FAILURE(StartWithClan(plan.marker));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(Bar()) != FALSE; }, 30000));
    RestMouse();
    const vkkit::PictureEntry court = vkkit::SampleEventPicture(kCourtPicture);
    int steps = 0;
    std::string courtIn, month;
    const bool september = WaitFor(
        [&] {
            HWND scene = FindDialogWith(game, kSceneView);
            if (scene && ::IsWindowVisible(scene)) {
                ++steps;
                if (courtIn.empty() && ShowsPicture(::GetDlgItem(scene, kSceneView), court)) {
                    courtIn = Year() + "/" + Month();
                    std::printf("[ e2e      ] %.1f s: the court shows in step %d of a scene in %s\n", at(), steps,
                                courtIn.c_str());
                    if (!shots.empty())
                        WriteScreenshot(scene, shots + "\\event.bmp");
                }
                RECT r;
                ::GetClientRect(::GetDlgItem(scene, kSceneView), &r);
                ClickInside(::GetDlgItem(scene, kSceneView), r.right / 2, r.bottom / 2);
                ::Sleep(200);
            } else if (HWND box = FindGameBox(game)) {
                ClickOn(box, IDOK);
            } else if (SkipMessage()) {
            } else if (FindDialogWith(game, kCommandPanelView) && Ready() && ButtonEnabled(kWaitCommand)) {
                if (month != Month())
                    std::printf("[ e2e      ] %.1f s: the player's turn in %s/%s\n", at(), Year().c_str(), Month().c_str());
                month = Month();
                if (month == "9")
                    return true;
                AskToEndTurn(true, 5000);
            }
            return false;
        },
        120000);
    std::printf("[ e2e      ] %.1f s: %d steps of scenes\n", at(), steps);
    EXPECT_TRUE(september) << "the player's turn in September\n" << TopWindows();
    EXPECT_EQ("1560/8", courtIn) << "the court of the retainer's counsel";
    // Saved in September: the game remembers the counsel as told.
    const std::filesystem::path slot = data.Root() / "SAVEDA01.VRD";
    ASSERT_TRUE(SaveInFirstSlot());
    {
        CWorld saved;
        CCampaignRun reader(saved);
        std::string error;
        ASSERT_TRUE(reader.LoadFile(slot.string().c_str(), error)) << error;
        CGameStateHandle state;
        saved.GetGameState(0, state);
        EXPECT_NE(0, state->TestFlag(kFlagRetainerCounsel)) << "the counsel's story is over";
    }

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Ready())
                return false;
            ClickInside(Bar(), 4, 4);
            TypeKeys({0x10000u | VK_F4});
            return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 2000);
        },
        30000))
        << "the question";
    ASSERT_TRUE(ClickOn(box, IDOK));
    EXPECT_EQ(game.Wait(30000), 0u) << "a clean end";
    EXPECT_TRUE(WaitFor([] { return CountGameProcesses() == 0; }, 10000)) << CountGameProcesses() << " left";
}
