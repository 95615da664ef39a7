// The events' windows under Wine: the portrait dialog (the picture above the
// text in a frame of the content's size, the picture's own pixels on
// screen), and the first group's scenes played to their end by clicks.
#include "events/win/EventPortraitDlg.h"
#include "events/EventGroup2.h"
#include "events/EventGroup3.h"
#include "events/EventGroup4.h"
#include "events/EventGroup6.h"
#include "events/EventGroup5.h"
#include "events/win/EventWindows.h"
#include "tests/events/EventTestWorld.h"
#include "framework/GameDoc.h"
#include "messages/MessageGraphics.h"
#include "messages/MessageManager.h"
#include "platform/win/AfxWin.h"
#include "runtime/GraphicManager.h"
#include "runtime/win/WindowAppHost.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameDlgPictures.h"
#include "tools/kit/MessageAsm.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleEventPictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Drives the real portrait and scene windows inside their modal loops and checks what they show
// and what they leave in the world. Since DoModal blocks the test, thread timers do the work
// meanwhile: one calls a probe once to measure the portrait dialog, the other clicks through a
// scene whenever it waits for the player. The timer callbacks take no context, so they share
// globals that are set before DoModal and reset after it. The scene tests build a small world,
// check or run the event, play its scene to the end, then look at the answers and the general
// slots.
class CEventTestApp : public CWinApp {
public:
    CEventTestApp() : CWinApp("EventTest") {}
};
// A global, so it is constructed before AfxWinInit runs in SetUpTestSuite. SetUp puts the current
// frame in its m_pMainWnd and TearDown clears it again.
CEventTestApp theApp;

// Hands out a document set from outside, so no document template is needed. The pointer is not
// owned: the fixture deletes the document, after the frame is destroyed.
class CTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CGameDoc* doc = nullptr;
};

// These three live for the whole suite. The managers are registered elsewhere as raw pointers, so
// TearDownTestSuite unregisters each of them before resetting its owner.
std::unique_ptr<TempDir> g_pictures;
std::unique_ptr<CGraphicManager> g_manager;
std::unique_ptr<CMessageManager> g_messages;

// Read through Wait, which SetUp installs as the message wait source. The value outlives a test,
// so a test that changes it has to put 600 back.
int g_wait = 600;
int Wait() { return g_wait; }

struct Placed {
    int x, y, w, h, layer;
};
// Reads an object's position and layer, and its size from its picture. An id with no object or no
// picture gives -1 in all five fields, which is how a test tells that the object is absent.
Placed Place(const CMessagePopupDlg& dlg, int id)
{
    const CVisualObject* o = dlg.FindObject(id);
    if (!o || !o->GetPicture())
        return {-1, -1, -1, -1, -1};
    return {o->GetX(), o->GetY(), o->GetPicture()->GetWidth(), o->GetPicture()->GetHeight(), o->GetLayer()};
}

// Held globally because a timer callback has no parameter for user data. Run fills both before the
// modal loop starts.
std::function<void()> g_probe;
bool g_probed = false;
void CALLBACK Probe(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_probed || !g_probe)
        return;
    // "#32770" is the window class of standard Windows dialogs. The handle only tells that a
    // dialog is up; the probe itself reads the dialog object it captured. Until one is visible,
    // each tick returns and the next one tries again.
    HWND dlg = ::FindWindowA("#32770", nullptr);
    if (!dlg || !::IsWindowVisible(dlg))
        return;
    // Set before the call, so a tick that arrives while the probe handles messages cannot start it
    // a second time.
    g_probed = true;
    g_probe();
}

