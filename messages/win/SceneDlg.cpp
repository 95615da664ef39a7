/*
 * Plays a scripted scene in a modal dialog by calling a scene function one numbered step at a
 * time. The function places portraits, balloons, pictures and effects as visual objects in one
 * view, and calls that wait run a nested message loop inside the step. Timer ticks, clicks and
 * keys all lead to Advance, which ends a wait, turns a page or runs the next step. The bits in
 * m_flags tie the two sides together: WaitFor sets a wait bit and loops until Advance clears it or
 * the scene ends. Objects are found again by their flag bits, while balloons and narration are
 * also held by pointer and must be forgotten when removed.
 */
#include "messages/win/SceneDlg.h"

#include "messages/MessageDIB.h"
#include "messages/MessageGraphics.h"
#include "messages/MessageWait.h"
#include "framework/GameDoc.h"
#include "records/Hime.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "messages/MessagePictureFactory.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

#include <cstdint>
#include <new>

namespace {

const int kFaceFrame = 906;
const int kPlateFrame = 914;
const int kPictureFrame = 920;
const int kBurstFirst = 907;
const COLORREF kBalloonBack = RGB(240, 232, 208);

// A corner out of range becomes 0 rather than the nearest valid one: both -1 and 7 give 0.
int Clamp(int corner) { return corner < 0 || corner > 3 ? 0 : corner; }

DWORD CornerFlags(int corner)
{
    const int c = Clamp(corner);
    return kSceneFaceFlags[c] | kSceneNameFlags[c] | kSceneBalloonFlags[c];
}

// The record's address, narrowed to an int, serves as a tag to compare; nothing here turns it back
// into a pointer.
int TagData(const void* record) { return static_cast<int>(reinterpret_cast<intptr_t>(record)); }

// Input that a busy step must not take as a click on the next line.
bool IsInput(UINT m)
{
    switch (m) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// One message through the application's pump; false when it was the quit
// message, which is posted again.
bool PumpOne()
{
    // PumpMessage returns FALSE on the quit message. Posting it again lets the outer message loops
    // see it too, since this pump has already taken it from the queue.
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->PumpMessage())
            return true;
        ::PostQuitMessage(static_cast<int>(thread->m_msgCur.wParam));
        return false;
    }
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return true;
}

// The left or right half (48 pixels) of a face picture.
CDIB* FaceHalf(CDIB* face, int sx)
{
    CDIB* half = new (std::nothrow) CDIB;
    if (!half)
        return nullptr;
    const int h = face->GetHeight();
    if (!half->CreateFromInfo(face->GetInfo(), 48, h, DIB_INDEX_FLAG)) {
        delete half;
        return nullptr;
    }
    // The bits are needed for the blit, and are unloaded again only if LoadBits reported success
    // here.
    const bool loaded = face->LoadBits() != 0;
    face->Blit(half, 0, 0, 48, h, sx, 0);
    if (loaded)
        face->UnloadBits();
    // The half is returned with one reference, which AddObject takes over.
    half->Retain();
    return half;
}

}  // namespace

CSceneDlg::CSceneDlg(SceneFunction scene, CProcess* owner, CWnd* parent)
    : CVesk5Dlg(-1, -1, 0, IDD_SCENE, parent), m_notify(new CControlAnimationNotify), m_scene(scene), m_owner(owner)
{
    // The window class must be registered before the dialog template is created, because the
    // template's view control uses it.
    CVOCtrl::RegisterVOCtrlClass();
}

CSceneDlg::~CSceneDlg() { delete m_notify; }

