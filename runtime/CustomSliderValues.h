#pragma once
// The arithmetic of the "CustomSlider" control, apart from its window: range
// and position, the layout of its four parts, the bar's stripes, the value
// under a point, the auto-repeat steps and the class-wide look table.
#include "framework/GdiTypes.h"

#include <cstdint>

// Parts of the control, left to right.
enum { SLIDER_VALUE_BOX = 0, SLIDER_LEFT_BUTTON = 1, SLIDER_BAR = 2, SLIDER_RIGHT_BUTTON = 3, SLIDER_PARTS = 4 };

// Look-table entries.
enum {
    SLIDER_LOOK_FACE = 0,
    SLIDER_LOOK_LIGHT = 1,
    SLIDER_LOOK_DARK = 2,
    SLIDER_LOOK_TEXT = 3,
    SLIDER_LOOK_BOX = 4,
    SLIDER_LOOK_FILLED = 5,
    SLIDER_LOOK_REST = 6,
    SLIDER_LOOK_BEYOND = 7,
    SLIDER_LOOK_MULTIPLIER = 8,
    SLIDER_LOOK_ENTRIES = 10,
};

class CCustomSliderValues {
public:
    struct Stripes {
        int filled;  // minimum to position
        int rest;    // position to selectable maximum
        int beyond;  // beyond the selectable maximum
    };

    void SetRange(int minimum, int maximum);
    void SetSelectableRange(int low, int high);
    void GetSelectableRange(int* low, int* high) const;
    void SetPos(int value);
    int GetPos() const { return m_nPos; }
    // Both stop at the selectable range; true when the position changed.
    bool Up(int n);
    bool Down(int n);
    // The value under x on the bar, clamped into the selectable range.
    int PositionFromPoint(int x, const RECT& bar) const;
    // Widths of the bar's three stripes for a bar this wide.
    Stripes GetStripes(int barWidth) const;

    // The four parts for a client of cx x cy, shrunk by 3 on every side.
    static void Layout(int cx, int cy, RECT parts[SLIDER_PARTS]);
    // How far a held arrow moves on the count-th tick of its repeat timer.
    static int RepeatStep(int count);

private:
    int Clamp(int value) const;

    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nSelMin = 0;
    int m_nSelMax = 0;
};

// Copies ten entries into the class-wide look table, or clears it (null).
void SetCustomSliderDefaults(const uint32_t* table);
// Entry i of the table, or `fallback` (the system's colour) while it is clear.
uint32_t GetCustomSliderLook(int entry, uint32_t fallback);
// Entry 8 clamped to 1..65535; 1 without a table.
int GetCustomSliderMultiplier();