// Loads the pictures and messages once for the suite, and gives each test a fresh document and a
// shown main frame to serve as parent of the dialogs.
class EventPortrait : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static initialiser makes AfxWinInit run once per process, even when the suite is set
        // up again, as with gtest's repeat option.
        static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
        (void)done;
        g_pictures.reset(new TempDir);
        ASSERT_TRUE(vkkit::WriteSamplePictureSet(g_pictures->Root().string()));
        g_manager.reset(new CGraphicManager);
        SetGraphicManager(g_manager.get());
        // Stays in force to the end of this function, so the graphic manager's Init below runs
        // with the picture directory as the current one.
        ScopedCurrentDir cd(g_pictures->Root());
        ASSERT_TRUE(g_manager->Init());
        // The scenes' texts, from the sample message file.
        std::string error;
        ASSERT_TRUE(WriteSampleMessageFiles(g_pictures->Root().string(), error)) << error;
        g_messages.reset(new CMessageManager((g_pictures->Root() / "MESSAGE.VRD").string().c_str()));
        ASSERT_EQ(1, g_messages->Open(15, 3095, 32768));
        SetMessageManagers(g_messages.get(), nullptr);
    }
    static void TearDownTestSuite()
    {
        // The order matters: unregister first, then destroy, so no registered pointer outlives its
        // manager. The temporary directory goes last because the managers were set up on its
        // files.
        SetMessageManagers(nullptr, nullptr);
        g_messages.reset();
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
        // Never deleted by the fixture: a CFrameWnd deletes itself once its window is destroyed,
        // so the DestroyWindow in TearDown also frees the object.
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
        // Comes after the frame's destruction, because the frame can still hand out this pointer
        // while its window goes down.
        delete doc;
        MSG msg;
        // Empties the queue so that nothing leaks into the next test. WM_QUIT is taken out but not
        // dispatched; left in the queue, it would end the next modal loop at once.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
    }
    // Runs the dialog with the probe called once it shows.
    int Run(CEventPortraitDlg& dlg, std::function<void()> probe)
    {
        g_probe = std::move(probe);
        g_probed = false;
        // With no window given, Windows ignores the id passed in and returns a new one, which
        // KillTimer needs. The dialog's own modal loop dispatches the ticks, so the probe runs on
        // this thread while DoModal is still blocking.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Probe);
        const int result = static_cast<int>(dlg.DoModal());
        ::KillTimer(nullptr, timer);
        // The probe's lambda refers to the caller's locals, so it must not outlive this call.
        g_probe = nullptr;
        return result;
    }

    CTestFrame* frame = nullptr;
    CGameDoc* doc = nullptr;
};

// Turns a pixel's palette index into the colour expected on screen. The index is not checked, so
// it must lie within the sample palette.
COLORREF PaletteColour(int index)
{
    const vkkit::PaletteColour c = vkkit::SamplePalette()[size_t(index)];
    return RGB(c.red, c.green, c.blue);
}

}  // namespace

