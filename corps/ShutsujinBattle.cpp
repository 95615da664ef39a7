// The expedition's battle: the map chosen by where the battle is fought, the
// armies set up, and each side's war council or sortie.
#include "corps/ShutsujinProcess.h"

#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
const int kBattleNoSound = 58;
// GetFieldMap returns it and ChooseBattleMap compares against it to set the naval flag. The
// variant ranges leave it out: 113 to 120, then 122 to 125.
const int kNavalMap = 121;

// Without a world or a valid point the handle stays as constructed, so callers test it with
// IsValidMapCell before use.
CMapCellHandle BattleCellAt(const CMapPoint& p)
{
    CMapCellHandle cell;
    if (CWorld* world = GetCurrentWorld())
        if (p.IsValid())
            world->GetMapCell(p, cell);
    return cell;
}

// An absent corps counts as 0, which lets callers compare sizes without checking the handle first.
int CouncilMemberCount(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) ? ToUnitHandle(corps)->GetMemberCount() : 0;
}

// Sort keys for the automatic council; an invalid general ranks as 0.
int32_t CouncilIntelligenceKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetIntelligence() : 0; }
int32_t CouncilFormationsKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetFormationCount() : 0; }
int32_t CouncilSoldiersKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetSoldiers() : 0; }

bool IsPlayersCouncilCorps(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) && ToUnitHandle(corps)->IsPlayerUnit();
}

// The first axis wins and the second is read only when the first is 0: steps (1, 1) give 1, steps
// (0, 1) give 2. The same cell gives 0.
int FacingToward(const CMapPoint& from, const CMapPoint& to)
{
    int a = 0, b = 0;
    from.GetAxisSteps(to, a, b);
    return a < 0 ? 3 : a > 0 ? 1 : b > 0 ? 2 : 0;
}
} // namespace

// --- the map ------------------------------------------------------------------------

int CShutsujinProcess::PickMapVariant(int base, int count) const
{
    // The defender's cell comes before the castle's; with neither, the sum is 0 and the base map
    // is used.
    const CMapPoint at = IsValidGundanUnit(m_defender) ? ToUnitHandle(m_defender)->GetPosition()
                         : IsValidShiro(m_castle)      ? m_castle->GetPosition()
                                                       : CMapPoint(0, 0);
    const int v = at.x + at.y;
    // The same place always gives the same map. Cell (12, 7) with base 71 and count 8 gives 19 % 8
    // = 3, so map 74. A negative sum counts as 0, since its remainder could fall below the base.
    return base + (v < 0 ? 0 : v) % count;
}

int CShutsujinProcess::GetBranchCastleMap() const
{
    // Needs a valid castle; ChooseBattleMap comes here only when it has one.
    const CMapCellHandle cell = BattleCellAt(m_castle->GetPosition());
    return IsValidMapCell(cell) && cell->GetTerrainClass() == 2 ? PickMapVariant(71, 8) : PickMapVariant(79, 8);
}

int CShutsujinProcess::GetMainCastleMap() const
{
    if (!IsValidShiro(m_castle))
        return 0;
    if (m_castle->IsEventCastleA())
        return 65;
    if (m_castle->IsEventCastleB())
        return 66;
    const CCountryHandle province = m_castle->GetCountry();
    // Shifted by one because map numbers start at 1; ChooseBattleMap takes the one off again for
    // CWarMap.
    return IsValidCountry(province) ? province->GetId() + 1 : 1;
}

int CShutsujinProcess::GetCastleMap() const
{
    return m_castle->IsMainCastle() ? GetMainCastleMap() : GetBranchCastleMap();
}

int CShutsujinProcess::GetFieldMap() const
{
    // Needs a valid defender: ChooseBattleMap has already returned when there is neither castle
    // nor defender.
    const CMapCellHandle cell = BattleCellAt(ToUnitHandle(m_defender)->GetPosition());
    // 255 matches no case, so an invalid cell falls through both switches to the 87 to 90 range.
    const int kind = IsValidMapCell(cell) ? cell->GetKensetsuKind() : 255;
    switch (kind) {
    case 0: return PickMapVariant(97, 6);
    case 1: return PickMapVariant(91, 2);
    case 2: return PickMapVariant(93, 2);
    case 3: return PickMapVariant(95, 2);
    case 4: return PickMapVariant(103, 2);
    case 5: return PickMapVariant(105, 2);
    case 6:
    case 14: return PickMapVariant(107, 2);
    case 7:
    case 11:
    case 12:
    case 13:
    case 18: return PickMapVariant(109, 4);
    case 8:
    case 9:
    case 10:
    case 20: return PickMapVariant(122, 4);
    default: break;
    }
    // Reached only when the cell's kind has no maps of its own; the terrain then decides.
    switch (IsValidMapCell(cell) ? cell->GetTerrainClass() : 255) {
    case 0:
    case 11: return kNavalMap;
    case 2: return PickMapVariant(122, 4);
    case 4: return PickMapVariant(126, 4);
    case 8:
    case 9:
    case 10: return PickMapVariant(107, 2);
    case 12: return PickMapVariant(113, 8);
    default: return PickMapVariant(87, 4);
    }
}

