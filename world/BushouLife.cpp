// A general leaving play, by death or retirement: his places, his house's
// succession, his court ranks and treasures, his order, his wife and daughters.

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// The court's messenger who announces a new rank; a historical courtier.
const char kNobleSurname[] = "近衛";
const char kNobleGivenName[] = "前久";
const unsigned kNobleId = 920;

// Has the two-handle shape that DirectLineOfDeparted calls, with the candidate first and the
// departed second.
int IsParentOrChild(CBushouHandle c, CBushouHandle d)
{
    return c->IsParentChildOf(d);
}

// True when the candidate c is a parent, sibling or child of the departed. The departed himself is
// ruled out, and so is anyone with a status above 5, so neither can inherit.
int KinOfDeparted(CBushouHandle c, int32_t id)
{
    CBushouHandle d(static_cast<int>(id));
    if (c.IsEqual(d) || c->GetStatus() > 5)
        return 0;
    return d->IsChildOfEither(c) || d->IsSiblingOf(c) || c->IsChildOfEither(d);
}

// The filter takes one word: the departed's id below, his house id + 1 above.
int32_t KinInHouseKey(unsigned departedId, CDaimyouHandle house)
{
    // The house id is stored plus one so that 0 can mean "no house". Departed 300 in house 4 gives
    // 300 | (5 << 16) = 327980.
    const int32_t houseKey = IsValidDaimyou(house) ? house->GetId() + 1 : 0;
    return static_cast<int32_t>(departedId & 0xFFFFu) | (houseKey << 16);
}
int KinInHouse(CBushouHandle c, int32_t key)
{
    // Undoes KinInHouseKey: 327980 >> 16 is 5, so house 4, and the low 16 bits give back 300. A
    // key made without a house decodes to house -1. Change both functions together.
    const int32_t houseId = (key >> 16) - 1;
    return KinOfDeparted(c, key & 0xFFFF) && c->GetDaimyou().IsEqual(CDaimyouHandle(houseId));
}
int DirectLineOfDeparted(CBushouHandle c, int32_t id) { return IsParentOrChild(c, CBushouHandle(static_cast<int>(id))); }
int SiblingOfDeparted(CBushouHandle c, int32_t id) { return c->IsSiblingOf(CBushouHandle(static_cast<int>(id))); }
int ChildOfDeparted(CBushouHandle c, int32_t id) { return c->IsChildOfEither(CBushouHandle(static_cast<int>(id))); }

// A higher level gives a smaller key: level 3 gives 21, level 20 gives 4. An invalid rank gives 0.
int32_t KaniKey(CKaniHandle k, int32_t) { return IsValidKani(k) ? 24 - k->GetLevel() : 0; }
} // namespace

// Ownership is read from the rank records, not from m_kani: the scan asks each of the 250 ids who
// its holder is and stops at the first match.
int CBushou::HoldsKani() const
{
    for (int id = 0; id < 250; ++id)
        if (IsKaniHolder(CKaniHandle(id)))
            return 1;
    return 0;
}

int CBushou::IsKaniHolder(CKaniHandle rank) const
{
    if (!IsValidKani(rank))
        return 0;
    CBushouHandle holder = rank->GetHolder();
    return IsValidBushou(holder) && static_cast<unsigned>(holder->GetId()) == m_id;
}

// Ranks up to and including levelThreshold go to the heir, and higher ones lose their holder. With
// a null heir both cases come to the same thing, and all his ranks fall vacant.
void CBushou::PassKaniTo(CBushouHandle heir, int levelThreshold)
{
    if (HoldsKani())
        DistributeKani(heir, levelThreshold);
}

void CBushou::DistributeKani(CBushouHandle heir, int levelThreshold)
{
    if (!IsAlive())
        return;
    // The held ranks are gathered into a local list first, because SetHolder changes the very
    // ownership that GetHeldKani looks up.
    CKaniList held;
    GetHeldKani(held);
    for (POSITION pos = held.GetHeadPosition(); pos;) {
        CKaniHandle rank = held.GetNext(pos);
        rank->SetHolder(rank->GetLevel() > levelThreshold ? NullBushouHandle : heir);
    }
}

