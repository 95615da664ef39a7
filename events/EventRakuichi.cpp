// The market right, offered to a house with enough developed villages
// around its castles.
#include "events/EventGroup1.h"

#include "map/MapCellList.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {
const int kPicture = 2186;
const int kVillageLevel3 = 13;
// Serves both as the trigger's threshold and as the point where counting stops.
const int kVillagesWanted = 20;
}  // namespace

CEventRakuichi::CEventRakuichi(CProcess* parent, CDaimyouHandle house) : CEventProcess(parent), m_house(house) {}

int CEventRakuichi::CountVillages(CDaimyouHandle house)
{
    CShiroList castles;
    house->GetCastles(castles);
    const int32_t match = MakeCellMatch(255, kVillageLevel3, 255, true);
    int sum = 0;
    // Stops once the threshold is reached, so the sum is fit for comparing with it but is not a
    // full total.
    for (POSITION pos = castles.GetHeadPosition(); pos && sum < kVillagesWanted;) {
        CShiroHandle castle = castles.GetNext(pos);
        CMapCellList cells;
        // Neighbouring castles' blocks count their shared cells once each.
        sum += cells.CollectAround(MatchCell, match, castle->GetPosition(), castle->IsMainCastle() ? 2 : 1);
    }
    return sum;
}

bool CEventRakuichi::CanStart()
{
    CGameStateHandle state = GameState();
    if (!IsValidGameState(state) || state->GetMonthCount() < 6 || !IsValidDaimyou(m_house))
        return false;
    if (m_house->HasMarketGrant() || m_house->CountGenerals() < 2)
        return false;
    // A house that had the right before must pass both draws, 5% of 10% or 0.5% overall. The
    // second draw happens only after the first succeeds.
    if (m_house->HadMarketGrant()) {
        if (!PercentChance(5) || !PercentChance(10))
            return false;
    } else if (!PercentChance(5)) {
        return false;
    }
    // Counted after the chance, so a house with too few villages still uses up its draws; swapping
    // the two would shift the generator's sequence.
    return CountVillages(m_house) >= kVillagesWanted;
}

void CEventRakuichi::AskQuestion()
{
    // Tells RunScene that the scene has already put the question, so it is not asked twice.
    m_asked = true;
    SetResult(AskHouse(m_house, GetMessageText(kMsgRakuichiFirst + 2, 2, GetHead(), m_retainer)) ? 1 : 0);
}

void CEventRakuichi::RunScene()
{
    if (!IsValidDaimyou(m_house))
        return;
    if (m_house->IsPlayer()) {
        // Chosen before the scene because the question's text names this retainer.
        m_retainer = DrawRetainer(m_house, m_house->GetHeadquarters());
        PlayEventScene(kSceneRakuichi, this);
        if (!m_asked)
            AskQuestion();
        return;
    }
    CShiroHandle seat = m_house->GetHeadquarters();
    if (IsValidShiro(seat))
        GetUiSink().CenterMapOnForced(seat->GetPosition().x, seat->GetPosition().y);
    ShowPictureMessage(kPicture, GetMessageText(kMsgRakuichiFirst + 9, 1, GetHead()), -1);
    SetResult(1);
}

void CEventRakuichi::OnEnd()
{
    if (!IsValidDaimyou(m_house))
        return;
    if (GetResult() != 0) {
        if (m_house->IsPlayer())
            ShowMessage(GetMessageText(kMsgRakuichiFirst + 5, 1, GetHead()), 58);
        // The second mark is what CanStart reads to apply the longer odds if the right is ever
        // offered again. A refusal sets neither mark.
        m_house->SetMarketGrant();
        m_house->SetHadMarketGrant();
    } else if (m_house->IsPlayer()) {
        ShowMessage(GetMessageText(kMsgRakuichiFirst + 8, 1, GetHead()), 58);
    }
}