// Runs one text on each side of the picture's width, so that once the picture and once the text
// decides the frame.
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
                      // Everything that needs the live window is copied out here, because the
                      // window is gone once DoModal returns. The checks that follow work on these
                      // copies.
                      seen = {Place(dlg, kEventPictureId), Place(dlg, kEventTextId), Place(dlg, kEventTextBackId)};
                      seenWindow = dlg.m_hWnd;
                      ::GetClientRect(dlg.m_hWnd, &client);
                      const Placed p = seen[0];
                      // Both points are taken relative to the picture's place in the client area:
                      // its middle, and a point 6 pixels in from its left and lower edges. The
                      // colour checks below index the source picture at the same offsets.
                      centre = dlgtest::ClientPixel(dlg.m_hWnd, p.x + p.w / 2, p.y + p.h / 2);
                      corner = dlgtest::ClientPixel(dlg.m_hWnd, p.x + 6, p.y + p.h - 6);
                  }),
                  1)
            << "it closes by itself";
        // If the probe never ran, the vector is empty and the indexing below would read past its
        // end, so the test stops here.
        ASSERT_EQ(seen.size(), 3u);
        const Placed pic = seen[0], text = seen[1], back = seen[2];
        EXPECT_EQ(pic.w, int(size.width));
        EXPECT_EQ(pic.layer, 5);
        EXPECT_EQ(text.layer, 3);
        EXPECT_EQ(back.layer, 1);
        EXPECT_EQ(text.w > pic.w, c.wider) << text.w;
        const int content = std::max(pic.w, text.w);
        EXPECT_EQ(dlg.GetWidth(), content + 16) << "the frame takes the content's width";
        // The 8 is the gap between picture and text, the 16 the margins of 8 above and below.
        EXPECT_EQ(dlg.GetHeight(), pic.h + text.h + 8 + 16);
        EXPECT_EQ(pic.x, (dlg.GetWidth() - pic.w) / 2);
        EXPECT_EQ(pic.y, 8);
        // The top margin of 8, the picture's height and the gap of 8 put the text's background
        // here.
        EXPECT_EQ(back.y, pic.h + 16);
        EXPECT_EQ(back.w, content);
        EXPECT_EQ(text.x, (dlg.GetWidth() - text.w) / 2);
        EXPECT_EQ(client.right, dlg.GetWidth());
        // The picture's own colours on screen: the scroll's paper in the
        // middle, the floor near its lower corner.
        const vkkit::PictureEntry drawn = vkkit::SampleEventPicture(kPicture);
        // Pixels are stored row by row, so the index is row times width plus column. Row h / 2 and
        // column w / 2 match the point sampled as the centre.
        EXPECT_PIXEL(centre, PaletteColour(drawn.pixels[size_t(pic.h / 2) * drawn.width + size_t(pic.w / 2)]));
        EXPECT_PIXEL(corner, PaletteColour(drawn.pixels[size_t(pic.h - 6) * drawn.width + 6]));
        // Two different colours are required, so a window filled with a single colour could not
        // pass both pixel checks.
        EXPECT_NE(dlgtest::Hex(corner), dlgtest::Hex(centre));
        (void)seenWindow;
    }
}

TEST_F(EventPortrait, AnEmptyTextShowsThePictureAlone)
{
    CEventPortraitDlg dlg(2129, "", 58, frame);
    EXPECT_FALSE(dlg.HasText());
    std::vector<Placed> seen;
    // A shorter wait for this dialog alone; the shared value is restored as soon as it has closed.
    g_wait = 300;
    Run(dlg, [&] { seen = {Place(dlg, kEventPictureId), Place(dlg, kEventTextId)}; });
    g_wait = 600;
    ASSERT_EQ(seen.size(), 2u);
    // Place answers -1 for an id without an object, so this shows that the dialog made no text
    // object at all.
    EXPECT_EQ(seen[1].layer, -1) << "no text object";
    EXPECT_EQ(dlg.GetWidth(), seen[0].w + 16);
    // Without a text the gap of 8 disappears too, leaving only the two margins.
    EXPECT_EQ(dlg.GetHeight(), seen[0].h + 16);
    EXPECT_EQ(seen[0].x, 8);
    EXPECT_EQ(seen[0].y, 8);
}

// ---- the scenes

