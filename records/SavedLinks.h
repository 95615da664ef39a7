#pragma once
// The links a campaign file's records hold to each other, checked on the
// unscrambled body before anything is loaded: a general's unit and the unit's
// members (the chain from its one commander), a general's castle and the
// castle's chains of generals, a unit's castle and the castle's chain of
// units. Each record is visited once. A file whose links disagree would leave
// the loaded world with a general or castle naming a unit that does not hold
// it, so it is damaged.

#include <cstdint>

bool SavedLinksAgree(const uint8_t* body);
