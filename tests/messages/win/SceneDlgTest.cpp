// The scene dialog under Wine: a short scripted scene (background, fade,
// portrait and balloon, narration, picture, dissolve, fade) plays and
// returns, its objects standing where the scene's layout puts them.
#include "messages/win/SceneDlg.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "tests/messages/win/MessageWinFixture.h"
#include "tests/support/WorldBuilder.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The script is a plain function that receives no fixture, so it reaches the world and the log
// through these public statics. That is why g_test must be set before a scene runs.
class SceneTest : public MessageWindowTest {
protected:
    void SetUp() override
    {
        MessageWindowTest::SetUp();
        world.BuildStandard();
        g_log.clear();
        g_test = this;
    }
    void TearDown() override
    {
        g_test = nullptr;
        MessageWindowTest::TearDown();
    }

public:
    static std::vector<std::string> g_log;
    static SceneTest* g_test;
    WorldBuilder world;
};
std::vector<std::string> SceneTest::g_log;
SceneTest* SceneTest::g_test = nullptr;

// Answers -1 when the scene has no object list, so a check for 0 cannot pass merely because the
// list is gone.
int CountFlags(CSceneDlg* scene, DWORD flags)
{
    CVisualObjectList* list = scene->GetObjects();
    if (!list)
        return -1;
    CObList found;
    return list->CollectByFlags(&found, static_cast<int>(flags), 1);
}

// One flag can mark several objects, such as a face and its frame; the layer picks out the one
// wanted. Answers null if none stands on that layer.
CVisualObject* FirstWithFlags(CSceneDlg* scene, DWORD flags, int layer)
{
    CObList found;
    scene->GetObjects()->CollectByFlags(&found, static_cast<int>(flags), 1);
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(found.GetNext(pos));
        if (o->GetLayer() == layer)
            return o;
    }
    return nullptr;
}

HWND View(CSceneDlg* scene) { return ::GetDlgItem(scene->m_hWnd, IDC_SCENE_VIEW); }

