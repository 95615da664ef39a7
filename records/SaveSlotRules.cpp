/*
 * Holds the rules of the slot list and the start screen apart from drawing and files: where things
 * lie, which slots react and in what colour. Most functions depend on their arguments alone. The
 * scenario choice, the start gesture and the progress frames instead remember earlier calls, so
 * each needs one object kept alive between events.
 */
#include "records/SaveSlotRules.h"

#include <cstring>

namespace {

// Both texts are compared byte for byte with what ReadSlotDescription delivers, so they must match
// the copies there and in SaveHeader.cpp.
const char kUnused[] = "未使用";
const char kUnusable[] = "這個進度無法使用。";

// Indexed by mode, so the rows must stay in the order of the mode constants.
const CSaveSlotLook kLooks[3] = {
    {589, -1, 0, 311, 309, 367, "中止載入進度", 2790, 1203},
    {573, 110, 3, 311, 309, 354, "中止載入進度", 2790, 1203},
    {581, 118, 3, 312, 310, 354, "中止儲存進度", 2810, 1202},
};

// Red is the lowest byte: 1, 2, 3 gives 0x030201. Parts above 255 would spill into the next one.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

}  // namespace

const CSaveSlotLook& GetSaveSlotLook(int mode)
{
    return kLooks[mode >= 0 && mode <= 2 ? mode : kSlotModeLoad];
}

CSaveSlotPlaces GetSaveSlotPlaces(int mode, int slotW, int slotH, int cancelPictureW, int cancelPictureH)
{
    CSaveSlotPlaces p;
    const int listH = slotH * kSaveSlotCount;
    switch (mode) {
    case kSlotModeStartup:
        p.list = {112, 156, slotW, listH};
        p.cancel = {346, 412, 100, 24};
        break;
    case kSlotModeSave:
        p.list = {12, 72, slotW, listH};
        p.cancel = {248, 328, cancelPictureW / 4, cancelPictureH};
        break;
    default:
        p.list = {8, 40, slotW, listH};
        // The button takes a quarter of the picture's width, so 400 gives 100.
        p.cancel = {244, 296, cancelPictureW / 4, cancelPictureH};
        break;
    }
    return p;
}

bool IsSlotDescriptionLoadable(const char* description)
{
    return description && std::strcmp(description, kUnused) != 0 && std::strcmp(description, kUnusable) != 0;
}

bool IsSlotSelectable(int mode, const char* description)
{
    return mode == kSlotModeSave || IsSlotDescriptionLoadable(description);
}

// An unusable file still asks, because saving would replace it.
bool SaveAsksOverwrite(const char* description) { return description && std::strcmp(description, kUnused) != 0; }

uint32_t SlotTextColour(int mode, const char* description)
{
    if (mode != kSlotModeSave && !IsSlotDescriptionLoadable(description))
        return Rgb(192, 192, 192);
    return Rgb(248, 248, 248);
}

int SlotAt(int x, int y, int slotW, int slotH)
{
    // A negative y must go before the division, which rounds toward zero: -5 / 20 would hit slot
    // 0.
    if (slotW <= 0 || slotH <= 0 || x < 0 || y < 0 || x >= slotW)
        return -1;
    const int slot = y / slotH;
    return slot < kSaveSlotCount ? slot : -1;
}

int SlotTextTop(int slot, int slotH, bool pressed) { return slotH * slot - (pressed ? 6 : 7); }

const CScenarioStart kScenarioStarts[kScenarioStartCount] = {
    {5305, 356, "從１５４６年３月開始", 0},
    {5300, 357, "從１５６０年５月開始", 1},
    {5302, 358, "從１５７０年９月開始", 2},
    {5303, 359, "從１５８２年３月開始", 3},
    {5304, 355, "載入進度", -1},
};

void PlaceScenarioStarts(bool offer1546, int W, int H, int w, int h, CSlotRect out[kScenarioStartCount])
{
    const int x = W / 2 - w / 2;
    // Centres five rows or four. With H 600 and h 40 the first row starts at 200 or 220.
    int y = offer1546 ? H / 2 - 5 * h / 2 : H / 2 - 2 * h;
    for (int i = 0; i < kScenarioStartCount; ++i) {
        if (i == 0 && !offer1546) {
            // The empty rectangle keeps the indices in step with kScenarioStarts, and y does not
            // advance.
            out[i] = {0, 0, 0, 0};
            continue;
        }
        out[i] = {x, y, w, h};
        y += h;
    }
}

CStartNotice CScenarioChoice::Press(int scenario)
{
    if (scenario == m_last)
        return {1, 0};
    m_last = scenario;
    return {0, scenario};
}

bool CHiddenStartGesture::Press(int x, int y)
{
    // A press outside the spot starts the count again, so the presses must follow one another.
    if (x < 0 || y < 0 || x >= SpotSize || y >= SpotSize) {
        m_count = 0;
        return false;
    }
    if (++m_count < Presses)
        return false;
    m_count = 0;
    return true;
}

int CProgressFrames::Advance(uint32_t now)
{
    // Unsigned difference: the tick count may wrap.
    if (now - m_last < uint32_t(IntervalMs))
        return -1;
    // Calls that come too early leave m_last alone, so the interval runs from the last frame given
    // out.
    const int frame = m_counter % Frames;
    ++m_counter;
    m_last = now;
    return frame;
}
