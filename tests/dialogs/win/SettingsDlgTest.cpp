// The settings dialog under Wine with both sound devices present: clicks on
// the switches turn music and effects on and off at once, Cancel puts both
// back as they were at the opening (in the game state and in the sound
// manager) and keeps the stored choices, OK stores what was chosen.
#include "records/GameState.h"
#include "runtime/SoundManager.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/SettingsDlg.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {

using namespace dlgtest;

// A disc that is always there and a wave device that always plays.
class CPresentDisc : public CCdAudioLibrary {
public:
    int Initialize() override { return 1; }
    int Open(const char*) override { return 1; }
    int PlayTrack(int, int, int) override { return 1; }
    int NextPlayTrack(int, int, int) override { return 1; }
    int Stop(int, int) override { return 1; }
    // Reports nothing playing even after PlayTrack, since the fake keeps no state.
    int IsPlaying(int) override { return 0; }
    int GetDriveLetter(int) override { return 'Q'; }
    void Close(int) override {}
    void Terminate() override {}
};
class CPresentWave : public CWaveLibrary {
public:
    int DeviceCheck() override { return 1; }
    int Initialize() override { return 1; }
    int Start(const char*, int) override { return 1; }
    void Stop() override {}
    int IsPlaying() override { return 0; }
    void Terminate() override {}
};

// Runs the modal dialog without a user: OnInitDialog plays the scripted clicks, notes what they
// did and leaves the closing button in the message queue. That command is posted rather than sent,
// so the dialog handles it only after its initialisation has returned.
class CScriptedSettingsDlg : public CSettingsDlg {
public:
    explicit CScriptedSettingsDlg(CWnd* parent) : CSettingsDlg(parent) {}
    BOOL OnInitDialog() override
    {
        // The base goes first, so the clicks meet a dialog that is already set up.
        CSettingsDlg::OnInitDialog();
        // SendMessage returns only after the window has handled the message, so each click has had
        // its effect before the next one starts. The points are client coordinates of the dialog.
        for (const POINT& p : clicks) {
            ::SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            ::SendMessageA(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        }
        // Both values are read before the closing button is handled; after DoModal a Cancel would
        // already have put them back.
        musicWhileOpen = IsMusicEnabled();
        effectsWhileOpen = IsSoundEffectEnabled();
        ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return TRUE;
    }
    std::vector<POINT> clicks;
    int button = IDCANCEL;
    bool musicWhileOpen = false, effectsWhileOpen = false;
};

class SettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        CSoundLibraries libraries;
        // The libraries are members of the fixture, so TearDown has to take these pointers out
        // again before the fixture is destroyed.
        libraries.cdAudio = &disc;
        libraries.wave = &wave;
        SetSoundLibraries(libraries);
        // InitSound comes after SetSoundLibraries so that it starts with the two fakes.
        ASSERT_TRUE(InitSound(nullptr));
        world.reset(new WorldBuilder);
    }
    void TearDown() override
    {
        world.reset();
        // The sound ends while the fakes are still installed; only then does an empty set replace
        // them.
        TermSound();
        SetSoundLibraries(CSoundLibraries());
        CloseTestDocument(doc);
    }

    CPresentDisc disc;
    CPresentWave wave;
    std::unique_ptr<CVesk5Doc> doc;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> world;
};

TEST_F(SettingsDlgTest, CancelPutsMusicAndEffectsBackAndOkStoresTheChoice)
{
    const POINT musicOff = {124, 32}, effectsOn = {100, 70}, thirdSpeed = {320, 70};
    // The expected state after closing. Cancel gives back the starting values (music on, effects
    // off, speed 0); OK keeps the clicked ones, where the third speed counts from zero and so is
    // 2.
    const struct {
        int button;
        bool music, effects;
        int speed;
    } cases[] = {{IDCANCEL, true, false, 0}, {IDOK, false, true, 2}};
    for (const auto& c : cases) {
        CGameState& state = *CGameStateHandle(0).operator->();
        // Each round sets the same start, so the OK case does not depend on what the Cancel case
        // left behind.
        state.MusicOn();
        state.SoundEffectsOff();
        state.SetMessageSpeed(0);
        CScriptedSettingsDlg dlg(frame);
        // Each click moves one setting away from its start, so Cancel has something to undo in all
        // three.
        dlg.clicks = {musicOff, effectsOn, thirdSpeed};
        dlg.button = c.button;
        EXPECT_EQ(c.button, dlg.DoModal());
        const char* what = c.button == IDOK ? "OK" : "Cancel";
        EXPECT_FALSE(dlg.musicWhileOpen) << what << ": the click switches music off at once";
        EXPECT_TRUE(dlg.effectsWhileOpen) << what;
        EXPECT_EQ(c.music, state.IsMusicOn() != 0) << what;
        EXPECT_EQ(c.effects, state.IsSoundEffectsOn() != 0) << what;
        // The sound manager is asked as well as the game state, because the switches act on both
        // and one could be put back without the other.
        EXPECT_EQ(c.music, IsMusicEnabled()) << what;
        EXPECT_EQ(c.effects, IsSoundEffectEnabled()) << what;
        EXPECT_EQ(c.speed, state.GetMessageSpeed()) << what;
    }
}

}  // namespace
