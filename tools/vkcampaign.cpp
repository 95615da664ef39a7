// vkcampaign: runs a campaign without a window. Loads a scenario or a saved
// game (or one of the kit's scenarios), hands every clan to the computer and
// plays N months, or the whole game to its end, through the default sinks,
// printing each month's date, the clans left, the castles that changed
// hands, the battles fought, the events fired, the hash of the saved body
// and the generator's seed; at the end of the game its ending and winner.
// Can save at the end.
//
// The game keeps its generator's seed outside the saved game, so a run that
// continues a save passes the seed the saving run printed last.
#include "records/Daimyou.h"
#include "records/SaveFormat.h"
#include "records/SaveLoadTask.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameParts.h"
#include "tools/CampaignTally.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Goes to stdout for --help and to stderr for a bad command line.
void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: vkcampaign <source> [--months N | --to-end] [--seed S] [--save <file> | --save-slot <n>]\n"
                 "  source: --load <file>     a scenario or saved-game file\n"
                 "          --scenario <n>    scenario n (0-3) of the working folder\n"
                 "          --load-slot <n>   saved game n (0-9) of the working folder\n"
                 "          --kit <n>         the data kit's small scenario n (0-3)\n"
                 "          --sample <n>      the sample data set's scenario n (0-3)\n"
                 "  --months N        months to play (default 12)\n"
                 "  --to-end          play until the game ends (at the latest in 1700)\n"
                 "  --census          print a census line at the start and after every December, with the\n"
                 "                    year's ronin hired and joined, lords absorbed and castles taken in battle\n"
                 "  --check           run the consistency walk after every month and report what it mended\n"
                 "  --turn-bound P    the passes one daimyo's turn may take before it counts as endless\n"
                 "  --seed S          the game's generator seed, 0-4294967295 as printed (default 0)\n"
                 "  --save <file>     save the campaign at the end\n"
                 "  --save-slot <n>   save it in slot n (0-9) of the working folder\n"
                 "prints per month: <year>-<month> clans <n> taken <castles> battles <n> events <n> <body hash> seed <seed>\n"
                 "and when the game ends: end <year>-<month> <unified|hegemony|no clan|year 1700> winner <clan id|->\n"
                 "with --check, a line \"walk <year>-<month> mended <record>\" for each month the walk mended\n"
                 "something (\"mended the links of the saved records\": a save of that month would not load),\n"
                 "and at the end: walk faults <n> parked <generals> longest turn <passes>\n"
                 "exit status 1 when a month did not end, a turn went on past its bound or the walk mended\n");
}

// True only when the text is a number to its end, so empty text and "3x" are refused. Base 0 also
// takes hexadecimal and octal: "0x10" is 16 and "010" is 8. The output is written even on failure,
// so test the result before using it.
bool Number(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 0);
    return end && end != text && *end == '\0';
}

