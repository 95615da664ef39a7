#pragma once
// Scenes written as tables: one row a step, speakers and bound records named
// by their place in the scene's cast. The houses' stories (groups 2, 3, 4, 6
// and 7) are told this way.
#include "events/win/EventSceneSteps.h"
#include "records/Hime.h"

#include <windows.h>

namespace eventscript {

// The cast: up to 16 records by place; a place holds a general, a princess
// or a castle (castles are only moved to and bound).
struct Cast {
    enum Kind { kNone, kGeneral, kPrincess, kCastle };
    CDataObject* rec[16] = {};
    Kind kind[16] = {};
    CBushouHandle general[16];
    CHimeHandle princess[16];
    CShiroHandle castle[16];
    Cast& G(int at, CBushouHandle g)
    {
        rec[at] = g.Get();
        kind[at] = kGeneral;
        general[at] = g;
        return *this;
    }
    Cast& H(int at, CHimeHandle h)
    {
        rec[at] = h.Get();
        kind[at] = kPrincess;
        princess[at] = h;
        return *this;
    }
    Cast& C(int at, CShiroHandle c)
    {
        rec[at] = c.Get();
        kind[at] = kCastle;
        castle[at] = c;
        return *this;
    }
};

enum Op {
    kSay,        // who speaks message id at the corner, binding the list
    kSayNoWait,  // the same, the balloon left standing
    kTell,       // narration
    kPicture,    // framed picture id
    kClear,      // the pictures, then the corners listed
    kCorners,    // the corners listed only
    kShow,       // who is shown at the corner
    kSound,      // an effect, not awaited
    kSoundWait,  // an effect, awaited
    kAwaitSound, // the effect playing, awaited
    kMusic,      // the track, the saved one kept for the end
    kMove,       // to the castle at the cast place `who`, clearing the corners listed
    kDissolve,   // the portrait at the corner vanishes
    kSplit,      // the portrait at the corner is cut down
    kFadeTo,     // the scene fades out, shows the picture, fades in
    kBackground, // the scene's background picture
};

struct Row {
    Op op;
    int who;           // cast place (speaker, castle)
    int corner;
    uint32_t id;       // message, picture, sound or track
    const char* list;  // bound cast places, or corners, as digits and a-f
};

inline int Place(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; }

inline const char* Text(const Cast& cast, uint32_t id, const char* list)
{
    CDataObject* records[16] = {};
    int n = 0;
    for (const char* p = list; p && *p && n < 16; ++p) {
        const int at = Place(*p);
        if (at >= 0)
            records[n++] = cast.rec[at];
    }
    return GetMessageTextRecords(id, n, records);
}

// A speaker's lines are left out when the record is not there (a temporary
// speaker without a free slot, a princess who is gone).
inline BOOL Speak(CSceneDlg* s, const Cast& cast, const Row& r, int wait)
{
    const int at = r.who;
    if (at < 0 || at >= 16 || !cast.rec[at])
        return TRUE;
    if (cast.kind[at] == Cast::kPrincess) {
        if (!IsValidHime(cast.princess[at]))
            return TRUE;
        return s->PrincessSpeaks(cast.princess[at], Text(cast, r.id, r.list), r.corner, wait, 0);
    }
    CBushouHandle g = cast.general[at];
    if (cast.kind[at] != Cast::kGeneral || !IsValidBushou(g))
        return TRUE;
    return s->GeneralSpeaks(g, Text(cast, r.id, r.list), r.corner, wait, 0);
}

inline void Corners(CSceneDlg* s, const char* list)
{
    for (const char* p = list; p && *p; ++p)
        if (*p >= '0' && *p <= '3')
            s->ClearCorner(*p - '0');
}

// Plays the rows in order; false when the scene was cut short.
inline bool Play(CSceneDlg* s, CEventProcess* e, const Cast& cast, const Row* rows, int count)
{
    using namespace eventscene;
    for (int i = 0; i < count; ++i) {
        const Row& r = rows[i];
        switch (r.op) {
        case kSay:
            if (!Speak(s, cast, r, kWait))
                return false;
            break;
        case kSayNoWait:
            if (!Speak(s, cast, r, 0))
                return false;
            break;
        case kTell:
            if (!s->Narrate(Text(cast, r.id, r.list), kWait, 0))
                return false;
            break;
        case kPicture: s->ShowPicture(static_cast<int>(r.id)); break;
        case kClear:
            s->ClearPictures();
            Corners(s, r.list);
            break;
        case kCorners: Corners(s, r.list); break;
        case kShow:
            if (r.who >= 0 && r.who < 16 && cast.kind[r.who] == Cast::kGeneral && IsValidBushou(cast.general[r.who]))
                s->ShowGeneral(cast.general[r.who], r.corner);
            break;
        case kSound: PlaySoundEffect(static_cast<int>(r.id), 0); break;
        case kSoundWait:
            if (!PlayAndWait(s, static_cast<int>(r.id)))
                return false;
            break;
        case kAwaitSound:
            for (int waited = 0; waited < 8000 && IsSoundEffectPlaying(); waited += 50)
                if (!s->WaitTime(50))
                    return false;
            break;
        case kMusic: ChangeMusic(static_cast<int>(r.id), 1); break;
        case kMove:
            // The corners listed are cleared while the scene is hidden.
            if (r.who >= 0 && r.who < 16 && cast.kind[r.who] == Cast::kCastle) {
                s->ShowWindow(SW_HIDE);
                eventscene::Fade(e, FALSE);
                Corners(s, r.list);
                eventscene::CenterOn(e, cast.castle[r.who]);
                eventscene::Fade(e, TRUE);
                s->ShowWindow(SW_SHOW);
            }
            break;
        case kDissolve: s->DissolveCorner(r.corner); break;
        case kSplit: s->VanishAtCorner(r.corner); break;
        case kBackground: s->ShowBackground(static_cast<int>(r.id)); break;
        case kFadeTo:
            s->FadeOut(16, 50);
            s->ClearPictures();
            s->ShowPicture(static_cast<int>(r.id));
            s->FadeIn(16, 50);
            break;
        }
    }
    return true;
}

template <size_t N> bool Play(CSceneDlg* s, CEventProcess* e, const Cast& cast, const Row (&rows)[N])
{
    return Play(s, e, cast, rows, static_cast<int>(N));
}

}  // namespace eventscript
