#pragma once
// The body of a saved game as the world writes and reads it: eleven blocks of
// fixed-size records in file order, written and read back through the world's
// per-record entry points in the load task's order.

#include <cstddef>
#include <cstdint>
#include <vector>

class CWorld;

struct WorldBlocks {
    struct Block {
        const char* name;
        int records;
        int size;
        std::vector<uint8_t> bytes;
        uint8_t* At(int i) { return &bytes[static_cast<size_t>(i) * static_cast<size_t>(size)]; }
        const uint8_t* At(int i) const { return &bytes[static_cast<size_t>(i) * static_cast<size_t>(size)]; }
    };
    // In file order: regular generals, extra generals, daimyo, princesses,
    // treasures, court ranks, provinces, castles, posts, game state, map cells.
    enum { Regular, Extra, Daimyou, Hime, Items, Kani, Countries, Shiro, Posts, State, Cells, Count };
    Block blocks[Count];
};

// Every record of the world, in file order.
WorldBlocks SaveWorld(CWorld& world);
// The first pass over every block, the link pass in its own order, then the
// after-load step; returns the number of records reported damaged.
int LoadWorld(CWorld& world, const WorldBlocks& body);
