/*
 * Builds the sample map from the castle site table and the marker anchors, with hashes in place of
 * random state, so each build gives the same land. The Builder's steps read and rewrite the same
 * ten-byte cells: first ownership and coast, then relief, rivers and passes, then provinces and
 * their neighbour lists, and at last castles, works, ports and roads. Their order matters, because
 * later steps read the terrain, site and object bytes that earlier ones leave. SampleNeighbour
 * defines the staggered grid that the walks, floods and border checks share. GetSampleLand builds
 * the land once and hands out that one copy.
 */
#include "tools/kit/SampleLand.h"

#include "map/MiddleMapAnchors.h"
#include "records/CastleSiteTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kit {
namespace {

using Land = SampleLand;

// Terrain features, construction objects and road pieces of the map tables.
enum {
    Sea = 0, Lake = 1, Mountains = 17, Hills = 138, Plain = 139, Marsh = 140, Beach = 141, Kyoto = 145, Port = 148,
    River = 149,
};
enum { DryField = 0, PaddyLv1 = 1, TownLv1 = 4, GoldMine = 8, VillageLv1 = 11, MainCastle = 15, BranchCastle = 19 };
enum : unsigned { RiverNear = 0x0004 };

// Cell bytes.
enum { FlagsAt = 0, EdgesAt = 2, TerrainAt = 4, ProvinceAt = 5, SiteAt = 6, ObjectAt = 7, RoadAt = 8, PlanAt = 9 };

// A stateless hash of a cell and a salt: the land's own noise, no generator.
unsigned Hash(int x, int y, unsigned salt)
{
    // The unsigned products wrap, which is well defined. Each use has its own salt (1 for the
    // coast, 2 for height, 3 for wetness and so on), so that one pattern does not repeat another.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smooth noise 0-255 over blocks of `scale` cells.
int Noise(int x, int y, int scale, unsigned salt)
{
    // Blends the hashes of the block's four corners by position. At scale 6, x = 8 lies in block 1
    // with fx 2, so the left corners weigh 4 and the right ones 2. The weights add up to scale *
    // scale, which keeps the result in 0-255. x and y must not be negative.
    const int gx = x / scale, gy = y / scale;
    const int fx = x % scale, fy = y % scale;
    auto at = [&](int i, int j) { return static_cast<int>(Hash(gx + i, gy + j, salt) & 255); };
    const int top = at(0, 0) * (scale - fx) + at(1, 0) * fx;
    const int bottom = at(0, 1) * (scale - fx) + at(1, 1) * fx;
    return (top * (scale - fy) + bottom * fy) / (scale * scale);
}

// Squared distance on the map picture, in half-cell units across and rows down.
int Dist2(int x, int y, int sx, int sy)
{
    // Odd rows sit half a cell to the right, hence y & 1. The next cell across is 4 * 2 * 2 = 16,
    // as far as four rows down; a diagonal neighbour is 4 + 1 = 5. Compare the result with the
    // square of a number of rows.
    const int dx = (2 * x + (y & 1)) - (2 * sx + (sy & 1));
    const int dy = y - sy;
    return 4 * dx * dx + dy * dy;
}

// Working state shared by the steps. Sites must run first, since it fills the three tables the
// others read. The land belongs to the caller and must outlive the builder.
struct Builder {
    Land& land;
    int nearestSite[Land::Cells];
    // Set for each used row of the site table, also for sites that get no castle. Markers, rivers,
    // beaches and sunk borders spare these cells.
    bool isSite[Land::Cells] = {};
    // Cells under a province's marker on the middle map and on the way from
    // its main castle to its other castles: its own land.
    bool kept[Land::Cells] = {};

    explicit Builder(Land& l) : land(l) {}

    // Cells run column by column; i / Height and i % Height give x and y back. There is no bounds
    // check, so callers must pass a cell on the map.
    uint8_t* Cell(int x, int y) { return land.cells[x * Land::Height + y]; }
    int Terrain(int x, int y) { return Cell(x, y)[TerrainAt]; }
    bool Water(int x, int y)
    {
        const int t = Terrain(x, y);
        return t <= 16 || t == 144;
    }

    void Sites()
    {
        for (int i = 0; i < Land::Cells; ++i) {
            const int x = i / Land::Height, y = i % Land::Height;
            int best = -1, bestD = 0;
            for (int r = 0; r < CastleSiteRows; ++r) {
                if (kCastleSites[r].x < 0)
                    continue;
                const int d = Dist2(x, y, kCastleSites[r].x, kCastleSites[r].y);
                if (best < 0 || d < bestD) {
                    best = r;
                    bestD = d;
                }
            }
            nearestSite[i] = best;
            uint8_t* c = land.cells[i];
            // 255 means none in the site, object and road bytes, where 0 is a real value. Flags
            // and edges are bit sets and start empty.
            std::memset(c, 255, 10);
            c[FlagsAt] = c[FlagsAt + 1] = 0;
            c[EdgesAt] = c[EdgesAt + 1] = 0;
            // Sea cells get a province too, so land that CutPass raises there later already has an
            // owner.
            c[ProvinceAt] = static_cast<uint8_t>(best / CastleSitesPerProvince);
            // The coast wanders: land reaches 18 to 25 rows from the nearest
            // site, so that the provinces around their markers meet.
            const int reach = 18 + Noise(x, y, 6, 1) * 8 / 256;
            // The rim is sea whatever the distance. Inside it, noise 128 gives a reach of 18 + 4 =
            // 22 rows, so a squared distance up to 484 is land.
            const bool edge = x == 0 || x == Land::Width - 1 || y == 0 || y == Land::Height - 1;
            c[TerrainAt] = static_cast<uint8_t>(!edge && bestD <= reach * reach ? Plain : Sea);
        }
        for (const SCastleSiteRow& r : kCastleSites)
            if (r.x >= 0)
                isSite[r.x * Land::Height + r.y] = true;
        // Markers go first: a corridor leaves another province's kept cells alone, which works
        // only once the markers have claimed theirs.
        Markers();
        Corridors();
    }

    // The sites that become castles: the main castle and one to four others.
    static int CastleRows(int p)
    {
        // The count stops at the first negative x, so a province's used rows must come first in
        // its block.
        int named = 0;
        while (named < CastleSitesPerProvince && kCastleSites[p * CastleSitesPerProvince + named].x >= 0)
            ++named;
        // p % 3 limits the others to one, two or three, and the table may name fewer. With five
        // named sites, province 4 gets 1 + min(4, 2) = 3 castles in all.
        return 1 + std::min(std::min(named - 1, 4), 1 + p % 3);
    }

    // A castle far from its main castle (an island's) keeps a way of its
    // province's land to it, one cell to the next.
    void Corridors()
    {
        for (int p = 0; p < Land::Provinces; ++p) {
            const SCastleSiteRow& home = kCastleSites[p * CastleSitesPerProvince];
            for (int k = 1; k < CastleRows(p); ++k) {
                const SCastleSiteRow& to = kCastleSites[p * CastleSitesPerProvince + k];
                // Each step is diagonal, so when the target is level with the walk or straight
                // above or below it, zig picks the missing sign. It flips every step, and the walk
                // sways from side to side while closing in.
                int x = home.x, y = home.y, zig = 1;
                for (int steps = 0; steps < Land::Width + Land::Height && (x != to.x || y != to.y); ++steps) {
                    const int dx2 = (2 * to.x + (to.y & 1)) - (2 * x + (y & 1)), dy = to.y - y;
                    const int sx = dx2 > 0 ? 1 : dx2 < 0 ? -1 : zig, sy = dy > 0 ? 1 : dy < 0 ? -1 : zig;
                    zig = -zig;
                    // Turns the two signs into SampleNeighbour's directions, 0 to 3 clockwise from
                    // the upper right.
                    const int d = sx > 0 ? (sy < 0 ? 0 : 1) : (sy > 0 ? 2 : 3);
                    int nx, ny;
                    if (!SampleNeighbour(x, y, d, nx, ny))
                        break;
                    x = nx;
                    y = ny;
                    const int i = x * Land::Height + y;
                    // Sites and land kept by another province are walked through unchanged.
                    if (isSite[i] || (kept[i] && land.cells[i][ProvinceAt] != p))
                        continue;
                    // Kept cells are later spared by lakes and by the sinking in Neighbours, but
                    // Relief may still raise hills or mountains on them.
                    kept[i] = true;
                    land.cells[i][ProvinceAt] = static_cast<uint8_t>(p);
                    if (land.cells[i][TerrainAt] == Sea && x > 0 && x < Land::Width - 1 && y > 0 && y < Land::Height - 1)
                        land.cells[i][TerrainAt] = Plain;
                }
            }
        }
    }

    // The middle map shows cell (x, y) as the 3 x 2 pixels from (3x + 1 when
    // y is odd else 3x, 2y), and a province's 24 x 24 marker from its table
    // corner: every cell the marker covers is land of that province (of the
    // nearest marker where two meet), a castle's cell excepted.
    void Markers()
    {
        enum { MarkerSize = 24 };
        // Owners are settled for all markers before a cell is changed, because markers can
        // overlap. On equal distances the lower province number keeps the cell.
        std::vector<int> nearest(Land::Cells, -1);
        for (int p = 0; p < Land::Provinces; ++p) {
            const int left = kMiddleMapAnchors[p][0], top = kMiddleMapAnchors[p][1];
            // A marker with left 30 and top 40 covers rows 20 to 31. Even rows take x 10 to 17;
            // odd rows, shifted one pixel, also take x 9, whose last pixel is 30.
            for (int y = top / 2; y <= (top + MarkerSize - 1) / 2 && y < Land::Height; ++y)
                for (int x = std::max(0, (left - 3) / 3); x < Land::Width; ++x) {
                    const int px = 3 * x + (y & 1);
                    if (px > left + MarkerSize - 1)
                        break;
                    if (px + 2 < left)
                        continue;
                    const int i = x * Land::Height + y;
                    if (nearest[i] >= 0 && CentreDistance(nearest[i], px, 2 * y) <= CentreDistance(p, px, 2 * y))
                        continue;
                    nearest[i] = p;
                }
        }
        for (int i = 0; i < Land::Cells; ++i) {
            if (nearest[i] < 0 || isSite[i])
                continue;
            const int x = i / Land::Height, y = i % Land::Height;
            if (x == 0 || x == Land::Width - 1 || y == 0 || y == Land::Height - 1)
                continue;
            kept[i] = true;
            uint8_t* c = land.cells[i];
            c[ProvinceAt] = static_cast<uint8_t>(nearest[i]);
            c[TerrainAt] = Plain;
        }
    }

    static int CentreDistance(int province, int px, int py)
    {
        // px + 1 is the middle of the cell's three pixels, and 12 is half the marker's size.
        const int dx = px + 1 - (kMiddleMapAnchors[province][0] + 12), dy = py - (kMiddleMapAnchors[province][1] + 12);
        return dx * dx + dy * dy;
    }

    // Cells near a site stay open ground, so castles and their areas are
    // never walled in.
    bool NearSite(int x, int y, int rows)
    {
        // rows is a radius: 4 allows 16, which takes in the diagonal neighbours (5) and the next
        // cells across (16), while 2 allows only 4 and leaves both out.
        const SCastleSiteRow& r = kCastleSites[nearestSite[x * Land::Height + y]];
        return Dist2(x, y, r.x, r.y) <= rows * rows;
    }

    void Relief()
    {
        for (int x = 0; x < Land::Width; ++x)
            for (int y = 0; y < Land::Height; ++y) {
                if (Terrain(x, y) != Plain)
                    continue;
                const int height = Noise(x, y, 5, 2);
                const int wet = Noise(x, y, 4, 3);
                uint8_t* c = Cell(x, y);
                // A cell that fails one test can pass a later one: height 160 right beside a site,
                // at squared distance 5, is too near for mountains but becomes hills. Kept cells
                // get no lake, as water would block the way; if wet enough and over four rows from
                // a site, they turn to marsh.
                if (!NearSite(x, y, 4) && height > 150)
                    c[TerrainAt] = Mountains;
                else if (!NearSite(x, y, 2) && height > 115)
                    c[TerrainAt] = Hills;
                else if (!NearSite(x, y, 7) && wet > 200 && !kept[x * Land::Height + y])
                    c[TerrainAt] = Lake;
                else if (!NearSite(x, y, 4) && wet > 175)
                    c[TerrainAt] = Marsh;
            }
        // Beaches along some of the coast.
        for (int x = 0; x < Land::Width; ++x)
            for (int y = 0; y < Land::Height; ++y)
                if (Terrain(x, y) == Plain && !isSite[x * Land::Height + y] && TouchesSea(x, y)
                    && Hash(x, y, 4) % 4 == 0)
                    Cell(x, y)[TerrainAt] = Beach;
    }

    bool TouchesSea(int x, int y)
    {
        for (int d = 0; d < 4; ++d) {
            int nx, ny;
            if (SampleNeighbour(x, y, d, nx, ny) && Terrain(nx, ny) == Sea)
                return true;
        }
        return false;
    }

    // Rivers run from the hills downhill, one step at a time towards the
    // nearest sea, and stop at the coast.
    void Rivers()
    {
        for (int i = 0; i < 90; ++i) {
            // Starts lie in x 8-191 and y 8-161. They must be on the map, as Terrain does not
            // check.
            int x = 8 + static_cast<int>(Hash(i, 0, 5) % 184), y = 8 + static_cast<int>(Hash(i, 1, 5) % 154);
            if (Terrain(x, y) != Hills && Terrain(x, y) != Plain)
                continue;
            // One main direction for the whole river, taken from the hash; no height is read.
            const int d = static_cast<int>(Hash(i, 2, 5) % 4);
            for (int step = 0; step < 40; ++step) {
                const int t = Terrain(x, y);
                if (t == Sea || t == Lake)
                    break;
                // Mountains and sites are crossed unchanged, and the river goes on behind them.
                if (t != Mountains && !isSite[x * Land::Height + y])
                    Cell(x, y)[TerrainAt] = River;
                // A bend is a quarter turn to either side for this step only: from direction 3 it
                // leads to 0 or 2, never straight back. The next step starts from d again.
                int nx, ny;
                // Mostly straight on, now and then a bend.
                const int turn = Hash(x, y, 6) % 5 == 0 ? (d + 1 + static_cast<int>(Hash(x, y, 7) % 2) * 2) % 4 : d;
                if (!SampleNeighbour(x, y, turn, nx, ny))
                    break;
                x = nx;
                y = ny;
            }
        }
    }

    // The passable land reached from the first main castle; land that cannot
    // be reached becomes mountains, and a castle that cannot be reached gets a
    // pass cut towards the reached land.
    void OpenPasses()
    {
        // One cut may link several sites, so each round handles only the first unreached one and
        // then floods afresh. Unreached land is turned to mountains only in a round that finds all
        // used sites reached.
        for (int round = 0; round < 64; ++round) {
            std::vector<uint8_t> reached(Land::Cells, 0);
            Flood(kCastleSites[0].x, kCastleSites[0].y, reached);
            bool cut = false;
            for (const SCastleSiteRow& r : kCastleSites) {
                if (r.x < 0 || reached[r.x * Land::Height + r.y])
                    continue;
                CutPass(r.x, r.y, reached);
                cut = true;
                break;
            }
            if (cut)
                continue;
            for (int i = 0; i < Land::Cells; ++i) {
                uint8_t* c = land.cells[i];
                if (!reached[i] && c[TerrainAt] != Sea && c[TerrainAt] != Mountains && c[TerrainAt] != Lake)
                    c[TerrainAt] = Mountains;
            }
            return;
        }
    }

    // Rivers count as passable, which lets roads cross them by bridge.
    bool Passable(int x, int y)
    {
        const int t = Terrain(x, y);
        return t != Sea && t != Mountains && t != Lake;
    }

    void Flood(int x0, int y0, std::vector<uint8_t>& reached)
    {
        // A cell is marked when it is put on the list, so it enters only once. The start is marked
        // without a test, so CutPass has at least one reached cell to aim at.
        std::vector<int> todo{x0 * Land::Height + y0};
        reached[todo[0]] = 1;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            for (int d = 0; d < 4; ++d) {
                int nx, ny;
                if (!SampleNeighbour(i / Land::Height, i % Land::Height, d, nx, ny))
                    continue;
                const int n = nx * Land::Height + ny;
                if (!reached[n] && Passable(nx, ny)) {
                    reached[n] = 1;
                    todo.push_back(n);
                }
            }
        }
    }

    // Steps from (x, y) towards the nearest reached cell, making every cell
    // on the way hills (or a ford over the sea between islands).
    void CutPass(int x, int y, const std::vector<uint8_t>& reached)
    {
        int target = -1, best = 0;
        for (int i = 0; i < Land::Cells; ++i) {
            if (!reached[i])
                continue;
            const int d = Dist2(x, y, i / Land::Height, i % Land::Height);
            if (target < 0 || d < best) {
                target = i;
                best = d;
            }
        }
        const int tx = target / Land::Height, ty = target % Land::Height;
        while (!(x == tx && y == ty)) {
            // Only a strictly nearer neighbour is taken, so the walk cannot circle; it ends when
            // there is none.
            int bx = x, by = y, bd = Dist2(x, y, tx, ty);
            for (int d = 0; d < 4; ++d) {
                int nx, ny;
                if (SampleNeighbour(x, y, d, nx, ny) && Dist2(nx, ny, tx, ty) < bd) {
                    bx = nx;
                    by = ny;
                    bd = Dist2(nx, ny, tx, ty);
                }
            }
            if (bx == x && by == y)
                break;
            x = bx;
            y = by;
            if (!Passable(x, y))
                Cell(x, y)[TerrainAt] = Hills;
        }
    }

    // Every province one region: a cell cut off from its province's main
    // castle joins the province of a neighbour it touches.
    void JoinProvinces()
    {
        // A cell may join a part of another province that is itself cut off, so the rounds repeat
        // until one changes nothing, 200 at most.
        for (int round = 0; round < 200; ++round) {
            bool changed = false;
            for (int p = 0; p < Land::Provinces; ++p) {
                std::vector<uint8_t> in(Land::Cells, 0);
                const SCastleSiteRow& home = kCastleSites[p * CastleSitesPerProvince];
                std::vector<int> todo{home.x * Land::Height + home.y};
                in[todo[0]] = 1;
                while (!todo.empty()) {
                    const int i = todo.back();
                    todo.pop_back();
                    for (int d = 0; d < 4; ++d) {
                        int nx, ny;
                        if (!SampleNeighbour(i / Land::Height, i % Land::Height, d, nx, ny))
                            continue;
                        const int n = nx * Land::Height + ny;
                        // Mountains and lakes hold a province together here, unlike in Passable;
                        // only sea parts it.
                        if (!in[n] && land.cells[n][ProvinceAt] == p && land.cells[n][TerrainAt] != Sea) {
                            in[n] = 1;
                            todo.push_back(n);
                        }
                    }
                }
                for (int i = 0; i < Land::Cells; ++i) {
                    uint8_t* c = land.cells[i];
                    if (c[ProvinceAt] != p || c[TerrainAt] == Sea || in[i])
                        continue;
                    // Takes the first foreign land in direction order. The change counts at once,
                    // so the next cell of the same stray piece can follow it.
                    for (int d = 0; d < 4; ++d) {
                        int nx, ny;
                        if (!SampleNeighbour(i / Land::Height, i % Land::Height, d, nx, ny))
                            continue;
                        const uint8_t* n = Cell(nx, ny);
                        if (n[TerrainAt] != Sea && n[ProvinceAt] != p) {
                            c[ProvinceAt] = n[ProvinceAt];
                            changed = true;
                            break;
                        }
                    }
                    // Alone in the sea: it goes under.
                    if (c[ProvinceAt] == p && !in[i]) {
                        c[TerrainAt] = Sea;
                        changed = true;
                    }
                }
            }
            if (!changed)
                return;
        }
    }

    bool SameProvinceLand(int x, int y, int p)
    {
        const uint8_t* c = Cell(x, y);
        return c[ProvinceAt] == p && c[TerrainAt] != Sea;
    }

    // Neighbour lists from the borders; a province touching more than the
    // list holds gives up its border cells with the smallest contacts.
    void Neighbours()
    {
        for (int round = 0; round < 64; ++round) {
            // Each border edge is counted from both sides, so the table is symmetric. It is
            // counted anew each round, as sinking cells moves the borders.
            int contact[Land::Provinces][Land::Provinces] = {};
            for (int x = 0; x < Land::Width; ++x)
                for (int y = 0; y < Land::Height; ++y) {
                    const uint8_t* c = Cell(x, y);
                    if (c[TerrainAt] == Sea)
                        continue;
                    for (int d = 0; d < 4; ++d) {
                        int nx, ny;
                        if (!SampleNeighbour(x, y, d, nx, ny))
                            continue;
                        const uint8_t* n = Cell(nx, ny);
                        if (n[TerrainAt] != Sea && n[ProvinceAt] != c[ProvinceAt])
                            ++contact[c[ProvinceAt]][n[ProvinceAt]];
                    }
                }
            int crowded = -1, weakest = -1;
            for (int p = 0; p < Land::Provinces && crowded < 0; ++p) {
                int n = 0;
                for (int q = 0; q < Land::Provinces; ++q)
                    n += contact[p][q] ? 1 : 0;
                if (n <= Land::MaxNeighbours)
                    continue;
                // One crowded province is treated per round. Contacts of 12, 3 and 7 give up the
                // neighbour with 3; on a tie the lower number goes.
                crowded = p;
                for (int q = 0; q < Land::Provinces; ++q)
                    if (contact[p][q] && (weakest < 0 || contact[p][q] < contact[p][weakest]))
                        weakest = q;
            }
            if (crowded < 0) {
                for (int p = 0; p < Land::Provinces; ++p) {
                    int n = 0;
                    // Lists are ascending and padded with 255, which Roads takes as the end. The
                    // check above has shown that n stays within MaxNeighbours.
                    std::memset(land.neighbours[p], 255, Land::MaxNeighbours);
                    for (int q = 0; q < Land::Provinces; ++q)
                        if (contact[p][q])
                            land.neighbours[p][n++] = static_cast<uint8_t>(q);
                }
                return;
            }
            // The thin contact goes under water: those border cells become sea
            // unless they hold a site.
            for (int x = 0; x < Land::Width; ++x)
                for (int y = 0; y < Land::Height; ++y) {
                    // This reads the live map: a cell sunk earlier in the scan is no longer a
                    // contact, so the other side of the border may stay dry.
                    const uint8_t* c = Cell(x, y);
                    if (c[TerrainAt] == Sea || (c[ProvinceAt] != crowded && c[ProvinceAt] != weakest))
                        continue;
                    for (int d = 0; d < 4; ++d) {
                        int nx, ny;
                        if (!SampleNeighbour(x, y, d, nx, ny))
                            continue;
                        const uint8_t* n = Cell(nx, ny);
                        const int other = c[ProvinceAt] == crowded ? weakest : crowded;
                        if (n[TerrainAt] != Sea && n[ProvinceAt] == other && !isSite[x * Land::Height + y]
                            && !kept[x * Land::Height + y])
                            Cell(x, y)[TerrainAt] = Sea;
                    }
                }
            // Sinking can cut land off from its main castle, so provinces are mended before the
            // next count.
            JoinProvinces();
        }
    }

    void Castles()
    {
        for (int p = 0; p < Land::Provinces; ++p) {
            for (int k = 0; k < CastleRows(p); ++k) {
                const SCastleSiteRow& r = kCastleSites[p * CastleSitesPerProvince + k];
                // Five ids are set aside per province: id / 5 is the province and id % 5 the
                // castle's rank. CastleRows must not go above five.
                land.castles.push_back({p * 5 + k, r.x, r.y});
                uint8_t* c = Cell(r.x, r.y);
                // Main castles take 0-63 and their areas 64-127; other castles start at 128 and
                // their areas at 136. These last two hold only the rank, so the province must come
                // from ProvinceAt.
                c[SiteAt] = static_cast<uint8_t>(k == 0 ? p : 127 + k);
                c[ObjectAt] = static_cast<uint8_t>(k == 0 ? MainCastle : BranchCastle);
                // JoinProvinces can sink a site that is cut off, so the ground is set again.
                c[TerrainAt] = Plain;
            }
        }
        // Areas after every castle stands, main castles first, never over
        // another castle's cell or area.
        for (int pass = 0; pass < 2; ++pass)
            for (const Land::CastleSpot& s : land.castles) {
                const int k = s.id % 5, p = s.id / 5;
                if ((k == 0) != (pass == 0))
                    continue;
                const int reach = k == 0 ? 2 : 1;
                for (int a = -reach; a <= reach; ++a)
                    for (int b = -reach; b <= reach; ++b) {
                        // Along the axes: X2' = X2 + a - b, y' = y + a + b.
                        const int y = s.y + a + b;
                        // For a castle at (10, 6), a = 1 and b = 0 give y = 7, x2 = 21 and x = (21
                        // - 1) / 2 = 10, its neighbour in direction 1.
                        const int x2 = 2 * s.x + (s.y & 1) + a - b;
                        if (y < 0 || y >= Land::Height || ((x2 - (y & 1)) & 1))
                            continue;
                        const int x = (x2 - (y & 1)) / 2;
                        if (x < 0 || x >= Land::Width)
                            continue;
                        uint8_t* c = Cell(x, y);
                        if (c[SiteAt] != 255 || !SameProvinceLand(x, y, p) || Water(x, y))
                            continue;
                        c[SiteAt] = static_cast<uint8_t>(k == 0 ? 64 + p : 135 + k);
                    }
            }
    }

    // Paddies and fields in the castles' areas, towns and villages beside the
    // main castles, gold in the hills.
    void Works()
    {
        for (int x = 0; x < Land::Width; ++x)
            for (int y = 0; y < Land::Height; ++y) {
                uint8_t* c = Cell(x, y);
                if (c[ObjectAt] != 255)
                    continue;
                // One hash makes all the choices. In an area, h = 8 has h % 3 = 2: a village near
                // the main castle, otherwise a paddy of 1 + 2 = 3 beside a river or 1 elsewhere. h
                // = 6 gives a town or a dry field.
                const unsigned h = Hash(x, y, 8);
                const int site = c[SiteAt];
                if (c[TerrainAt] == Plain && site >= 64 && site < 144) {
                    // A squared distance of 4 is two rows straight up or down; the diagonal
                    // neighbours, at 5, are farmed instead.
                    const bool nearMain = site < 128 && Dist2(x, y, kCastleSites[(site - 64) * 10].x,
                                                              kCastleSites[(site - 64) * 10].y) <= 4;
                    if (nearMain)
                        c[ObjectAt] = static_cast<uint8_t>(h % 3 == 0 ? int(TownLv1) + int(h % 2) : int(VillageLv1));
                    else if (h % 3 != 0)
                        c[ObjectAt] = static_cast<uint8_t>((c[FlagsAt] & RiverNear) ? int(PaddyLv1) + int(h % 3) : int(PaddyLv1));
                    else
                        c[ObjectAt] = DryField;
                } else if (c[TerrainAt] == Plain && h % 23 == 0) {
                    c[ObjectAt] = PaddyLv1;
                } else if (c[TerrainAt] == Hills && h % 61 == 0) {
                    c[ObjectAt] = GoldMine;
                }
            }
        // The capital around the court's cell.
        uint8_t* court = Cell(75, 71);
        // Only the terrain changes. If the cell is taken, outside the castles' areas or sea, the
        // map has no Kyoto cell.
        if (court[ObjectAt] == 255 && court[SiteAt] != 255 && court[TerrainAt] != Sea)
            court[TerrainAt] = Kyoto;
    }

    // A port on the coast beside each main castle that has one near.
    void Ports()
    {
        for (const Land::CastleSpot& s : land.castles) {
            if (s.id % 5)
                continue;
            for (int d = 0; d < 4; ++d) {
                int nx, ny;
                // Works has put an object on each plain cell of an area, so a free one is beach,
                // hills, river or other ground. The first direction that fits wins, so a castle
                // gets one port at most.
                if (SampleNeighbour(s.x, s.y, d, nx, ny) && Terrain(nx, ny) != Sea && Cell(nx, ny)[ObjectAt] == 255
                    && TouchesSea(nx, ny) && Cell(nx, ny)[SiteAt] != 255) {
                    Cell(nx, ny)[TerrainAt] = Port;
                    break;
                }
            }
        }
    }

    // Roads from every main castle to the main castles of its neighbours,
    // walked cell by cell over passable ground.
    void Roads()
    {
        // Cells are marked for all pairs before shapes are chosen, since a later pair may add a
        // neighbour.
        std::vector<uint8_t> road(Land::Cells, 0);
        for (int p = 0; p < Land::Provinces; ++p)
            for (int j = 0; j < Land::MaxNeighbours && land.neighbours[p][j] != 255; ++j) {
                const int q = land.neighbours[p][j];
                // The lists are mutual, so this walks each pair once.
                if (q < p)
                    continue;
                const SCastleSiteRow& a = kCastleSites[p * 10];
                const SCastleSiteRow& b = kCastleSites[q * 10];
                int x = a.x, y = a.y;
                for (int step = 0; step < 200 && !(x == b.x && y == b.y); ++step) {
                    // Each step needs a passable neighbour strictly nearer to the goal. Without
                    // one the road ends, and the cells marked so far remain.
                    int bx = -1, by = -1, bd = Dist2(x, y, b.x, b.y);
                    for (int d = 0; d < 4; ++d) {
                        int nx, ny;
                        if (SampleNeighbour(x, y, d, nx, ny) && Passable(nx, ny) && Dist2(nx, ny, b.x, b.y) < bd) {
                            bx = nx;
                            by = ny;
                            bd = Dist2(nx, ny, b.x, b.y);
                        }
                    }
                    if (bx < 0)
                        break;
                    x = bx;
                    y = by;
                    const uint8_t* c = Cell(x, y);
                    if (c[ObjectAt] != MainCastle && c[ObjectAt] != BranchCastle && c[TerrainAt] != Port)
                        road[x * Land::Height + y] = 1;
                }
            }
        // Road shapes by the neighbours joined; rivers take bridges.
        static const uint8_t kPieceOfMask[16] = {0, 0, 1, 4, 0, 0, 2, 9, 1, 3, 1, 8, 5, 7, 6, 10};
        for (int x = 0; x < Land::Width; ++x)
            for (int y = 0; y < Land::Height; ++y) {
                if (!road[x * Land::Height + y])
                    continue;
                uint8_t* c = Cell(x, y);
                if (c[TerrainAt] == River) {
                    c[RoadAt] = 11;
                    continue;
                }
                int mask = 0;
                for (int d = 0; d < 4; ++d) {
                    int nx, ny;
                    if (!SampleNeighbour(x, y, d, nx, ny))
                        continue;
                    const uint8_t* n = Cell(nx, ny);
                    const bool joins = road[nx * Land::Height + ny] || n[TerrainAt] == Port || n[ObjectAt] == MainCastle
                                       || n[ObjectAt] == BranchCastle;
                    // A bridge of piece 11 runs across directions 1 and 3.
                    const bool bridgeAcross = n[TerrainAt] == River && road[nx * Land::Height + ny] && (d == 0 || d == 2);
                    if (joins && !bridgeAcross)
                        mask |= 1 << d;
                }
                // Bit d stands for direction d. Neighbours in 0 and 2 make mask 1 + 4 = 5 and
                // piece 0, those in 1 and 3 make 10 and piece 1, and all four make 15 and piece
                // 10. A single neighbour takes the straight piece of its axis.
                c[RoadAt] = kPieceOfMask[mask];
            }
    }

    // Open edges between cells on the map, closed at its rim; the river-near
    // flag and the border overlay of the province borders.
    void EdgesAndFlags()
    {
        // Both fields are written whole from terrain and provinces, so the step can be repeated
        // after a change.
        for (int x = 0; x < Land::Width; ++x)
            for (int y = 0; y < Land::Height; ++y) {
                uint8_t* c = Cell(x, y);
                unsigned edges = 0, flags = 0;
                for (int d = 0; d < 4; ++d) {
                    int nx, ny;
                    if (!SampleNeighbour(x, y, d, nx, ny))
                        continue;
                    // An inner cell gets all four bits, 15; the corner (0, 0) has only direction 1
                    // and gets 2.
                    edges |= 1u << d;
                    const uint8_t* n = Cell(nx, ny);
                    if (n[TerrainAt] == River)
                        flags |= RiverNear;
                    if (c[TerrainAt] != Sea && n[TerrainAt] != Sea && n[ProvinceAt] != c[ProvinceAt])
                        flags |= 0x10u << d;
                }
                c[FlagsAt] = static_cast<uint8_t>(flags);
                c[FlagsAt + 1] = static_cast<uint8_t>(flags >> 8);
                c[EdgesAt] = static_cast<uint8_t>(edges);
                c[EdgesAt + 1] = 0;
            }
    }
};

} // namespace

