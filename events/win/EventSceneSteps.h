#pragma once
// The steps every event scene is written in: lines of speakers that may be
// missing, narration, the common opening and closing, moves between castles.
#include "events/EventProcess.h"
#include "map/win/Vesk5MainView.h"
#include "messages/MessageManager.h"
#include "messages/win/SceneDlg.h"
#include "records/Country.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"

#include <windows.h>

#include <initializer_list>

namespace eventscene {

inline const int kBackground = 545;
inline const int kWait = 65535;

// Lines of a speaker that is not there (no free special slot) are left out.
template <class... H> inline BOOL Say(CSceneDlg* s, CBushouHandle g, uint32_t id, int corner, H... bound)
{
    if (!IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), corner, kWait, 0);
}
template <class... H> inline BOOL SayWithTexts(CSceneDlg* s, MessageTexts texts, CBushouHandle g, uint32_t id, int corner,
                                        H... bound)
{
    if (!IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, GetMessageTextEx(texts, nullptr, id, static_cast<int>(sizeof...(H)), bound...), corner,
                            kWait, 0);
}
template <class... H> inline BOOL Tell(CSceneDlg* s, uint32_t id, H... bound)
{
    return s->Narrate(GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), kWait, 0);
}

inline void Fade(CEventProcess* e, BOOL in)
{
    if (CVesk5MainView* view = e->GetMainView())
        view->Fade(in, 0, TRUE);
}

inline void CenterOn(CEventProcess* e, CShiroHandle castle)
{
    CVesk5MainView* view = e->GetMainView();
    if (view && IsValidShiro(castle))
        view->CenterOn(castle->GetPosition().x, castle->GetPosition().y, 1, 0);
}

// The common opening on a castle's cell; a track of -2 takes the music of
// the castle's province.
inline void Open(CSceneDlg* s, CEventProcess* e, CShiroHandle castle, int track)
{
    Fade(e, FALSE);
    CenterOn(e, castle);
    if (track == -2)
        track = CEventProcess::GetRegionMusic(castle->GetCountry()->GetId());
    e->SetSavedMusic(ChangeMusic(track, 1));
    Fade(e, TRUE);
    s->ShowBackground(kBackground);
}

inline void Close(CSceneDlg* s, CEventProcess* e)
{
    ChangeMusic(e->GetSavedMusic(), 1);
    e->ClearTemporarySpeakers();
    s->EndScene();
}

inline void Clear(CSceneDlg* s, std::initializer_list<int> corners)
{
    s->ClearPictures();
    for (int c : corners)
        s->ClearCorner(c);
}

// The scene hides itself while the main view moves to another castle.
inline void Move(CSceneDlg* s, CEventProcess* e, CShiroHandle castle, std::initializer_list<int> corners = {})
{
    s->ShowWindow(SW_HIDE);
    Fade(e, FALSE);
    for (int c : corners)
        s->ClearCorner(c);
    CenterOn(e, castle);
    Fade(e, TRUE);
    s->ShowWindow(SW_SHOW);
}

template <class... H> inline BOOL SayHime(CSceneDlg* s, CHimeHandle h, uint32_t id, int corner, H... bound)
{
    if (!IsValidHime(h))
        return TRUE;
    return s->PrincessSpeaks(h, GetMessageText(id, static_cast<int>(sizeof...(H)), bound...), corner, kWait, 0);
}

// A sound effect, and its end awaited; the wait is bounded, and ends at once
// when no effect plays (effects off, no device).
inline BOOL PlayAndWait(CSceneDlg* s, int effect)
{
    PlaySoundEffect(effect, 0);
    for (int waited = 0; waited < 8000 && IsSoundEffectPlaying(); waited += 50)
        if (!s->WaitTime(50))
            return FALSE;
    return TRUE;
}

// The opening on a map cell with the dialog hidden meanwhile: the music
// changed to the track (-1 stops it) and the former one saved.
inline void OpenHidden(CSceneDlg* s, CEventProcess* e, int x, int y, int track, int background,
                       const char* report = nullptr, int reportPicture = 0)
{
    s->ShowWindow(SW_HIDE);
    Fade(e, FALSE);
    CVesk5MainView* view = e->GetMainView();
    if (view)
        view->CenterOn(x, y, 1, 0);
    if (view && report)
        view->ShowReport(report, reportPicture, 6);
    e->SetSavedMusic(ChangeMusic(track, 1));
    Fade(e, TRUE);
    s->ShowWindow(SW_SHOW);
    s->ShowBackground(background);
}

}  // namespace eventscene