BOOL CSceneDlg::OnInitDialog()
{
    // The game dialog's initialisation gives it and its controls the scene font.
    CVesk5Dlg::OnInitDialog();
    m_doc = GetDocument();
    if (m_doc) {
        // A second scene over a running one, or a template without the view:
        // ended at once, so the scene function never runs on a view without
        // its owner.
        if (m_doc->GetWindow(IDC_SCENE_VIEW) || !GetDlgItem(IDC_SCENE_VIEW) ||
            !m_view.AttachDlgItem(m_doc, nullptr, IDC_SCENE_VIEW, this, 0)) {
            EndScene();
            return TRUE;
        }
        CVisualObjectList* list = m_doc->GetObjectList(IDC_SCENE_VIEW);
        if (!list || m_view.GetObjectList() != list) {
            EndScene();
            return TRUE;
        }
        list->SetOwner(m_notify);
        m_notify->SetControl(&m_view);
        m_view.SetMouseForwarding(TRUE);
        m_view.MoveWindow(0, 0, kSceneWidth, kSceneHeight, FALSE);
        m_viewReady = true;
        // This has to follow m_viewReady, since SetBackground releases the picture unused while
        // the view is not ready.
        SetBackground(CreateSolidDIB(kSceneWidth, kSceneHeight, RGB(0, 0, 0)));
    }
    // The window is sized from the wanted client area, so borders and caption come on top of
    // kSceneWidth by kSceneHeight.
    RECT r = {0, 0, kSceneWidth, kSceneHeight};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    CenterWindow();
    SetWaitTimer(100);
    // The first step runs before the dialog is shown here, so what it places is there when the
    // window appears. If it ended the scene, the window is not shown.
    RunStep();
    if (!(m_flags & kEnded))
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Setting kEnded first makes Advance and RunStep do nothing more and lets a WaitFor further up the
// stack leave its loop, so a scene function that is still waiting can return before the dialog
// goes.
void CSceneDlg::EndScene()
{
    m_flags |= kEnded;
    StopWaitTimer();
    EndDialog(1);
}

// Null until OnInitDialog has attached the view, so callers have to test the result.
CVisualObjectList* CSceneDlg::GetObjects() const
{
    return m_viewReady && m_doc ? m_doc->FindObjectList(IDC_SCENE_VIEW) : nullptr;
}

void CSceneDlg::BeginUpdate()
{
    if (m_viewReady)
        m_view.BeginUpdate();
}

void CSceneDlg::EndUpdate()
{
    if (m_viewReady)
        m_view.EndUpdate();
    // WaitFor reads this bit and flushes the view's dirty rectangles before it sleeps.
    m_flags |= kChanged;
}

// ---- stepping and waiting

void CSceneDlg::RunStep()
{
    // kStepRunning stops re-entry. While the scene function waits inside a step, ticks and clicks
    // still reach Advance and may come here; returning at once lets the waiting function go on
    // instead of starting a second step on top of it.
    if (m_flags & (kStepRunning | kEnded))
        return;
    m_flags |= kStepRunning;
    m_flags &= ~static_cast<DWORD>(kChanged);
    int step = m_step;
    // The scene function returns the step it wants next, and NextSceneStep settles the number from
    // that and the current one. Without a function the current step is passed as its own
    // successor.
    const int next = m_scene ? m_scene(this, m_owner, step) : step;
    m_step = NextSceneStep(step, next);
    m_flags &= ~static_cast<DWORD>(kStepRunning | kChanged);
}

// Called for a timer tick and for input alike, so a click does early what the next tick would do.
// The order of the tests matters: a fade, a timed wait and a dissolve each take the call for
// themselves before any page is turned or step run.
void CSceneDlg::Advance()
{
    if (m_flags & kEnded)
        return;
    // Without a view there is nothing to play on, so the first tick or click ends the scene.
    if (!m_viewReady) {
        EndScene();
        return;
    }
    if (m_flags & kFading)
        return;
    // Clearing the bit is enough: WaitFor sees it on its next turn, and WaitTime puts the old
    // timer interval back.
    if (m_flags & kTimedWait) {
        m_flags &= ~static_cast<DWORD>(kTimedWait);
        return;
    }
    if (m_flags & kWaitDissolve) {
        BeginUpdate();
        CObList dissolving;
        int stayed = 0;
        if (CVisualObjectList* list = GetObjects()) {
            // Dissolve gives this flag to CAnimationVO objects, which the cast below relies on.
            // Each call moves every one on by a tick and removes those that have finished; the
            // wait ends when none stays.
            list->CollectByFlags(&dissolving, static_cast<int>(kSceneDissolveFlag), 1);
            for (POSITION pos = dissolving.GetHeadPosition(); pos;) {
                CAnimationVO* a = static_cast<CAnimationVO*>(dissolving.GetNext(pos));
                if (a->Tick())
                    ++stayed;
                else
                    list->Remove(a, TRUE);
            }
        }
        if (!stayed)
            m_flags &= ~static_cast<DWORD>(kWaitDissolve);
        EndUpdate();
        return;
    }
    // Restarting the timer gives a page reached by a click a whole interval instead of the
    // remainder of the old one.
    SetWaitTimer(static_cast<int>(m_interval));
    bool kept = false;
    // The call stands before || kept so that it is made whatever kept holds; swapping the operands
    // in the narration line would skip its page turn when a balloon had turned.
    if (m_flags & kWaitBalloons)
        kept = AdvanceBalloons() || kept;
    if (m_flags & kWaitNarration)
        kept = AdvanceNarration() || kept;
    // A turned page uses up the call. The step runs only when nothing was left to turn.
    if (!kept)
        RunStep();
}

bool CSceneDlg::AdvanceBalloons()
{
    bool stayed = false;
    BeginUpdate();
    for (int c = 0; c < 4; ++c) {
        CVisualObject* b = m_balloons[c];
        if (!b)
            continue;
        CDIB* p = b->DetachPicture();
        b->SetPicture(p);
        // With three phases, Speak shows page 0, two calls show pages 1 and 2, and the third finds
        // 2 + 1 < 3 false, removes the balloon and clears the wait.
        if (p && m_balloonPages[c] + 1 < p->GetPhaseCount()) {
            b->SetPhase(++m_balloonPages[c]);
            stayed = true;
        } else {
            m_flags &= ~static_cast<DWORD>(kWaitBalloons);
            RemoveObject(b);
        }
    }
    EndUpdate();
    return stayed;
}

bool CSceneDlg::AdvanceNarration()
{
    CVisualObject* n = m_narration;
    // The narration may have been removed by flag during the wait. The bit must still be cleared,
    // or WaitFor would keep looping.
    if (!n) {
        m_flags &= ~static_cast<DWORD>(kWaitNarration);
        return false;
    }
    BeginUpdate();
    CDIB* p = n->DetachPicture();
    n->SetPicture(p);
    bool stayed = false;
    if (p && m_narrationPage + 1 < p->GetPhaseCount()) {
        n->SetPhase(++m_narrationPage);
        stayed = true;
    } else {
        m_flags &= ~static_cast<DWORD>(kWaitNarration);
        // Text and frame share this flag, so both go together; RemoveObject also resets
        // m_narration.
        RemoveByFlags(kSceneNarrationFlag);
    }
    EndUpdate();
    return stayed;
}

// Runs a nested message loop until Advance clears the flag. FALSE means the quit message arrived;
// a scene that ended meanwhile still returns TRUE, so callers can't tell that case from a finished
// wait.
BOOL CSceneDlg::WaitFor(DWORD flag)
{
    m_flags |= flag;
    while ((m_flags & flag) && !(m_flags & kEnded)) {
        if (m_flags & kChanged) {
            if (m_viewReady)
                m_view.FlushDirtyRects();
            m_flags &= ~static_cast<DWORD>(kChanged);
        }
        MSG msg;
        // The message is only looked at here and left in the queue, so that PumpOne takes it
        // through the application's pump and PreTranslateMessage sees the keys.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (!PumpOne()) {
            m_flags &= ~flag;
            return FALSE;
        }
    }
    m_flags &= ~flag;
    return TRUE;
}

