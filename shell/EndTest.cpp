/*
 * Judges the state of the world and answers how the game stands, without changing the flow itself.
 * TestGameEnd gathers the valid clans first and then tries the endings in a fixed order, the first
 * that fits winning. The clan list feeds the first three tests; the year is looked at only when
 * none of them has ended the game.
 */
#include "shell/EndTest.h"

#include "world/Validity.h"
#include "world/World.h"

namespace {

// The list is only there because GetMainCastles fills one; its return value is used as the count.
int CountMainCastles(CDaimyouHandle d)
{
    CShiroList castles;
    return d->GetMainCastles(castles);
}

}  // namespace

int HegemonyThreshold(bool advancedLevel) { return advancedLevel ? 32 : 24; }

CGameEnd TestGameEnd(CWorld& world)
{
    CGameEnd end;
    CDaimyouList clans;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d;
        world.GetDaimyou(id, d);
        if (IsValidDaimyou(d))
            clans.AddTail(d);
    }
    const int count = static_cast<int>(clans.GetCount());
    if (count == 0) {
        end.kind = kGameNoClan;
        return end;
    }
    if (count == 1 && CountMainCastles(clans.GetHead()) == CWorld::CountryCount) {
        end.kind = kGameUnified;
        end.daimyou = clans.GetHead();
        return end;
    }

    CGameStateHandle state;
    world.GetGameState(0, state);
    CYakushokuHandle post;
    world.GetYakushoku(0, post);
    const CDaimyouHandle holder = post->GetDaimyou();
    if (IsValidDaimyou(holder)) {
        const bool advanced = (state->GetSwitchWord() & kOptionAdvancedLevel) != 0;
        int allies = 0;
        for (POSITION pos = clans.GetHeadPosition(); pos;) {
            CDaimyouHandle d = clans.GetNext(pos);
            if (holder->IsAllied(d))
                ++allies;
        }
        // Both must hold: enough main castles, and count - 1 allies among the listed clans. With 5
        // valid clans, 4 must be allied to the holder.
        if (CountMainCastles(holder) >= HegemonyThreshold(advanced) && allies == count - 1) {
            end.kind = kGameHegemony;
            end.daimyou = holder;
            return end;
        }
    }
    // Tested last, so a hegemony reached in 1700 still counts as hegemony.
    if (state->GetYear() >= 1700)
        end.kind = kGameTimeLimit;
    return end;
}
