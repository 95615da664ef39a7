/*
 * Builds the text of a clan's battle record and carries out the player's take-over of further
 * clans. The record combines field and siege counts from the game state into a total, and each
 * line gets a rate and a grade derived from that rate. For a take-over, the offer is collected
 * first, the free slots limit the choice, and the chosen clans are then marked as players.
 */
#include "shell/PlayerMenu.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

// Past this the product with 1000 would leave 32 bits.
const uint64_t kScaleDownFrom = 0x4188B4;

// Adds in 64 bits and stops at the largest 32-bit value, so a huge total does not wrap round to a
// small one.
uint32_t CappedSum(uint32_t a, uint32_t b)
{
    const uint64_t sum = uint64_t(a) + b;
    return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

struct Tally {
    uint32_t wins, losses, draws;
};

void AppendLine(CString& text, const char* label, const Tally& t)
{
    const int rate = BattleRateTenths(t.wins, t.losses);
    CString line;
    // The rate is in tenths, so 666 prints as 66.6.
    line.Format("%s %10u  %10u  %10u  %3d.%d％ %s\n", label, t.wins, t.losses, t.draws, rate / 10, rate % 10, GetGradeText(BattleRateGrade(rate)));
    text += line;
}

}  // namespace

int BattleRateTenths(uint32_t wins, uint32_t losses)
{
    uint64_t w = wins, decided = uint64_t(wins) + losses;
    // Both numbers are scaled alike, so the ratio holds: 5000000 wins and as many losses become
    // 5000 of 10000, or 500.
    if (w >= kScaleDownFrom || decided >= kScaleDownFrom) {
        w /= 1000;
        decided /= 1000;
    }
    return decided == 0 ? 0 : static_cast<int>(w * 1000 / decided);
}

int BattleRateGrade(int rateTenths)
{
    // Tenths are cut off before the comparison: 16.9 percent is still grade 0, and 17.0 is grade
    // 1.
    const int percent = rateTenths / 10;
    static const int kTops[] = {16, 33, 50, 66, 83};
    int grade = 0;
    while (grade < 5 && percent > kTops[grade])
        ++grade;
    return grade;
}

CString FormatBattleRecord(const CGameState& state, CDaimyouHandle clan)
{
    CString text;
    // An invalid clan yields an empty text.
    if (!IsValidDaimyou(clan))
        return text;
    CBushouHandle head = clan->GetGeneral();
    CString first;
    first.Format("%s %s\n", clan->GetClanName(), IsValidBushou(head) ? head->GetFullName() : "");
    text += first;
    text += "         勝利次數    失敗次數    平手次數    勝率\n";
    const Tally field = {state.GetFieldWins(clan), state.GetFieldLosses(clan), state.GetFieldDraws(clan)};
    const Tally siege = {state.GetSiegeWins(clan), state.GetSiegeLosses(clan), state.GetSiegeDraws(clan)};
    const Tally total = {CappedSum(field.wins, siege.wins), CappedSum(field.losses, siege.losses),
                         CappedSum(field.draws, siege.draws)};
    AppendLine(text, " 野戰 ", field);
    AppendLine(text, "攻城戰", siege);
    AppendLine(text, " 合計 ", total);
    if (state.GetPlayerSwitchCount() != 0) {
        CString line;
        line.Format("玩家切入次數 %u", state.GetPlayerSwitchCount());
        text += line;
    }
    return text;
}

int CollectTakeOverOffer(CWorld& world, CDaimyouList& out)
{
    out.RemoveAll();
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d;
        world.GetDaimyou(id, d);
        if (IsValidDaimyou(d) && !d->IsPlayer())
            out.AddTail(d);
    }
    // Column 24: the clan's prestige.
    out.Sort(CDaimyouList::AttrKey, 24, 1);
    return static_cast<int>(out.GetCount());
}

int TakeOverRoom(const CGameState& state) { return CGameState::PlayerSlots - state.CountPlayers(); }

// The free slots are not checked here, so the caller must keep the choice within TakeOverRoom.
void TakeOverClans(CGameState& state, const CDaimyouList& chosen)
{
    if (chosen.IsEmpty())
        return;
    // Counted once per choice, however many clans it holds.
    state.CountPlayerSwitch();
    for (POSITION pos = chosen.GetHeadPosition(); pos;) {
        CDaimyouHandle d = chosen.GetNext(pos);
        if (IsValidDaimyou(d))
            d->SetPlayer();
    }
}
