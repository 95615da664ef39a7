// The game-state record: calendar, flags, settings, player slots, battle
// statistics, the repeatable draw and its 300-byte file record.
#include "records/GameState.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

// Drives the one game-state record through handle 0 and checks its fields, its limits and its
// saved form. Saving takes one call, but loading takes two in a fixed order: LoadRecord empties
// the record and reads the plain fields, then LoadLinks restores the clans. The links depend on
// which clans are in play, so the world has to be set up before them. The fixed draws are free
// functions that take their date and seed from the same record.
TEST(GameState, CalendarAndSeasons)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    state->SetDate(1560, 12);
    const int before = state->GetMonthCount();
    state->AdvanceMonth();
    EXPECT_EQ(1561, state->GetYear());
    EXPECT_EQ(1, state->GetMonth());
    // The running count rises by one across the year's end as well, where the month itself falls
    // from 12 to 1.
    EXPECT_EQ(before + 1, state->GetMonthCount());
    for (int m = 1; m <= 11; ++m) {
        state->SetDate(1570, m);
        state->AdvanceMonth();
        EXPECT_EQ(1570, state->GetYear());
        EXPECT_EQ(m + 1, state->GetMonth());
    }
    // The index is the month and entry 0 is only filler. December shares season 3 with January and
    // February, so the season does not change with the year.
    const int seasons[13] = {-1, 3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int m = 1; m <= 12; ++m) {
        state->SetDate(1570, m);
        EXPECT_EQ(seasons[m], state->GetSeason()) << "month " << m;
    }
}

TEST(GameState, FlagsAndSettings)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    state->SetFlag(32);
    EXPECT_EQ(1, state->TestFlag(32));
    uint8_t r[300];
    state->SaveRecord(r);
    // The flag words start at byte 192: flag 32 gives word 32 / 32 = 1, which is at 196, and bit
    // 32 % 32 = 0.
    EXPECT_EQ(1u, ReadU32(r, 196)) << "flag 32 is bit 0 of the second word";
    state->ClearFlag(32);
    EXPECT_EQ(0, state->TestFlag(32));
    state->SetFlag(37);
    state->SetFlag(-1);
    // Numbers outside the range are ignored when set and read as 0.
    EXPECT_EQ(0, state->TestFlag(37));
    EXPECT_EQ(0, state->TestFlag(-1));

    const unsigned times[4] = {1500, 4000, 8000, 4000};
    for (int speed = 0; speed < 4; ++speed) {
        // The speed sits from bit 4 upwards: speed 2 gives the word 0x20 and a time of 8000. Speed
        // 3 has the same time as speed 1.
        state->SetSwitchWord(static_cast<unsigned>(speed) << 4);
        EXPECT_EQ(times[speed], state->GetMessageTime());
    }
    state->SetSwitchWord(0);
    state->SetOtherBattleMode(9);
    EXPECT_EQ(9, state->GetOtherBattleMode()) << "four bits";
    EXPECT_EQ(0, state->IsOtherBattleModeBelow3());
    state->SetAmbientSetting(5);
    // Clamping 5 gives 3, where masking to two bits would give 1. The value 3 also counts as off.
    EXPECT_EQ(3, state->GetAmbientSetting()) << "clamped to the field";
    EXPECT_EQ(0, state->IsAmbientOn());
    state->SetAdvancedLevel();
    EXPECT_EQ(1, state->IsAdvancedLevel());
    EXPECT_EQ(9, state->GetOtherBattleMode()) << "fields do not disturb each other";
}

TEST(GameState, PlayerSlotsAndBattleCounts)
{
    WorldBuilder b;
    b.BuildStandard();
    CGameStateHandle state(0);
    b.oda->SetPlayer();
    state->AddPlayerDaimyou(b.oda);
    state->AddPlayerDaimyou(b.oda);
    EXPECT_EQ(1, state->CountPlayers()) << "a clan takes one slot";
    // One slot is taken, so seven of these ten ids fit and the last three are dropped. Adding does
    // not ask whether the clan is in play.
    for (int id = 40; id < 50; ++id)
        state->AddPlayerDaimyou(CDaimyouHandle(id));
    EXPECT_EQ(8, state->CountPlayers()) << "eight slots at most";
    EXPECT_EQ(0, state->FindPlayerSlot(b.oda));

    state->CountFieldWin(b.oda);
    state->CountFieldWin(b.takeda);
    EXPECT_EQ(1u, state->GetFieldWins(b.oda));
    EXPECT_EQ(0u, state->GetFieldWins(b.takeda)) << "no slot, no count";
    uint8_t r[300];
    state->SaveRecord(r);
    // Byte 96 holds the siege wins of slot 0, which is Oda's. Starting from the largest value
    // shows that one more win does not wrap the count to 0.
    WriteU32(r, 96, 0xFFFFFFFFu);
    state->LoadRecord(r);
    state->LoadLinks(r);
    state->CountSiegeWin(b.oda);
    EXPECT_EQ(0xFFFFFFFFu, state->GetSiegeWins(b.oda)) << "the count stops at its largest";
    EXPECT_EQ(1u, state->GetFieldWins(b.oda)) << "the counts travel in the record";

    EXPECT_EQ(1, state->CountPlayers()) << "slots of clans not in play load empty";
    EXPECT_EQ(0, state->NoPlayerLeft());
    state->RemovePlayerDaimyou(b.oda);
    EXPECT_EQ(0, state->CountPlayers());
    EXPECT_EQ(1, state->NoPlayerLeft());
    state->AddPlayerDaimyou(b.oda);
    EXPECT_EQ(0u, state->GetFieldWins(b.oda)) << "leaving a slot cleared its counts";
}

