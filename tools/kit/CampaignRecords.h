#pragma once
// The campaign file's records written field by field at their offsets, shared
// by the small scenario and the sample campaigns.

#include "tools/kit/ByteFields.h"
#include "tools/kit/CampaignKit.h"

#include <cstddef>
#include <cstdint>

namespace kit {
namespace campaign {

// Copies a Big5 text, cut to leave its terminator within `width`.
void PutText(uint8_t* p, int at, const char* text, size_t width);

void EmptyGeneral(uint8_t* r);

struct General {
    int id;
    const char* surname;
    const char* givenName;
    int status;
    int castle = -1;
    int nextInCastle = -1;
    int clan = -1; // linked daimyo
    int unit = -1; // the unit he belongs to
    bool leader = false;
    int unitFlags = 0;
    int nextUnit = -1;
    int x = 255, y = 255, facing = 0;
    int firstTreasure = -1;
    int order = 0;
};
void WriteGeneral(const General& s, uint8_t* r);

void EmptyDaimyou(uint8_t* r);
void WriteDaimyou(uint8_t* r, unsigned flags, int firstCastle, int head, int crest, int colour);
void EmptyHime(uint8_t* r);
void EmptyItem(uint8_t* r);
void EmptyKani(uint8_t* r);
void EmptyPost(uint8_t* r);
void WriteProvince(uint8_t* r, const char* name, int neighbour);
void EmptyCastle(uint8_t* r);

struct Castle {
    const char* name;
    int x, y, owner, lord, ronin, firstUnit, next;
};
void WriteCastle(uint8_t* r, const Castle& c);
void WriteCell(uint8_t* r, int index);
void PlaceCastle(CampaignFile& f, int id, int x, int y);

} // namespace campaign
} // namespace kit