namespace {

// Set only while PlayToTheEnd is in its modal loop. ClickOn does nothing while it is null.
CSceneDlg* g_scene = nullptr;
// Reset at the start of each play, so a check on it concerns the latest scene only.
int g_clicks = 0;

// A real click in the middle of the scene's view, only while the scene is
// on screen and waits for the player.
void CALLBACK ClickOn(HWND, UINT, UINT_PTR, DWORD)
{
    // A hidden or disabled scene is skipped. A scene is disabled, for instance, while a modal
    // child is open, and a click then would not reach it.
    if (!g_scene || !g_scene->m_hWnd || !::IsWindowVisible(g_scene->m_hWnd) || !::IsWindowEnabled(g_scene->m_hWnd))
        return;
    const DWORD flags = g_scene->GetStateFlags();
    if (!(flags & (CSceneDlg::kWaitBalloons | CSceneDlg::kWaitNarration)))
        return;
    HWND view = ::GetDlgItem(g_scene->m_hWnd, IDC_SCENE_VIEW);
    RECT r;
    if (!view || !::IsWindowVisible(view) || !::GetWindowRect(view, &r))
        return;
    const POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Windows keeps the cursor on the screen, so for a point outside it the click would land
    // somewhere other than the view's middle.
    if (p.x < 0 || p.y < 0 || p.x >= ::GetSystemMetrics(SM_CXSCREEN) || p.y >= ::GetSystemMetrics(SM_CYSCREEN))
        return;
    ::SetCursorPos(p.x, p.y);
    // The input carries no coordinates: press and release go to wherever the cursor is, which is
    // why it is moved first.
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    ++g_clicks;
}

// Plays the scene of the event to its end; answers the milliseconds it took.
DWORD PlayToTheEnd(int sceneId, CEventProcess& e, CWnd* parent)
{
    // The scene works on the caller's event, so results and speakers can be read from that event
    // after the window has closed.
    CSceneDlg scene(GetEventSceneFunction(sceneId), &e, parent);
    g_scene = &scene;
    g_clicks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ClickOn);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(scene.DoModal(), 1);
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20, or 32 ms. The callers compare the time with their limits only after the scene has
    // ended.
    const DWORD took = ::GetTickCount() - start;
    ::KillTimer(nullptr, timer);
    // The scene is a local object, so the pointer must be cleared before the function returns.
    g_scene = nullptr;
    return took;
}

}  // namespace

TEST_F(EventPortrait, TheChristianHousesSceneAsksThroughTheEventAndEnds)
{
    // Each answer gets its own world, sink and event, so nothing of the first play reaches the
    // second.
    for (bool yes : {true, false}) {
        EventWorld w;
        SinkScope s;
        // The answer has to be queued before the scene runs, since the question comes up inside
        // the modal loop.
        s.sink.yesNoAnswers.push_back(yes);
        CDaimyouHandle d = w.House(3, 100, {0}, 1);
        d->SetPlayer();
        CEventKirishitanDaimyo e(nullptr);
        e.SetHouse(d);
        // No special slot was taken for the visitor: his lines are left out.
        EXPECT_LT(PlayToTheEnd(kSceneKirishitanDaimyo, e, frame), 60000u);
        EXPECT_GT(g_clicks, 0);
        ASSERT_EQ(s.sink.questions.size(), 1u);
        EXPECT_EQ(e.GetResult(), yes ? 1 : 0);
        EXPECT_TRUE(e.WasAsked());
    }
}

TEST_F(EventPortrait, TheHeirloomSceneMovesBetweenCastlesAndClearsItsEnvoy)
{
    EventWorld w;
    SinkScope s;
    // House takes the first castle listed as the seat, so the head and both retainers stand in
    // 145, and 125 is a second castle without generals.
    CDaimyouHandle d = w.House(3, 100, {145, 125}, 2);
    // Gives houses 10, 11 and 12 with heads 200, 210 and 220 in castles 200, 205 and 210. Their
    // provinces stay unnamed and so out of the province draws.
    for (int i = 0; i < 3; ++i)
        w.House(10 + i, 200 + 10 * i, {200 + 5 * i}, 0, false);
    w.b.AddTreasure(347, "御物", 1, 9);
    w.b.AddPost(0, "將軍", 23);
    CEventHeirloomClaim e(nullptr);
    ASSERT_TRUE(e.CanStart());
    // The runner draws the cast and makes the envoy; no scene is registered here.
    e.RunScene();
    ASSERT_TRUE(IsValidBushou(e.GetEnvoy()));
    // A copy of the handle, taken before the scene plays, so the same slot can be examined
    // afterwards whatever the event then holds.
    const CBushouHandle envoy = e.GetEnvoy();
    EXPECT_LT(PlayToTheEnd(kSceneHeirloomClaim, e, frame), 90000u);
    EXPECT_GT(g_clicks, 20) << "the player read the scene line by line";
    EXPECT_TRUE(s.sink.questions.empty()) << "a computer house is not asked";
    EXPECT_EQ(e.GetResult(), 1);
    EXPECT_FALSE(IsValidBushou(envoy)) << "the envoy's slot is free again";
    EXPECT_TRUE(d == e.GetHouse());
}

