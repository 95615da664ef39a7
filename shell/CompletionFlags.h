#pragma once
// The two completion flags (1 unification, 2 hegemony) as the profile keeps
// them: one word whose flag bits move with a small index chosen afresh on
// every write, guarded by a marker and a checksum, so that an edited value
// reads as neither flag.
#include <cstdint>

enum : unsigned { kCompletedUnification = 1, kCompletedHegemony = 2 };

// The word for the flags (bit 0 flag 1, bit 1 flag 2) with that index (any
// number; its low four bits are used).
uint32_t ScrambleCompletionFlags(unsigned flags, unsigned index);
// The flags of a word; 0 for a word that fails its marker or checksum.
unsigned UnscrambleCompletionFlags(uint32_t word);
