/*
 * Keeps the popup's countdown, page and pause as plain state, and works out where the popup's
 * pieces lie. Start comes first; after that Tick lowers the countdown, and at zero it turns the
 * page or closes. Click and Enter only set the pause flag or that zero, so a skip takes effect at
 * the next Tick.
 */
#include "messages/MessagePopupClock.h"

#include <algorithm>

void CMessagePopupClock::Start(int pageCount, int wait, int sound)
{
    m_pageCount = pageCount;
    m_wait = std::max(kTick, wait);
    m_countdown = m_wait;
    m_page = 0;
    m_sound = sound;
    m_paused = false;
    m_firstTick = true;
}

CMessagePopupClock::Action CMessagePopupClock::Tick(bool soundPlaying, bool* playSound)
{
    if (playSound)
        *playSound = m_firstTick && HasSound();
    m_firstTick = false;
    // A rest shorter than a tick becomes 0 and not a negative number, which the test below would
    // miss: 120 runs 70, 20, 0.
    if (!m_paused && m_countdown != -1)
        m_countdown = m_countdown > kTick ? m_countdown - kTick : 0;
    if (m_countdown != 0)
        return None;
    if (m_page + 1 < m_pageCount) {
        ++m_page;
        m_countdown = m_wait;
        return NextPage;
    }
    // On the last page the popup waits for its sound; the countdown stays 0,
    // so the check repeats every tick.
    if (HasSound() && soundPlaying)
        return None;
    m_paused = false;
    return Close;
}

void CMessagePopupClock::Click(bool onPauseButton, bool* stopSound)
{
    if (stopSound)
        *stopSound = false;
    if (onPauseButton) {
        m_paused = !m_paused;
        return;
    }
    if (m_paused)
        return;
    m_countdown = 0;
    // A sound left playing would hold the last page open in Tick.
    if (stopSound && HasSound() && m_page + 1 >= m_pageCount)
        *stopSound = true;
}

// Skips like a click but leaves the sound alone, so the last page still waits for it to end.
void CMessagePopupClock::Enter()
{
    if (!m_paused)
        m_countdown = 0;
}

COLORREF PopupShade(COLORREF text)
{
    // The channels sum to 765 at most: grey 128 gives 384 and a black shade, grey 127 gives 381
    // and a white one.
    const int sum = GetRValue(text) + GetGValue(text) + GetBValue(text);
    return sum > 381 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

CPopupLayout LayoutPopup(int tw, int th, int bw, int bh)
{
    (void)bh;
    CPopupLayout l;
    l.text = {12, 12};
    // 12 before the text, 12 after it and 8 behind the button.
    l.width = tw + bw + 32;
    l.height = th + 24;
    l.button = {l.width - 8 - bw, 8};
    return l;
}

CPortraitLayout LayoutPortrait(SIZE face, SIZE name, SIZE plate, SIZE text, SIZE button)
{
    const int margin = 8;
    CPortraitLayout l;
    l.face = {margin, margin};
    l.plate = {face.cx + 16, 12};
    l.name = {l.plate.x + (plate.cx - name.cx) / 2, l.plate.y + (plate.cy - name.cy) / 2};
    const int innerW = std::max<int>(button.cx + plate.cx + 8, text.cx);
    const int innerH = std::max<int>(face.cy, plate.cy + text.cy + 4);
    l.width = face.cx + innerW + 32;
    // Rounds up to a multiple of 4: 401 becomes 404.
    if (l.width % 4)
        l.width += 4 - l.width % 4;
    l.height = innerH + 16;
    l.button = {l.width - 8 - static_cast<int>(button.cx), 8};
    const int top = plate.cy + 12;
    l.text = {face.cx + 16, top + (innerH - top - 4 - static_cast<int>(text.cy)) / 2};
    return l;
}
