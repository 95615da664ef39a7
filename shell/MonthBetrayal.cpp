// Generals who betray their house once the campaign has run four months: one
// who promised himself to another daimyo goes over to him (with his castle,
// his corps or alone); a disloyal one without such a promise revolts with his
// castle or leaves as a ronin. The rolls draw from the game's generator, in
// the order of the generals' ids.

#include "shell/MonthChange.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "shell/MonthReports.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
enum { kNone, kWithCastle, kWithCorps, kAlone, kRevolt, kDesertion };

int PercentOf(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// A speaker of the castle who is not the betrayer himself (when asked).
CBushouHandle Speaker(CMonthChangeProcess& month, CBushouHandle of, CBushouHandle besides)
{
    CBushouHandle c = month.FindAblestBushou(of->GetCastle());
    if (!IsValidBushou(c) || c.IsEqual(besides))
        return NullBushouHandle;
    return c;
}
}  // namespace

// --- betrayal

int CMonthChangeProcess::ClassifyBetrayal(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return kNone;
    if (g->IsTurned()) {
        // Only in months 2, 5, 8 and 11 may a turned general hold back.
        if (RandomBelow(m_month % 3) != 0)
            return kNone;
    } else if (!PercentChance(PercentOf((70 - g->GetMaxRighteousness()) / 10))
               || !PercentChance(PercentOf((70 - g->GetLoyalty()) / 10))) {
        return kNone;
    }
    const int castleLord = g->IsCastleLord();
    CDaimyouHandle linked = g->GetLinkedDaimyou();
    if (!IsValidDaimyou(linked))
        return castleLord ? kRevolt : kDesertion;
    if (g->GetDaimyou().IsEqual(linked))
        return kNone;
    if (castleLord)
        return HasOneMainCastle(g->GetDaimyou()) ? kAlone : kWithCastle;
    if (g->IsInCorpsUnit() && !g->IsUprising())
        return g->GetUnit()->GetCommander().IsEqual(g) ? kWithCorps : kNone;
    return kAlone;
}

void CMonthChangeProcess::BetrayBushou()
{
    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        CBushouHandle g = serving.GetNext(pos);
        // An earlier betrayal may have moved him out of service or made him a
        // head: one who no longer serves cannot betray, and draws nothing.
        if (!IsValidBushou(g) || !g->IsInClan() || g->IsDaimyou())
            continue;
        CBushouHandle lord = g->GetLordBushou();
        int kind = ClassifyBetrayal(g);
        if (kind == kNone)
            continue;
        // A house with a single main castle cannot lose it to a revolt.
        if (kind == kRevolt && HasOneMainCastle(g->GetDaimyou()))
            kind = kDesertion;
        CDaimyouHandle linked = g->GetLinkedDaimyou();
        CDaimyouHandle house = g->GetDaimyou();
        ReportBetrayal(kind, g, lord, linked);
        CBushouHandle head = linked->GetGeneral();
        switch (kind) {
        case kWithCastle:
            g->GetCastle()->ChangeOwner(head, linked, 0, NullShiroHandle);
            break;
        case kWithCorps:
            g->GetUnit()->DefectToCastle(head->GetCastle());
            break;
        case kAlone:
            g->ChangeAffiliation(CAffiliation(head->GetCastle(), head, head->GetDaimyou(), NullUnitHandle), 0);
            break;
        case kRevolt:
            g->BreakAway(lord, house, 0);
            break;
        default:
            g->BecomeRonin(NullBushouHandle, house);
            break;
        }
    }
}

void CMonthChangeProcess::ReportBetrayal(int kind, CBushouHandle g, CBushouHandle v, CDaimyouHandle linked)
{
    CBushouHandle w = IsValidDaimyou(linked) ? linked->GetGeneral() : NullBushouHandle;
    const bool toPlayer = kind <= kAlone && IsValidBushou(w) && w->IsPlayerGeneral();
    const bool fromPlayer = IsValidBushou(v) && v->IsPlayerGeneral();
    CBushouHandle c;
    switch (kind) {
    case kWithCastle:
        if (toPlayer || fromPlayer)
            MonthFaceReport(*this, g, 4044, g, v, w);
        if (toPlayer) {
            if (IsValidBushou(c = Speaker(*this, w, g)))
                MonthFaceReport(*this, c, 4045, c, w, g);
            MonthFaceReport(*this, w, 4046, w, g, v);
        }
        if (fromPlayer) {
            if (IsValidBushou(c = Speaker(*this, v, g)))
                MonthFaceReport(*this, c, 4047, c, v, w, g);
            MonthFaceReport(*this, v, 4048, v, g, w);
        }
        if (!toPlayer && !fromPlayer)
            MonthReport(*this, 4049, g, v, w);
        break;
    case kWithCorps:
        if (toPlayer || fromPlayer)
            MonthFaceReport(*this, g, 4050, g, w, v);
        if (toPlayer) {
            // This speaker comes from the losing side's castle and may be the defector.
            if (IsValidBushou(c = Speaker(*this, v, NullBushouHandle)))
                MonthFaceReport(*this, c, 4051, c, w, g);
            MonthFaceReport(*this, w, 4052, w, g, v);
        }
        if (fromPlayer) {
            if (IsValidBushou(c = Speaker(*this, v, g)))
                MonthFaceReport(*this, c, 4053, c, v, g, w);
            MonthFaceReport(*this, v, 4054, v, g, w);
        }
        if (!toPlayer && !fromPlayer)
            MonthReport(*this, 4056, g, v, w);
        break;
    case kAlone:
        if (toPlayer) {
            MonthFaceReport(*this, g, 4057, g, w, v);
            MonthFaceReport(*this, w, 4058, w, g, v);
        }
        if (fromPlayer) {
            if (IsValidBushou(c = Speaker(*this, v, g)))
                MonthFaceReport(*this, c, 4059, c, v, g, w);
            MonthFaceReport(*this, v, 4060, v, g, w);
        }
        if (!toPlayer && !fromPlayer)
            MonthReport(*this, 4061, g, v, w);
        break;
    case kRevolt:
        if (fromPlayer) {
            MonthFaceReport(*this, g, 4062, g);
            if (IsValidBushou(c = Speaker(*this, v, g)))
                MonthFaceReport(*this, c, 4063, c, v, g);
            MonthFaceReport(*this, v, 4064, v, g);
        } else {
            MonthReport(*this, 4065, g);
        }
        break;
    default:
        if (fromPlayer) {
            MonthFaceReport(*this, g, 4066, g, v);
            if (IsValidBushou(c = Speaker(*this, v, g)))
                MonthFaceReport(*this, c, 4067, c, v, g);
            MonthFaceReport(*this, v, 4068, v, g);
        } else {
            MonthReport(*this, 4069, g, v);
        }
        break;
    }
}