std::unique_ptr<SampleLand> BuildSampleLand()
{
    std::unique_ptr<Land> land(new Land());
    Builder b(*land);
    b.Sites();
    b.Relief();
    b.Rivers();
    b.OpenPasses();
    // OpenPasses can raise land from the sea, which may touch other provinces or lie apart from
    // its own.
    b.JoinProvinces();
    b.Neighbours();
    // Neighbours may have sunk cells that a pass ran over, so passes, provinces and lists are
    // worked out a second time.
    b.OpenPasses();
    b.JoinProvinces();
    b.Neighbours();
    b.Castles();
    // Works reads the river-near flag, so the flags must be set before it.
    b.EdgesAndFlags();
    b.Works();
    b.Ports();
    b.Roads();
    // The capital and the ports may have replaced river cells, so the flags are set again.
    b.EdgesAndFlags();
    return land;
}

// Directions are 0 up right, 1 down right, 2 down left and 3 up left; (d + 2) % 4 leads back. nx
// and ny may be written even when the result is false, so use them only when it is true.
bool SampleNeighbour(int x, int y, int d, int& nx, int& ny)
{
    static const int kStep[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    if (d < 0 || d > 3)
        return false;
    // x2 counts half cells. From (5, 3), direction 0 gives x2 = 12 and row 2, so nx = 6; from (5,
    // 4) it gives 11 and row 3, so nx = 5.
    const int x2 = 2 * x + (y & 1) + kStep[d][0];
    ny = y + kStep[d][1];
    if (ny < 0 || ny >= SampleLand::Height)
        return false;
    nx = (x2 - (ny & 1)) / 2;
    // Going left from x 0 in an even row gives -1 - 1 = -2, which the sign test rejects.
    return x2 - (ny & 1) >= 0 && nx < SampleLand::Width;
}

const SampleLand& GetSampleLand()
{
    // Built on the first call, and only once even if threads call together. The reference holds
    // until the program's statics are destroyed.
    static const std::unique_ptr<SampleLand> land = BuildSampleLand();
    return *land;
}

} // namespace kit
