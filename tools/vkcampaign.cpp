// vkcampaign: runs a campaign without a window. Loads a scenario or a saved
// game (or the kit's small scenario), hands every clan to the computer and
// plays N months through the default sinks, printing each month's date, the
// hash of the saved body and the generator's seed; can save at the end.
//
// The game keeps its generator's seed outside the saved game, so a run that
// continues a save passes the seed the saving run printed last.
#include "records/SaveFormat.h"
#include "records/SaveLoadTask.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "tools/kit/CampaignKit.h"
#include "world/World.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: vkcampaign <source> [--months N] [--seed S] [--save <file> | --save-slot <n>]\n"
                 "  source: --load <file>     a scenario or saved-game file\n"
                 "          --scenario <n>    scenario n (0-3) of the working folder\n"
                 "          --load-slot <n>   saved game n (0-9) of the working folder\n"
                 "          --kit <n>         the data kit's small scenario n (0-3)\n"
                 "  --months N        months to play (default 12)\n"
                 "  --seed S          the game's generator seed (default 0)\n"
                 "  --save <file>     save the campaign at the end\n"
                 "  --save-slot <n>   save it in slot n (0-9) of the working folder\n"
                 "prints per month: <year>-<month> <body hash> seed <seed>\n");
}

bool Number(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 0);
    return end && end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    std::string load, save;
    long kit = -1, months = 12, seed = 0, n = 0;
    auto slotFile = [](int code) { return std::string(static_cast<const char*>(CSaveLoadTask::GetFileName(code))); };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (!hasValue) {
            Usage(stderr);
            return 2;
        }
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
                 (a == "--months" && Number(v, months) && months >= 0) || (a == "--seed" && Number(v, seed)))
            continue;
        else {
            Usage(stderr);
            return 2;
        }
    }
    if (load.empty() == (kit < 0)) {
        Usage(stderr);
        return 2;
    }

    CWorld world;
    CCampaignRun run(world);
    RegisterGameFlowSteps();
    std::string error;
    bool loaded;
    if (kit >= 0) {
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SmallScenario(static_cast<int>(kit)));
        loaded = run.Load(bytes.data(), bytes.size(), error);
    } else {
        loaded = run.LoadFile(load.c_str(), error);
    }
    if (!loaded) {
        std::fprintf(stderr, "vkcampaign: cannot load: %s\n", error.c_str());
        return 1;
    }
    run.HandAllToComputer();
    SetRandomSeed(static_cast<uint32_t>(seed));

    int status = 0;
    for (long m = 0; m < months; ++m) {
        if (!run.RunMonth()) {
            std::printf("%s\n", run.IsOver() ? "the game has ended" : "the month did not end");
            status = run.IsOver() ? 0 : 1;
            break;
        }
        std::printf("%04d-%02d %016" PRIx64 " seed %" PRIu32 "\n", run.GetYear(), run.GetMonth(), run.HashBody(),
                    GetRandomSeed());
    }
    if (!save.empty() && !run.Save(save.c_str(), error)) {
        std::fprintf(stderr, "vkcampaign: cannot save: %s\n", error.c_str());
        return 1;
    }
    return status;
}