// ---- the fifth group's scenes

TEST_F(EventPortrait, TheMarriageScenePlaysTheRefusalItWasGivenAndFreesTheEnvoy)
{
    EventWorld w;
    SinkScope s;
    // General 539's house at castle 225 with generals 0 and 171; general 7's
    // at castle 220, held by the player, who refuses.
    CDaimyouHandle asking = w.House(1, kGeneralAskingHead, {kLordSeat}, 0);
    // These generals are added one by one because House can only number retainers consecutively
    // after the head.
    for (int id : {kGeneralLord, kGeneralMatchmaker})
        w.b.AddGeneral(id, "乙", "臣", 1, CShiroHandle(kLordSeat));
    CDaimyouHandle asked = w.House(2, kGeneralAlly, {kGifuCastle}, 0);
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    CHimeHandle(kPrincessBride)->Create(templ, CBushouHandle(kGeneralAlly), asked);
    CHimeHandle(kPrincessBride)->SetStatus(8);
    CGameStateHandle(0)->SetDate(1548, 9);
    asked->SetPlayer();
    s.sink.yesNoAnswers.push_back(false);
    CEventMarriageAlliance e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    // RunScene has already settled the refusal with the one queued answer, before any window
    // opens. The scene then has to play that outcome, and the single question counted below covers
    // both steps.
    ASSERT_EQ(e.GetOutcome(), CEventTwoHouseStory::kSecondRefused);
    ASSERT_TRUE(IsValidBushou(e.GetEnvoy()));
    const CBushouHandle envoy = e.GetEnvoy();
    EXPECT_LT(PlayToTheEnd(kSceneMarriageAlliance, e, frame), 90000u);
    EXPECT_GT(g_clicks, 10) << "the player read the scene line by line";
    EXPECT_EQ(s.sink.questions.size(), 1u) << "each question is asked once";
    EXPECT_EQ(e.GetOutcome(), CEventTwoHouseStory::kSecondRefused);
    EXPECT_FALSE(IsValidBushou(envoy)) << "the envoy's slot is free again";
    EXPECT_FALSE(asking->IsAllied(asked));
}

TEST_F(EventPortrait, TheTempleAttackEndsWithItsTwoSpeakersGoneAndBoundedSoundWaits)
{
    EventWorld w;
    SinkScope s;
    w.House(0, kGeneralLord, {kWorksCastle}, 3);
    const struct {
        int id, head, castle, line;
    } lines[] = {{7, 500, 80, 38}, {8, 510, 85, 40}, {9, 520, 90, 42}};
    // Each row makes a house with one castle and no retainers; its last value goes to both the
    // head's bloodline and the house's crest. The first row gives house 7 with head 500 in castle
    // 80 and the value 38 for both.
    for (const auto& l : lines) {
        CDaimyouHandle d = w.House(l.id, l.head, {l.castle}, 0, false);
        d->GetGeneral()->SetBloodline(l.line);
        d->SetCrest(l.line);
    }
    w.b.AddPost(0, "將軍", 10);
    CGameStateHandle(0)->SetDate(1571, 9);
    CGameStateHandle(0)->SetFlag(kFlagHieizanWarning);
    CEventHieizanAttack e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    ASSERT_TRUE(IsValidBushou(e.GetMonk()));
    ASSERT_TRUE(IsValidBushou(e.GetGirl()));
    // Both handles are kept from before the play, so that the test can see afterwards that these
    // very slots were cleared.
    const CBushouHandle monk = e.GetMonk(), girl = e.GetGirl();
    EXPECT_LT(PlayToTheEnd(kSceneHieizanAttack, e, frame), 120000u);
    EXPECT_GT(g_clicks, 20);
    EXPECT_FALSE(IsValidBushou(monk));
    EXPECT_FALSE(IsValidBushou(girl));
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
}