// Leaves him at most one rank: the first one he holds in KaniKey order. With releaseAll set, that
// one goes too.
void CBushou::KeepOneKani(int releaseAll)
{
    if (!IsAlive())
        return;
    CKaniList ranks;
    ranks.CollectAll();
    ranks.Sort(KaniKey, 0, 1);
    int kept = 0;
    for (POSITION pos = ranks.GetHeadPosition(); pos;) {
        CKaniHandle rank = ranks.GetNext(pos);
        // The list covers the ranks of all holders, so other generals' ranks must be skipped
        // before the kept flag is looked at.
        if (!IsKaniHolder(rank))
            continue;
        if (!kept && !releaseAll) {
            kept = 1;
            continue;
        }
        rank->SetHolder(NullBushouHandle);
    }
    // His own idea of his rank has to be brought up to date once the rank records have changed.
    RefreshKani();
}

// Moves his treasures in two passes, first detaching them all and then attaching them to the heir.
// Without a valid heir they stay detached and belong to nobody.
void CBushou::HandTreasuresTo(CBushouHandle heir)
{
    if (!IsAlive())
        return;
    CItemList held;
    // The loop works on a copy, since DetachTreasure takes entries out of m_treasures while the
    // list is being walked.
    m_treasures.CopyToList(held);
    for (POSITION pos = held.GetHeadPosition(); pos;)
        DetachTreasure(held.GetNext(pos));
    // Runs before the heir check, so his bonus is recomputed even when nobody inherits.
    RecomputeTreasureBonus();
    if (!IsValidBushou(heir))
        return;
    for (POSITION pos = held.GetHeadPosition(); pos;)
        heir->AttachTreasure(held.GetNext(pos));
    heir->RecomputeTreasureBonus();
}

void CBushou::WidowWife(int value)
{
    CHimeHandle wife = GetWife();
    if (IsValidHime(wife))
        wife->EndMarriage(1, value);
}

// Picks from the house's own candidate list. A player's house is asked through the UI, while any
// other takes the first candidate. Null means no valid house or no candidate.
CBushouHandle CBushou::ChooseHeir(CDaimyouHandle house, int excludeRetired) const
{
    if (!IsValidDaimyou(house))
        return NullBushouHandle;
    CBushouList candidates;
    if (house->GetSuccessorCandidates(candidates, excludeRetired) < 1)
        return NullBushouHandle;
    if (house->IsPlayer()) {
        int ids[64];
        int count = 0;
        // Stops at 64 ids, the size of the array. The ids keep list order, so the index the UI
        // returns also fits candidates.At.
        for (POSITION pos = candidates.GetHeadPosition(); pos && count < 64;)
            ids[count++] = candidates.GetNext(pos)->GetId();
        const int pick = GetUiSink().ChooseSuccessor(ids, count);
        // Index 0, a negative answer and one past the end all fall through to the first candidate
        // below.
        if (pick > 0 && pick < count)
            return candidates.At(pick);
    }
    return candidates.At(0);
}

// Takes him off the castle's three lists and out of his unit. It leaves m_castle set, because
// LeavePlay still needs it for returning tribute.
void CBushou::LeavePlaces(CBushouHandle successor)
{
    CBushouHandle self = Self();
    if (IsValidShiro(m_castle)) {
        if (m_castle->HasGeneral(self))
            m_castle->RemoveGeneral(self);
        if (m_castle->HasRonin(self))
            m_castle->RemoveRonin(self);
        if (m_castle->HasArrivedGeneral(self))
            m_castle->RemoveArrivedGeneral(self);
    }
    CUnitHandle unit = m_unit;
    if (!IsValidUnit(unit) || !unit->HasMember(self))
        return;
    // Command passes only to a successor who already serves in the same unit. This is settled
    // before RemoveMember, while self is still the commander being compared.
    if (unit->GetCommander().IsEqual(self) && IsValidBushou(successor) && unit->HasMember(successor)) {
        if (IsPlayerGeneral())
            ShowPlainMessage(1060, GetMessageTextWithText(unit->GetName(), 1060, 2, successor, self));
        unit->SetCommander(successor);
    }
    unit->RemoveMember(self);
}

// Counts as retirement only with a valid successor. Without one, LeavePlay treats it as a death,
// so the wife is widowed too.
int CBushou::RemoveFromPlay(CDaimyouHandle house, CBushouHandle successor, int quiet)
{
    return LeavePlay(house, successor, quiet, IsValidBushou(successor));
}