void CSceneDlg::DiscardInput()
{
    MSG msg;
    // Messages other than input are dispatched, not dropped. WM_PAINT in particular stays pending
    // until it is handled, so skipping it would keep this loop from ending.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (IsInput(msg.message))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CSceneDlg::SetWaitTimer(int ms)
{
    StopWaitTimer();
    // m_interval keeps the converted value, not ms, and keeps it even if no timer could be set.
    // Advance and WaitTime pass it back in here later.
    m_interval = static_cast<UINT>(SceneWaitInterval(ms, MessageSpeedSetting()));
    if (m_hWnd && ::SetTimer(m_hWnd, kTimerId, m_interval, nullptr))
        m_timerOn = true;
}

void CSceneDlg::StopWaitTimer()
{
    if (m_timerOn && m_hWnd)
        ::KillTimer(m_hWnd, kTimerId);
    m_timerOn = false;
}

// ---- objects

CVisualObject* CSceneDlg::AddObject(CDIB* picture, int x, int y, int layer, DWORD flags, CVisualObject* object)
{
    // Takes over the picture's reference and the optional object in every case: on failure both
    // are given up here, so callers have nothing to clean up and just test for null. A null
    // picture adds nothing.
    CVisualObjectList* list = GetObjects();
    if (!picture || !list) {
        if (picture)
            picture->Release();
        delete object;
        return nullptr;
    }
    CVisualObject* o = object ? object : new CVisualObject;
    o->MoveTo(x, y);
    o->SetLayer(layer);
    o->SetFlags(static_cast<int>(flags));
    o->SetPicture(picture);
    list->Insert(o);
    return o;
}

// The members are plain pointers to objects in the list. If one were left behind, Speak would take
// the corner for occupied and the page turning would use a removed object.
void CSceneDlg::ForgetRemoved(CVisualObject* object)
{
    for (int c = 0; c < 4; ++c)
        if (m_balloons[c] == object)
            m_balloons[c] = nullptr;
    if (m_narration == object)
        m_narration = nullptr;
}

void CSceneDlg::RemoveObject(CVisualObject* object)
{
    CVisualObjectList* list = GetObjects();
    if (!list || !object)
        return;
    ForgetRemoved(object);
    list->Remove(object, TRUE);
}

void CSceneDlg::RemoveByFlags(DWORD flags)
{
    CVisualObjectList* list = GetObjects();
    if (!list)
        return;
    // The matches are gathered in a list of their own first, so removing them does not disturb the
    // walk.
    CObList found;
    list->CollectByFlags(&found, static_cast<int>(flags), 1);
    if (found.IsEmpty())
        return;
    BeginUpdate();
    for (POSITION pos = found.GetHeadPosition(); pos;)
        RemoveObject(static_cast<CVisualObject*>(found.GetNext(pos)));
    EndUpdate();
}

CVisualObject* CSceneDlg::FindFace(int corner)
{
    CVisualObjectList* list = GetObjects();
    if (!list)
        return nullptr;
    CObList found;
    list->CollectByFlags(&found, static_cast<int>(kSceneFaceFlags[Clamp(corner)]), 1);
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(found.GetNext(pos));
        // The face and its frame carry the same flag; ShowPerson puts the face on layer 10 and the
        // frame on 9.
        if (o->GetLayer() == 10)
            return o;
    }
    return nullptr;
}

