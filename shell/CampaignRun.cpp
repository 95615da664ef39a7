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

}  // namespace

CCampaignRun::CCampaignRun(CWorld& world)
    : m_world(world), m_previousWorld(GetCurrentWorld()),
      m_flow(new CGameFlowProcess(static_cast<CGameDoc*>(nullptr), this))
{
    SetCurrentWorld(&m_world);
}

CCampaignRun::~CCampaignRun()
{
    m_flow.reset();
    SetCurrentWorld(m_previousWorld);
}

namespace {

// A file taken whole (taken says whether it was) applied to the world.
bool ApplyImage(CWorld& world, CCampaignImage& image, bool taken, const CString& status, std::string& error)
{
    if (!taken) {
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
    for (long step = 0; step < kStepsPerMonth; ++step) {
        m_flow->Run();
        const int32_t now = m_flow->GetState();
        if (now == kFlowEnding || now == kFlowLogo) {
            m_over = true;
            return false;
        }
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
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(m_world, body.data());
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : body) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

bool CCampaignRun::HasTurnDaimyou() { return IsValidDaimyou(::GetTurnDaimyou()) != 0; }

bool CCampaignRun::IsGameOver() { return ::IsGameOver(m_world); }