int CBushou::RemoveFromPlayByDeath(CDaimyouHandle house, CBushouHandle heir, int quiet)
{
    return LeavePlay(house, heir, quiet, 0);
}

// Returns 1 when he left play, or 0 when he was already out of it. A missing house is replaced by
// his own. The steps depend on their order: the house passes on first, then order, ranks and
// treasures, and his status changes last.
int CBushou::LeavePlay(CDaimyouHandle house, CBushouHandle successor, int quiet, int retiring)
{
    // A dead record keeps its names (and so stays valid), but has left play.
    if (!IsAlive() || IsDead())
        return 0;
    CBushouHandle self = Self();
    if (!IsValidDaimyou(house))
        house = GetDaimyou();
    CShiroHandle castle = m_castle;
    // Remembered now because HandOverHouse gives the house to another, and the later steps need to
    // know what he was before that.
    const int wasDaimyou = IsDaimyou();
    if (!wasDaimyou)
        LeavePlaces(NullBushouHandle);

    if (wasDaimyou) {
        CGundanUnitList uprisings;
        CWorld* world = GetCurrentWorld();
        // Collected before the handover, so the list shows the corps as they stood under him.
        if (world)
            world->CollectGundanUnits(uprisings);
        if (!IsValidBushou(successor))
            successor = ChooseHeir(house, 0);
        // The successor is settled first so that LeavePlaces can hand him the unit's command.
        LeavePlaces(successor);
        if (IsValidBushou(successor)) {
            HandOverHouse(successor, house, quiet);
            for (POSITION pos = uprisings.GetHeadPosition(); pos;) {
                CUnitHandle unit = ToUnitHandle(uprisings.GetNext(pos));
                CBushouHandle leader = unit->GetCommander();
                // Only uprisings that served the departed lord are affected; other corps in the
                // list are left alone.
                if (!IsValidBushou(leader) || !leader->IsUprising() || !leader->GetServedLord().IsEqual(self))
                    continue;
                // A successor of bloodline 37 keeps the uprising, which now serves him. Under any
                // other successor it is announced and disbanded.
                if (successor->GetBloodline() == 37) {
                    leader->SetServedLord(successor);
                    continue;
                }
                CenterOnUnit(unit);
                ShowFaceMessage(1063, leader,
                                GetMessageTextWithText(retiring ? "隱居" : "死亡", 1063, 2, leader, self));
                DisbandUprising(unit);
            }
        }
    }

    if (m_orderCode != 0) {
        // SetOrder(0) also undoes the old order: it frees a reserved gift or bride and returns
        // tribute to m_castle, which is why that field is cleared only at the end.
        SetOrder(0);
        // Kind 255 matches no case in GetOrderTarget, so it stands for "no target".
        SetOrderTargetRaw(255, 0xFFFF);
    }
    if (!retiring)
        WidowWife(0);

    if (IsValidKani(m_kani)) {
        // Kept to compare with his rank after the transfer, so that the court scene plays only
        // when he has really risen.
        CKaniHandle before = IsValidBushou(successor) ? successor->GetKani() : NullKaniHandle;
        if (wasDaimyou && IsValidBushou(successor)) {
            const int kin = successor->IsLordsKin() ? 3 : 2;
            const int ability = successor->GetPolitics() / 2 + successor->GetIntelligence() / 4;
            const int court = IsValidDaimyou(house) ? house->GetCourtValue() : 0;
            // Sets the highest level the successor may inherit. With court value 200, politics 80
            // and intelligence 60, ability is 40 + 15 = 55. Lord's kin get (150 + 11) / 13 = 12,
            // others (100 + 11) / 13 = 8.
            PassKaniTo(successor, (court * kin / 4 + ability / 5) / 13);
        } else {
            PassKaniTo(NullBushouHandle, 23);
        }
        CKaniHandle after = IsValidBushou(successor) ? successor->GetKani() : NullKaniHandle;
        CWorld* world = GetCurrentWorld();
        if (IsValidBushou(successor) && successor->IsPlayerGeneral() && IsValidKani(after)
            && (!IsValidKani(before) || after->GetLevel() > before->GetLevel()) && world) {
            // The messenger needs a record to speak from, so a free one is borrowed. If there is
            // none, the rank still passes but the scene is left out.
            CBushouHandle noble = world->FindFreeExtraBushou16to17();
            if (!noble.IsEqual(NullBushouHandle)) {
                CBushouCreateParam param(kNobleSurname, kNobleGivenName, kNobleId);
                noble->InitFromEventRecord(param);
                ShowPlainMessage(1013, GetMessageText(1013, 0));
                ShowFaceMessage(1014, noble, GetMessageTextWithText(after->GetName(), 1014, 2, noble, successor));
                ShowFaceMessage(1015, successor, GetMessageText(1015, 2, successor, noble));
                // Gives the borrowed record back once both have spoken.
                noble->Clear();
            }
        }
    }

    if (HasTreasures()) {
        CBushouHandle heir = successor;
        if (!IsValidBushou(heir)) {
            CBushouList kin;
            // With no successor, the search is limited to living kin in the same house. It then
            // narrows by group: direct line first, siblings if that is empty, then children.
            kin.CollectIf(KinInHouse, KinInHouseKey(m_id, house));
            CBushouList narrowed;
            narrowed.SelectFrom(kin, DirectLineOfDeparted, static_cast<int32_t>(m_id));
            if (narrowed.GetCount() < 1)
                narrowed.SelectFrom(kin, SiblingOfDeparted, static_cast<int32_t>(m_id));
            if (narrowed.GetCount() < 1)
                narrowed.SelectFrom(kin, ChildOfDeparted, static_cast<int32_t>(m_id));
            if (narrowed.GetCount() > 0) {
                // Several relatives may qualify within one group; the sort on attribute 9 decides
                // who comes first and inherits.
                narrowed.Sort(BushouAttrSortKey, 9, 1);
                heir = narrowed.At(0);
            }
        }
        if (IsValidBushou(heir) && IsValidShiro(castle) && castle->IsPlayerCastle() && !quiet) {
            // The name must be read before HandTreasuresTo empties m_treasures.
            const char* treasure = m_treasures.GetFirst()->GetName();
            if (retiring) {
                ShowFaceMessage(1005, self, GetMessageTextWithText(treasure, 1005, 2, self, heir));
                ShowFaceMessage(1006, heir, GetMessageTextWithText(treasure, 1006, 2, heir, self));
            } else {
                ShowFaceMessage(1001, self, GetMessageText(1001, 2, self, heir));
                ShowFaceMessage(1002, heir, GetMessageTextWithText(treasure, 1002, 2, heir, self));
                ShowFaceMessage(1003, self, GetMessageTextWithText(treasure, 1003, 2, self, heir));
                ShowFaceMessage(1004, heir, GetMessageTextWithText(treasure, 1004, 2, heir, self));
            }
        }
        // Called even with a null heir, so that the treasures are still detached from him.
        HandTreasuresTo(heir);
    }

    CHimeList daughters;
    GetUnmarriedDaughters(daughters);
    for (POSITION pos = daughters.GetHeadPosition(); pos;) {
        CHimeHandle d = daughters.GetNext(pos);
        // Unmarried daughters who belong to no valid house leave play with him. Those with a house
        // stay.
        if (!IsValidDaimyou(d->GetDaimyou()))
            d->SetDead();
    }

    // A lord without an heir ends his house's hold: each of its castles is left with no owner. The
    // castles are listed first because ChangeOwner alters what the house holds.
    if (wasDaimyou && !IsValidBushou(successor) && IsValidDaimyou(house)) {
        CShiroList castles;
        house->GetCastles(castles);
        for (POSITION pos = castles.GetHeadPosition(); pos;)
            castles.GetNext(pos)->ChangeOwner(NullBushouHandle, NullDaimyouHandle, 0, NullShiroHandle);
    }

    if (IsValidShiro(castle)) {
        castle->RemoveGeneralFromPlaces(self);
        const CMapPoint at = castle->GetPosition();
        // Uses the castle handle saved on entry, since his own fields may have changed during the
        // handover.
        SetMapCellTarget(at.x, at.y);
    }
    SetStatus(BUSHOU_DEAD);
    m_castle = NullShiroHandle;
    return 1;
}
