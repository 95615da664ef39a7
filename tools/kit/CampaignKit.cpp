/*
 * Builds, seals, writes, reads and prints campaign files. SmallScenario fills a zeroed
 * CampaignFile record by record: it first gives the records of most blocks their "nothing here"
 * values, then overwrites the few in use, and seals the checksums last. WriteCampaignFile lays
 * header and body into one buffer and scrambles the body with a key made from the seed;
 * ReadCampaignFile reverses this, and the dumper prints from its result. The writers reach their
 * records through CampaignFile::Record, so block layout is looked up in one place. The two
 * registrations at the end offer the dumper and the scenario command to the kit.
 */
#include "tools/kit/CampaignKit.h"

#include "tools/kit/CampaignRecords.h"
#include "tools/kit/GeneralRecord.h"
#include "tools/kit/KitCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kit {
using savefile::kBlocks;
namespace campaign {

// Clears the whole field first, so no old bytes remain after a shorter text. At most width - 1
// bytes are copied, which keeps a final zero: a 12-byte text in a 9-byte field keeps its first 8
// bytes. The cut counts bytes, not characters.
void PutText(uint8_t* p, int at, const char* text, size_t width)
{
    std::memset(p + at, 0, width);
    const size_t n = std::strlen(text);
    std::memcpy(p + at, text, n < width ? n : width - 1);
}

// --- the records of the small scenario, field by field at their offsets

// A general no one plays: a cleared record.
void EmptyGeneral(uint8_t* r)
{
    // Fields not set here go out with GeneralRecord's own defaults.
    GeneralRecord g;
    g.SetStatus(14);
    g.bloodline = 0;
    WriteGeneralRecord(g, r);
}

// Turns the scenario's short description into a full record. Negative ids mean "none" and become
// 0xFFFF in word fields and 255 in the clan byte; zero can't serve for that, since general,
// castle, clan and unit 0 all exist.
void WriteGeneral(const General& s, uint8_t* r)
{
    GeneralRecord g;
    g.surname = s.surname;
    g.givenName = s.givenName;
    g.id = static_cast<uint16_t>(s.id);
    g.SetStatus(s.status);
    // Lifespans 8-12: born in 1530, they live to between 70 and 90.
    g.flags[0] = static_cast<uint16_t>((g.flags[0] & ~0x000F) | (8 + s.id % 5));
    g.bloodline = 0;
    // Years count from 1450, as the dump prints them: born 1530, appearing 1545, serving from
    // 1550. All three lie before the scenario's start in 1560 (110), so every general is already
    // active.
    g.birthYear = 80;
    g.appearanceYear = 95;
    g.serviceYear = 100;
    g.affinity = static_cast<uint8_t>(s.id % 100);
    g.abilities[0] = 60;
    g.abilities[1] = 70;
    g.abilities[2] = 50;
    g.abilities[3] = 40;
    g.righteousnessBase = 50;
    g.righteousness = 50;
    // The id makes the strengths differ, so mixed-up records show: general 0 has 500 soldiers,
    // general 20 has 700.
    g.soldiers = static_cast<uint16_t>(500 + 10 * s.id);
    g.orderCode = static_cast<uint8_t>(s.order);
    g.castleId = static_cast<uint16_t>(s.castle < 0 ? 0xFFFF : s.castle);
    g.nextInCastleId = static_cast<uint16_t>(s.nextInCastle < 0 ? 0xFFFF : s.nextInCastle);
    g.linkedDaimyou = static_cast<uint8_t>(s.clan < 0 ? 255 : s.clan);
    g.firstTreasureId = static_cast<uint16_t>(s.firstTreasure < 0 ? 0xFFFF : s.firstTreasure);
    // A general outside any unit keeps the default unit fields. The test must be >= 0 because unit
    // 0 is a real corps.
    if (s.unit >= 0) {
        g.unitId = static_cast<uint16_t>(s.unit);
        g.unitX = static_cast<uint8_t>(s.x);
        g.unitY = static_cast<uint8_t>(s.y);
        g.unitDirection = static_cast<uint8_t>(s.facing);
        g.flags[5] = static_cast<uint16_t>(s.unitFlags | (s.leader ? GeneralRecord::UnitLeader : 0));
        // The link to the castle's next unit is stored with the commander alone; other members get
        // 0xFFFF even if a next unit was given.
        g.nextUnitId = static_cast<uint16_t>(s.leader && s.nextUnit >= 0 ? s.nextUnit : 0xFFFF);
    }
    WriteGeneralRecord(g, r);
}

// Byte 111 and the words at 112 and 114 need explicit "none" values, since a cleared word would
// point at castle 0 and general 0.
void EmptyDaimyou(uint8_t* r)
{
    std::memset(r, 0, 118);
    r[111] = 255;
    WriteU16(r, 112, 0xFFFF);
    WriteU16(r, 114, 0xFFFF);
}

// Starts from the empty record, so byte 111 stays 255. The word at 112 begins the clan's castle
// chain, which goes on through the word at offset 22 of each castle; the word at 114 is the head's
// general id.
void WriteDaimyou(uint8_t* r, unsigned flags, int firstCastle, int head, int crest, int colour)
{
    EmptyDaimyou(r);
    WriteU16(r, 4, flags);
    WriteU16(r, 6, 100);
    for (int i = 0; i < 64; ++i)
        r[8 + i] = 50;
    r[96] = 30;
    r[97] = static_cast<uint8_t>(crest);
    r[98] = static_cast<uint8_t>(colour);
    WriteU16(r, 112, static_cast<unsigned>(firstCastle));
    WriteU16(r, 114, static_cast<unsigned>(head));
}

// Word 2 takes a general's id and byte 14 a clan, so both need a non-zero "none": HeadA and ClanA
// are 0.
void EmptyHime(uint8_t* r)
{
    std::memset(r, 0, 26);
    WriteU16(r, 2, 0xFFFF);
    WriteU16(r, 4, 0xFFFF);
    WriteU16(r, 6, 0xFFFF);
    r[9] = 9;
    r[14] = 255;
}

// Word 18 names the general holding the item; 0xFFFF keeps unused items from belonging to general
// 0.
void EmptyItem(uint8_t* r)
{
    std::memset(r, 0, 40);
    WriteU16(r, 14, 0xFFFF);
    WriteU16(r, 18, 0xFFFF);
}

// Word 16 is the general holding the rank, 0xFFFF for nobody.
void EmptyKani(uint8_t* r)
{
    std::memset(r, 0, 30);
    WriteU16(r, 16, 0xFFFF);
}

// Byte 16 is the clan holding the post; 255 means none, as clan 0 exists.
void EmptyPost(uint8_t* r)
{
    std::memset(r, 0, 28);
    r[16] = 255;
}

void WriteProvince(uint8_t* r, const char* name, int neighbour)
{
    std::memset(r, 0, 28);
    PutText(r, 0, name, 9);
    for (int i = 0; i < 3; ++i)
        WriteU16(r, 10 + 2 * i, 1000);
    // Six neighbour slots, 255 for unused. Just the first is ever filled, so the two provinces can
    // simply name each other.
    std::memset(r + 18, 255, 6);
    if (neighbour >= 0)
        r[18] = static_cast<uint8_t>(neighbour);
}

// Leaves the name empty, which is how the dump recognises an unused castle. Links, position and
// owner get all-ones values because 0 is valid for each.
void EmptyCastle(uint8_t* r)
{
    std::memset(r, 0, 90);
    for (int at : {14, 16, 18, 20, 22, 24})
        WriteU16(r, at, 0xFFFF);
    r[28] = 255;
    r[29] = 255;
    WriteU16(r, 44, 80);
    r[51] = 4;
    std::memset(r + 52, 255, 25);
    r[77] = 255;
}

// Fills in the start of each chain: the lord at 14, the first ronin at 18, the first unit at 20
// and the clan's next castle at 22. The words at 16 and 24 keep the empty record's 0xFFFF.
void WriteCastle(uint8_t* r, const Castle& c)
{
    EmptyCastle(r);
    PutText(r, 0, c.name, 13);
    WriteU16(r, 14, c.lord < 0 ? 0xFFFF : static_cast<unsigned>(c.lord));
    WriteU16(r, 18, c.ronin < 0 ? 0xFFFF : static_cast<unsigned>(c.ronin));
    WriteU16(r, 20, c.firstUnit < 0 ? 0xFFFF : static_cast<unsigned>(c.firstUnit));
    WriteU16(r, 22, c.next < 0 ? 0xFFFF : static_cast<unsigned>(c.next));
    r[28] = static_cast<uint8_t>(c.x);
    r[29] = static_cast<uint8_t>(c.y);
    WriteU16(r, 30, 3000);
    WriteU16(r, 32, 8000);
    WriteU16(r, 34, 200);
    WriteU16(r, 36, 100);
    WriteU16(r, 38, 2000);
    WriteU16(r, 42, 50);
    WriteU16(r, 44, 100);
    r[77] = static_cast<uint8_t>(c.owner);
}

// Plain land; the cells at the map's edge keep their edges closed, so no
// crossing leads off the map whatever the row's stagger.
void WriteCell(uint8_t* r, int index)
{
    // Cells are stored column by column, 170 to a column: index 6860 is x 40, y 60. PlaceCastle
    // uses the inverse, x * 170 + y, so both must change together.
    const int x = index / 170, y = index % 170;
    std::memset(r, 0, 10);
    const bool inner = x > 0 && x < 199 && y > 0 && y < 169;
    WriteU16(r, 2, inner ? 0x0F : 0);
    r[4] = 139;
    // Must agree with the id / 5 that PlaceCastle stores in this byte: castles 0 and 1 stand at x
    // 40 and 50 and give 0, castle 5 at x 150 gives 1.
    r[5] = static_cast<uint8_t>(x < 100 ? 0 : 1);
    r[6] = 255;
    r[7] = 255;
    r[8] = 255;
    r[9] = 255;
}

// Castle ids run in groups of five, the first of each group being marked differently. Castle 5
// gives bytes 1, 1, 15; castle 1 gives 0, 128, 19. Call it after WriteCell, which clears the whole
// cell.
void PlaceCastle(CampaignFile& f, int id, int x, int y)
{
    uint8_t* cell = f.Record(savefile::MapCells, x * 170 + y);
    cell[5] = static_cast<uint8_t>(id / 5);
    cell[6] = static_cast<uint8_t>(id % 5 == 0 ? id / 5 : 127 + id % 5);
    cell[7] = static_cast<uint8_t>(id % 5 == 0 ? 15 : 19);
}
} // namespace campaign
using namespace campaign;

