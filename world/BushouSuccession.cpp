// A house passing to its next head, and the rival heirs who break away with a
// castle. The break-away rolls use the game's random generator.

#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
int Max0(int v) { return v > 0 ? v : 0; }

// The player's view leaves a castle he is about to lose.
void MoveFocusOff(CShiroHandle castle)
{
    // Must run before the castle changes hands, because it acts only while the castle still counts
    // as the player's. With no fallback castle the selection is set to -1.
    if (!IsValidShiro(castle) || !castle->IsPlayerCastle())
        return;
    CShiroHandle fallback = castle->FindFallbackCastle();
    GetUiSink().SelectCommandCastle(IsValidShiro(fallback) ? fallback->GetId() : -1);
}
} // namespace

// Passes the house from this general to the successor, lets rivals contest it, then resets the
// loyalty of those who remain. quiet skips only the dispute; the succession message and the
// loyalty reset still happen.
void CBushou::HandOverHouse(CBushouHandle successor, CDaimyouHandle house, int quiet)
{
    CBushouList candidates;
    // The rivals are gathered while this general still heads the house, before BecomeHead changes
    // that. The successor is taken out so that he cannot rebel against himself.
    if (IsValidDaimyou(house) && house->GetSuccessorCandidates(candidates, 0) > 0)
        candidates.RemoveHandle(successor);
    const int s = successor->GetStatus();
    // A successor with one of these statuses is given the headquarters as his castle before he
    // becomes head.
    if ((s == BUSHOU_MINOR || s == BUSHOU_UNBORN || s == BUSHOU_RETIRED) && IsValidDaimyou(house)) {
        CShiroHandle hq = house->GetHeadquarters();
        if (IsValidShiro(hq))
            successor->SetCastle(hq);
    }
    successor->BecomeHead(house);
    ShowPlainMessage(1012, GetMessageText(1012, 2, successor, Self()));
    if (!quiet)
        SuccessionDispute(successor, house, candidates);

    // The house is read again from the successor, and its generals only after the dispute, so the
    // loop works on the membership the dispute left behind.
    CDaimyouHandle newHouse = successor->GetDaimyou();
    if (!IsValidDaimyou(newHouse))
        return;
    CBushouList generals;
    newHouse->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (g->IsDaimyou())
            continue;
        const int cap = g->GetMaxRighteousness();
        const int dist = g->GetAffinityDistance(successor);
        // Loyalty starts near the maximum and falls with distance from the new head: a maximum of
        // 80 at distance 30 gives 80 * 85 / 100 + 1 = 69. At distance 0 the added 1 would give 81,
        // so the result is held to 80.
        const int v = cap * (100 - dist / 2) / 100 + 1;
        g->SetRighteousness(v < cap ? v : cap);
    }
}

// Compares each rival's clan standing towards the outgoing head with the successor's, and rolls
// for a break-away. A rival of equal standing never breaks away.
void CBushou::SuccessionDispute(CBushouHandle successor, CDaimyouHandle house, const CBushouList& candidates)
{
    if (!IsValidDaimyou(house) || !IsValidBushou(successor))
        return;
    CBushouHandle self = Self();
    int stake = house->GetMerit();
    const int mine = successor->GetClanStanding(self, NullDaimyouHandle);
    // A successor of low standing has less merit at stake: standing 6 with a house merit of 50
    // leaves 30.
    if (mine < 10)
        stake = mine * stake / 10;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CBushouHandle c = candidates.GetNext(pos);
        // An earlier break-away in this loop may have changed a later rival's house, so membership
        // is checked on every turn.
        if (!IsValidBushou(c) || !c->GetDaimyou().IsEqual(house))
            continue;
        const int theirs = c->GetClanStanding(self, NullDaimyouHandle);
        int breaks = 0;
        if (theirs > mine) {
            // A rival of higher standing breaks away with a chance of 30 percent plus 20 for each
            // stance step, so stance 2 gives 70.
            breaks = PercentChance(c->GetPrestigeStance() * 20 + 30);
            // The stake shrinks whether or not the roll succeeds, so the order of the candidates
            // affects what each later break-away costs the house.
            stake = Max0(stake - 10);
        } else if (theirs < mine) {
            const int d = mine - theirs;
            // Weaker rivals count only when close behind: one step behind needs a standing of at
            // least 6 (2 * 6 / 11 = 1), two steps behind at least 11. Those skipped leave the
            // stake untouched.
            if (d > 2 || (3 - d) * theirs / 11 < 1)
                continue;
            breaks = PercentChance(successor->GetAffinityDistance(c) * 2);
            stake = Max0(stake - 5);
        }
        // BreakAway returns 0 when there is no castle to take, and then the house pays nothing.
        if (breaks && c->BreakAway(successor, house, 1))
            house->SubtractMerit(stake);
    }
}