TEST(GameState, FileRecordRoundTripsAndSlotsOfClansGoneLoadEmpty)
{
    WorldBuilder b;
    b.BuildStandard();
    CGameStateHandle state(0);
    state->SetDate(1575, 9);
    state->SetStart(1560, 5);
    state->SetScenario(1);
    state->SetSeedWord(777);
    state->AddPlayerDaimyou(b.oda);
    state->AddPlayerDaimyou(CDaimyouHandle(30)); // no head: not a clan in play
    CDaimyouList order;
    order.AddTail(b.takeda);
    order.AddTail(b.oda);
    state->SetTurnOrder(order);
    uint8_t r[300];
    // The filler would show through in any byte that SaveRecord failed to write, such as the
    // reserved ones.
    std::memset(r, 0xCC, sizeof r);
    state->SaveRecord(r);
    EXPECT_EQ(b.oda->GetId(), r[212]);
    EXPECT_EQ(255, r[213]) << "a clan not in play is saved as an empty slot";
    // The turn order is stored from byte 220 in list order, and 255 marks the first place after
    // its end.
    EXPECT_EQ(b.takeda->GetId(), r[220]);
    EXPECT_EQ(b.oda->GetId(), r[221]);
    EXPECT_EQ(255, r[222]);
    EXPECT_EQ(0, r[289]) << "reserved bytes are zero";
    EXPECT_TRUE(CGameState::CheckRecord(r));

    state->SetPlayerText("x");
    state->LoadRecord(r);
    EXPECT_STREQ("", state->GetPlayerText()) << "the first pass empties the record";
    state->LoadLinks(r);
    uint8_t again[300];
    state->SaveRecord(again);
    for (int i = 0; i < 300; ++i) {
        // Bytes 204 and 205 are left out of the comparison; all the others must survive a load and
        // a second save.
        if (i != 204 && i != 205) {
            ASSERT_EQ(r[i], again[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(1560, state->GetStartYear());
    EXPECT_EQ(5, state->GetStartMonth());
    EXPECT_EQ(1, state->CountPlayers());

    r[287] = 0;
    EXPECT_FALSE(CGameState::CheckRecord(r));
    r[287] = 13;
    EXPECT_FALSE(CGameState::CheckRecord(r));
    // Byte 287 gets a valid month again, so only the 4 in byte 288 can cause the refusal.
    r[287] = 1;
    r[288] = 4;
    EXPECT_FALSE(CGameState::CheckRecord(r));
    // This also clears the bad byte 288, which would otherwise spoil the next check.
    std::memset(r + 284, 0, 5);
    r[287] = 1;
    EXPECT_TRUE(CGameState::CheckRecord(r));
    r[287] = 0;
    EXPECT_FALSE(CGameState::CheckRecord(r)) << "an empty calendar";
}

TEST(GameState, FixedDrawsRepeatWithinAMonth)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    state->SetDate(1560, 5);
    state->SetSeedWord(99);
    EXPECT_EQ(0, FixedRandomBelow(1, 3, 4));
    // A limit of 0 gives 0 and never reaches a remainder by zero.
    EXPECT_EQ(0, FixedRandomBelow(0, 3, 4));
    // h = (99 + 1) * 1560 * 5 * (1560 * 3 + 5 * 4) * 1103515245 + 12345, 32 bits.
    uint32_t h = 100u * 1560u * 5u * (1560u * 3u + 5u * 4u);
    h = h * 1103515245u + 12345u;
    // Bits 16 to 30 are kept, giving 0 to 32767, before the remainder brings the value below the
    // limit.
    EXPECT_EQ(static_cast<int>(((h >> 16) & 0x7FFF) % 1000u), FixedRandomBelow(1000, 3, 4));
    EXPECT_EQ(FixedRandomBelow(1000, 3, 4), FixedRandomBelow(1000, 3, 4));
    EXPECT_FALSE(FixedChance(0, 3, 4));
    EXPECT_TRUE(FixedChance(100, 3, 4));
}

TEST(GameState, PlayerTextUsability)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    // Each of these characters counts as two bytes. What decides is the length before the first
    // blank, of either width: 20 bytes pass and 24 do not.
    const struct {
        const char* text;
        int usable;
    } rows[] = {
        {"", 0},
        {"織田信長         １人", 1},
        {"長宗我部元親長宗我部元親 ２人", 0}, // 24 bytes before the blank
        {"長宗我部元親長宗我部　２人", 1},   // 20 bytes before the full-width blank
    };
    for (const auto& row : rows) {
        state->SetPlayerText(row.text);
        EXPECT_EQ(row.usable, state->IsPlayerTextUsable()) << row.text;
    }
}
