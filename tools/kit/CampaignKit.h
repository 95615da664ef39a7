#pragma once
// Scenario and saved-game files: the whole file (header, eleven blocks,
// checksums, scrambling) written and read back, and a small but consistent
// scenario for the tests: two provinces, three castles, two clans with their
// generals, a ronin, corps and a domestic-work unit, a treasure, a rank, a
// post, a princess, and a plain map around them.

#include "records/SaveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct CampaignFile {
    CampaignFile();
    std::string description; // Big5, at most 69 bytes
    uint32_t seed;
    std::vector<uint8_t> body; // unscrambled, BodySize bytes

    uint8_t* Record(int block, int i);
    const uint8_t* Record(int block, int i) const;
};

// Stores the checksum of every record of the checksummed blocks.
void SealChecksums(CampaignFile& f);
// The file's bytes: the header (tag, description, seed), the scrambled body.
std::vector<uint8_t> WriteCampaignFile(const CampaignFile& f);
bool WriteCampaignFile(const CampaignFile& f, const std::string& path, std::string& error);
// Splits a file into its parts and unscrambles the body; false with the reason
// when the length or the tag is wrong. Damaged records are counted, not refused.
bool ReadCampaignFile(const std::vector<uint8_t>& bytes, CampaignFile& f, std::string& error);
// Records of the checksummed blocks whose stored checksum is wrong.
int CountDamagedRecords(const CampaignFile& f, int block);

// The small scenario, sealed; `scenario` goes into the game state and the
// description.
CampaignFile SmallScenario(int scenario);

// Ids in the small scenario that the tests look at.
struct SmallIds {
    enum {
        ClanA = 0, ClanB = 1,
        CastleA = 0, BranchA = 1, CastleB = 5,
        HeadA = 0, RetainerA = 1, OfficerA = 2, SoldierA = 3, CaptainA = 4,
        HeadB = 10, RetainerB = 11, RoninB = 20,
        CorpsA = 0, WorkUnitB = 1, SecondCorpsA = 2,
        Sword = 0, Rank = 0, Post = 0, Princess = 0,
    };
};

} // namespace kit
