/*
 * Runs a campaign by stepping the game flow in a loop on one world, with this object passed to the
 * flow as its host. Construction makes the world current and destruction puts the earlier one
 * back. After a load, RunMonth advances the game until a month or the game ends or a bound is hit.
 * HashBody reduces the saved form of the world to 64 bits, so that two states can be compared
 * cheaply.
 */
#include "shell/CampaignRun.h"

#include "records/CampaignFile.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/SaveFormat.h"
#include "shell/EndTest.h"
#include "shell/TurnOrder.h"
#include "world/Validity.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <vector>

namespace {

// Far more steps than the longest month takes.
const long kStepsPerMonth = 20000000;
const long kPassesPerTurn = 2000000;

}  // namespace

CCampaignRun::CCampaignRun(CWorld& world)
    : m_world(world), m_previousWorld(GetCurrentWorld()),
      m_flow(new CGameFlowProcess(static_cast<CGameDoc*>(nullptr), this)), m_turnBound(kPassesPerTurn)
{
    SetCurrentWorld(&m_world);
}

CCampaignRun::~CCampaignRun()
{
    // The flow is destroyed while its world is still current; only then does the earlier world
    // return. Nested runs must therefore end in reverse order.
    m_flow.reset();
    SetCurrentWorld(m_previousWorld);
}

namespace {

// A file taken whole (taken says whether it was) applied to the world.
bool ApplyImage(CWorld& world, CCampaignImage& image, bool taken, const CString& status, std::string& error)
{
    if (!taken) {
        // A file that was not taken leaves the world untouched, since this returns before
        // AssignIds.
        error = static_cast<const char*>(status);
        return false;
    }
    world.AssignIds();
    if (!image.Apply(world)) {
        error = "a record of the file could not be read";
        return false;
    }
    return true;
}

}  // namespace

bool CCampaignRun::Load(const uint8_t* bytes, size_t length, std::string& error)
{
    CCampaignImage image;
    CString status;
    const bool taken = image.Take(bytes, length, CCampaignImage::AnyScenario, status);
    return ApplyImage(m_world, image, taken, status, error);
}

bool CCampaignRun::LoadFile(const char* path, std::string& error)
{
    CCampaignImage image;
    CString status;
    const bool taken = image.Read(path, CCampaignImage::AnyScenario, status);
    return ApplyImage(m_world, image, taken, status, error);
}

bool CCampaignRun::Save(const char* path, std::string& error)
{
    CString status;
    if (WriteCampaignFile(m_world, path, "", status))
        return true;
    error = static_cast<const char*>(status);
    return false;
}

void CCampaignRun::HandAllToComputer()
{
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d;
        m_world.GetDaimyou(id, d);
        if (IsValidDaimyou(d) && d->IsPlayer())
            d->ClearPlayer();
    }
}

bool CCampaignRun::RunMonth()
{
    if (m_over)
        return false;
    // The month has run once its turns were pushed (1007 goes on to 1004)
    // and the flow has come back to the next end test.
    bool turnsPushed = false;
    int32_t last = m_flow->GetState();
    m_hitTurnBound = false;
    CDaimyouHandle turn = ::GetTurnDaimyou();
    long turnPasses = 0;
    for (long step = 0; step < kStepsPerMonth; ++step) {
        // As the window program does before each pass: a unit that ended in
        // the last one is freed, so whatever still names it is found out here.
        m_world.FreeDeadUnits();
        m_flow->Run();
        const CDaimyouHandle head = ::GetTurnDaimyou();
        // Passes are counted while the same daimyou stays at the head, and a change starts again
        // at 0. Only a valid daimyou can set the record or hit the bound; passes without one are
        // limited by kStepsPerMonth alone.
        if (head.IsEqual(turn)) {
            if (++turnPasses > m_longestTurn && IsValidDaimyou(turn))
                m_longestTurn = turnPasses;
            if (turnPasses > m_turnBound && IsValidDaimyou(turn)) {
                m_hitTurnBound = true;
                return false;
            }
        } else {
            turn = head;
            turnPasses = 0;
        }
        const int32_t now = m_flow->GetState();
        if (now == kFlowEnding || now == kFlowLogo) {
            // Stays set, so later calls return false at once.
            m_over = true;
            return false;
        }
        // A call that begins in the month state does not end on first leaving it, because the flag
        // is not set until the flow has gone from turns to month.
        if (last == kFlowTurns && now == kFlowMonth)
            turnsPushed = true;
        else if (turnsPushed && last == kFlowMonth && now != kFlowMonth)
            return true;
        last = now;
    }
    return false;
}

int CCampaignRun::GetYear() const
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetYear() : 0;
}

int CCampaignRun::GetMonth() const
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetMonth() : 0;
}

uint64_t CCampaignRun::HashBody() const
{
    // Zeroed first, so bytes that SaveWorldBody might not write hash the same each time.
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(m_world, body.data());
    return HashCampaignBody(body.data(), body.size());
}

namespace {
// n must be 1 to 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// One word into a lane, as in the 32-bit MurmurHash3 block step.
uint32_t MixWord(uint32_t h, uint32_t k)
{
    k *= 0xCC9E2D51u;
    k = Rotl(k, 15);
    k *= 0x1B873593u;
    h ^= k;
    h = Rotl(h, 13);
    return h * 5 + 0xE6546B64u;
}

uint32_t Finish(uint32_t h, uint32_t size)
{
    h ^= size;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

uint32_t WordAt(const uint8_t* p)
{
    // Put together byte by byte, so the result depends on neither the machine's byte order nor
    // alignment: 01 02 00 00 reads as 0x0201.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

uint64_t HashCampaignBody(const uint8_t* body, size_t size)
{
    uint32_t a = 0x9E3779B9u, b = 0x7F4A7C15u;
    size_t i = 0;
    // Each step feeds one word to each lane. A body of 13 bytes takes one step; then bytes 8 to 11
    // go to a and byte 12, zero-padded, to b.
    for (; i + 8 <= size; i += 8) {
        a = MixWord(a, WordAt(body + i));
        b = MixWord(b, WordAt(body + i + 4));
    }
    // The last one to seven bytes, zero-padded, go into the first lane.
    if (i < size) {
        uint8_t tail[8] = {};
        for (size_t j = 0; i + j < size; ++j)
            tail[j] = body[i + j];
        a = MixWord(a, WordAt(tail));
        b = MixWord(b, WordAt(tail + 4));
    }
    a = Finish(a, static_cast<uint32_t>(size));
    // Folding in the finished a makes the low half depend on both lanes.
    b = Finish(b ^ a, static_cast<uint32_t>(size));
    return static_cast<uint64_t>(a) << 32 | b;
}

bool CCampaignRun::HasTurnDaimyou() { return IsValidDaimyou(::GetTurnDaimyou()) != 0; }

// The :: is needed because this member hides the global function of the same name.
bool CCampaignRun::IsGameOver() { return ::IsGameOver(m_world); }