// The seeds vkcampaign prints are 32-bit unsigned: most are above what a
// long holds here.
bool SeedNumber(const char* text, uint32_t& out)
{
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an older error would otherwise
    // look like a new one.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 0);
    // strtoull accepts a minus sign and wraps the value around, so the sign is refused by itself.
    // 4294967295 passes, 4294967296 does not.
    if (errno != 0 || !end || end == text || *end != '\0' || *text == '-' || v > 0xFFFFFFFFull)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

// Reads the options, loads one campaign, prepares it, plays it month by month and then saves it if
// asked. Returns 2 for a bad command line, 1 when loading or saving fails, a month does not end or
// the walk mended something, and 0 otherwise.
int main(int argc, char** argv)
{
    std::string load, save;
    // -1 marks kit and sample as not given, because 0 is a valid scenario. For turnBound 0 can do
    // this, since the option takes only positive values.
    long kit = -1, sample = -1, months = 12, n = 0, turnBound = 0;
    uint32_t seed = 0;
    bool toEnd = false, check = false, census = false;
    // Scenario and slot numbers are added to the first code of their group, so the codes within a
    // group must stay consecutive.
    auto slotFile = [](int code) { return std::string(static_cast<const char*>(CSaveLoadTask::GetFileName(code))); };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        // These three take no value, so they are handled before the test that demands one.
        if (a == "--to-end" || a == "--check" || a == "--census") {
            (a == "--to-end" ? toEnd : a == "--check" ? check : census) = true;
            continue;
        }
        if (!hasValue) {
            Usage(stderr);
            return 2;
        }
        // Takes the value and steps over it, so that the loop does not read it as an option. The
        // numeric branches test name and value together, so a value out of range ends in the usage
        // text just like an unknown option.
        const char* v = argv[++i];
        if (a == "--load")
            load = v;
        else if (a == "--save")
            save = v;
        else if (a == "--scenario" && Number(v, n) && n >= 0 && n <= 3)
            load = slotFile(CSaveLoadTask::StartScenario0 + static_cast<int>(n));
        else if (a == "--load-slot" && Number(v, n) && n >= 0 && n <= 9)
            load = slotFile(CSaveLoadTask::LoadSlot0 + static_cast<int>(n));
        else if (a == "--save-slot" && Number(v, n) && n >= 0 && n <= 9)
            save = slotFile(CSaveLoadTask::SaveSlot0 + static_cast<int>(n));
        else if ((a == "--kit" && Number(v, kit) && kit >= 0 && kit <= 3) ||
                 (a == "--sample" && Number(v, sample) && sample >= 0 && sample < kit::SampleScenarios) ||
                 (a == "--turn-bound" && Number(v, turnBound) && turnBound > 0) ||
                 (a == "--months" && Number(v, months) && months >= 0) || (a == "--seed" && SeedNumber(v, seed)))
            continue;
        else {
            Usage(stderr);
            return 2;
        }
    }
    // Exactly one source must be given. --load, --scenario and --load-slot share one variable, so
    // together they count as one and the last of them wins.
    if ((load.empty() ? 0 : 1) + (kit >= 0 ? 1 : 0) + (sample >= 0 ? 1 : 0) != 1) {
        Usage(stderr);
        return 2;
    }

    // Declared before run and tally, which are built on it, so that it is destroyed after them.
    CWorld world;
    CCampaignRun run(world);
    RegisterGameParts();
    std::string error;
    bool loaded;
    // The kit's scenarios are loaded from campaign file bytes held in memory, so they need no file
    // in the working folder.
    if (kit >= 0 || sample >= 0) {
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(
            kit >= 0 ? kit::SmallScenario(static_cast<int>(kit)) : kit::SampleScenario(static_cast<int>(sample)));
        loaded = run.Load(bytes.data(), bytes.size(), error);
    } else {
        loaded = run.LoadFile(load.c_str(), error);
    }
    if (!loaded) {
        std::fprintf(stderr, "vkcampaign: cannot load: %s\n", error.c_str());
        return 1;
    }
    BuildCampaignTables();
    run.HandAllToComputer();
    if (turnBound > 0)
        run.SetTurnPassBound(turnBound);
    // Set after loading and setup, so that a random number drawn there could not shift the months
    // that follow.
    SetRandomSeed(seed);

    CCampaignTally tally(world);
    auto printCensus = [&]() {
        CampaignCensus c = TakeCensus(world);
        tally.FillCensusYear(c);
        std::printf("%s\n", FormatCampaignCensus(run.GetYear(), c).c_str());
    };
    if (census)
        printCensus();
    int status = 0, faults = 0, parked = 0;
    // With --to-end the month count is ignored, and only a false result from RunMonth ends the
    // loop.
    for (long m = 0; toEnd || m < months; ++m) {
        if (!run.RunMonth()) {
            // A finished game leaves the status alone, while a month that got stuck sets it to 1.
            // Both leave the loop but not the program, so the closing lines and the save still
            // follow.
            if (run.IsOver()) {
                const CGameEnd end = TestGameEnd(world);
                std::printf("end %04d-%02d %s winner ", run.GetYear(), run.GetMonth(), GameEndName(end.kind));
                if (IsValidDaimyou(end.daimyou))
                    std::printf("%d\n", static_cast<int>(end.daimyou->GetId()));
                else
                    std::printf("-\n");
            } else {
                std::printf("%04d-%02d %s (the longest turn took %ld passes)\n", run.GetYear(), run.GetMonth(),
                            run.HitTurnBound() ? "a turn went on past its bound" : "the month did not end",
                            run.GetLongestTurn());
                status = 1;
            }
            break;
        }
        std::printf("%s\n", FormatCampaignMonth(tally.EndMonth(run)).c_str());
        if (census && run.GetMonth() == 12)
            printCensus();
        // The walk comes after the month's line, so the hash printed there was taken before
        // anything was mended, while later months continue from the mended world.
        if (check) {
            const std::string mended = RunConsistencyWalk(world, parked);
            if (!mended.empty()) {
                std::printf("walk %04d-%02d mended %s\n", run.GetYear(), run.GetMonth(), mended.c_str());
                // Counts the months in which something was mended, not the records.
                ++faults;
            }
        }
    }
    std::printf("orders seen: %s\n", tally.DescribeOrderFamilies().c_str());
    if (check) {
        std::printf("walk faults %d parked %d longest turn %ld\n", faults, parked, run.GetLongestTurn());
        if (faults > 0)
            status = 1;
    }
    // Puts the report out before the save, whose error message goes to stderr and could otherwise
    // appear ahead of it.
    std::fflush(stdout);
    // Saves the state the loop stopped at, also after a month that did not end.
    if (!save.empty() && !run.Save(save.c_str(), error)) {
        std::fprintf(stderr, "vkcampaign: cannot save: %s\n", error.c_str());
        return 1;
    }
    return status;
}