CShiroHandle CBushou::PickCastleToSeize(const CShiroList& castles, CDaimyouHandle house) const
{
    CShiroHandle hq = IsValidDaimyou(house) ? house->GetHeadquarters() : NullShiroHandle;
    CShiroList pool;
    CShiroHandle kept = NullShiroHandle;
    int lowest = 1000;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        // The headquarters is never offered for seizure.
        if (c.IsEqual(hq))
            continue;
        CBushouHandle lord = c->GetLord();
        const int loyalty = IsValidBushou(lord) ? lord->GetLoyalty() : 0;
        if (IsValidBushou(lord) && loyalty < lowest) {
            kept = c;
            lowest = loyalty;
        } else {
            pool.AddTail(c);
        }
    }
    if (IsValidShiro(kept))
        pool.AddTail(kept);
    const int count = static_cast<int>(castles.GetCount());
    // The number of passes comes from the full list, not the pool: three castles give 25 passes.
    // Each pass draws from the game's generator, so changing this shifts every later roll. An
    // empty pool yields the null handle.
    pool.Shuffle(count * 5 + 10);
    return pool.At(0);
}

// Chooses a castle of the house and takes it, preferring main castles to branch castles. Returns 1
// once a castle has been chosen, even if he ends up independent for want of a free house record.
int CBushou::BreakAway(CBushouHandle lordLeft, CDaimyouHandle houseLeft, int showMessages)
{
    if (!IsValidDaimyou(houseLeft))
        return 0;
    CShiroList mains;
    CShiroList branches;
    houseLeft->GetMainCastles(mains);
    houseLeft->GetBranchCastles(branches);
    CShiroHandle hq = houseLeft->GetHeadquarters();
    // The headquarters and the main castle it belongs to stay with the old house, so both are
    // removed before counting.
    mains.RemoveHandle(hq);
    branches.RemoveHandle(hq);
    if (IsValidShiro(hq))
        mains.RemoveHandle(hq->GetMainCastle());
    int nMain = static_cast<int>(mains.GetCount());
    const int nBranch = static_cast<int>(branches.GetCount());
    if (IsValidShiro(hq) && hq->IsBranchCastle() && nMain > 0)
        --nMain;
    if (nMain == 0 && nBranch == 0)
        return 0;
    CShiroHandle target;
    // His own castle comes first if it is still in the list. FindPosition does not find a null
    // handle, so m_castle is dereferenced only after it has matched.
    if (nMain > 0)
        target = mains.FindPosition(m_castle, nullptr, nullptr) && m_castle->IsMainCastle()
                     ? m_castle
                     : PickCastleToSeize(mains, houseLeft);
    else
        target = branches.FindPosition(m_castle, nullptr, nullptr) && m_castle->IsBranchCastle()
                     ? m_castle
                     : PickCastleToSeize(branches, houseLeft);
    if (!IsValidShiro(target))
        return 0;
    if (showMessages) {
        // The messages come before the seizure, which changes his castle and allegiance.
        ShowFaceMessage(1019, Self(), GetMessageText(1019, 2, Self(), lordLeft));
        ShowPlainMessage(1020, GetMessageText(1020, 2, Self(), target));
    }
    if (nMain > 0)
        SeizeMainCastle(lordLeft, houseLeft, target);
    else
        SeizeBranchCastle(lordLeft, houseLeft, target);
    return 1;
}

void CBushou::SeizeMainCastle(CBushouHandle lordLeft, CDaimyouHandle houseLeft, CShiroHandle castle)
{
    (void)lordLeft;
    if (!IsValidShiro(castle))
        return;
    // The focus moves first, because FoundHouse changes the castle's owner.
    MoveFocusOff(castle);
    CDaimyouHandle founded = FoundHouse(houseLeft, castle, 0);
    // Without a free house record he holds the castle as an independent force.
    if (!IsValidDaimyou(founded)) {
        SeizeBranchCastle(lordLeft, houseLeft, castle);
        return;
    }
    CCountryHandle province = castle->GetCountry();
    // Neighbouring lords are tempted only if the old house still holds more than one province
    // after the split. Each lord rolls his own defection chance towards the founder, and the loop
    // walks a separate list while castles change owner.
    if (IsValidCountry(province) && province->CountCastles() > 0 && IsValidDaimyou(houseLeft)
        && houseLeft->CountCountries() > 1) {
        CShiroList neighbours;
        province->GetCastles(neighbours, NullDaimyouHandle);
        for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
            CShiroHandle c = neighbours.GetNext(pos);
            CBushouHandle lord = c->GetLord();
            if (c.IsEqual(castle) || !IsValidBushou(lord))
                continue;
            if (PercentChance(lord->GetDefectionChance(founded->GetGeneral())))
                c->ChangeOwner(founded->GetGeneral(), founded, 0, NullShiroHandle);
        }
    }
    // The castle must be listed under the new house and not under another; the HasCastle tests
    // avoid removing or adding it twice.
    CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner) && !owner.IsEqual(founded) && owner->HasCastle(castle))
        owner->RemoveCastle(castle);
    if (!founded->HasCastle(castle))
        founded->AddCastle(castle);
    // The posts are collected first and cleared afterwards, so clearing one does not disturb the
    // walk.
    CYakushokuList posts;
    founded->CollectPosts(posts);
    for (POSITION pos = posts.GetHeadPosition(); pos;)
        posts.GetNext(pos)->ClearDaimyou();
}