int CShutsujinProcess::ChooseBattleMap()
{
    const bool castle = IsValidShiro(m_castle) != 0;
    // Neither a castle nor a corps to fight over: no place, no map.
    if (!castle && !IsValidGundanUnit(m_defender))
        return 0;
    const int a = CouncilMemberCount(m_attacker);
    if (castle) {
        const int d = CouncilMemberCount(m_defender);
        // A castle battle is never size 0. More than 10 members on either side raise it to 2, as
        // does a main castle with 6 or more watchtowers.
        m_sizeCode = 1;
        if (d > 10 || a > 10 || (m_castle->IsMainCastle() && m_castle->GetMaxWatchtowers() >= 6))
            m_sizeCode = 2;
    } else {
        // In the field only the attacker's strength counts: 5 members give 0, 6 give 1, 11 give 2.
        // HoldCouncil turns the size into its sortie limit.
        m_sizeCode = a > 10 ? 2 : a > 5 ? 1 : 0;
    }
    const int map = castle ? GetCastleMap() : GetFieldMap();
    CWarManager* manager = CWarManager::Get();
    manager->SetWorld(GetCurrentWorld());
    manager->SetNavalBattle(map == kNavalMap);
    CWarMap::Create(map - 1, m_sizeCode, m_castle);
    return map;
}

// --- the set-up -----------------------------------------------------------------------

void CShutsujinProcess::SetUpBattle()
{
    // The steps hand on through m_state: attacker's side, his sortie, defender's side, his sortie,
    // decision. Each step stores the next state before its checks, so an early return still moves
    // the expedition on.
    m_state = AttackerSide;
    ChooseBattleMap();
    bool ready = false;
    CWarManager* manager = CWarManager::Get();
    // A castle battle needs all three handles. A castle without a defending corps matches neither
    // branch, leaves ready false and goes to the aftermath.
    if (IsValidGundanUnit(m_attacker) && IsValidShiro(m_castle) && IsValidGundanUnit(m_defender))
        ready = manager->SetupCastleBattle(m_attacker, m_defender, m_castle, m_siege, m_attackerSupport,
                                           m_defenderSupport);
    else if (IsValidGundanUnit(m_attacker) && IsValidGundanUnit(m_defender))
        ready = manager->SetupFieldBattle(m_attacker, m_defender, m_attackerSupport, m_defenderSupport);
    // The battle manager has decided a battle it could not set up: nothing to fight.
    if (!ready) {
        m_state = Aftermath;
        return;
    }
    // Both sides now stand in the battle: nothing is taken back any more.
    m_splits = 0;
    for (CGundanUnitHandle& corps : m_formed)
        corps = NullGundanUnitHandle;
    // Both corps are valid here, because ready can only become true in branches that checked them.
    // Each is turned to face the other's cell.
    TurnToward(m_defender, ToUnitHandle(m_defender)->GetPosition(), m_attackerCell);
    TurnToward(m_attacker, ToUnitHandle(m_attacker)->GetPosition(), m_defenderCell);
}

void CShutsujinProcess::TurnToward(CGundanUnitHandle corps, const CMapPoint& from, const CMapPoint& to)
{
    if (!IsValidGundanUnit(corps))
        return;
    ToUnitHandle(corps)->SetDirection(FacingToward(from, to));
    GetUiSink().RefreshMapUnit(ToUnitHandle(corps)->GetId());
}

// --- the sides -------------------------------------------------------------------------

void CShutsujinProcess::ShowAttackerSide()
{
    m_state = AttackerSortie;
    CGameStateHandle state(0);
    if (!IsValidGundanUnit(m_attacker) || !IsValidGameState(state))
        return;
    // A battle mode of 3 or more skips the pause for an attacker that is not the player's; his own
    // corps gets past this check in any mode.
    if (!IsPlayersCouncilCorps(m_attacker) && state->GetOtherBattleMode() >= 3)
        return;
    if (m_shown == 0)
        OpenPause(AttackerSidePause);
}

void CShutsujinProcess::ShowDefenderSide()
{
    m_state = DefenderSortie;
    CGameStateHandle state(0);
    if (!IsValidGundanUnit(m_defender) || !IsValidGameState(state))
        return;
    if (!IsPlayersCouncilCorps(m_defender) && state->GetOtherBattleMode() >= 3)
        return;
    if (m_shown == 0)
        OpenPause(DefenderSidePause);
}

