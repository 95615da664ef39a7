/*
 * Moves a saved game's body between one contiguous buffer, which the world passes write and read,
 * and one byte vector per block. savefile::kBlocks gives the offset of each block, so the
 * WorldBlocks enum has to keep the order of that table.
 */
#include "tests/support/WorldFile.h"

#include "records/SaveFormat.h"
#include "world/WorldFile.h"

#include <cstring>

WorldBlocks SaveWorld(CWorld& world)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(world, body.data());
    WorldBlocks blocks;
    for (int k = 0; k < WorldBlocks::Count; ++k) {
        const savefile::BlockLayout& layout = savefile::kBlocks[k];
        WorldBlocks::Block& b = blocks.blocks[k];
        b.name = layout.name;
        b.records = layout.records;
        b.size = layout.size;
        const uint8_t* from = body.data() + layout.bodyOffset;
        b.bytes.assign(from, from + static_cast<size_t>(b.records) * static_cast<size_t>(b.size));
    }
    return blocks;
}

int LoadWorld(CWorld& world, const WorldBlocks& blocks)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    // The copy length comes from the vector, so an edited block must keep its size.
    for (int k = 0; k < WorldBlocks::Count; ++k)
        std::memcpy(body.data() + savefile::kBlocks[k].bodyOffset, blocks.blocks[k].bytes.data(),
                    blocks.blocks[k].bytes.size());
    return LoadWorldBody(world, body.data()) ? 0 : 1;
}
