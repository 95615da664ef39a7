#pragma once
// The fixed rules of the saved-game dialogs, kept apart from their windows:
// how each mode of the slot dialog looks, which slots it lets the player pick
// and when saving asks first; where the scenario dialog puts its starts; the
// hidden start's gesture; and the pace of the progress animation.

#include <cstdint>

enum { kSaveSlotCount = 10 };
enum SaveSlotMode : int { kSlotModeStartup = 0, kSlotModeLoad = 1, kSlotModeSave = 2 };

// What one mode of the slot dialog shows (graphic ids; -1 none).
struct CSaveSlotLook {
    int background;
    int title;
    int frameStyle;
    int slotPicture;
    int framePicture;
    int cancelPicture;
    const char* cancelCaption;
    int helpTopic;
    int cancelTip;  // message id of the cancel button's tooltip
};
// Modes outside 0-2 look like the load mode.
const CSaveSlotLook& GetSaveSlotLook(int mode);

struct CSlotRect {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
// The slot list and the cancel button of a mode, from the size of a slot
// picture (w x h) and of the cancel picture (four button states side by side).
struct CSaveSlotPlaces {
    CSlotRect list;
    CSlotRect cancel;
};
CSaveSlotPlaces GetSaveSlotPlaces(int mode, int slotW, int slotH, int cancelPictureW, int cancelPictureH);

// "未使用" and "這個進度無法使用。" name nothing that can be loaded.
bool IsSlotDescriptionLoadable(const char* description);
// Save mode takes every slot; the others only a loadable one.
bool IsSlotSelectable(int mode, const char* description);
// Saving over a slot that holds a file, usable or not, asks first.
bool SaveAsksOverwrite(const char* description);
// Grey for what cannot be picked, light otherwise (a COLORREF).
uint32_t SlotTextColour(int mode, const char* description);

// Inside the list: the slot under a point (slot pictures h high stacked from
// the top), -1 for none.
int SlotAt(int x, int y, int slotW, int slotH);
// The top of a slot's description: one pixel lower while its line is pressed.
int SlotTextTop(int slot, int slotH, bool pressed);

// --- the scenario dialog

struct CScenarioStart {
    int control;
    int picture;
    const char* caption;
    int scenario;  // -1: the load button
};
enum { kScenarioStartCount = 5 };
// 1546, 1560, 1570, 1582 and the load button, in the order they stack.
extern const CScenarioStart kScenarioStarts[kScenarioStartCount];
// Each button of kScenarioStarts placed in a background of W x H with buttons
// of w x h; the 1546 start is empty ({0, 0, 0, 0}) when it is not offered.
void PlaceScenarioStarts(bool offer1546, int W, int H, int w, int h, CSlotRect out[kScenarioStartCount]);

// A start pressed: a repeated start asks the start-up to go on with the
// campaign it already loaded (1, 0, 0); a new one starts its scenario (0, n, 0).
struct CStartNotice {
    int code;
    int scenario;
};
class CScenarioChoice {
public:
    enum { None = 256 };
    CStartNotice Press(int scenario);
    int GetLast() const { return m_last; }

private:
    int m_last = None;
};

// The hidden start: presses in a row on the small spot in the dialog's
// top-left corner; a press anywhere else starts the count again.
class CHiddenStartGesture {
public:
    enum { Presses = 5, SpotSize = 16 };
    // True on the press that completes the gesture (the count starts again).
    bool Press(int x, int y);

private:
    int m_count = 0;
};

// --- the progress window

// At most one new frame every 50 ms, however often it is advanced.
class CProgressFrames {
public:
    enum { Frames = 5, IntervalMs = 50 };
    explicit CProgressFrames(uint32_t now) : m_last(now) {}
    // The frame to show now, -1 when it is not yet time.
    int Advance(uint32_t now);

private:
    uint32_t m_last;
    int m_counter = 0;
};
