#include "world/WorldFile.h"

#include "records/SaveFormat.h"
#include "runtime/DataObject.h"
#include "world/World.h"

namespace {
using savefile::kBlocks;

int Save(CWorld& w, int kind, uint8_t* r, int i)
{
    switch (kind) {
    case savefile::Generals: return w.SaveRecordBushou(r, i);
    case savefile::ExtraGenerals: return w.SaveRecordExtraBushou(r, i);
    case savefile::Daimyou: return w.SaveRecordDaimyou(r, i);
    case savefile::Hime: return w.SaveRecordHime(r, i);
    case savefile::Items: return w.SaveRecordItem(r, i);
    case savefile::Kani: return w.SaveRecordKani(r, i);
    case savefile::Countries: return w.SaveRecordCountry(r, i);
    case savefile::Shiro: return w.SaveRecordShiro(r, i);
    case savefile::Posts: return w.SaveRecordYakushoku(r, i);
    case savefile::GameState: return w.SaveRecordGameState(r, i);
    default: return w.SaveRecordMapCell(r, i);
    }
}

int Load(CWorld& w, int kind, uint8_t* r, int i)
{
    switch (kind) {
    case savefile::Generals: return w.LoadRecordBushou(r, i);
    case savefile::ExtraGenerals: return w.LoadRecordExtraBushou(r, i);
    case savefile::Daimyou: return w.LoadRecordDaimyou(r, i);
    case savefile::Hime: return w.LoadRecordHime(r, i);
    case savefile::Items: return w.LoadRecordItem(r, i);
    case savefile::Kani: return w.LoadRecordKani(r, i);
    case savefile::Countries: return w.LoadRecordCountry(r, i);
    case savefile::Shiro: return w.LoadRecordShiro(r, i);
    case savefile::Posts: return w.LoadRecordYakushoku(r, i);
    case savefile::GameState: return w.LoadRecordGameState(r, i);
    default: return w.LoadRecordMapCell(r, i);
    }
}

int Link(CWorld& w, int kind, uint8_t* r, int i)
{
    switch (kind) {
    case savefile::Generals: return w.LinkRecordBushou(r, i);
    case savefile::ExtraGenerals: return w.LinkRecordExtraBushou(r, i);
    case savefile::Daimyou: return w.LinkRecordDaimyou(r, i);
    case savefile::Hime: return w.LinkRecordHime(r, i);
    case savefile::Items: return w.LinkRecordItem(r, i);
    case savefile::Kani: return w.LinkRecordKani(r, i);
    case savefile::Countries: return w.LinkRecordCountry(r, i);
    case savefile::Shiro: return w.LinkRecordShiro(r, i);
    case savefile::Posts: return w.LinkRecordYakushoku(r, i);
    case savefile::GameState: return w.LinkRecordGameState(r, i);
    default: return w.LinkRecordMapCell(r, i);
    }
}

// The link pass: the unit bits are settled between the provinces and the
// castles, after every general is linked to his unit.
const int kLinksBeforeUnits[] = {savefile::Items,   savefile::Kani,          savefile::Posts,
                                 savefile::GameState, savefile::Hime,        savefile::Generals,
                                 savefile::ExtraGenerals, savefile::Countries};
const int kLinksAfterUnits[] = {savefile::Shiro, savefile::Daimyou};

int BatchOf(int kind)
{
    if (kind == savefile::Generals)
        return 20;
    return kind == savefile::GameState ? 1 : 100;
}

// One operation over every record of a block, batch by batch; answers the
// number of records it reported unsound.
class BlockPass {
public:
    BlockPass(CWorld& w, uint8_t* body, CWorldBodyProgress* progress) : m_world(w), m_body(body), m_progress(progress) {}

    int Run(int (*op)(CWorld&, int, uint8_t*, int), int kind)
    {
        const savefile::BlockLayout& b = kBlocks[kind];
        const int batch = BatchOf(kind);
        int unsound = 0;
        for (int i = 0; i < b.records; ++i) {
            if (i % batch == 0 && m_progress)
                m_progress->OnBatch(m_visited);
            unsound += op(m_world, kind, m_body + b.bodyOffset + static_cast<uint32_t>(i * b.size), i) ? 0 : 1;
            ++m_visited;
        }
        return unsound;
    }
    void Batch()
    {
        if (m_progress)
            m_progress->OnBatch(m_visited);
    }

private:
    CWorld& m_world;
    uint8_t* m_body;
    CWorldBodyProgress* m_progress;
    int m_visited = 0;
};
} // namespace

void SaveWorldBody(CWorld& world, uint8_t* body, CWorldBodyProgress* progress)
{
    BlockPass pass(world, body, progress);
    for (int k = 0; k < savefile::BlockCount; ++k)
        pass.Run(Save, k);
}

bool LoadWorldBody(CWorld& world, const uint8_t* body, CWorldBodyProgress* progress)
{
    // The readers take the bytes as they are; none writes to them.
    BlockPass pass(world, const_cast<uint8_t*>(body), progress);
    int damaged = 0;
    SetRecordLoading();
    for (int k = 0; k < savefile::BlockCount; ++k)
        damaged += pass.Run(Load, k);
    // Every link operation succeeds.
    for (int k : kLinksBeforeUnits)
        pass.Run(Link, k);
    pass.Batch();
    world.ResetUnitKindBits();
    for (int k : kLinksAfterUnits)
        pass.Run(Link, k);
    ClearRecordLoading();
    if (damaged)
        return false;
    world.AfterLoad();
    return true;
}
