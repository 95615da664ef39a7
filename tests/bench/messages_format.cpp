// Messages formatted per second: a typical message with two bound generals,
// a condition, an attribute text and a number argument.
#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "tools/kit/MessageAsm.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both branches of the condition name both generals, in opposite order, and the tail with the
// number follows either one, so a pass formats two names and a number whichever way the test goes.
const char kSource[] =
    "@1\n[if person0.13 > person1.13 {][person0.0]說服了[person1.0]，[} else {][person1.0]拒絕了[person0.0]，[}]"
    "獲得金[num0]。[$]\n";

void MessagesFormat(benchmark::State& state)
{
    std::unique_ptr<CWorld> world(new CWorld);
    SetCurrentWorld(world.get());
    world->AssignIds();
    CBushouHandle a(10);
    CBushouHandle b(11);
    const char* names[2][2] = {{"柴田", "勝家"}, {"武田", "信玄"}};
    CBushouHandle gs[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        // Clearing comes first, as it would wipe fields set before it. The pair differ in
        // politics: 60 for general 10 and 61 for general 11.
        gs[i]->Clear();
        gs[i]->SetRawId(static_cast<unsigned>(10 + i));
        gs[i]->SetSurname(names[i][0]);
        gs[i]->SetGivenName(names[i][1]);
        gs[i]->SetStatus(3);
        gs[i]->SetBirthYear(1530);
        gs[i]->SetPolitics(60 + i);
    }
    CMessageAsmLimits limits;
    MessageBlocks blocks;
    std::string error;
    // Assembled once, outside the timed loop, which then measures formatting alone.
    if (!AssembleMessages(kSource, limits, &blocks, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CMessageManager manager("MESSAGE.VRD");
    manager.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
    if (!manager.Open(15, 3095, 32768)) {
        state.SkipWithError("open failed");
        return;
    }
    SetMessageManagers(&manager, nullptr);
    const int32_t numbers[10] = {500};
    for (auto _ : state) {
        const char* text = GetMessageTextEx(nullptr, numbers, 1, 2, a, b);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
    // The manager and the world are locals of this function, so the global pointers to them are
    // reset before they are destroyed.
    SetMessageManagers(nullptr, nullptr);
    SetCurrentWorld(nullptr);
}
BENCHMARK(MessagesFormat);

}  // namespace

BENCHMARK_MAIN();