// ---- portraits

bool CSceneDlg::IsShownAtCorner(const void* record, int corner)
{
    CVisualObjectList* list = GetObjects();
    if (!list || !record)
        return false;
    CObList found;
    // ShowPerson tags the face and its frame with the corner and the record, so either one is
    // enough for a match.
    return list->CollectByTag(&found, corner, TagData(record)) > 0;
}

void CSceneDlg::ClearCorner(int corner)
{
    RemoveByFlags(CornerFlags(corner));
    m_balloons[Clamp(corner)] = nullptr;
}

void CSceneDlg::ShowPerson(void* record, int face, const char* name, int corner)
{
    // A person already at the corner is left untouched, along with any balloon there. Someone new
    // clears the corner first, including the previous speaker's balloon.
    if (IsShownAtCorner(record, corner))
        return;
    const int c = Clamp(corner);
    ClearCorner(c);
    BeginUpdate();
    const POINT f = SceneFacePosition(c);
    const POINT n = SceneNamePosition(c);
    // The face sits 8 pixels inside its frame and one layer above it, as the name does above its
    // plate.
    CVisualObject* faceObject = AddObject(CreateGraphicDIB(face, false), f.x + 8, f.y + 8, 10, kSceneFaceFlags[c]);
    CVisualObject* frame = AddObject(CreateGraphicSprite(kFaceFrame), f.x, f.y, 9, kSceneFaceFlags[c]);
    // AddObject returns null when a picture is missing, so each object is tested before it is
    // tagged.
    for (CVisualObject* o : {faceObject, frame})
        if (o)
            o->SetTag(c, TagData(record));
    AddObject(CreateFixedMessageDIB(144, 17, name, RGB(248, 248, 248), RGB(24, 40, 32), kDtCenter), n.x - 4, n.y + 4,
              10, kSceneNameFlags[c]);
    AddObject(CreateGraphicSprite(kPlateFrame), n.x, n.y, 9, kSceneNameFlags[c]);
    EndUpdate();
}

