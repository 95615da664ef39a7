#pragma once
// The scene: a modal 760 x 560 picture view in which a scripted scene function
// shows faces at the corners, speech balloons, a narration, pictures and
// backgrounds, and fades the view. The function is called step by step; a
// step may wait until the player has read a balloon or the narration (a
// click, a key or the message-speed time). Template 201, view control 8030.
#include "framework/win/VOCtrl.h"
#include "messages/SceneLayout.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

class CGameDoc;
class CProcess;
class CSceneDlg;

enum { IDD_SCENE = 201, IDC_SCENE_VIEW = 8030 };

// The script: answers the next step. Returning the step it was given (after
// changing it, if it did) moves on to the following one.
typedef int (*SceneFunction)(CSceneDlg* scene, CProcess* owner, int& step);

class CSceneDlg : public CVesk5Dlg {
public:
    // State flags.
    enum : DWORD {
        kChanged = 0x1,
        kStepRunning = 0x2,
        kWaitBalloons = 0x20,
        kFading = 0x40,
        kTimedWait = 0x100,
        kWaitNarration = 0x200,
        kWaitDissolve = 0x400,
        kEnded = 0x800,
    };
    static const UINT_PTR kTimerId = 201;

    CSceneDlg(SceneFunction scene, CProcess* owner, CWnd* parent);
    ~CSceneDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void EndScene();

    // Portraits.
    void ShowGeneral(CBushouHandle general, int corner);
    void ShowPrincess(CHimeHandle princess, int corner);
    bool IsShownAtCorner(const void* record, int corner);
    void ClearCorner(int corner);

    // Speech and narration; false only when the application is quitting.
    BOOL GeneralSpeaks(CBushouHandle general, const char* text, int corner, int wait, COLORREF colour);
    BOOL PrincessSpeaks(CHimeHandle princess, const char* text, int corner, int wait, COLORREF colour);
    BOOL Narrate(const char* text, int wait, COLORREF colour);

    // Pictures and backgrounds.
    void ShowPicture(int graphic);
    void ShowPictureObject(CDIB* picture);
    void ClearPictures();
    void ShowBackground(int graphic);
    void SetBackground(CDIB* picture);

    // Effects.
    void FadeIn(int steps, int interval);
    void FadeOut(int steps, int interval);
    BOOL WaitTime(int ms);
    void VanishAtCorner(int corner);
    void DissolveCorner(int corner);

    int GetStep() const { return m_step; }
    DWORD GetStateFlags() const { return m_flags; }
    CVisualObject* GetBalloon(int corner) const { return corner >= 0 && corner < 4 ? m_balloons[corner] : nullptr; }
    CVisualObject* GetNarration() const { return m_narration; }
    // The view's objects; none when the view could not be set up.
    CVisualObjectList* GetObjects() const;

private:
    void RunStep();
    void Advance();
    bool AdvanceBalloons();
    bool AdvanceNarration();
    // Pumps messages until Advance clears the flag; false when quitting.
    BOOL WaitFor(DWORD flag);
    void DiscardInput();
    void SetWaitTimer(int ms);
    void StopWaitTimer();
    void Fade(int direction, int steps, int interval);
    void Dissolve(DWORD flags);

    void ShowPerson(void* record, int face, const char* name, int corner);
    BOOL Speak(void* record, int face, const char* name, const char* text, int corner, int wait, COLORREF colour);
    // Inserts a new object of the picture (whose reference it takes); none
    // when there is no picture or no view.
    CVisualObject* AddObject(CDIB* picture, int x, int y, int layer, DWORD flags, CVisualObject* object = nullptr);
    void RemoveByFlags(DWORD flags);
    void RemoveObject(CVisualObject* object);
    void ForgetRemoved(CVisualObject* object);
    void BeginUpdate();
    void EndUpdate();
    CVisualObject* FindFace(int corner);

    CControlAnimationNotify* m_notify;
    SceneFunction m_scene;
    int m_step = 0;
    DWORD m_flags = 0;
    UINT m_interval = 100;
    CVisualObject* m_balloons[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_balloonPages[4] = {0, 0, 0, 0};
    CVisualObject* m_narration = nullptr;
    int m_narrationPage = 0;
    CProcess* m_owner;
    CVOCtrl m_view;
    CGameDoc* m_doc = nullptr;
    bool m_viewReady = false;
    bool m_timerOn = false;
};
