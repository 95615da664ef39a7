// The court's quarterly review of the houses, the ranks the generals' merit
// earns them, and the generals' monthly upkeep: acted marks cleared, stances
// drifting back, ronin forgetting their old house, corps recovering from
// confusion. Every roll draws from the game's generator.

#include "shell/MonthChange.h"

#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "shell/MonthReports.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Moves the standing of houses and generals along by a month. ReviewCourtStanding lets a house's
// court value weigh on its rebel mark, subjugation mark and edict at a quarter's end.
// PromoteBushou passes serving generals through RankByMerit and has ReportPromotion tell the
// player of rises among his own. KeepUpBushou clears the acted marks first and ends with
// RecoverCorps, which may set them again, so that order has to stay. The tests around the rolls
// decide how many draws are taken, so reordering them changes later results.
enum { kNotPromoted = 255, kCourtPicture = 2129 };

// The rank a general's merit carries (statuses 1-5).
int RankFor(int merit)
{
    if (merit >= 999)
        return 1;
    if (merit >= 600)
        return 2;
    if (merit >= 300)
        return 3;
    if (merit >= 100)
        return 4;
    return 5;
}
}  // namespace

// --- court standing

void CMonthChangeProcess::ReviewCourtStanding()
{
    // Passes in months 3, 6, 9 and 12.
    if (m_month % 3 != 0)
        return;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        if (d->IsRebel() && !d->IsPlayer()) {
            // The odds grow with the square of the court value: 100 gives 20 percent, 200 gives
            // 80. A failed roll adds to the value and so improves the next quarter's odds, while a
            // pardon costs 50.
            const int c = d->GetCourtValue();
            if (PercentChance(c * c / 500)) {
                d->ReduceCourtValue(50);
                d->ClearRebel();
                GetUiSink().RequestRedraw(0);
            } else {
                d->AddCourtValue(10 + RandomBelow(50));
            }
        }
        if (d->IsSubjugationTarget()) {
            // Read afresh, because the rebel branch above may just have changed it. At 100 the
            // chance is 10000 / 1100 = 9 percent.
            const int c = d->GetCourtValue();
            if (PercentChance(c * c / 1100)) {
                d->ClearSubjugationTarget();
                ShowPictureMessage(kCourtPicture, GetMessageText(8061, 1, d->GetGeneral()), 15);
            }
        }
        if (d->HasEdict()) {
            // Here a higher value protects the house: at 0 the lapse is 35 and the chance 1225 /
            // 40 = 30 percent; at 100 it is 25 and 15 percent.
            const int lapse = 35 - d->GetCourtValue() / 10;
            if (PercentChance(lapse * lapse / 40)) {
                d->ClearEdict();
                ShowPictureMessage(kCourtPicture, GetMessageText(8065, 1, d->GetGeneral()), 16);
            }
        }
    }
}

// --- promotions by merit

int CMonthChangeProcess::RankByMerit(CBushouHandle g)
{
    if (!IsValidBushou(g) || g->IsDaimyou() || !g->IsRetainer())
        return kNotPromoted;
    const int target = RankFor(g->GetMerit());
    const int current = g->GetStatus();
    if (target == current)
        return kNotPromoted;
    // Status follows merit both ways, and a smaller number is the higher rank. A fall is stored
    // too, but returns kNotPromoted and so goes unreported.
    g->SetStatus(target);
    if (target > current)
        return kNotPromoted;
    const int distance = g->GetAffinityDistance(g->GetLordBushou());
    // Closeness to his lord and the height of the new rank both raise the gain. Distance 20 and
    // rank 3 give 3 + 4 + 1 = 8; a distance of 60 or more makes the first term negative.
    g->AddRighteousness((50 - distance) / 10 + 2 * (5 - target) + 1);
    return target;
}

void CMonthChangeProcess::PromoteBushou()
{
    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        CBushouHandle g = serving.GetNext(pos);
        const int rank = RankByMerit(g);
        // The ranking has already been stored for generals of all houses; this test limits just
        // the reports.
        if (rank != kNotPromoted && g->IsPlayerGeneral())
            ReportPromotion(g, rank);
    }
}