void CSceneDlg::ShowGeneral(CBushouHandle general, int corner)
{
    // Pending clicks and keys are dropped even when the handle turns out invalid.
    DiscardInput();
    if (IsInvalidBushou(general))
        return;
    ShowPerson(general.Get(), general->GetFaceImageIndex(), general->GetFullName(), corner);
}

void CSceneDlg::ShowPrincess(CHimeHandle princess, int corner)
{
    DiscardInput();
    if (IsInvalidHime(princess))
        return;
    ShowPerson(princess.Get(), princess->GetFacePicture(), princess->GetFullName(), corner);
}

// ---- speech and narration

BOOL CSceneDlg::Speak(void* record, int face, const char* name, const char* text, int corner, int wait,
                      COLORREF colour)
{
    DiscardInput();
    const int c = Clamp(corner);
    // Without a record the balloon appears alone, and whoever stands at the corner stays.
    if (record)
        ShowPerson(record, face, name, c);
    // A balloon still at this corner, such as one put up with wait 0 for the same person, is kept
    // and the new text is not shown.
    if (m_balloons[c])
        return TRUE;
    CPhasedMessageDIB* p = CreatePhasedMessageDIB(nullptr, nullptr, text, 4, static_cast<int>(SceneBalloonStyle(c)),
                                                  colour, kBalloonBack);
    if (!p)
        return TRUE;
    const POINT at = SceneBalloonPosition(c, p->GetWidth(), p->GetHeight());
    BeginUpdate();
    m_balloons[c] = AddObject(p, at.x, at.y, 11, kSceneBalloonFlags[c]);
    m_balloonPages[c] = 0;
    EndUpdate();
    // Only the low 16 bits count as the wait. When they are 0 the balloon stays up and the step
    // goes on at once.
    if ((wait & 0xFFFF) == 0 || !m_balloons[c])
        return TRUE;
    SetWaitTimer(wait & 0xFFFF);
    return WaitFor(kWaitBalloons);
}

BOOL CSceneDlg::GeneralSpeaks(CBushouHandle general, const char* text, int corner, int wait, COLORREF colour)
{
    // An invalid handle passes a null record, so the text is still spoken, just without a
    // portrait.
    const bool valid = !IsInvalidBushou(general);
    return Speak(valid ? general.Get() : nullptr, valid ? general->GetFaceImageIndex() : -1,
                 valid ? general->GetFullName() : "", text, corner, wait, colour);
}

BOOL CSceneDlg::PrincessSpeaks(CHimeHandle princess, const char* text, int corner, int wait, COLORREF colour)
{
    const bool valid = !IsInvalidHime(princess);
    return Speak(valid ? princess.Get() : nullptr, valid ? princess->GetFacePicture() : -1,
                 valid ? princess->GetFullName() : "", text, corner, wait, colour);
}

