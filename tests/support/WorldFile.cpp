#include "tests/support/WorldFile.h"

#include "runtime/DataObject.h"
#include "world/World.h"

namespace {
struct Kind {
    const char* name;
    int records;
    int size;
};

// File order.
const Kind kKinds[WorldBlocks::Count] = {
    {"regular generals", 850, 108}, {"extra generals", 18, 108}, {"daimyo", 64, 118},   {"princesses", 64, 26},
    {"treasures", 350, 40},         {"court ranks", 250, 30},    {"provinces", 64, 28}, {"castles", 320, 90},
    {"posts", 59, 28},              {"game state", 1, 300},      {"map cells", 34000, 10},
};

int Save(CWorld& w, int kind, uint8_t* r, int i)
{
    switch (kind) {
    case WorldBlocks::Regular: return w.SaveRecordBushou(r, i);
    case WorldBlocks::Extra: return w.SaveRecordExtraBushou(r, i);
    case WorldBlocks::Daimyou: return w.SaveRecordDaimyou(r, i);
    case WorldBlocks::Hime: return w.SaveRecordHime(r, i);
    case WorldBlocks::Items: return w.SaveRecordItem(r, i);
    case WorldBlocks::Kani: return w.SaveRecordKani(r, i);
    case WorldBlocks::Countries: return w.SaveRecordCountry(r, i);
    case WorldBlocks::Shiro: return w.SaveRecordShiro(r, i);
    case WorldBlocks::Posts: return w.SaveRecordYakushoku(r, i);
    case WorldBlocks::State: return w.SaveRecordGameState(r, i);
    default: return w.SaveRecordMapCell(r, i);
    }
}

int Load(CWorld& w, int kind, const uint8_t* r, int i)
{
    switch (kind) {
    case WorldBlocks::Regular: return w.LoadRecordBushou(r, i);
    case WorldBlocks::Extra: return w.LoadRecordExtraBushou(r, i);
    case WorldBlocks::Daimyou: return w.LoadRecordDaimyou(r, i);
    case WorldBlocks::Hime: return w.LoadRecordHime(r, i);
    case WorldBlocks::Items: return w.LoadRecordItem(r, i);
    case WorldBlocks::Kani: return w.LoadRecordKani(r, i);
    case WorldBlocks::Countries: return w.LoadRecordCountry(r, i);
    case WorldBlocks::Shiro: return w.LoadRecordShiro(r, i);
    case WorldBlocks::Posts: return w.LoadRecordYakushoku(r, i);
    case WorldBlocks::State: return w.LoadRecordGameState(r, i);
    default: return w.LoadRecordMapCell(r, i);
    }
}

int Link(CWorld& w, int kind, const uint8_t* r, int i)
{
    switch (kind) {
    case WorldBlocks::Regular: return w.LinkRecordBushou(r, i);
    case WorldBlocks::Extra: return w.LinkRecordExtraBushou(r, i);
    case WorldBlocks::Daimyou: return w.LinkRecordDaimyou(r, i);
    case WorldBlocks::Hime: return w.LinkRecordHime(r, i);
    case WorldBlocks::Items: return w.LinkRecordItem(r, i);
    case WorldBlocks::Kani: return w.LinkRecordKani(r, i);
    case WorldBlocks::Countries: return w.LinkRecordCountry(r, i);
    case WorldBlocks::Shiro: return w.LinkRecordShiro(r, i);
    case WorldBlocks::Posts: return w.LinkRecordYakushoku(r, i);
    case WorldBlocks::State: return w.LinkRecordGameState(r, i);
    default: return w.LinkRecordMapCell(r, i);
    }
}

// The link pass: every record exists before any link is made; the unit bits
// are settled between the provinces and the castles.
const int kLinkOrderBeforeUnits[] = {WorldBlocks::Items, WorldBlocks::Kani,    WorldBlocks::Posts,
                                     WorldBlocks::State, WorldBlocks::Hime,    WorldBlocks::Regular,
                                     WorldBlocks::Extra, WorldBlocks::Countries};
const int kLinkOrderAfterUnits[] = {WorldBlocks::Shiro, WorldBlocks::Daimyou};

// Runs one pass over a block; counts the records it reports unsound.
int Pass(CWorld& w, int (*op)(CWorld&, int, const uint8_t*, int), int kind, const WorldBlocks::Block& b)
{
    int unsound = 0;
    for (int i = 0; i < b.records; ++i)
        unsound += op(w, kind, b.At(i), i) ? 0 : 1;
    return unsound;
}
} // namespace

WorldBlocks SaveWorld(CWorld& world)
{
    WorldBlocks body;
    for (int k = 0; k < WorldBlocks::Count; ++k) {
        WorldBlocks::Block& b = body.blocks[k];
        b.name = kKinds[k].name;
        b.records = kKinds[k].records;
        b.size = kKinds[k].size;
        b.bytes.assign(static_cast<size_t>(b.records) * static_cast<size_t>(b.size), 0);
        for (int i = 0; i < b.records; ++i)
            Save(world, k, b.At(i), i);
    }
    return body;
}

int LoadWorld(CWorld& world, const WorldBlocks& body)
{
    int damaged = 0;
    SetRecordLoading();
    for (int k = 0; k < WorldBlocks::Count; ++k)
        damaged += Pass(world, Load, k, body.blocks[k]);
    // Every link operation succeeds.
    for (int k : kLinkOrderBeforeUnits)
        Pass(world, Link, k, body.blocks[k]);
    world.ResetUnitKindBits();
    for (int k : kLinkOrderAfterUnits)
        Pass(world, Link, k, body.blocks[k]);
    ClearRecordLoading();
    world.AfterLoad();
    return damaged;
}