// Sends out every member of the corps that has a unit in the given army, 0 for the attacker and 1
// for the defender. Members without a unit there are passed over, and without a battle manager
// nothing happens.
void CShutsujinProcess::SortieAll(CGundanUnitHandle corps, int army)
{
    CWarGundan* side = CWarManager::Exists() ? CWarManager::Get()->GetGundan(army) : nullptr;
    if (!side || !IsValidGundanUnit(corps))
        return;
    CBushouList members;
    ToUnitHandle(corps)->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        if (CWarButai* unit = side->FindButaiOfBushou(members.GetNext(pos)))
            side->SortieReserve(unit);
}

void CShutsujinProcess::SortieAttacker()
{
    m_state = DefenderSide;
    if (IsValidGundanUnit(m_attacker)) {
        // Five members or fewer all go out; from six on a council chooses, unless the commander is
        // flagged.
        if (!ToUnitHandle(m_attacker)->IsCommanderFlagged() && CouncilMemberCount(m_attacker) > 5)
            HoldCouncil(SideAttacker);
        else
            SortieAll(m_attacker, 0);
    }
    // Supporting corps hold no council and go out whole.
    if (CouncilMemberCount(m_attackerSupport) > 0)
        SortieAll(m_attackerSupport, 0);
}

void CShutsujinProcess::SortieDefender()
{
    m_state = Decision;
    if (IsValidGundanUnit(m_defender)) {
        // A field battle above size 0 calls a council even for a small defender, since only the
        // council sets formations. Three defenders facing eight attackers get one, as the attacker
        // makes the size 1.
        const bool field = !IsValidShiro(m_castle) && (m_sizeCode == 1 || m_sizeCode == 2);
        if (CouncilMemberCount(m_defender) > 5 || field)
            HoldCouncil(SideDefender);
        else
            SortieAll(m_defender, 1);
    }
    if (CouncilMemberCount(m_defenderSupport) > 0)
        SortieAll(m_defenderSupport, 1);
}

int CShutsujinProcess::IsStrategistCandidate(CBushouHandle general, int32_t)
{
    return IsValidBushou(general) && !general->IsCaptainPoolMember();
}

