#pragma once
// The body of a saved game split into its eleven blocks of fixed-size records,
// written and read back through the game's own world passes.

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
// Both load passes and, when every record was sound, the after-load step;
// returns 0 when sound, else non-zero.
int LoadWorld(CWorld& world, const WorldBlocks& body);
