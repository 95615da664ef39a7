#pragma once
// Small number helpers used by the records' bookkeeping: min/max in four
// widths, multiply-divide, capped sums, floor-at-zero differences, an integer
// square root and masked bit fields.
//
// The 16-bit variants look at the low 16 bits of their arguments; the min/max
// family returns the winning argument itself, so callers keep its low 16 bits.

#include <cstdint>

int32_t MinInt(int32_t a, int32_t b);
int32_t MaxInt(int32_t a, int32_t b);
int32_t MinShort(int32_t a, int32_t b);
int32_t MaxShort(int32_t a, int32_t b);
uint32_t MinWord(uint32_t a, uint32_t b);
uint32_t MaxWord(uint32_t a, uint32_t b);
uint32_t MinUInt(uint32_t a, uint32_t b);
uint32_t MaxUInt(uint32_t a, uint32_t b);
// Min(Max(v, lo), hi): hi wins when lo > hi.
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi);

// a * b / c; 0x7FFF when the divisor is 0.
int32_t MulDivInt(int32_t a, int32_t b, int32_t c);
uint16_t MulDivWord(uint32_t a, uint32_t b, uint32_t c);
uint16_t MulDivUInt(uint32_t a, uint32_t b, uint32_t c);
int32_t PercentOfInt(int32_t a, int32_t b);

// a + b while below the cap, otherwise the cap.
int32_t AddCappedInt(int32_t a, int32_t b, int32_t cap);
uint16_t AddCappedWord(uint32_t a, uint32_t b, uint32_t cap);
uint32_t AddCappedUInt(uint32_t a, uint32_t b, uint32_t cap);
// a - b, but never below 0.
int32_t SubFloorZeroInt(int32_t a, int32_t b);
uint16_t SubFloorZeroWord(uint32_t a, uint32_t b);
uint32_t AbsDiffUInt(uint32_t a, uint32_t b);

// Floor of the square root.
uint32_t IntSqrt(uint32_t a);

// A field is the run of bits a mask selects; its lowest set bit is the unit.
uint16_t GetBitField16(uint32_t word, uint32_t mask);
uint32_t GetBitField32(uint32_t word, uint32_t mask);
// Stores value clamped to 0..the field's maximum; other bits stay.
void SetBitField16(uint16_t* word, uint32_t mask, int32_t value);
void SetBitField32(uint32_t* word, uint32_t mask, int32_t value);