void CMonthChangeProcess::ReportPromotion(CBushouHandle g, int rank)
{
    CBushouHandle lord = g->GetLordBushou();
    // The rank's name travels in the first text slot, apart from the handles that the message also
    // takes.
    const char* texts[10] = {CBushou::GetStatusNameByIndex(rank), "", "", "", "", "", "", "", "", ""};
    // The ablest general in the lord's castle brings the news. If there is none, or it is the
    // promoted man himself, a message without a speaker replaces it.
    CBushouHandle speaker = FindAblestBushou(lord->GetCastle());
    if (IsValidBushou(speaker) && !speaker.IsEqual(g))
        ShowBushouMessage(speaker, GetMessageTextEx(texts, nullptr, 4071, 3, speaker, lord, g), kMonthReportType);
    else
        ShowMessage(GetMessageTextEx(texts, nullptr, 4072, 2, g, lord), kMonthReportType);
    ShowBushouMessage(lord, GetMessageTextEx(texts, nullptr, 4074, 2, lord, g), kMonthReportType);
    ShowBushouMessage(g, GetMessageTextEx(texts, nullptr, 4075, 2, g, lord), kMonthReportType);
}

// --- monthly upkeep

void CMonthChangeProcess::KeepUpBushou()
{
    CBushouList all;
    all.CollectAll();
    // Done before RecoverCorps, whose MarkMembersActed would otherwise be wiped out in the same
    // pass.
    for (POSITION pos = all.GetHeadPosition(); pos;)
        all.GetNext(pos)->ClearActed();

    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        CBushouHandle g = serving.GetNext(pos);
        // The roll is made every month; only a quarter's end lets it count.
        if (PercentChance(5) && m_month % 3 == 0)
            g->SetPrestigeAdjust(0);
    }

    CBushouList ronin;
    ronin.CollectIf(FilterBushouByStatus, BUSHOU_RONIN);
    for (POSITION pos = ronin.GetHeadPosition(); pos;) {
        CBushouHandle g = ronin.GetNext(pos);
        // A ronin without a valid old house takes no draw.
        if (IsValidDaimyou(g->GetLinkedDaimyou()) && PercentChance(5))
            g->SetLinkedDaimyou(NullDaimyouHandle);
    }

    CGundanUnitList corps;
    corps.CollectAll();
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CGundanUnitHandle u = corps.GetNext(pos);
        if (IsValidGundanUnit(u) && u->IsCommanderFlagged())
            RecoverCorps(u);
    }
    // Confusion shows in the units' marks.
    GetUiSink().RefreshMapUnits(false);
}

void CMonthChangeProcess::RecoverCorps(CGundanUnitHandle corps)
{
    CBushouHandle commander = corps->GetCommander();
    CBushouList members;
    const int n = corps->GetMembers(members);
    int stillConfused = 0;
    int commanderConfused = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle m = members.GetNext(pos);
        if (!IsValidBushou(m) || !m->IsConfused())
            continue;
        // The member's own command counts double. A commander with 80 and a member with 60 give
        // (80 + 120) / 3 = 66, plus 0 to 9 from the roll.
        const int chance = (commander->GetCommand(0) + 2 * m->GetCommand(0)) / 3 + RandomBelow(10);
        if (PercentChance(chance)) {
            m->ClearConfusion();
        } else {
            ++stillConfused;
            if (m.IsEqual(commander))
                commanderConfused = 1;
        }
    }
    const int player = corps->IsPlayerUnit();
    // Also reached when no member was confused to begin with.
    if (stillConfused == 0) {
        if (player) {
            const CMapPoint at = corps->GetPosition();
            GetUiSink().CenterMapOn(at.x, at.y);
            MonthFaceReport(*this, commander, 4101, commander);
        }
        corps->ClearMembersConfusion();
        return;
    }
    int chance = 50;
    if (n > 1) {
        const int others = commanderConfused ? stillConfused - 1 : stillConfused;
        // The commander alone weighs 50, and the other members share the other 50. With four
        // members, two of the others and the commander still confused, the chance is 2 * 50 / 3 +
        // 50 = 83 percent. A corps of one stays at 50, which also avoids dividing by zero.
        chance = others * 50 / (n - 1) + (commanderConfused ? 50 : 0);
    }
    if (!PercentChance(chance))
        return;
    if (player) {
        MonthFaceReport(*this, commander, 4102, commander);
        MonthReport(*this, 4103, commander);
    }
    // Failing to recover can cost the corps its action for the month.
    corps->MarkMembersActed();
}
