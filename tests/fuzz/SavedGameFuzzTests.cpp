// Saved games from outside: a file damaged on disk, and records edited and
// resealed as a save editor leaves them. Each is loaded as the game loads a
// slot and, when it is taken, played on with the consistency walk after every
// month; a refusal must leave the campaign in play as it was. The sanitizer
// build turns any use of a dangling link into a failure.
//
// CI plays a few inputs a month each; VK_FUZZ_RUNS=<n> tries more of each kind,
// VK_FUZZ_MONTHS=<m> plays each taken input longer (12: a year), VK_FUZZ_SEED
// picks other inputs.
#include "records/CampaignFile.h"
#include "records/SaveFormat.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameParts.h"
#include "tests/runtime/TempDir.h"
#include "tools/CampaignTally.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/RecordBytes.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

int FuzzSetting(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A campaign played as vkcampaign plays it, every clan the computer's.
struct FuzzCampaign {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;

    FuzzCampaign() { RegisterGameParts(); }
    explicit FuzzCampaign(const std::vector<uint8_t>& bytes) : FuzzCampaign() { Take(bytes); }
    // A file in memory, or on disk as a slot is read; false with the reason.
    bool Take(const std::vector<uint8_t>& bytes) { return Prepare(run.Load(bytes.data(), bytes.size(), error)); }
    bool TakeFile(const std::string& path) { return Prepare(run.LoadFile(path.c_str(), error)); }
    bool Prepare(bool taken)
    {
        ok = taken;
        if (ok) {
            BuildCampaignTables();
            run.HandAllToComputer();
        }
        return ok;
    }
    std::vector<uint8_t> Body()
    {
        std::vector<uint8_t> body(savefile::BodySize, 0);
        SaveWorldBody(world, body.data());
        return body;
    }
    // Months of play with the walk after each; what the walk mended, or "".
    std::string Play(int months, uint32_t seed)
    {
        SetRandomSeed(seed);
        int parked = 0;
        for (int m = 0; m < months; ++m) {
            if (!run.RunMonth())
                return run.IsOver() ? "" : "a month did not end";
            const std::string mended = RunConsistencyWalk(world, parked);
            if (!mended.empty())
                return "month " + std::to_string(m) + ": " + mended;
        }
        return "";
    }
};

bool AnyCorps(CWorld& world)
{
    for (POSITION pos = world.GetUnitList().GetHeadPosition(); pos;)
        if (world.GetUnitList().GetNext(pos)->IsGundanUnit())
            return true;
    return false;
}

// The first sample scenario played until corps are on the march, saved.
const std::vector<uint8_t>& PlayedSave()
{
    static const std::vector<uint8_t> bytes = [] {
        FuzzCampaign game(kit::WriteCampaignFile(kit::SampleScenario(0)));
        EXPECT_TRUE(game.ok) << game.error;
        SetRandomSeed(11);
        for (int month = 0; month < 24 && !AnyCorps(game.world); ++month)
            EXPECT_EQ("", game.Play(1, 11 + static_cast<uint32_t>(month)));
        TempDir dir;
        const std::string path = dir.Path("SAVEDA01.VRD");
        std::string error;
        EXPECT_TRUE(game.run.Save(path.c_str(), error)) << error;
        return FileBytes(path);
    }();
    return bytes;
}

kit::CampaignFile Split(const std::vector<uint8_t>& bytes)
{
    kit::CampaignFile f;
    std::string error;
    EXPECT_TRUE(kit::ReadCampaignFile(bytes, f, error)) << error;
    return f;
}

// Offsets of a general's record.
enum { FlagF = 42, CastleAt = 86, UnitAt = 88, NextUnitAt = 92, NextAt = 94 };
const unsigned kLeader = 0x8000, kWorkUnit = 0x6000;

uint8_t* General(kit::CampaignFile& f, int id) { return f.Record(savefile::Generals, id); }
bool InPlay(kit::CampaignFile& f, int id) { return General(f, id)[0] != 0 && General(f, id)[10] != 0; }

// The first corps' unit id and the first general in play without a unit who
// is linked on to another (so in a castle's chain), from the saved records.
struct SavedPicks {
    unsigned corps = 0xFFFF;
    int loner = -1;
};
SavedPicks Pick(kit::CampaignFile& f)
{
    SavedPicks p;
    for (int id = 0; id < 850; ++id) {
        if (!InPlay(f, id))
            continue;
        const uint8_t* g = General(f, id);
        const unsigned flags = ReadU16(g, FlagF);
        if (p.corps == 0xFFFF && (flags & kLeader) && !(flags & kWorkUnit) && ReadU16(g, UnitAt) != 0xFFFF)
            p.corps = ReadU16(g, UnitAt);
        if (p.loner < 0 && ReadU16(g, UnitAt) == 0xFFFF && ReadU16(g, NextAt) != 0xFFFF)
            p.loner = id;
    }
    return p;
}

// Tries one input on a campaign in play: a refusal (with one of the game's
// refusal texts) leaves that campaign as it was, a taken file is played on.
void TryInput(const std::vector<uint8_t>& bytes, bool onDisk, int months, uint32_t seed, const std::string& what)
{
    FuzzCampaign game(PlayedSave());
    ASSERT_TRUE(game.ok) << game.error;
    const std::vector<uint8_t> before = game.Body();
    TempDir dir;
    bool taken = false;
    if (onDisk) {
        const std::string path = dir.Path("SAVEDA02.VRD");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        taken = game.TakeFile(path);
    } else {
        taken = game.Take(bytes);
    }
    if (!taken) {
        const bool known = game.error.find(savefile::kDamaged) != std::string::npos
                           || game.error.find(savefile::kWrongLength) != std::string::npos
                           || game.error.find("這個進度無法使用。") != std::string::npos;
        EXPECT_TRUE(known) << what << ": refused with " << game.error;
        EXPECT_TRUE(before == game.Body()) << what << ": the campaign in play changed";
        return;
    }
    // Whatever the walk mends in an edited game is its business; that the
    // months go by without a freed record touched is the test.
    (void)game.Play(months, seed);
}

} // namespace