BOOL CSceneDlg::Narrate(const char* text, int wait, COLORREF colour)
{
    DiscardInput();
    RemoveByFlags(kSceneNarrationFlag);
    CMessageFontDesc font;
    if (const CMessageFontDesc* d = GetMessageDIBDefaultFont())
        font = *d;
    // Only the face name comes from the default font; height and weight are replaced.
    font.height = -18;
    font.weight = 700;
    CPhasedMessageDIB* text_ = new (std::nothrow) CPhasedMessageDIB;
    if (text_ && text_->Init(GetMessagePalette(), nullptr, text, 4, 0, colour, kNoColour, static_cast<UINT>(-1),
                             &font))
        text_->Retain();
    else {
        delete text_;
        text_ = nullptr;
    }
    CSprite* frame = CreateGraphicSprite(kPictureFrame);
    // Text and frame are shown together or not at all. A failure returns TRUE, so the scene
    // carries on without the narration.
    if (!text_ || !frame) {
        if (text_)
            text_->Release();
        if (frame)
            frame->Release();
        return TRUE;
    }
    BeginUpdate();
    const POINT fa = CentreInView(kSceneWidth, kSceneHeight, frame->GetWidth(), frame->GetHeight());
    const POINT ta = CentreInView(kSceneWidth, kSceneHeight, text_->GetWidth(), text_->GetHeight());
    AddObject(frame, fa.x, fa.y, 12, kSceneNarrationFlag);
    m_narration = AddObject(text_, ta.x, ta.y, 13, kSceneNarrationFlag);
    m_narrationPage = 0;
    EndUpdate();
    if (!m_narration)
        return TRUE;
    // Unlike Speak, this waits even when the low 16 bits are 0.
    SetWaitTimer(wait & 0xFFFF);
    return WaitFor(kWaitNarration);
}

// ---- pictures and backgrounds

void CSceneDlg::ShowPicture(int graphic) { ShowPictureObject(CreateGraphicDIB(graphic, true)); }

// Takes over the picture's reference. Null just clears the old picture, and a missing frame leaves
// the new one unframed.
void CSceneDlg::ShowPictureObject(CDIB* picture)
{
    BeginUpdate();
    ClearPictures();
    if (picture) {
        CSprite* frame = CreateGraphicSprite(kPictureFrame);
        if (frame) {
            const POINT fa = CentreInView(kSceneWidth, kSceneHeight, frame->GetWidth(), frame->GetHeight());
            AddObject(frame, fa.x, fa.y, 9, kScenePictureFrameFlag);
        }
        const POINT pa = CentreInView(kSceneWidth, kSceneHeight, picture->GetWidth(), picture->GetHeight());
        AddObject(picture, pa.x, pa.y, 10, kScenePictureFlag);
    }
    EndUpdate();
}

void CSceneDlg::ClearPictures() { RemoveByFlags(kScenePictureFlag | kScenePictureFrameFlag); }

void CSceneDlg::ShowBackground(int graphic) { SetBackground(CreateGraphicDIB(graphic, true)); }

void CSceneDlg::SetBackground(CDIB* picture)
{
    if (!picture)
        return;
    CDIB* fitted = picture;
    // A picture that does not fit is tiled or stretched into a new one of the scene's size; fitted
    // ends up null if that fails.
    switch (FitSceneBackground(picture->GetWidth(), picture->GetHeight())) {
    case kBackgroundAsIs:
        break;
    case kBackgroundTiled: {
        CTileDIB* tiled = new (std::nothrow) CTileDIB;
        fitted = tiled && tiled->FillTiled(kSceneWidth, kSceneHeight, picture) ? tiled : nullptr;
        if (!fitted)
            delete tiled;
        break;
    }
    case kBackgroundStretched: {
        CStretchDIB* stretched = new (std::nothrow) CStretchDIB;
        fitted = stretched && stretched->CreateStretched(kSceneWidth, kSceneHeight, picture) ? stretched : nullptr;
        if (!fitted)
            delete stretched;
        break;
    }
    }
    // The source is released once the new picture has been built from it. If building failed, the
    // current background stays.
    if (fitted != picture) {
        picture->Release();
        if (!fitted)
            return;
        fitted->Retain();
    }
    if (!m_viewReady || !m_doc) {
        fitted->Release();
        return;
    }
    m_doc->SetBackgroundPicture(fitted, IDC_SCENE_VIEW);
    m_flags |= kChanged;
}