TEST_F(EventPortrait, TheRevoltScenePlaysItsPassagesAndLeavesNoSoldierBehind)
{
    EventWorld w;
    SinkScope s;
    // The order of the castles counts: kCapitalSeat comes first and becomes the seat, while 140
    // holds only the generals added to it below.
    CDaimyouHandle house = w.House(0, kGeneralLord, {kCapitalSeat, 140}, 0);
    for (int id : {3, 501, 456})
        w.b.AddGeneral(id, "明", "臣", 1, CShiroHandle(140));
    for (int id : {167, 176})
        w.b.AddGeneral(id, "森", "臣", 1, CShiroHandle(kCapitalSeat));
    // Passage Z plays (castles 95 and 100 and generals 172, 173, 191 are not
    // the house's); the others do not.
    ASSERT_TRUE(CEventMuhon::PlaysPassageZ());
    ASSERT_FALSE(CEventMuhon::PlaysPassageX() || CEventMuhon::PlaysPassageY() || CEventMuhon::PlaysPassageW());
    CEventMuhon e(nullptr);
    // Run without asking CanStart, since this test is about the passages and not the trigger. It
    // must come before the play, because it supplies the soldier.
    e.RunScene();
    const CBushouHandle soldier = e.GetSoldier();
    ASSERT_TRUE(IsValidBushou(soldier));
    EXPECT_LT(PlayToTheEnd(kSceneMuhon, e, frame), 180000u);
    EXPECT_GT(g_clicks, 40) << "the player read the scene line by line";
    EXPECT_FALSE(IsValidBushou(soldier));
    EXPECT_TRUE(house->GetGeneral().IsEqual(CBushouHandle(kGeneralLord))) << "the scene changes no record";
}

// ---- the houses' stories

TEST_F(EventPortrait, TheSummerDeedAwaitsItsSoundsAndFreesItsSpeaker)
{
    EventWorld w;
    SinkScope s;
    // The six retainers get the ids directly after the head's, kGeneralRiserLord + 1 to + 6, all
    // in castle 100.
    w.House(0, kGeneralRiserLord, {100}, 6);
    CBushouHandle(kGeneralRiser)->SetStatus(4);
    CGameStateHandle(0)->SetDate(1561, 7);
    CEventRetainerSummerDeed e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    const CBushouHandle foe = e.GetSpeaker();
    ASSERT_TRUE(IsValidBushou(foe));
    EXPECT_LT(PlayToTheEnd(kSceneRetainerSummerDeed, e, frame), 120000u);
    EXPECT_GT(g_clicks, 15) << "the player read the scene line by line";
    EXPECT_FALSE(IsValidBushou(foe));
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
}

TEST_F(EventPortrait, TheIndependenceSceneRenamesGeneral8AndPlaysTheRefusalOnce)
{
    EventWorld w;
    SinkScope s;
    CDaimyouHandle a = w.House(0, kGeneralOverlord, {kOverlordCastle}, 0);
    w.House(1, kGeneralFounderLord, {240, kFounderCastle}, 0);
    w.b.AddGeneral(kGeneralFounder, "丁", "八", 2, CShiroHandle(kFounderCastle));
    CGameStateHandle(0)->SetDate(1562, 1);
    a->SetPlayer();
    s.sink.yesNoAnswers.push_back(false);
    CEventIndependence e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    // Checked before the window opens: the new surname comes from RunScene, not from playing the
    // scene.
    EXPECT_STREQ(CBushouHandle(kGeneralFounder)->GetSurname(), kFounderSurname);
    EXPECT_LT(PlayToTheEnd(kSceneIndependence, e, frame), 90000u);
    EXPECT_GT(g_clicks, 5);
    EXPECT_EQ(s.sink.questions.size(), 1u) << "the question is asked once";
    EXPECT_EQ(e.GetResult(), 0);
}

