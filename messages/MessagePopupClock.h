#pragma once
// The message popup's timing without its window: the countdown of 50 ms
// ticks, the pages, the pause button, clicks and keys.
#include "platform/core/Types.h"

class CMessagePopupClock {
public:
    static constexpr int kTick = 50;

    enum Action { None, NextPage, Close };

    // wait: the message wait of the game settings (1500, 4000 or 8000 ms;
    // 5000 without a game state). sound: the effect 0-57, else none.
    void Start(int pageCount, int wait, int sound);

    // One timer tick. soundPlaying: whether the popup's sound still plays.
    // Sets *playSound at the first tick when there is a sound to play.
    Action Tick(bool soundPlaying, bool* playSound);
    // A click on the pause button toggles the pause; any other click skips
    // ahead unless paused (and stops the sound on the last page: *stopSound).
    void Click(bool onPauseButton, bool* stopSound);
    void Enter();
    // Answers whether Escape ends the popup.
    bool Escape() const { return !m_paused; }

    int GetCountdown() const { return m_countdown; }
    int GetPage() const { return m_page; }
    bool IsPaused() const { return m_paused; }
    bool HasSound() const { return m_sound >= 0 && m_sound <= 57; }

private:
    int m_countdown = 0;
    int m_wait = 0;
    int m_page = 0;
    int m_pageCount = 0;
    int m_sound = -1;
    bool m_paused = false;
    bool m_firstTick = true;
};

// Black shade for a light text colour, white for a dark one.
COLORREF PopupShade(COLORREF text);

struct CPopupLayout {
    int width, height;
    POINT text, button;
};
// The popup: text picture tw x th, pause button bw x bh.
CPopupLayout LayoutPopup(int tw, int th, int bw, int bh);

struct CPortraitLayout {
    int width, height;
    POINT face, name, plate, text, button;
};
CPortraitLayout LayoutPortrait(SIZE face, SIZE name, SIZE plate, SIZE text, SIZE button);