// The body has its full size from the start, so Record can be used on a new file at once.
CampaignFile::CampaignFile() : seed(savefile::kFixedSeed), body(savefile::BodySize, 0) {}

// Neither index is checked: the caller keeps block below BlockCount and i below that block's
// record count. The pointer goes stale when body is reallocated.
uint8_t* CampaignFile::Record(int block, int i)
{
    return body.data() + kBlocks[block].bodyOffset + static_cast<size_t>(i) * static_cast<size_t>(kBlocks[block].size);
}

const uint8_t* CampaignFile::Record(int block, int i) const
{
    return body.data() + kBlocks[block].bodyOffset + static_cast<size_t>(i) * static_cast<size_t>(kBlocks[block].size);
}

// Run this after the last change to any record; a later write leaves the stored sum behind, and
// CountDamagedRecords then counts that record. Blocks with a negative checksumAt carry no sums and
// are skipped.
void SealChecksums(CampaignFile& f)
{
    for (int k = 0; k < savefile::BlockCount; ++k) {
        const savefile::BlockLayout& b = kBlocks[k];
        if (b.checksumAt < 0)
            continue;
        for (int i = 0; i < b.records; ++i) {
            uint8_t* r = f.Record(k, i);
            WriteU16(r, b.checksumAt, savefile::Checksum(r, b.size, b.checksumAt));
        }
    }
}