// Searches b's formations 1 to 3, then all of a's, then b's 4 to 8, the lowest number first. If b
// has only 5 and a has 7, the answer is 7; if b also has 2, it is 2. Returns 0 when neither has
// one. An invalid b leaves a's formations alone to decide.
int CShutsujinProcess::ChooseFormation(CBushouHandle a, CBushouHandle b)
{
    static const unsigned kBits[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    const auto first = [&](CBushouHandle g, int from, int to) {
        for (int k = from; k <= to; ++k)
            if (g->HasFormation(kBits[k - 1]))
                return k;
        return 0;
    };
    int kind = 0;
    if (IsValidBushou(b) && (kind = first(b, 1, 3)) != 0)
        return kind;
    if (IsValidBushou(a) && (kind = first(a, 1, 8)) != 0)
        return kind;
    if (IsValidBushou(b) && (kind = first(b, 4, 8)) != 0)
        return kind;
    return 0;
}

// Fills one choice, from the player's council window or by the automatic rules, then applies it to
// the army the same way. The corps must be valid, as its commander is read at once; both callers
// check this.
void CShutsujinProcess::HoldCouncil(int side)
{
    const CGundanUnitHandle corps = side == SideAttacker ? m_attacker : m_defender;
    const int army = side == SideAttacker ? 0 : 1;
    // Runs opposite to the army number: the attacker is army 0 with flag 1, the defender army 1
    // with flag 0.
    const int flag = side == SideAttacker ? 1 : 0;
    const int limit = m_sizeCode == 0 ? 5 : m_sizeCode == 1 ? 10 : 20;
    CWarCouncilChoice council;
    const CBushouHandle commander = corps->GetCommander();
    bool decided = false;
    const CExpeditionDialogs& dialogs = GetExpeditionDialogs();
    if (IsPlayersCouncilCorps(corps) && dialogs.holdCouncil) {
        const CBushouHandle lord = IsValidBushou(commander) ? commander->GetLordBushou() : CBushouHandle();
        ShowMessage(GetMessageText(6179u, 1, lord), kBattleNoSound);
        CWarCouncilRequest request;
        request.corps = corps;
        request.army = army;
        request.sizeCode = m_sizeCode;
        request.castleBattle = IsValidShiro(m_castle) ? 1 : 0;
        request.sortieLimit = limit;
        // Any result but 1 discards what the window filled in. The council still counts as
        // decided, so the automatic choice does not step in.
        if (dialogs.holdCouncil(request, council) != 1)
            council = CWarCouncilChoice();
        decided = true;
    }
    if (!decided) {
        CBushouList e;
        const int t = ToUnitHandle(corps)->GetMembers(e);
        // Graded by this corps' own head count, unlike limit, which follows the battle size: 6
        // members give 10, 11 give 20.
        const int l = t < 6 ? 5 : t < 11 ? 10 : 20;
        int chosen = 0;
        // The commander always goes out. Taking him off the list first keeps him from being drawn
        // for another post.
        e.RemoveHandle(commander);
        council.sortie.AddTail(commander);
        chosen = 1;
        if ((m_sizeCode == 1 || m_sizeCode == 2) && l >= 10) {
            CBushouList candidates;
            candidates.SelectFrom(e, IsStrategistCandidate, 0);
            candidates.Sort(CouncilIntelligenceKey, 0, 1);
            // Sorted last, so the formation count leads; the order by intelligence can matter only
            // between equal counts.
            candidates.Sort(CouncilFormationsKey, 0, 1);
            if (!candidates.IsEmpty()) {
                council.strategist = candidates.GetHead();
                e.RemoveHandle(council.strategist);
                council.sortie.AddTail(council.strategist);
                ++chosen;
                // Slot 3 is the commander's formation, slots 0 to 2 the vice commanders'. It is
                // chosen here only when a strategist was found.
                council.formations[3] = ChooseFormation(commander, council.strategist);
            }
        }
        if (m_siege == 0 && m_sizeCode == 2 && l == 20) {
            e.Sort(CouncilSoldiersKey, 0, 1);
            int command = IsValidBushou(commander) ? commander->GetCommand() : 0;
            command = command > 110 ? 110 : command;
            // The commander's ability sets how many vice commanders he gets: 50 gives none, 51
            // one, 71 two, 91 three. The loop stops sooner if the generals run out.
            const int k = command <= 50 ? 0 : command <= 70 ? 1 : command <= 90 ? 2 : 3;
            for (int i = 0; i < k && !e.IsEmpty(); ++i) {
                council.vice[i] = e.RemoveHead();
                council.formations[i] = ChooseFormation(council.vice[i], CBushouHandle());
                council.sortie.AddTail(council.vice[i]);
                ++chosen;
            }
        }
        if (m_siege == 0 && m_sizeCode == 2 && t > 1 && !e.IsEmpty()) {
            // Shuffling makes the supply post a random pick, and breaks the order by soldiers,
            // which is why the rest are sorted again below.
            e.Shuffle(l);
            council.supply = e.RemoveHead();
            council.sortie.AddTail(council.supply);
            ++chosen;
        }
        if (!e.IsEmpty()) {
            e.Sort(CouncilSoldiersKey, 0, 1);
            // The posts already filled count toward the limit. With limit 10, 14 members and only
            // commander and strategist chosen, 8 more go out and 4 stay in reserve. The list is
            // not empty on entry, and the check after each removal keeps it so for the next.
            while (chosen < limit) {
                const CBushouHandle g = e.RemoveHead();
                if (!council.sortie.FindPosition(g, nullptr, nullptr))
                    council.sortie.AddTail(g);
                if (e.IsEmpty())
                    break;
                ++chosen;
            }
        }
    }
    CWarManager* manager = CWarManager::Get();
    // Posts nobody was chosen for hold invalid handles and are skipped.
    for (const CBushouHandle& vice : council.vice)
        if (IsValidBushou(vice))
            manager->AssignFukushou(vice, flag);
    if (IsValidBushou(council.strategist))
        manager->AssignGunshi(council.strategist, flag);
    if (IsValidBushou(council.supply))
        manager->AssignSupplyUnit(council.supply, flag);
    CWarGundan* force = manager->GetGundan(army);
    if (!force)
        return;
    for (POSITION pos = council.sortie.GetHeadPosition(); pos;)
        if (CWarButai* unit = force->FindButaiOfBushou(council.sortie.GetNext(pos)))
            force->SortieReserve(unit);
    // Formations and their directions are set only in field battles of size 1 or 2.
    if (IsValidShiro(m_castle) || m_sizeCode == 0)
        return;
    // Two steps around the four directions is the opposite one: 3 becomes 1, 0 becomes 2.
    const int direction = (force->GetDirection() + 2) % 4;
    if (CWarShushouButai* chief = force->GetShushou()) {
        chief->SetJinkei(council.formations[3]);
        chief->SetJinkeiDirection(direction);
    }
    for (int i = 0; i < 3; ++i) {
        // A slot without a vice commander is passed over; slot i takes formation i from the
        // council.
        if (CWarFukushouButai* vice = force->GetFukushouSlot(i)) {
            vice->SetJinkei(council.formations[i]);
            vice->SetJinkeiDirection(direction);
        }
    }
}
