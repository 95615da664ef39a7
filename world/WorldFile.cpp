/*
 * Carries the whole world to and from one flat body of fixed-size records, block by block. Save,
 * Load and Link each turn a block number into a record method and hand it to BlockPass, which
 * finds the bytes through kBlocks, cuts the block into batches and counts the records reported
 * unsound. Loading reads all values first and resolves the links afterwards from the same bytes,
 * so a link can refer to any record. The count from the value pass decides whether the world gets
 * its after-load step.
 */
#include "world/WorldFile.h"

#include "records/Kani.h"
#include "records/SaveFormat.h"
#include "runtime/DataObject.h"
#include "world/RecordBytes.h"
#include "world/World.h"

namespace {
using savefile::kBlocks;

// Each operation picks the record method once for the whole block; the pass
// then calls it record by record.
#define VK_BLOCK_CASE(kind, method)                                                                             \
    case savefile::kind:                                                                                      \
        return pass.Run(savefile::kind, [](CWorld& w, uint8_t* r, int i) { return w.method(r, i); })

template <class Pass>
int Save(Pass& pass, int kind)
{
    switch (kind) {
        VK_BLOCK_CASE(Generals, SaveRecordBushou);
        VK_BLOCK_CASE(ExtraGenerals, SaveRecordExtraBushou);
        VK_BLOCK_CASE(Daimyou, SaveRecordDaimyou);
        VK_BLOCK_CASE(Hime, SaveRecordHime);
        VK_BLOCK_CASE(Items, SaveRecordItem);
        VK_BLOCK_CASE(Kani, SaveRecordKani);
        VK_BLOCK_CASE(Countries, SaveRecordCountry);
        VK_BLOCK_CASE(Shiro, SaveRecordShiro);
        VK_BLOCK_CASE(Posts, SaveRecordYakushoku);
        VK_BLOCK_CASE(GameState, SaveRecordGameState);
    default:
        // Map cells are converted a batch at a time in one call instead of one by one, and the 0
        // means that none is ever counted as unsound.
        return pass.RunBatches(savefile::MapCells, [](CWorld& w, uint8_t* r, int first, int count) {
            w.SaveMapCells(r, first, count);
            return 0;
        });
    }
}

template <class Pass>
int Load(Pass& pass, int kind)
{
    switch (kind) {
        VK_BLOCK_CASE(Generals, LoadRecordBushou);
        VK_BLOCK_CASE(ExtraGenerals, LoadRecordExtraBushou);
        VK_BLOCK_CASE(Daimyou, LoadRecordDaimyou);
        VK_BLOCK_CASE(Hime, LoadRecordHime);
        VK_BLOCK_CASE(Items, LoadRecordItem);
        VK_BLOCK_CASE(Kani, LoadRecordKani);
        VK_BLOCK_CASE(Countries, LoadRecordCountry);
        VK_BLOCK_CASE(Shiro, LoadRecordShiro);
        VK_BLOCK_CASE(Posts, LoadRecordYakushoku);
        VK_BLOCK_CASE(GameState, LoadRecordGameState);
    default:
        // The value pass cannot report a damaged map cell: the batch answers 0 whatever the bytes
        // hold.
        return pass.RunBatches(savefile::MapCells, [](CWorld& w, uint8_t* r, int first, int count) {
            w.LoadMapCells(r, first, count);
            return 0;
        });
    }
}

template <class Pass>
int Link(Pass& pass, int kind)
{
    switch (kind) {
        VK_BLOCK_CASE(Generals, LinkRecordBushou);
        VK_BLOCK_CASE(ExtraGenerals, LinkRecordExtraBushou);
        VK_BLOCK_CASE(Daimyou, LinkRecordDaimyou);
        VK_BLOCK_CASE(Hime, LinkRecordHime);
        VK_BLOCK_CASE(Items, LinkRecordItem);
        VK_BLOCK_CASE(Kani, LinkRecordKani);
        VK_BLOCK_CASE(Countries, LinkRecordCountry);
        VK_BLOCK_CASE(Shiro, LinkRecordShiro);
        VK_BLOCK_CASE(Posts, LinkRecordYakushoku);
        VK_BLOCK_CASE(GameState, LinkRecordGameState);
    default: return pass.Run(savefile::MapCells, [](CWorld& w, uint8_t* r, int i) { return w.LinkRecordMapCell(r, i); });
    }
}
#undef VK_BLOCK_CASE

// The link pass: the unit bits are settled between the provinces and the
// castles, after every general is linked to his unit.
const int kLinksBeforeUnits[] = {savefile::Items,   savefile::Kani,          savefile::Posts,
                                 savefile::GameState, savefile::Hime,        savefile::Generals,
                                 savefile::ExtraGenerals, savefile::Countries};
// These two run after ResetUnitKindBits, so what they set on the units is not wiped by it.
const int kLinksAfterUnits[] = {savefile::Shiro, savefile::Daimyou};

// Must not answer 0, because the batch loop advances by this number.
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