// Both messages are queued and take effect only when the scene next pumps messages, so a script
// may click ahead of what it is about to show.
void ClickView(CSceneDlg* scene)
{
    ::PostMessageA(View(scene), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::PostMessageA(View(scene), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
}

CSceneDlg* g_scene = nullptr;
DWORD g_stepStart = 0;

// Runs one step of the scene and chooses the next by its return value. Returning the current step
// moves on by one, so 0 leads to step 1; returning another number jumps there, so 5 from step 1
// leads to step 5 and skips 2 to 4. The log records the path for the test to compare.
int Script(CSceneDlg* scene, CProcess*, int& step)
{
    g_scene = scene;
    std::vector<std::string>& log = SceneTest::g_log;
    SceneTest& t = *SceneTest::g_test;
    log.push_back("step " + std::to_string(step));
    const DWORD start = ::GetTickCount();
    switch (step) {
    case 0:
        scene->ShowBackground(2129);  // a 320 x 240 still, tiled to the view
        scene->FadeIn(4, 10);
        return step;
    case 1: {
        // A click made before the balloon shows is dropped: both pages take
        // their full wait.
        ClickView(scene);
        // The five lines make two pages of 250 ms each. GeneralSpeaks returns only when both are
        // read, so the time taken can be measured here; 450 leaves 50 ms for the coarse clock.
        EXPECT_TRUE(scene->GeneralSpeaks(t.world.odaHead, "一\n二\n三\n四\n五", 0, 250, RGB(0, 0, 0)));
        const DWORD took = ::GetTickCount() - start;
        EXPECT_GE(took, 450u) << "two pages of 250 ms";
        EXPECT_EQ(scene->GetBalloon(0), nullptr) << "read, the balloon goes";
        EXPECT_EQ(CountFlags(scene, kSceneBalloonFlags[0]), 0);
        // The face stays, with its frame, tagged with the corner and the general.
        CVisualObject* face = FirstWithFlags(scene, kSceneFaceFlags[0], 10);
        EXPECT_NE(face, nullptr);
        if (face) {
            EXPECT_EQ(face->GetX(), 28);
            EXPECT_EQ(face->GetY(), 44);
        }
        EXPECT_TRUE(scene->IsShownAtCorner(t.world.odaHead.Get(), 0));
        EXPECT_FALSE(scene->IsShownAtCorner(t.world.odaHead.Get(), 1));
        // The object count is taken before the repeated call, so a second face, name or frame
        // would show as a higher number.
        const int before = scene->GetObjects()->GetCount();
        scene->ShowGeneral(t.world.odaHead, 0);
        EXPECT_EQ(scene->GetObjects()->GetCount(), before) << "the same general at the same corner changes nothing";
        return 5;  // jump
    }
    case 5: {
        // A balloon shown without waiting stays where the layout puts it.
        EXPECT_TRUE(scene->GeneralSpeaks(t.world.takedaHead, "風林火山", 2, 0, RGB(0, 0, 0)));
        CVisualObject* b = scene->GetBalloon(2);
        EXPECT_NE(b, nullptr);
        if (b && b->GetPicture()) {
            // The balloon is placed by its right and bottom edges, 628 and 164, so its origin
            // depends on its size: a picture of 200 x 100 would stand at (428, 64).
            const POINT at = SceneBalloonPosition(2, b->GetPicture()->GetWidth(), b->GetPicture()->GetHeight());
            EXPECT_EQ(b->GetX(), at.x);
            EXPECT_EQ(b->GetY(), at.y);
            EXPECT_EQ(b->GetX() + b->GetPicture()->GetWidth(), 628) << "left of the face frame";
            EXPECT_EQ(b->GetY() + b->GetPicture()->GetHeight(), 36 + 128) << "level with the face's bottom";
        }
        // Clicks page a long-waiting balloon on.
        g_stepStart = start;
        // Unclicked, two pages would take 16 seconds. The driver starts clicking 300 ms after
        // g_stepStart, which is why that time is set just before this call.
        EXPECT_TRUE(scene->GeneralSpeaks(t.world.odaRetainer, "一\n二\n三\n四\n五", 1, 8000, RGB(0, 0, 0)));
        EXPECT_LT(::GetTickCount() - start, 4000u) << "clicks, not the 8 s wait";
        return step;
    }
    case 6: {
        EXPECT_TRUE(scene->Narrate("天下布武", 150, RGB(255, 255, 255)));
        EXPECT_EQ(scene->GetNarration(), nullptr);
        EXPECT_EQ(CountFlags(scene, kSceneNarrationFlag), 0) << "the narration and its frame go";
        scene->ShowPicture(2130);
        // Shown straight after the first without clearing, to check that a new picture replaces
        // the old one.
        scene->ShowPicture(2131);
        CVisualObject* p = FirstWithFlags(scene, kScenePictureFlag, 10);
        EXPECT_EQ(CountFlags(scene, kScenePictureFlag), 1) << "only the second picture shows";
        if (p) {
            // The picture of 320 x 240 is centred in the view of 760 x 560, which puts it at (220,
            // 160).
            EXPECT_EQ(p->GetX(), (760 - 320) / 2);
            EXPECT_EQ(p->GetY(), (560 - 240) / 2);
        }
        scene->ClearPictures();
        EXPECT_EQ(CountFlags(scene, kScenePictureFlag | kScenePictureFrameFlag), 0);
        return step;
    }
    case 7:
        scene->DissolveCorner(0);
        EXPECT_EQ(CountFlags(scene, kSceneFaceFlags[0] | kSceneNameFlags[0] | kSceneBalloonFlags[0] | kSceneDissolveFlag), 0) << "dissolved and gone";
        // Corner 1 still has the retainer from step 5, so this shows that the dissolve was limited
        // to its own corner.
        EXPECT_GT(CountFlags(scene, kSceneFaceFlags[1]), 0) << "other corners stay";
        // A general vanishes in a burst, his face split in two: all of it goes.
        EXPECT_GT(CountFlags(scene, kSceneFaceFlags[2]), 0);
        scene->VanishAtCorner(2);
        EXPECT_EQ(CountFlags(scene, kSceneFaceFlags[2] | kSceneNameFlags[2] | kSceneBalloonFlags[2]), 0);
        EXPECT_EQ(CountFlags(scene, kSceneBurstFlag | kSceneSplitFlag | kSceneDissolveFlag), 0)
            << "the burst and the halves go with him";
        EXPECT_GT(CountFlags(scene, kSceneFaceFlags[1]), 0) << "other corners stay";
        EXPECT_FALSE(scene->IsShownAtCorner(t.world.takedaHead.Get(), 2));
        scene->FadeOut(4, 10);
        // After this the returned step no longer counts: the scene must not call the script again,
        // and the default branch fails the test if it does.
        scene->EndScene();
        return step;
    default:
        ADD_FAILURE() << "no step runs after the scene ended";
        return step;
    }
}

TEST_F(SceneTest, PlaysAScriptedSceneAndReturns)
{
    g_scene = nullptr;
    // The player clicks on between steps, and on the long balloon of step 5.
    CDriver driver(150, [] {
        // The timer may tick before the first step has set g_scene, or when the scene no longer
        // has a window.
        if (!g_scene || !g_scene->m_hWnd)
            return;
        const DWORD flags = g_scene->GetStateFlags();
        // Clicks are held back while a step runs, because one during step 1 would page its balloon
        // on and spoil the measured wait. Step 5 is the exception, and only while it waits for a
        // balloon.
        const bool between = !(flags & (CSceneDlg::kStepRunning | CSceneDlg::kEnded));
        const bool longBalloon =
            g_scene->GetStep() == 5 && (flags & CSceneDlg::kWaitBalloons) && ::GetTickCount() - g_stepStart > 300;
        if (between || longBalloon)
            ClickView(g_scene);
    });
    CSceneDlg scene(&Script, nullptr, frame);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(scene.DoModal(), 1);
    EXPECT_LT(::GetTickCount() - start, 15000u);
    // The list proves both the jump from 1 to 5 and that each step ran once.
    const std::vector<std::string> expected = {"step 0", "step 1", "step 5", "step 6", "step 7"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(doc->GetWindow(IDC_SCENE_VIEW), nullptr) << "the view let its id go";
}

// Tries the three ways a background is fitted to the 760 x 560 view. An exact fit stays a plain
// CDIB, the smaller 640 x 480 is tiled and the larger 1024 x 768 is stretched; each then reports
// the size of the view. All of it happens in one step, which ends the scene.
int FitScript(CSceneDlg* scene, CProcess*, int& step)
{
    struct Case {
        int w, h;
        const CRuntimeClass* kind;
    } cases[] = {{760, 560, RUNTIME_CLASS(CDIB)}, {640, 480, RUNTIME_CLASS(CTileDIB)},
                 {1024, 768, RUNTIME_CLASS(CStretchDIB)}};
    for (const Case& c : cases) {
        scene->SetBackground(CreateSolidDIB(c.w, c.h, RGB(0, 0, 255)));
        // The view is looked up from its window handle, since the background to examine belongs to
        // the control and not to the dialog.
        CDIB* bg = static_cast<CVOCtrl*>(CWnd::FromHandlePermanent(View(scene)))->GetBackground();
        EXPECT_NE(bg, nullptr);
        // EXPECT_NE lets the test run on, so a missing background is skipped here before it is
        // used.
        if (!bg)
            continue;
        EXPECT_EQ(bg->GetRuntimeClass(), c.kind) << c.w << " x " << c.h;
        EXPECT_EQ(bg->GetWidth(), 760);
        EXPECT_EQ(bg->GetHeight(), 560);
    }
    scene->EndScene();
    return step;
}

TEST_F(SceneTest, BackgroundsFitTheView)
{
    CSceneDlg scene(&FitScript, nullptr, frame);
    EXPECT_EQ(scene.DoModal(), 1);
}

int g_secondRuns = 0;
int Second(CSceneDlg* scene, CProcess*, int& step)
{
    ++g_secondRuns;
    scene->EndScene();
    return step;
}

// Runs as the only step of the outer scene, whose view holds the id while the inner dialog tries
// to open.
int Nested(CSceneDlg* scene, CProcess*, int& step)
{
    // A scene inside a running one finds the view's id taken and ends at once.
    CSceneDlg inner(&Second, nullptr, scene);
    // The inner scene still answers 1, so the result alone does not tell whether it played; the
    // run counter does.
    EXPECT_EQ(inner.DoModal(), 1);
    EXPECT_EQ(g_secondRuns, 0) << "its function never ran";
    scene->EndScene();
    return step;
}

TEST_F(SceneTest, ASecondSceneOverARunningOneEndsAtOnce)
{
    // Reset here because the counter is global and would keep its value if the test were repeated
    // in one process.
    g_secondRuns = 0;
    CSceneDlg scene(&Nested, nullptr, frame);
    EXPECT_EQ(scene.DoModal(), 1);
}

}  // namespace