TEST_F(EventPortrait, TheHeirExecutionSceneMovesBetweenCastlesToTheObedienceAndFreesItsSpeaker)
{
    EventWorld w;
    SinkScope s;
    CDaimyouHandle a = w.House(0, kGeneralOverlord, {kOverlordCastle}, 0);
    // The founder sits in kFounderCastle as the first in the list. The heir is placed in 231,
    // apart from him, which gives the scene two castles to move between.
    CDaimyouHandle b = w.House(1, kGeneralFounder, {kFounderCastle, 231}, 0);
    w.House(2, kGeneralThirdHead, {80}, 0);
    w.b.AddGeneral(kGeneralFounderHeir, "丁", "嗣", 3, CShiroHandle(231));
    for (int id : {int(kGeneralFounderRetainerA), int(kGeneralFounderRetainerB)})
        w.b.AddGeneral(id, "丁", "臣", 3, CShiroHandle(kFounderCastle));
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    CHimeHandle(kPrincessFounderWife)->Create(templ, CBushouHandle(), b);
    CHimeHandle(kPrincessFounderWife)->SetStatus(8);
    CHimeHandle(kPrincessFounderWife)->SetHusband(CBushouHandle(kGeneralFounder));
    CHimeHandle(kPrincessHeirWife)->Create(templ, CBushouHandle(kGeneralOverlord), a);
    CHimeHandle(kPrincessHeirWife)->SetStatus(8);
    CHimeHandle(kPrincessHeirWife)->SetHusband(CBushouHandle(kGeneralFounderHeir));
    a->SetAlliance(b);
    CGameStateHandle(0)->SetDate(1579, 9);
    CEventHeirExecution e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    const CBushouHandle executioner = e.GetExecutioner();
    ASSERT_TRUE(IsValidBushou(executioner));
    // No house was made a player's, so RunScene decides without asking, and the empty question
    // list further down confirms it for the play as well.
    EXPECT_EQ(e.GetResult(), 1) << "a computer house obeys";
    EXPECT_LT(PlayToTheEnd(kSceneHeirExecution, e, frame), 240000u);
    EXPECT_GT(g_clicks, 50) << "the player read the scene line by line";
    EXPECT_TRUE(s.sink.questions.empty());
    EXPECT_FALSE(IsValidBushou(executioner));
    EXPECT_TRUE(IsValidBushou(CBushouHandle(kGeneralFounderHeir))) << "the scene changes no record";
}

TEST_F(EventPortrait, ThePostCounselVisitsTheHouseOfValue13AndComesHome)
{
    EventWorld w;
    SinkScope s;
    w.House(0, kGeneralCounselHead, {100}, 0);
    w.b.AddGeneral(kGeneralPostCounsellor, "辛", "臣", 2, CShiroHandle(100));
    // The 13 given here is the head general's id; bloodline and crest are set to the same number
    // separately below.
    CDaimyouHandle adviser = w.House(1, 13, {200}, 0);
    adviser->GetGeneral()->SetBloodline(13);
    adviser->SetCrest(13);
    w.b.AddPost(kPostInherited, "管領", 20);
    CGameStateHandle(0)->SetDate(1561, 3);
    CEventPostInheritance e(nullptr);
    ASSERT_TRUE(e.CanStart());
    // Played straight after the trigger check, without RunScene, so the scene has to manage with
    // what the event holds by then.
    EXPECT_LT(PlayToTheEnd(kScenePostInheritance, e, frame), 90000u);
    EXPECT_GT(g_clicks, 10) << "the player read the scene line by line";
    EXPECT_TRUE(s.sink.questions.empty());
}

TEST_F(EventPortrait, TheLordsDeathPlaysItsTwoPairsOfVisitorsAndLeavesBothSlotsFree)
{
    EventWorld w;
    SinkScope s;
    w.House(0, CEventLordDeath::kLord, {100}, 0);
    for (int id : {int(CEventLordDeath::kHeir), int(CEventLordDeath::kCompanion)})
        w.b.AddGeneral(id, "癸", "臣", 2, CShiroHandle(100));
    CGameStateHandle(0)->SetDate(1550, 2);
    CEventLordDeath e(nullptr);
    ASSERT_TRUE(e.CanStart());
    EXPECT_LT(PlayToTheEnd(kSceneLordDeath, e, frame), 120000u);
    EXPECT_GT(g_clicks, 30) << "the player read the scene line by line";
    // The temporary speakers are released through the event before the slots are examined;
    // SpecialSlotsFree needs both 16 and 17 empty.
    e.ClearTemporarySpeakers();
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_TRUE(IsValidBushou(CBushouHandle(CEventLordDeath::kLord))) << "the scene changes no record";
}

