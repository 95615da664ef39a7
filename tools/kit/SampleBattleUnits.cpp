// The battle units' sheets in the sample set: a band of soldiers of the
// troop kind in each 64 x 64 frame, a row a screen facing, transparent around
// them; the banners in the clans' colours, a mark of the unit's role on each;
// the order and role marks.
#include "tools/kit/SampleBattlePictures.h"

#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleMapPictures.h"

#include <algorithm>
#include <cstdlib>

namespace vkkit {

namespace battleunits {

void Put(PictureEntry& e, int left, int top, int x, int y, uint8_t v)
{
    if (x >= 0 && y >= 0 && x < 64 && y < 64 && top + y < int(e.height))
        e.pixels[size_t(top + y) * e.width + size_t(left + x)] = v;
}
void Box(PictureEntry& e, int left, int top, int x0, int y0, int x1, int y1, uint8_t v)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Put(e, left, top, x, y, v);
}

// Which troops a sheet shows: the troop kind, the uprising's peasants, and
// the action it plays (0 standing, 1 melee, 2 bow, 3 gun, 4 cannon, 5 short).
struct Sheet {
    int kind = 0;
    bool uprising = false;
    int action = 0;
};

Sheet SheetOf(int id)
{
    struct Row {
        int id, kind, action;
    } static const kRows[] = {
        {2524, 0, 0}, {2525, 0, 1}, {2526, 0, 5}, {2527, 5, 4}, {2528, 1, 0}, {2529, 1, 1}, {2530, 1, 5},
        {2531, 2, 0}, {2532, 2, 2}, {2533, 2, 5}, {2534, 3, 0}, {2535, 3, 1}, {2536, 3, 5}, {2537, 4, 0},
        {2538, 4, 1}, {2539, 4, 3}, {2540, 4, 5}, {2541, 5, 0}, {2542, 5, 3}, {2543, 5, 5}, {2544, 6, 0},
        {2545, 6, 1}, {2546, 6, 5}, {2547, 7, 0}, {2548, 7, 1}, {2549, 7, 5}, {2550, 8, 0}, {2551, 8, 1},
        {2552, 8, 5}, {2554, 0, 0}, {2555, 0, 1}, {2556, 0, 5}, {2557, 5, 0}, {2558, 5, 3}, {2559, 5, 5},
    };
    Sheet s;
    for (const Row& r : kRows)
        if (r.id == id) {
            s.kind = r.kind;
            s.action = r.action;
        }
    s.uprising = id >= 2554;
    return s;
}

// How far a frame's weapons reach forward: out and back over the action.
int Thrust(int action, int column, int columns)
{
    if (action == 0)
        return 0;
    const int half = columns / 2;
    const int t = column <= half ? column : columns - 1 - column;
    return action == 5 ? t : std::min(t, 5);
}

// One soldier standing with his feet at (x, feet), facing the row's way
// (`way` +1 to the right), his face shown when he faces the viewer.
void Soldier(PictureEntry& e, int left, int top, int x, int feet, int way, bool front, const Sheet& s, int thrust)
{
    const uint8_t armour = s.uprising   ? SampleCube(3, 3, 2)
                           : s.kind == 1 ? SampleCube(1, 1, 2)
                           : s.kind == 2 ? SampleCube(1, 2, 1)
                           : s.kind == 5 ? SampleCube(2, 2, 1)
                                         : SampleCube(2, 1, 1);
    const uint8_t dark = SampleCube(0, 0, 0), skin = SampleCube(5, 4, 3);
    Box(e, left, top, x - 4, feet - 7, x - 1, feet, dark);  // legs
    Box(e, left, top, x + 1, feet - 7, x + 4, feet, dark);
    Box(e, left, top, x - 5, feet - 19, x + 5, feet - 7, armour);
    Box(e, left, top, x - 5, feet - 15, x + 5, feet - 14, SampleCube(4, 4, 4));  // lacing
    Box(e, left, top, x - 5, feet - 9, x + 5, feet - 8, SampleCube(4, 0, 0));    // sash
    Box(e, left, top, x - 3, feet - 25, x + 3, feet - 19, front ? skin : armour);
    if (front)
        Put(e, left, top, x + way, feet - 23, dark);  // an eye toward his way
    const uint8_t hat = s.uprising ? SampleCube(4, 4, 1) : dark;
    Box(e, left, top, x - (s.uprising ? 6 : 4), feet - 28, x + (s.uprising ? 6 : 4), feet - 25, hat);
    if (!s.uprising)
        Box(e, left, top, x - 1, feet - 30, x + 1, feet - 28, SampleCube(5, 4, 0));  // crest
    const uint8_t wood = SampleCube(3, 2, 1), steel = SampleCube(5, 5, 5);
    const int hand = x + 5 * way + thrust * way;
    switch (s.kind) {
    case 1:  // long spears, upright, lowered as they strike
        if (thrust) {
            for (int i = 0; i < 16; ++i)
                Put(e, left, top, hand + i * way, feet - 16 - i / 4, i > 12 ? steel : wood);
        } else {
            Box(e, left, top, hand, feet - 40, hand + 1, feet - 6, wood);
            Box(e, left, top, hand, feet - 44, hand + 1, feet - 40, steel);
        }
        break;
    case 2:  // bows
        for (int i = -8; i <= 8; ++i)
            Put(e, left, top, hand + way * (2 - std::abs(i) / 4), feet - 15 + i, wood);
        if (thrust)
            for (int i = 0; i < 6 + thrust; ++i)
                Put(e, left, top, hand + i * way, feet - 15, steel);
        break;
    case 4: case 5:  // guns, fired with a flash and smoke
        for (int i = 0; i < 9; ++i)
            Put(e, left, top, hand + i * way, feet - 14, i < 3 ? wood : dark);
        if (s.action == 3 && thrust >= 3) {
            Box(e, left, top, hand + 9 * way - 1, feet - 16, hand + 9 * way + 2, feet - 12, SampleCube(5, 5, 0));
            Box(e, left, top, hand + 11 * way - 2, feet - 19, hand + 11 * way + 3, feet - 14, SampleCube(4, 4, 4));
        }
        break;
    default:  // swords and short spears
        Box(e, left, top, hand, feet - 26 + thrust, hand + 1, feet - 10, wood);
        Box(e, left, top, hand, feet - 30 + thrust, hand + 1, feet - 26 + thrust, steel);
        break;
    }
}

// A horse under its rider, its head toward `way`.
void Horse(PictureEntry& e, int left, int top, int x, int feet, int way, int step)
{
    const uint8_t coat = SampleCube(2, 1, 0), dark = SampleCube(1, 0, 0);
    Box(e, left, top, x - 9, feet - 13, x + 9, feet - 6, coat);
    for (const int lx : {x - 8, x - 5, x + 4, x + 7})
        Box(e, left, top, lx, feet - 6, lx + 2, feet - (lx == x - 8 || lx == x + 7 ? step : 0), dark);
    const int head = x + 9 * way;
    Box(e, left, top, std::min(head, head + 5 * way), feet - 18, std::max(head, head + 5 * way), feet - 11, coat);
    Box(e, left, top, x - 10 * way - 1, feet - 13, x - 10 * way + 1, feet - 4, dark);  // tail
    Box(e, left, top, x - 7, feet - 18, x + 9, feet - 12, SampleCube(4, 0, 0));      // saddle cloth
}

// A ship of the kind (6 small, 7 great, 8 ironclad), bow toward `way`.
void Ship(PictureEntry& e, int left, int top, int kind, int way, int rock)
{
    const int length = kind == 6 ? 34 : 42, x0 = 28 - length / 2, keel = 60 - rock;
    const uint8_t hull = kind == 8 ? SampleCube(1, 1, 1) : SampleCube(3, 2, 1);
    for (int r = 0; r < 9; ++r) {
        const int in = std::max(0, r - 5) * 2;
        Box(e, left, top, x0 + in + (way < 0 ? 0 : 0), keel - r - 1, x0 + length - in, keel - r, hull);
    }
    if (kind == 8)
        for (int x = x0 + 3; x < x0 + length - 3; x += 5)
            Put(e, left, top, x, keel - 6, SampleCube(4, 4, 4));  // iron plates' rivets
    const int mast = 28 - 4 * way;
    Box(e, left, top, mast, keel - 40, mast + 2, keel - 9, SampleCube(2, 1, 0));
    Box(e, left, top, mast - 9, keel - 38, mast + 11, keel - 22, SampleCube(5, 5, 5));  // sail
    if (kind >= 7)  // the deckhouse
        Box(e, left, top, x0 + 8, keel - 16, x0 + length - 8, keel - 9, kind == 8 ? SampleCube(2, 2, 2) : SampleCube(4, 1, 0));
    for (int i = 0; i < 3; ++i)  // the crew
        Box(e, left, top, x0 + 6 + i * 8, keel - 13, x0 + 9 + i * 8, keel - 9, SampleCube(1, 1, 2));
}

// One 64 x 64 frame at (left, top): screen facing `row` (0 up-right,
// 1 down-right, 2 down-left, 3 up-left). The band keeps clear of the right
// edge, where the banner stands behind it.
void DrawFrame(PictureEntry& e, int left, int top, int row, int column, int columns, const Sheet& s)
{
    const int way = row <= 1 ? 1 : -1;
    const bool front = row == 1 || row == 2;
    const int thrust = Thrust(s.action, column, columns);
    const int hop = s.action == 5 ? std::min(thrust, 2) : 0;
    if (s.action == 4) {  // the cannon: barrel, wheels, a flash at the shot
        Box(e, left, top, 10, 46, 40, 52, SampleCube(1, 1, 1));
        Box(e, left, top, 12, 52, 18, 58, SampleCube(2, 1, 0));
        Box(e, left, top, 32, 52, 38, 58, SampleCube(2, 1, 0));
        const int muzzle = way > 0 ? 40 : 10;
        if (thrust >= 3)
            Box(e, left, top, muzzle - 4, 43, muzzle + 4, 55, SampleCube(5, 5, 0));
        Soldier(e, left, top, way > 0 ? 14 : 38, 62, way, front, s, 0);
        return;
    }
    if (s.kind >= 6 && s.kind <= 8) {
        Ship(e, left, top, s.kind, way, hop);
        return;
    }
    if (s.kind == 3 || s.kind == 4) {
        static const int kRiders[2][2] = {{25, 46}, {33, 62}};
        for (const auto& r : kRiders) {
            Horse(e, left, top, r[0], r[1] - hop, way, column % 2);
            Soldier(e, left, top, r[0] - 2 * way, r[1] - 11 - hop, way, front, s, thrust);
        }
        return;
    }
    // Two ranks, the back one first.
    static const int kBand[5][2] = {{20, 46}, {30, 45}, {40, 46}, {25, 62}, {37, 61}};
    for (const auto& m : kBand)
        Soldier(e, left, top, m[0], m[1] - hop, way, front, s, thrust);
}

// A banner frame of 16 x 24 at (left, 0): a pole and a cloth in the colour,
// waving with the frame, and the role's mark on it.
void DrawBanner(PictureEntry& e, int left, int frame, uint8_t colour, int role, int standing)
{
    const uint8_t pole = SampleCube(3, 2, 1);
    for (int y = 0; y < 24; ++y) {
        e.pixels[size_t(y) * e.width + size_t(left)] = pole;
        e.pixels[size_t(y) * e.width + size_t(left + 1)] = pole;
    }
    for (int y = 1; y < 17; ++y) {
        const int fly = 15 - ((y / 3 + frame) % 4 == 0 ? 1 : 0);
        for (int x = 2; x < fly; ++x) {
            uint8_t v = colour;
            if (x == 2 || y == 1 || x == fly - 1 || y == 16)
                v = standing == 1 ? SampleCube(5, 5, 5) : SampleCube(0, 0, 0);  // independent: a white hem
            if (role == 0 && y < 5)
                v = SampleCube(5, 4, 0);  // commander-in-chief: a gold band
            else if (role == 1 && x >= 7 && x < 10)
                v = SampleCube(5, 5, 5);  // vice commander: a white stripe
            else if (role == 2 && std::abs(x - 8) + std::abs(y - 9) < 3)
                v = SampleCube(0, 0, 0);  // strategist: a black lozenge
            else if (role == 3 && y >= 12)
                v = SampleCube(3, 2, 0);  // supply: a brown foot
            e.pixels[size_t(y) * e.width + size_t(left + x)] = v;
        }
    }
    e.pixels[size_t(left)] = SampleCube(5, 5, 5);  // the finial
}

PictureEntry Banner(int id)
{
    PictureEntry e;
    e.width = 64;
    e.height = 24;
    e.pixels.assign(size_t(e.width) * e.height, 0);
    // Blocks of 68 from base - 3: vice commander, strategist, supply, any other, commander-in-chief.
    static const int kRoleOfBlock[5] = {1, 2, 3, 4, 0};
    const int block = (id - 2560) / 68, n = (id - 2560) % 68 - 3;
    uint8_t colour;
    int standing = 0;
    if (n == -3)
        colour = SampleCube(1, 1, 1);  // declared rebels: black
    else if (n == -2)
        colour = SampleCube(4, 4, 4), standing = 1;  // independents
    else if (n == -1)
        colour = SampleCube(2, 0, 2);  // targets of subjugation
    else if (n == 64)
        colour = SampleCube(4, 4, 1);  // an uprising's straw banner
    else
        colour = SampleClanColour(n);
    for (int f = 0; f < 4; ++f)
        DrawBanner(e, f * 16, f, colour, kRoleOfBlock[block], standing);
    return e;
}

// The order marks (2900 attack, 2909 defend, 2910 retreat) and the role
// marks (2901-2904 the first army's commander and vice commanders,
// 2905-2908 the second's): 24 x 24.
PictureEntry Mark(int id)
{
    PictureEntry e;
    e.width = e.height = 24;
    e.pixels.assign(24 * 24, 0);
    const bool role = id >= 2901 && id <= 2908;
    const uint8_t ring = id == 2900 ? SampleCube(5, 0, 0) : id == 2909 ? SampleCube(0, 1, 5) : id == 2910 ? SampleCube(5, 5, 5)
                         : id <= 2904 ? SampleCube(5, 4, 0) : SampleCube(4, 4, 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = 2 * x - 23, dy = 2 * y - 23, r2 = dx * dx + dy * dy;
            if (r2 > 22 * 22)
                continue;
            uint8_t v = r2 > 16 * 16 ? ring : SampleCube(1, 1, 1);
            if (!role && r2 <= 16 * 16) {
                const bool arrow = id == 2900   ? std::abs(dy) < 4 + std::max(0, dx) / 2 && dx > -12 && dx < 12
                                   : id == 2910 ? std::abs(dy) < 4 - std::min(0, dx) / 2 && dx > -12 && dx < 12
                                                : std::abs(dx) < 10 && dy > -10 && dy < 12 - std::abs(dx) / 2;
                v = arrow ? ring : v;
            }
            if (role && r2 <= 16 * 16) {
                const int dots = (id - 2901) % 4;  // 0 the commander: a filled centre
                if (dots == 0 ? r2 < 8 * 8 : std::abs(dy) < 4 && (dx + 30) % 12 < 6 && std::abs(dx) < 4 * dots + 2)
                    v = ring;
            }
            e.pixels[size_t(y) * 24 + size_t(x)] = v;
        }
    return e;
}

}  // namespace battleunits

bool IsSampleBattleUnitPicture(int id) { return (id >= 2524 && id <= 2910 && id != 2553); }

PictureEntry SampleBattleUnitPicture(int id)
{
    using namespace battleunits;
    if (id >= 2560 && id <= 2899)
        return Banner(id);
    if (id >= 2900)
        return Mark(id);
    const PictureSize size = SampleGraphicSize(id);
    PictureEntry e;
    e.width = size.width;
    e.height = size.height;
    e.pixels.assign(size_t(e.width) * e.height, 0);
    const Sheet s = SheetOf(id);
    const int columns = int(e.width / 64);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < columns; ++column)
            DrawFrame(e, column * 64, row * 64, row, column, columns, s);
    return e;
}

}  // namespace vkkit