// ---- effects

void CSceneDlg::Fade(int direction, int steps, int interval)
{
    StopWaitTimer();
    if (m_viewReady) {
        // Makes Advance ignore ticks and input that arrive while the view fades, so no step runs
        // in the middle of it.
        m_flags |= kFading;
        if (m_view.StartFade(direction, static_cast<UINT>(interval), steps, TRUE))
            m_view.WaitFade(static_cast<UINT>(interval), TRUE);
        m_flags &= ~static_cast<DWORD>(kFading);
    }
    // The timer was stopped for the fade; unless it is started again, only input could move the
    // scene on.
    SetWaitTimer(0xFFFF);
}

void CSceneDlg::FadeIn(int steps, int interval) { Fade(FADE_IN, steps, interval); }
void CSceneDlg::FadeOut(int steps, int interval) { Fade(FADE_OUT, steps, interval); }

BOOL CSceneDlg::WaitTime(int ms)
{
    const UINT previous = m_interval;
    SetWaitTimer(ms);
    // The first tick ends the wait, but so does a click or key, so ms is an upper bound as far as
    // input goes. The previous interval is put back afterwards.
    const BOOL ok = WaitFor(kTimedWait);
    SetWaitTimer(static_cast<int>(previous));
    return ok;
}

void CSceneDlg::VanishAtCorner(int corner)
{
    const int c = Clamp(corner);
    const POINT f = SceneFacePosition(c);
    // The flash burst.
    int burstIds[6];
    // The ids run from 907 to 912, one for each phase of the burst.
    for (int i = 0; i < 6; ++i)
        burstIds[i] = kBurstFirst + i;
    BeginUpdate();
    CVisualObject* burst = AddObject(CreatePhasedSprite2(burstIds, 6), f.x + 40, f.y - 8, 15, kSceneBurstFlag);
    if (burst)
        burst->SetPhase(0);
    EndUpdate();
    for (int i = 1; i <= 5; ++i) {
        // FALSE means the application is quitting, so the effect is abandoned where it stands.
        if (!WaitTime(100))
            return;
        if (burst) {
            BeginUpdate();
            burst->SetPhase(i);
            EndUpdate();
        }
    }
    if (!WaitTime(100))
        return;
    // The face splits, its halves sliding apart.
    if (CVisualObject* face = FindFace(c)) {
        CDIB* picture = face->GetPicture();
        const int x = face->GetX();
        const int y = face->GetY();
        BeginUpdate();
        // The halves start at x and x + 48 and together cover the face exactly. They must be cut
        // before the face is removed, since they are copied from its picture, and the shared
        // update shows the swap as one change.
        CVisualObject* left = picture ? AddObject(FaceHalf(picture, 0), x, y, 11, kSceneSplitFlag) : nullptr;
        CVisualObject* right = picture ? AddObject(FaceHalf(picture, 48), x + 48, y, 11, kSceneSplitFlag) : nullptr;
        RemoveObject(face);
        EndUpdate();
        for (int i = 1; i <= 8; ++i) {
            if (!WaitTime(30))
                return;
            // The halves move vertically in opposite directions: with y = 100 and an offset of 6,
            // the right one goes to 106 and the left one to 94.
            const int offset = SceneSplitOffset(c, i);
            BeginUpdate();
            if (right)
                right->MoveTo(x + 48, y + offset);
            if (left)
                left->MoveTo(x, y - offset);
            EndUpdate();
        }
        if (!WaitTime(30))
            return;
    }
    // Whatever is left at the corner, burst and halves included, dissolves together.
    Dissolve(CornerFlags(c) | kSceneBurstFlag | kSceneSplitFlag);
}