// Recomputes each sum with the same call SealChecksums uses and compares it with the stored word.
// A block without checksums gives 0, which therefore says nothing about its contents.
int CountDamagedRecords(const CampaignFile& f, int block)
{
    const savefile::BlockLayout& b = kBlocks[block];
    if (b.checksumAt < 0)
        return 0;
    int damaged = 0;
    for (int i = 0; i < b.records; ++i) {
        const uint8_t* r = f.Record(block, i);
        damaged += savefile::Checksum(r, b.size, b.checksumAt) == ReadU16(r, b.checksumAt) ? 0 : 1;
    }
    return damaged;
}

// Doesn't seal: records changed since the last SealChecksums go out with old sums. The body must
// hold at least BodySize bytes, as that many are copied.
std::vector<uint8_t> WriteCampaignFile(const CampaignFile& f)
{
    std::vector<uint8_t> bytes(savefile::FileSize, 0);
    std::memcpy(bytes.data(), savefile::kVersionTag, sizeof savefile::kVersionTag - 1);
    // One byte is held back so that the zeroed buffer ends a long description with a zero.
    const size_t n = f.description.size() < savefile::DescriptionSize - 1 ? f.description.size()
                                                                          : savefile::DescriptionSize - 1;
    std::memcpy(bytes.data() + savefile::DescriptionAt, f.description.data(), n);
    WriteU32(bytes.data(), savefile::SeedAt, f.seed);
    std::memcpy(bytes.data() + savefile::HeaderSize, f.body.data(), savefile::BodySize);
    // Scrambles the copy, leaving f.body readable. The seed stands unscrambled in the header,
    // which lets the reader derive the same key.
    savefile::Scramble(bytes.data() + savefile::HeaderSize, savefile::BodySize, savefile::KeyFromSeed(f.seed));
    return bytes;
}