    // `batchOp(world, first record, its index, count)` answers the number of
    // records of the batch it found unsound. Without a hook the whole block is
    // one batch.
    template <class BatchOp>
    int RunBatches(int kind, BatchOp batchOp)
    {
        const savefile::BlockLayout& b = kBlocks[kind];
        // Progress is the only reason to split a block. The records handled and their order are
        // the same with or without a hook.
        const int batch = m_progress ? BatchOf(kind) : b.records;
        int unsound = 0;
        for (int first = 0; first < b.records; first += batch) {
            if (m_progress)
                m_progress->OnBatch(m_visited);
            // The last batch takes what is left: a block of 50 records in batches of 20 runs as
            // 20, 20 and 10.
            const int count = b.records - first < batch ? b.records - first : batch;
            unsound += batchOp(m_world, m_body + b.bodyOffset + b.size * first, first, count);
            m_visited += count;
        }
        return unsound;
    }
    template <class Op>
    int Run(int kind, Op op)
    {
        const int size = kBlocks[kind].size;
        // Turns an operation on one record into one on a batch. The byte pointer moves on by the
        // record size while the index stays that of the whole block, so both keep pointing at the
        // same record. A zero answer from the operation counts as one unsound record.
        return RunBatches(kind, [op, size](CWorld& w, uint8_t* r, int first, int count) {
            int unsound = 0;
            for (int i = first; i < first + count; ++i, r += size)
                unsound += op(w, r, i) ? 0 : 1;
            return unsound;
        });
    }
    // Gives the hook a turn between blocks without adding to the count.
    void Batch()
    {
        if (m_progress)
            m_progress->OnBatch(m_visited);
    }

private:
    CWorld& m_world;
    uint8_t* m_body;
    CWorldBodyProgress* m_progress;
    // Runs on across blocks and across both load passes, since one BlockPass serves the whole
    // load; that lets the hook show a single rising number.
    int m_visited = 0;
};
} // namespace

void SaveWorldBody(CWorld& world, uint8_t* body, CWorldBodyProgress* progress)
{
    BlockPass pass(world, body, progress);
    for (int k = 0; k < savefile::BlockCount; ++k)
        Save(pass, k);
}

bool LoadWorldBody(CWorld& world, const uint8_t* body, CWorldBodyProgress* progress)
{
    // The readers take the bytes as they are; none writes to them.
    BlockPass pass(world, const_cast<uint8_t*>(body), progress);
    // Damage is only counted, not acted on at once. Both passes run to their end, so the
    // record-loading state is cleared before either return.
    int damaged = 0;
    SetRecordLoading();
    for (int k = 0; k < savefile::BlockCount; ++k)
        damaged += Load(pass, k);
    // Every link operation succeeds.
    for (int k : kLinksBeforeUnits) {
        Link(pass, k);
        // Done as soon as the rank records are linked and before the posts, generals and the rest
        // are.
        if (k == savefile::Kani)
            CKani::PointHoldersAtLowestRanks();
    }
    pass.Batch();
    world.ResetUnitKindBits();
    for (int k : kLinksAfterUnits)
        Link(pass, k);
    // Still belongs to the loading stage, while AfterLoad runs only after that stage has been
    // closed.
    world.OrderUnitsAsCreated();
    ClearRecordLoading();
    if (damaged)
        return false;
    world.AfterLoad();
    return true;
}

bool LoadCheckedWorldBody(CWorld& world, const uint8_t* body, CWorldBodyProgress* progress)
{
    // The flag is global, so it is tied to a local object: it goes back to false on every way out
    // of the load, and a later plain LoadWorldBody does not find it still set.
    struct Checked {
        Checked() { g_recordChecksumsChecked = true; }
        ~Checked() { g_recordChecksumsChecked = false; }
    } checked;
    return LoadWorldBody(world, body, progress);
}