void CBushou::SeizeBranchCastle(CBushouHandle lordLeft, CDaimyouHandle houseLeft, CShiroHandle castle)
{
    (void)lordLeft;
    if (!IsValidShiro(castle))
        return;
    MoveFocusOff(castle);
    if (IsValidShiro(m_castle))
        m_castle->PlaceGeneralFor(Self(), castle, NullBushouHandle, NullDaimyouHandle);
    // After PlaceGeneralFor he may already be in the castle; the test avoids a second entry unless
    // it is his own castle, where he is always moved in.
    if (m_castle.IsEqual(castle) || !castle->HasGeneral(Self()))
        castle->MoveGeneralIn(Self(), 0);
    BecomeIndependent(houseLeft);
}

// Takes the castle without tempting its neighbours. A null result does not mean that nothing
// happened: with a valid castle but no new house, he has still taken it as an independent.
CDaimyouHandle CBushou::SeizeCastle(CShiroHandle castle, CDaimyouHandle previousOwner)
{
    if (!IsValidShiro(castle))
        return NullDaimyouHandle;
    MoveFocusOff(castle);
    CDaimyouHandle founded = FoundHouse(previousOwner, castle, 0);
    if (!IsValidDaimyou(founded)) {
        SeizeBranchCastle(NullBushouHandle, previousOwner, castle);
        return NullDaimyouHandle;
    }
    CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner) && !owner.IsEqual(founded) && owner->HasCastle(castle))
        owner->RemoveCastle(castle);
    if (!founded->HasCastle(castle))
        founded->AddCastle(castle);
    return founded;
}

CDaimyouHandle CBushou::FoundHouse(CDaimyouHandle oldHouse, CShiroHandle castle, int takeGarrison)
{
    CWorld* world = GetCurrentWorld();
    if (!world || !IsValidShiro(castle))
        return NullDaimyouHandle;
    // The free record is looked for before anything is changed, so on failure the callers can
    // still fall back to SeizeBranchCastle.
    CDaimyouHandle founded = world->FindFreeDaimyou();
    if (founded.IsEqual(NullDaimyouHandle))
        return NullDaimyouHandle;

    if (!castle.IsEqual(m_castle)) {
        if (IsValidShiro(m_castle))
            m_castle->PlaceGeneralFor(Self(), castle, NullBushouHandle, NullDaimyouHandle);
    } else {
        ChangeAffiliation(CAffiliation(castle, NullBushouHandle, NullDaimyouHandle, NullUnitHandle), 0);
        castle->MoveGeneralIn(Self(), 0);
    }

    // A house that holds no province any more shares its merit as if it held one.
    int merit = 50;
    int provinces = 1;
    if (IsValidDaimyou(oldHouse)) {
        merit = oldHouse->GetMerit();
        provinces = oldHouse->CountCountries();
        if (provinces < 1)
            provinces = 1;
    }
    // The new house takes one province's share of the old merit plus 25, up to 50. Merit 60 over
    // four provinces gives a share of 15: the old house keeps 45 and the new one starts with 40.
    const int share = merit / provinces;
    // The record is cleared before the founder and merit are written, or they would be wiped
    // again.
    founded->Clear();
    founded->SetGeneral(Self());
    if (IsValidDaimyou(oldHouse)) {
        oldHouse->SetMerit(merit - share);
        oldHouse->RemoveCastle(castle);
    }
    founded->SetMerit(share + 25 < 50 ? share + 25 : 50);
    founded->InitCourtValue();
    founded->InitFriendship(oldHouse);

    CBushouList garrison;
    if (takeGarrison) {
        // The garrison leaves before the change of owner and returns afterwards as the founder's
        // men. He is taken out of the list because he is placed separately.
        castle->GetGenerals(garrison);
        garrison.RemoveHandle(Self());
        for (POSITION pos = garrison.GetHeadPosition(); pos;)
            castle->RemoveGeneral(garrison.GetNext(pos));
    }
    m_castle = castle;
    castle->ChangeOwner(Self(), founded, 0, NullShiroHandle);
    if (takeGarrison) {
        for (POSITION pos = garrison.GetHeadPosition(); pos;) {
            CBushouHandle g = garrison.GetNext(pos);
            g->EnterService(CAffiliation(castle, Self(), founded, NullUnitHandle));
            castle->MoveGeneralIn(g, 1);
        }
    }
    if (!founded->HasCastle(castle))
        founded->AddCastle(castle);
    // He becomes head only once the house has its general, merit and castle.
    BecomeHead(founded);
    founded->ChooseColour();
    // Ties another house left under this record's id go first; the marriages
    // of the new house's own princesses and wives then stand.
    founded->ClearTies();
    founded->RebuildMarriages();
    return founded;
}