// The links the issue found unchecked: each edited into a played game and
// resealed is refused as damaged, and the game in play goes on a month (a year
// with VK_FUZZ_MONTHS=12) with nothing for the walk to mend.
TEST(SavedGameFuzz, EditedLinksAreRefusedAndTheGameInPlayGoesOn)
{
    const kit::CampaignFile played = Split(PlayedSave());
    kit::CampaignFile probe = played;
    const SavedPicks picks = Pick(probe);
    ASSERT_NE(0xFFFFu, picks.corps) << "the played game has a corps";
    ASSERT_GE(picks.loner, 0) << "the played game has castles with chains of generals";

    const struct {
        const char* what;
        void (*edit)(kit::CampaignFile& f, const SavedPicks& p);
    } reproducers[] = {
        {"a general's unit set to a corps that does not list him",
         [](kit::CampaignFile& f, const SavedPicks& p) { WriteU16(General(f, p.loner), UnitAt, p.corps); }},
        {"a general's next in his castle's chain cut",
         [](kit::CampaignFile& f, const SavedPicks& p) { WriteU16(General(f, p.loner), NextAt, 0xFFFF); }},
        {"a general made commander of a corps that does not list him",
         [](kit::CampaignFile& f, const SavedPicks& p) {
             uint8_t* g = General(f, p.loner);
             WriteU16(g, UnitAt, p.corps);
             WriteU16(g, FlagF, ReadU16(g, FlagF) | kLeader);
         }},
    };
    FuzzCampaign playing(PlayedSave());
    ASSERT_TRUE(playing.ok) << playing.error;
    const std::vector<uint8_t> before = playing.Body();
    for (const auto& r : reproducers) {
        kit::CampaignFile f = played;
        r.edit(f, picks);
        kit::SealChecksums(f);
        EXPECT_FALSE(playing.Take(kit::WriteCampaignFile(f))) << r.what;
        EXPECT_NE(std::string::npos, playing.error.find(savefile::kDamaged)) << r.what << ": " << playing.error;
        EXPECT_TRUE(before == playing.Body()) << r.what << ": the campaign in play changed";
    }
    EXPECT_EQ("", playing.Play(FuzzSetting("VK_FUZZ_MONTHS", 1), 5)) << "the game in play after the refusals";
}

// Random inputs of both kinds: bytes of the file flipped on disk, and fields of
// the records (the links most of all) set to other values and resealed.
TEST(SavedGameFuzz, DamagedAndResealedGamesAreRefusedOrPlayed)
{
    const int runs = FuzzSetting("VK_FUZZ_RUNS", 3), months = FuzzSetting("VK_FUZZ_MONTHS", 1);
    std::mt19937 draw(static_cast<uint32_t>(FuzzSetting("VK_FUZZ_SEED", 76)));
    const std::vector<uint8_t>& save = PlayedSave();
    const kit::CampaignFile played = Split(save);
    auto below = [&draw](uint32_t n) { return static_cast<uint32_t>(draw() % n); };

    for (int run = 0; run < runs; ++run) {
        std::vector<uint8_t> damaged = save;
        for (uint32_t flips = 1 + below(4); flips > 0; --flips)
            damaged[below(static_cast<uint32_t>(damaged.size()))] ^= static_cast<uint8_t>(1 + below(255));
        TryInput(damaged, true, months, 100 + static_cast<uint32_t>(run), "damaged on disk, run " + std::to_string(run));
    }

    // Link fields of generals and castles, and any byte of any record.
    const int generalLinks[] = {FlagF, FlagF + 1, CastleAt, UnitAt, NextUnitAt, NextAt};
    const int castleLinks[] = {14, 16, 18, 20};
    for (int run = 0; run < runs; ++run) {
        kit::CampaignFile f = played;
        std::string what;
        for (uint32_t edits = 1 + below(3); edits > 0; --edits) {
            const uint32_t kind = below(4);
            if (kind < 2) {
                const int id = static_cast<int>(below(850));
                const int at = generalLinks[below(6)];
                // Other ids in play as often as anything.
                const unsigned value = below(2) ? below(850) : below(0x10000);
                if (at == FlagF || at == FlagF + 1)
                    General(f, id)[at] ^= static_cast<uint8_t>(value);
                else
                    WriteU16(General(f, id), at, value);
                what += " general " + std::to_string(id) + " byte " + std::to_string(at);
            } else if (kind == 2) {
                const int castle = static_cast<int>(below(320));
                const int at = castleLinks[below(4)];
                WriteU16(f.Record(savefile::Shiro, castle), at, below(2) ? below(850) : below(0x10000));
                what += " castle " + std::to_string(castle) + " byte " + std::to_string(at);
            } else {
                const int block = static_cast<int>(below(savefile::GameState));
                const savefile::BlockLayout& b = savefile::kBlocks[block];
                const int record = static_cast<int>(below(static_cast<uint32_t>(b.records)));
                const int at = static_cast<int>(below(static_cast<uint32_t>(b.size)));
                f.Record(block, record)[at] = static_cast<uint8_t>(below(256));
                what += std::string(" ") + b.name + " " + std::to_string(record) + " byte " + std::to_string(at);
            }
        }
        kit::SealChecksums(f);
        TryInput(kit::WriteCampaignFile(f), false, months, 200 + static_cast<uint32_t>(run), "resealed:" + what);
    }
}