bool WriteCampaignFile(const CampaignFile& f, const std::string& path, std::string& error)
{
    const std::vector<uint8_t> bytes = WriteCampaignFile(f);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here, since writing to a failed stream does nothing and keeps its
    // error state.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Both checks come before the first assignment, so a refused file leaves f as it was.
bool ReadCampaignFile(const std::vector<uint8_t>& bytes, CampaignFile& f, std::string& error)
{
    // The exact length makes the fixed offsets and the BodySize bytes used below fall inside the
    // buffer.
    if (bytes.size() != savefile::FileSize) {
        error = "the file has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(savefile::FileSize);
        return false;
    }
    if (std::strncmp(reinterpret_cast<const char*>(bytes.data()), savefile::kVersionTag, savefile::TagSize) != 0) {
        error = "no version 14 tag";
        return false;
    }
    const char* d = reinterpret_cast<const char*>(bytes.data() + savefile::DescriptionAt);
    // The length is bounded because a description filling its whole field has no final zero.
    f.description.assign(d, strnlen(d, savefile::DescriptionSize));
    f.seed = ReadU32(bytes.data(), savefile::SeedAt);
    f.body.assign(bytes.begin() + savefile::HeaderSize, bytes.end());
    savefile::Scramble(f.body.data(), savefile::BodySize, savefile::KeyFromSeed(f.seed));
    return true;
}

// Order matters here: the empty records come first because each writer clears what it fills, and
// the links must agree from both sides. Castle 0, for example, starts its unit chain at unit 2,
// whose commander CaptainA names unit 0 as next.
CampaignFile SmallScenario(int scenario)
{
    using S = SmallIds;
    CampaignFile f;
    for (int i = 0; i < kBlocks[savefile::Generals].records; ++i)
        EmptyGeneral(f.Record(savefile::Generals, i));
    for (int i = 0; i < kBlocks[savefile::ExtraGenerals].records; ++i)
        EmptyGeneral(f.Record(savefile::ExtraGenerals, i));
    for (int i = 0; i < 64; ++i) {
        EmptyDaimyou(f.Record(savefile::Daimyou, i));
        EmptyHime(f.Record(savefile::Hime, i));
    }
    for (int i = 0; i < kBlocks[savefile::Items].records; ++i)
        EmptyItem(f.Record(savefile::Items, i));
    for (int i = 0; i < kBlocks[savefile::Kani].records; ++i)
        EmptyKani(f.Record(savefile::Kani, i));
    for (int i = 0; i < kBlocks[savefile::Shiro].records; ++i)
        EmptyCastle(f.Record(savefile::Shiro, i));
    for (int i = 0; i < kBlocks[savefile::Posts].records; ++i)
        EmptyPost(f.Record(savefile::Posts, i));
    for (int i = 0; i < kBlocks[savefile::MapCells].records; ++i)
        WriteCell(f.Record(savefile::MapCells, i), i);

    WriteProvince(f.Record(savefile::Countries, 0), "尾張", 1);
    WriteProvince(f.Record(savefile::Countries, 1), "甲斐", 0);

    // Clan A: the main castle holds the head and two corps (the second one
    // first in the castle's chain); the branch castle its lord. Clan B: a
    // domestic-work unit and a ronin. A unit's members are chained through
    // their next-in-castle links, commander first.
    const General generals[] = {
        {S::HeadA, "織田", "信長", 0, S::CastleA, -1, S::ClanA, -1, false, 0, -1, 255, 255, 0, S::Sword},
        {S::RetainerA, "柴田", "勝家", 1, S::CastleA, S::SoldierA, -1, S::CorpsA, true, 0, -1, 42, 60, 2},
        {S::OfficerA, "丹羽", "長秀", 2, S::BranchA, -1},
        {S::SoldierA, "佐佐", "成政", 5, S::CastleA, -1, -1, S::CorpsA, false, 0, -1, 42, 60, 2},
        {S::CaptainA, "前田", "利家", 3, S::CastleA, -1, -1, S::SecondCorpsA, true, 0, S::CorpsA, 44, 62, 1},
        {S::HeadB, "武田", "信玄", 0, S::CastleB, -1, S::ClanB},
        {S::RetainerB, "山縣", "昌景", 2, S::CastleB, -1, -1, S::WorkUnitB, true, GeneralRecord::WorkingNaiseiUnit, -1,
         150, 82, 0, -1, 7},
        {S::RoninB, "瀧川", "一益", 7, S::CastleB, -1},
    };
    for (const General& g : generals)
        WriteGeneral(g, f.Record(savefile::Generals, g.id));

    WriteDaimyou(f.Record(savefile::Daimyou, S::ClanA), 0x8000, S::CastleA, S::HeadA, 3, 1);
    WriteDaimyou(f.Record(savefile::Daimyou, S::ClanB), 0, S::CastleB, S::HeadB, 7, 2);

    // Castle 0 names BranchA as next and BranchA ends the chain with -1, so clan A's list, begun
    // in its daimyou record, covers both castles.
    const Castle castles[] = {
        {"清洲", 40, 60, S::ClanA, S::HeadA, -1, S::SecondCorpsA, S::BranchA},
        {"那古野", 50, 70, S::ClanA, S::OfficerA, -1, -1, -1},
    };
    WriteCastle(f.Record(savefile::Shiro, S::CastleA), castles[0]);
    WriteCastle(f.Record(savefile::Shiro, S::BranchA), castles[1]);
    WriteCastle(f.Record(savefile::Shiro, S::CastleB),
                Castle{"躑躅崎", 150, 80, S::ClanB, S::HeadB, S::RoninB, S::WorkUnitB, -1});
    // The coordinates repeat those in the castle records; moving a castle means changing both.
    PlaceCastle(f, S::CastleA, 40, 60);
    PlaceCastle(f, S::BranchA, 50, 70);
    PlaceCastle(f, S::CastleB, 150, 80);

    uint8_t* sword = f.Record(savefile::Items, S::Sword);
    PutText(sword, 0, "長船", 13);
    // The back link to HeadA, whose own record names this sword as first treasure.
    WriteU16(sword, 18, S::HeadA);
    sword[24] = 0x12; // raises battle and cavalry, as a grade-3 sword does
    sword[25] = 1;
    sword[26] = 3;

    uint8_t* rank = f.Record(savefile::Kani, S::Rank);
    PutText(rank, 0, "從五位下", 13);
    WriteU16(rank, 16, S::RetainerA);
    rank[19] = 11;

    uint8_t* post = f.Record(savefile::Posts, S::Post);
    PutText(post, 0, "管領", 13);
    post[16] = S::ClanB;
    post[17] = 20;

    uint8_t* hime = f.Record(savefile::Hime, S::Princess);
    WriteU16(hime, 2, S::HeadA);
    WriteU16(hime, 6, 3);
    hime[8] = 3;
    hime[9] = 8;
    hime[10] = 95;
    hime[11] = 108;
    hime[12] = 60;
    hime[14] = S::ClanA;

    uint8_t* state = f.Record(savefile::GameState, 0);
    WriteU16(state, 206, 1234);
    WriteU16(state, 210, 0x0110); // message time 1, player battles asked of no one
    // 255 marks a free player slot, leaving clan A as the sole player. In the turn order the first
    // 255 also ends the list for the dump.
    std::memset(state + savefile::StatePlayersAt, 255, 8);
    state[savefile::StatePlayersAt] = S::ClanA;
    std::memset(state + savefile::StateTurnOrderAt, 255, savefile::StateTurnOrderSize);
    state[savefile::StateTurnOrderAt] = S::ClanA;
    state[savefile::StateTurnOrderAt + 1] = S::ClanB;
    state[savefile::StateStartYearAt] = 110;
    state[savefile::StateStartMonthAt] = 5;
    state[savefile::StateYearAt] = 110;
    state[savefile::StateMonthAt] = 5;
    // Stored in one byte, so 300 would become 44 here while the description still showed 300.
    state[savefile::StateScenarioAt] = static_cast<uint8_t>(scenario);

    char description[96];
    std::snprintf(description, sizeof description, "劇本%d 小劇本", scenario);
    f.description = description;
    SealChecksums(f);
    return f;
}

namespace {
// The result says whether the format was recognised, not whether the file is good. A tagged file
// of the wrong length is reported in the output and still answers true; without the tag it answers
// false and prints nothing.
bool DumpCampaign(const std::string&, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    CampaignFile f;
    std::string error;
    // The length is tested first so that the tag comparison isn't run on a tiny or empty file.
    if (bytes.size() < savefile::HeaderSize
        || std::strncmp(reinterpret_cast<const char*>(bytes.data()), savefile::kVersionTag, savefile::TagSize) != 0)
        return false;
    if (!ReadCampaignFile(bytes, f, error)) {
        std::fprintf(out, "campaign file: %s\n", error.c_str());
        return true;
    }
    std::fprintf(out, "campaign file, version %d, seed %08x\n", savefile::kVersion, static_cast<unsigned>(f.seed));
    std::fprintf(out, "description: %s\n", f.description.c_str());
    for (int k = 0; k < savefile::BlockCount; ++k) {
        const savefile::BlockLayout& b = kBlocks[k];
        // Blocks are numbered from 1 in the output, and the offset counts from the start of the
        // file, header included.
        std::fprintf(out, "block %2d %-17s %5d x %3d bytes at %6u", k + 1, b.name, b.records, b.size,
                     static_cast<unsigned>(savefile::HeaderSize + b.bodyOffset));
        if (b.checksumAt >= 0)
            std::fprintf(out, ", %d damaged", CountDamagedRecords(f, k));
        std::fprintf(out, "\n");
    }
    const uint8_t* s = f.Record(savefile::GameState, 0);
    std::fprintf(out, "game state: scenario %u, %u/%u (start %u/%u), months %u, switches %04x, seed word %u\n",
                 s[savefile::StateScenarioAt], 1450u + s[savefile::StateYearAt], s[savefile::StateMonthAt],
                 1450u + s[savefile::StateStartYearAt], s[savefile::StateStartMonthAt], ReadU16(s, 208),
                 ReadU16(s, 210), ReadU16(s, 206));
    std::fprintf(out, "turn order:");
    // The count is tested before the byte, so a full list without a 255 stops at the end of its
    // field.
    for (int i = 0; i < savefile::StateTurnOrderSize && s[savefile::StateTurnOrderAt + i] != 255; ++i)
        std::fprintf(out, " %u", s[savefile::StateTurnOrderAt + i]);
    std::fprintf(out, "\nplayers:");
    for (int i = 0; i < 8; ++i)
        std::fprintf(out, " %u", s[savefile::StatePlayersAt + i]);
    std::fprintf(out, "\n");
    for (int i = 0; i < kBlocks[savefile::Generals].records; ++i) {
        const uint8_t* g = f.Record(savefile::Generals, i);
        // Word 20 is the general's id, where 0xFFFF marks an unused record and 0 is a real
        // general.
        if (ReadU16(g, 20) == 0xFFFF)
            continue;
        // The precision limits keep a name without a final zero from running into the next field.
        // Missing links print as 65535.
        std::fprintf(out, "general %3u %.9s%.9s castle %u unit %u\n", ReadU16(g, 20), reinterpret_cast<const char*>(g),
                     reinterpret_cast<const char*>(g + 10), ReadU16(g, 86), ReadU16(g, 88));
    }
    for (int i = 0; i < kBlocks[savefile::Shiro].records; ++i) {
        const uint8_t* c = f.Record(savefile::Shiro, i);
        if (!c[0])
            continue;
        std::fprintf(out, "castle %3d %.13s at (%u, %u) owner %u lord %u\n", i, reinterpret_cast<const char*>(c), c[28],
                     c[29], c[77], ReadU16(c, 14));
    }
    return true;
}

// Exit codes: 2 for a wrong number of arguments, 1 when the file can't be written, 0 on success.
int RunScenario(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vkdata scenario <out.vrd> <number 0-3>\n");
        return 2;
    }
    std::string error;
    if (!WriteCampaignFile(SmallScenario(std::atoi(args[1].c_str())), args[0], error)) {
        std::fprintf(stderr, "vkdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

// The extra parentheses keep the commas inside the braces from splitting the macro's argument.
VK_KIT_REGISTER((Dumper{"campaign file", &DumpCampaign}));
VK_KIT_REGISTER((Command{"scenario", "scenario <out.vrd> <n>  a small scenario file", &RunScenario}));

} // namespace kit
