#pragma once
// What the window tests of game dialogs share: pictures made in code for the
// picture manager (the title strip's pieces and the title buttons in colours
// a test can tell apart), a message pump and pixels read back from a window.
// Window tests only: this needs <windows.h>.
#include "runtime/GameDlgLayout.h"
#include "runtime/GraphicManager.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WinTestKit.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace dlgtest {

using vkkit::PictureEntry;

// Palette indexes of the sample palette's colour cube (0-5 per channel) and their colours.
inline int Cube(int r, int g, int b) { return 10 + r * 36 + g * 6 + b; }
inline COLORREF CubeColour(int r, int g, int b) { return RGB(r * 51, g * 51, b * 51); }

inline PictureEntry Solid(uint32_t w, uint32_t h, int index)
{
    PictureEntry e;
    e.width = w;
    e.height = h;
    e.pixels.assign(size_t(w) * h, uint8_t(index));
    return e;
}
// Frames side by side, one index each.
inline PictureEntry Frames(uint32_t frameW, uint32_t h, std::initializer_list<int> indexes)
{
    PictureEntry e = Solid(frameW * uint32_t(indexes.size()), h, 0);
    int f = 0;
    for (int index : indexes) {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < frameW; ++x)
                e.pixels[y * e.width + uint32_t(f) * frameW + x] = uint8_t(index);
        ++f;
    }
    return e;
}
// Two rows: inactive on top, active below.
inline PictureEntry Rows(uint32_t w, int inactive, int active)
{
    PictureEntry e = Solid(w, 48, inactive);
    for (size_t i = size_t(w) * 24; i < e.pixels.size(); ++i)
        e.pixels[i] = uint8_t(active);
    return e;
}

// The four frames of the close button (normal, pressed, focused, disabled)
// and of the second title button (unchecked, checked, -, disabled).
inline const int kPushFrames[4] = {Cube(0, 5, 5), Cube(5, 0, 5), Cube(3, 3, 3), Cube(1, 1, 1)};
inline const COLORREF kPushColours[4] = {CubeColour(0, 5, 5), CubeColour(5, 0, 5), CubeColour(3, 3, 3),
                                         CubeColour(1, 1, 1)};
inline const int kCheckFrames[4] = {Cube(4, 0, 0), Cube(0, 4, 0), Cube(0, 0, 4), Cube(4, 4, 4)};
inline const COLORREF kCheckColours[4] = {CubeColour(4, 0, 0), CubeColour(0, 4, 0), CubeColour(0, 0, 4),
                                          CubeColour(4, 4, 4)};
// The title strip's left piece and the pieces after it, inactive and active.
inline const COLORREF kLeftInactive = CubeColour(5, 0, 0), kLeftActive = CubeColour(0, 5, 0);
inline const COLORREF kMiddleInactive = CubeColour(0, 0, 5), kMiddleActive = CubeColour(5, 5, 0);

// Graphic ids 0 to count-1: plain 8 x 8 squares, with the title strip's
// pieces and the two title buttons in the colours above.
inline std::vector<PictureEntry> GameDlgPictures(int count)
{
    std::vector<PictureEntry> pics(size_t(count), Solid(8, 8, Cube(1, 0, 0)));
    pics[kFrameLeftGraphic] = Rows(16, Cube(5, 0, 0), Cube(0, 5, 0));
    pics[kFrameAfterTitleGraphic] = Rows(8, Cube(0, 0, 5), Cube(5, 5, 0));
    pics[kFrameMiddleGraphic] = Rows(24, Cube(0, 0, 5), Cube(5, 5, 0));
    pics[kFrameRightGraphic] = Rows(16, Cube(0, 0, 5), Cube(5, 5, 0));
    pics[kCloseButtonGraphic] = Frames(16, 16, {kPushFrames[0], kPushFrames[1], kPushFrames[2], kPushFrames[3]});
    pics[kSecondTitleButtonGraphic] =
        Frames(16, 16, {kCheckFrames[0], kCheckFrames[1], kCheckFrames[2], kCheckFrames[3]});
    return pics;
}

// Writes the pictures as one archive, with the sample palette, into a folder
// of the program's own and starts a picture manager on them. Once per
// program: later calls keep the first set.
inline void StartTestPictures(const std::vector<PictureEntry>& pics)
{
    static TempDir* dir = nullptr;
    static CGraphicManager manager;
    static CGraphicManager::ArchiveRow table[] = {{"Test.vrd", 0, 0}, {nullptr, 0, 0}};
    if (dir)
        return;
    dir = new TempDir;
    ScopedCurrentDir cd(dir->Root());
    ASSERT_TRUE(vkkit::WritePaletteFile("palette.vrd", vkkit::SamplePalette()));
    ASSERT_TRUE(vkkit::WritePictureArchive("Test.vrd", pics));
    table[0].last = int(pics.size()) - 1;
    manager.SetArchiveTable(table);
    SetGraphicManager(&manager);
    ASSERT_TRUE(manager.Init());
}

using wintest::Pump;

inline COLORREF ClientPixel(HWND hwnd, int x, int y)
{
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c & 0xFFFFFF;
}

inline std::string Hex(COLORREF c)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06lX", static_cast<unsigned long>(c));
    return b;
}

}  // namespace dlgtest

#define EXPECT_PIXEL(got, want) EXPECT_EQ(dlgtest::Hex(got), dlgtest::Hex(want))
