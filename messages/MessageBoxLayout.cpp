/*
 * Works out a message box from its type number, text size and button graphic. GetMessageBoxButtons
 * supplies the default pictures and answers, ApplyButtonGraphics replaces pictures, and
 * LayoutMessageBox sizes the box and places its contents. FrameTiles separately lists the tiles
 * that cover a frame of a given size. The button table and the layout switch on the same type
 * numbers, so a new type with buttons needs a case in both.
 */
#include "messages/MessageBoxLayout.h"

#include <algorithm>

CMessageBoxButtons GetMessageBoxButtons(int type)
{
    switch (type) {
    case 0:
        return {1, {232, -1, -1}, {kIdOk, 0, 0}, 0};
    case 1:
        return {2, {334, 226, -1}, {kIdOk, kIdCancel, 0}, kIdCancel};
    case 2:
        return {2, {381, 330, -1}, {kIdYes, kIdNo, 0}, 0};
    case 3:
        return {2, {381, 226, -1}, {kIdRetry, kIdCancel, 0}, kIdCancel};
    case 4:
        return {3, {381, 330, 226}, {kIdYes, kIdNo, kIdCancel}, kIdCancel};
    case 5:
        return {3, {381, 330, 226}, {kIdAbort, kIdRetry, kIdIgnore}, 0};
    case 6:
        return {0, {-1, -1, -1}, {0, 0, 0}, kIdCancel};
    default:
        return {0, {-1, -1, -1}, {0, 0, 0}, 0};
    }
}

void ApplyButtonGraphics(CMessageBoxButtons* buttons, const int* given)
{
    if (!given)
        return;
    // The array must hold three ids whatever the type; the button count stays as it was.
    for (int i = 0; i < 3; ++i)
        if (given[i] >= 147 && given[i] <= 388)
            buttons->graphics[i] = given[i];
}

namespace {

// The result is strictly greater than v: 47 gives 48, but 48 gives 72.
int NextMultipleOf24(int v) { return v / 24 * 24 + 24; }

RECT At(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

}  // namespace

CMessageBoxLayout LayoutMessageBox(int type, int textW, int textH, int buttonW, int buttonH)
{
    CMessageBoxLayout l = {};
    const int bw = buttonW;
    const int bh = buttonH;
    l.width = NextMultipleOf24(textW + 16);
    l.height = NextMultipleOf24(textH + bh + 24);
    switch (type) {
    case 0:
        l.width = std::max(l.width, bw / 4 + 16);
        break;
    case 1:
    case 2:
    case 3:
        l.width = std::max(2 * bw / 4 + 24, l.width + 8);
        break;
    case 4:
    case 5:
        l.width = std::max(3 * bw / 4 + 32, l.width + 16);
        break;
    default:
        break;
    }
    const int W = l.width;
    const int y = l.height - 8 - bh;
    // The graphic holds four states side by side, so one button is a quarter of its width.
    const int w = bw / 4;
    switch (type) {
    case 0:
        l.buttons[0] = At(W / 2 - bw / 8, y, w, bh);
        break;
    case 1:
    case 2:
    case 3:
        // With bw = 400 and the minimum width 224, the buttons span 8 to 108 and 116 to 216, which
        // leaves 8 pixels at the sides and between them.
        l.buttons[0] = At(W / 2 - bw / 4 - 4, y, w, bh);
        l.buttons[1] = At(W / 2 + 4, y, w, bh);
        break;
    case 4:
    case 5:
        l.buttons[0] = At(W / 2 - 3 * bw / 8 - 8, y, w, bh);
        l.buttons[1] = At(W / 2 - bw / 8, y, w, bh);
        l.buttons[2] = At(W / 2 + bw / 8 + 8, y, w, bh);
        break;
    default:
        break;
    }
    // The text's holder inside the margin, so that it stays within the box.
    l.text = At(8, 8, l.width - 16, l.height - 16);
    return l;
}

std::vector<CFrameTile> FrameTiles(int w, int h)
{
    const int tile = 24;
    auto places = [tile](int part, int extent) {
        std::vector<int> at;
        if (part == 0)
            at.push_back(0);
        else if (part == 2)
            at.push_back(extent - tile);
        else
            for (int v = tile; v < extent - tile; v += tile)
                at.push_back(v);
        return at;
    };
    std::vector<CFrameTile> tiles;
    for (int column = 0; column < 3; ++column)
        for (int x : places(column, w))
            for (int row = 0; row < 3; ++row)
                for (int y : places(row, h))
                    tiles.push_back({column, row, x, y});
    return tiles;
}