void CSceneDlg::DissolveCorner(int corner) { Dissolve(CornerFlags(corner)); }

void CSceneDlg::Dissolve(DWORD flags)
{
    CVisualObjectList* list = GetObjects();
    if (!list)
        return;
    CObList found;
    list->CollectByFlags(&found, static_cast<int>(flags), 1);
    BeginUpdate();
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(found.GetNext(pos));
        if (CDIB* p = o->GetPicture()) {
            // The bits have to be loaded while the phased image is built from them.
            const bool loaded = p->LoadBits() != 0;
            CPhasedImage* image = CreatePhasedImage(p, nullptr, 0);
            if (loaded)
                p->UnloadBits();
            if (image) {
                CAnimationVO* a = new CAnimationVO(0, 1);
                a->SetFrameGrid(1, image->GetPhaseCount());
                a->SetInterval(100);
                // The animation takes the place of the original one layer higher, and the original
                // is removed in the same update. An object without a picture or phased image is
                // simply removed.
                if (AddObject(image, o->GetX(), o->GetY(), o->GetLayer() + 1, kSceneDissolveFlag, a))
                    a->SetPhase(0);
            }
        }
        RemoveObject(o);
    }
    EndUpdate();
    SetWaitTimer(50);
    // With nothing to dissolve, the next call of Advance finds no animation and ends the wait. The
    // timer is off afterwards, until another wait or an input starts it.
    WaitFor(kWaitDissolve);
    StopWaitTimer();
}

// ---- messages

BOOL CSceneDlg::PreTranslateMessage(MSG* msg)
{
    // Keys are caught before the dialog's own keyboard handling, also when a child has the focus.
    // Alt combinations count as well, so Alt+F4 advances the scene instead of closing it.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        Advance();
        return TRUE;
    }
    return CVesk5Dlg::PreTranslateMessage(msg);
}

LRESULT CSceneDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may leave the window procedure: a failing step ends the scene.
    try {
        switch (message) {
        case WM_TIMER:
            if (wParam == kTimerId) {
                Advance();
                return 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            Advance();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // The view reports mouse events as WM_COMMAND with the event in the high word; its
            // other codes are swallowed here.
            if (id == IDC_SCENE_VIEW) {
                if (code == VOCTRL_LBUTTONDOWN || code == VOCTRL_LBUTTONDBLCLK || code == VOCTRL_RBUTTONDOWN)
                    Advance();
                return 0;
            }
            if (id == IDOK || id == IDCANCEL)
                return 0;  // Enter and Escape do not end a scene
            break;
        }
        case WM_SHOWWINDOW: {
            // The frame behind the scene takes no input while it shows.
            HWND frame = ::GetParent(m_hWnd);
            // Climbs the parents to the first one that is a CFrameWnd. A window without a
            // permanent MFC object yields null and is passed over.
            while (frame && !DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(frame)))
                frame = ::GetParent(frame);
            if (frame) {
                if (wParam && ::IsWindowEnabled(frame)) {
                    ::EnableWindow(frame, FALSE);
                    ::EnableWindow(m_hWnd, TRUE);
                } else if (!wParam && !::IsWindowEnabled(frame)) {
                    ::EnableWindow(frame, TRUE);
                    ::SetActiveWindow(frame);
                }
            }
            break;
        }
        case WM_DESTROY:
            StopWaitTimer();
            break;
        default:
            break;
        }
        return CVesk5Dlg::WindowProc(message, wParam, lParam);
    } catch (...) {
        // During WM_DESTROY the window is already going, so there is no dialog left to end.
        if (message != WM_DESTROY && m_hWnd)
            EndScene();
        return 0;
    }
}