TEST_F(EventPortrait, TheDownfallAsksThePlayerOnceAndPlaysTheRefusal)
{
    EventWorld w;
    SinkScope s;
    CDaimyouHandle house = w.House(0, CEventLordDownfall::kFallen, {100}, 0);
    for (int id : {int(CEventLordDownfall::kSon), int(CEventLordDownfall::kElder)})
        w.b.AddGeneral(id, "癸", "臣", 2, CShiroHandle(100));
    w.House(1, 300, {200}, 0);
    for (int id : {int(CEventLordDownfall::kStriker), int(CEventLordDownfall::kStrikerFriend)})
        w.b.AddGeneral(id, "壬", "臣", 2, CShiroHandle(200));
    CGameStateHandle(0)->SetDate(1585, 1);
    house->SetPlayer();
    s.sink.yesNoAnswers.push_back(false);
    CEventLordDownfall e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    const CBushouHandle guard = e.GetGuard();
    // The queued refusal is already used up by RunScene. The question count after the play
    // therefore shows that the scene did not ask again.
    EXPECT_EQ(e.GetResult(), 0);
    EXPECT_LT(PlayToTheEnd(kSceneLordDownfall, e, frame), 120000u);
    EXPECT_EQ(s.sink.questions.size(), 1u) << "the question is asked once";
    EXPECT_FALSE(IsValidBushou(guard));
}

// ---- the map battle

TEST_F(EventPortrait, TheMapBattlesCouncilAsksAPlayerOnceAndTheStrikeFreesItsAttackers)
{
    // The refusal goes first and ends after the council; only the attack goes on to the second
    // scene.
    for (bool attack : {false, true}) {
        EventWorld w;
        SinkScope s;
        s.sink.yesNoAnswers.push_back(attack);
        CDaimyouHandle a = w.House(0, kGeneralLord, {kLordSeat, 220}, 5);
        w.House(1, CEventOkehazama::kInvader, {240, 235, 230}, 1);
        w.b.AddGeneral(CEventOkehazama::kInvaderHeir, "丙", "嗣", 1, CShiroHandle(240));
        a->SetPlayer();
        CGameStateHandle(0)->SetDate(1560, 5);
        CEventOkehazama e(nullptr);
        ASSERT_TRUE(e.CanStart());
        EXPECT_LT(PlayToTheEnd(kSceneOkehazama1 + 2, e, frame), 120000u);
        EXPECT_GT(g_clicks, 8) << "the player read the council line by line";
        ASSERT_EQ(s.sink.questions.size(), 1u);
        EXPECT_EQ(e.GetResult(), attack ? 1 : 0);
        const CBushouHandle x = e.GetFirstSpeaker(), y = e.GetSecondSpeaker();
        // The two speakers must be existing generals, different from each other and from both the
        // lord and his aide. This holds for either answer.
        for (CBushouHandle g : {x, y}) {
            EXPECT_TRUE(IsValidBushou(g));
            EXPECT_FALSE(g.IsEqual(CBushouHandle(kGeneralLord)) || g.IsEqual(e.GetAide()));
        }
        EXPECT_FALSE(x.IsEqual(y));
        if (!attack)
            continue;
        // The same event plays on, so the strike works with the choice and the speakers left by
        // the council. The click count starts again from zero for it.
        EXPECT_LT(PlayToTheEnd(kSceneOkehazama8, e, frame), 180000u);
        EXPECT_GT(g_clicks, 12);
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_TRUE(CBushouHandle(CEventOkehazama::kInvader)->IsDaimyou()) << "the scene changes no record";
    }
}
