/*
 * Runs the aftermath of a battle as a chain of numbered phases, one for each call of Step. Either
 * start function builds the process from its record, filling the leaders, houses, castles and
 * lists that the phases share, and then switches over from the settler. Slots 0 and 2 hold the two
 * principal leaders and slots 1 and 3 the leader of another corps on the same side; the lists are
 * indexed by group and by the same four sides. Phases 1 and 21 can hold the chain until an
 * animation ends or times out. The order matters, since later phases change houses and castles
 * that earlier ones still read as they stood at the battle.
 */
#include "battle/flow/WarResultProcess.h"

#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarFlowSupport.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
const int kBattleDisplay = 58;
const int kDrawMessage = 2001;

// The phases in the order they run: 9 sits between 4 and 5 and does nothing.
const int kNext[CWarResultProcess::StateCount] = {1, 2, 3, 4, 9, 6, 7, 8, 10, 5, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};

// The castle is its owner's only main castle.
bool IsOnlyMainCastle(CShiroHandle castle)
{
    // The castle must be valid, which both callers check first. They also ask at set-up, while the
    // castle still has its old owner; after CaptureCastle the answer could differ.
    const CDaimyouHandle owner = castle->GetOwner();
    if (!IsValidDaimyou(owner))
        return false;
    CShiroList mains;
    // The count is tested first, so GetHead is reached only with exactly one castle in the list.
    return owner->GetMainCastles(mains) == 1 && mains.GetHead().IsEqual(castle);
}
} // namespace

CWarResultProcess::CWarResultProcess(CProcess* parent) : CMainViewProcess(parent) {}

CWarResultProcess::~CWarResultProcess() = default;

// The new process hangs under the settler's parent, not under the settler, so the closing
// SwitchTo(GetParent()) in Step goes back past the settler. It is filled before the switch, so it
// is complete when it takes over.
CWarResultProcess* CWarResultProcess::StartFromBattle(CProcess* settler, const CWarResultRecord& record)
{
    CWarResultProcess* aftermath = new CWarResultProcess(settler->GetParent());
    aftermath->InitFromBattle(record);
    settler->SwitchTo(aftermath, true);
    return aftermath;
}

// The same hand-over as StartFromBattle, but the set-up takes the outcome as a siege won by the
// first side.
CWarResultProcess* CWarResultProcess::StartFromExpedition(CProcess* settler, const CShutsujinResult& record)
{
    CWarResultProcess* aftermath = new CWarResultProcess(settler->GetParent());
    aftermath->InitFromExpedition(record);
    settler->SwitchTo(aftermath, true);
    return aftermath;
}

// The order of the steps counts: the flags come before the tests that depend on them, leaders 0
// and 2 before the search for the other corps, and the battle castle before the fallback castle
// derived from it.
void CWarResultProcess::InitFromBattle(const CWarResultRecord& r)
{
    m_flags = 0;
    if (r.m_isSiege)
        m_flags |= kSiege;
    if (r.m_isQuick)
        m_flags |= kQuick;
    m_outcome = r.m_outcome;
    m_mapSize = r.m_mapSize;
    m_leader[0] = r.m_firstBushou;
    m_leader[2] = r.m_secondBushou;
    // The besieged castle is taken from the second leader, who is thus the defender. If he is
    // invalid, the battle castle stays empty even in a siege.
    if (IsSiege() && IsValidBushou(m_leader[2]))
        m_battleShiro = m_leader[2]->GetCastle();
    // The null test matters: without it, no deciding army and a missing first army would compare
    // equal and count as a win. When neither branch matches, no winner or loser is set.
    if (r.m_decidedGundan && r.m_decidedGundan == r.m_firstGundan) {
        m_flags |= kFirstWon;
        m_winnerShushou = m_leader[0];
        m_loserShushou = m_leader[2];
    } else if (r.m_decidedGundan && r.m_decidedGundan == r.m_secondGundan) {
        m_flags |= kSecondWon;
        m_winnerShushou = m_leader[2];
        m_loserShushou = m_leader[0];
    }
    m_leader[1] = FindOtherCorpsLeader(0, r);
    m_leader[3] = FindOtherCorpsLeader(2, r);
    for (int i = 0; i < 4; ++i) {
        if (!IsValidBushou(m_leader[i]))
            continue;
        m_leaderGundan[i] = ToGundanUnitHandle(m_leader[i]->GetUnit());
        m_leaderDaimyou[i] = m_leader[i]->GetDaimyou();
    }
    if (IsValidBushou(m_leader[0]) && IsValidShiro(m_leader[0]->GetCastle()))
        m_firstShiro = m_leader[0]->GetCastle();
    // After a siege the defender's side gathers at the fallback of the besieged castle, which may
    // be lost; after a field battle it uses its leader's own castle.
    if (IsValidBushou(m_leader[2]) && IsValidShiro(m_leader[2]->GetCastle()))
        m_secondShiro = IsValidShiro(m_battleShiro) ? m_battleShiro->FindFallbackCastle() : m_leader[2]->GetCastle();
    for (int i = 0; i < 2; ++i) {
        // Index 0 maps to leader slot 1 and index 1 to slot 3, the two other corps.
        const CGundanUnitHandle corps = m_leaderGundan[1 + 2 * i];
        if (IsValidGundanUnit(corps) && IsValidShiro(ToUnitHandle(corps)->GetShiro()))
            m_gundanShiro[i] = ToUnitHandle(corps)->GetShiro();
    }
    // Settled now and kept as a flag, because ownership can no longer tell once the castle has
    // changed hands.
    if (IsValidShiro(m_battleShiro) && IsFirstWon() && IsOnlyMainCastle(m_battleShiro))
        m_flags |= kLastCastleTaken;
    CWarGundan* armies[2] = {r.m_firstGundan, r.m_secondGundan};
    // The position in this array becomes the group number passed to AddArmyList, so it has to keep
    // step with the result groups. Sides start at 0 for the first army and at 2 for the second.
    const int order[5] = {CWarGundan::FieldList, CWarGundan::CapturedList, CWarGundan::RetreatedList,
                          CWarGundan::DefeatedList, CWarGundan::ReserveList};
    for (int a = 0; a < 2; ++a)
        for (int g = 0; armies[a] && g < 5; ++g)
            if (const CWarButaiPtrList* units = armies[a]->GetList(order[g]))
                AddArmyList(g, 2 * a, *units);
    if (IsValidBushou(m_leader[0]))
        m_firstPoint = m_leader[0]->GetMapPosition();
    if (IsValidBushou(m_leader[2]))
        m_secondPoint = m_leader[2]->GetMapPosition();
}

// Looks through the side's units for a general who serves in a different corps from the principal
// leader and returns that corps' commander. The first such general decides. The handle is empty
// when there is none, or when the principal leader has no valid corps to compare with.
CBushouHandle CWarResultProcess::FindOtherCorpsLeader(int sideBase, const CWarResultRecord& r) const
{
    const CBushouHandle own = m_leader[sideBase];
    if (!IsValidBushou(own) || !IsValidUnit(own->GetUnit()))
        return CBushouHandle();
    CWarGundan* mine = sideBase == 0 ? r.m_firstGundan : r.m_secondGundan;
    CWarGundan* other = sideBase == 0 ? r.m_secondGundan : r.m_firstGundan;
    const int order[5] = {CWarGundan::FieldList, CWarGundan::CapturedList, CWarGundan::RetreatedList,
                          CWarGundan::DefeatedList, CWarGundan::ReserveList};
    for (int n : order) {
        // The enemy holds this side's captured units.
        CWarGundan* army = n == CWarGundan::CapturedList ? other : mine;
        if (!army)
            continue;
        const CWarButaiPtrList* units = army->GetList(n);
        for (POSITION pos = units ? units->GetHeadPosition() : nullptr; pos;) {
            const CWarButai* unit = units->GetNext(pos);
            const CBushouHandle general = unit ? unit->GetBushou() : CBushouHandle();
            // A general outside every corps tells nothing about the other corps.
            if (!IsValidBushou(general) || !IsValidUnit(general->GetUnit()))
                continue;
            if (!general->GetUnit().IsEqual(own->GetUnit()))
                return general->GetUnit()->GetCommander();
        }
    }
    return CBushouHandle();
}

// Files an army's units under the side of its principal leader, or one higher for another corps. A
// retreated unit of the second army under a different commander goes to side 3. Units without a
// valid general or corps are left out.
void CWarResultProcess::AddArmyList(int group, int sideBase, const CWarButaiPtrList& units)
{
    const CBushouHandle ref = m_leader[sideBase];
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CWarButai* unit = units.GetNext(pos);
        const CBushouHandle general = unit ? unit->GetBushou() : CBushouHandle();
        if (!IsValidBushou(general) || !IsValidUnit(general->GetUnit()))
            continue;
        const bool otherCorps = !general->GetUnit()->GetCommander().IsEqual(ref);
        // Captured units sit in the captor's list and have an enemy commander, so the corps test
        // would wrongly send them to the other corps; they and defectors stay on the base side.
        const int side = sideBase + (otherCorps && group != kResultCaptured && group != kResultDefecting ? 1 : 0);
        AddButai(group, side, unit);
    }
}

// Sets up a siege that the first side has won. No second leader is set: the castle's owner fills
// house slot 2 instead. Only the list of generals is filled, as this record supplies no battle
// units.
void CWarResultProcess::InitFromExpedition(const CShutsujinResult& r)
{
    m_flags = kSiege | kFirstWon;
    if (r.computerAttacker)
        m_flags |= kQuick;
    m_battleShiro = r.castle;
    m_outcome = r.outcome;
    m_mapSize = r.battleSize;
    m_leader[0] = r.commander;
    m_winnerShushou = m_leader[0];
    if (IsValidBushou(m_leader[0])) {
        m_leaderGundan[0] = ToGundanUnitHandle(m_leader[0]->GetUnit());
        m_leaderDaimyou[0] = m_leader[0]->GetDaimyou();
        m_firstPoint = m_leader[0]->GetMapPosition();
        if (IsValidShiro(m_leader[0]->GetCastle()))
            m_firstShiro = m_leader[0]->GetCastle()->FindFallbackCastle();
    }
    if (IsValidShiro(m_battleShiro)) {
        m_secondPoint = m_battleShiro->GetPosition();
        m_secondShiro = m_battleShiro->FindFallbackCastle();
        m_leaderDaimyou[2] = m_battleShiro->GetOwner();
    }
    if (IsValidGundanUnit(m_leaderGundan[0])) {
        CBushouList members;
        ToUnitHandle(m_leaderGundan[0])->GetMembers(members);
        // The whole corps is filed as still in the field on side 0, whatever each member's state.
        for (POSITION pos = members.GetHeadPosition(); pos;)
            AddBushou(kResultField, 0, members.GetNext(pos));
    }
    if (IsValidShiro(m_battleShiro) && IsOnlyMainCastle(m_battleShiro))
        m_flags |= kLastCastleTaken;
}

// Out-of-range indexes give null, which the add and remove methods treat as nothing to do. The
// GroupCount and SideCount that the find methods report on failure are therefore harmless here.
CWarButaiPtrList* CWarResultProcess::GetButaiList(int group, int side)
{
    return group >= 0 && group < GroupCount && side >= 0 && side < SideCount ? &m_butaiList[group][side] : nullptr;
}

CBushouList* CWarResultProcess::GetBushouList(int group, int side)
{
    return group >= 0 && group < GroupCount && side >= 0 && side < SideCount ? &m_bushouList[group][side] : nullptr;
}

void CWarResultProcess::AddButai(int group, int side, CWarButai* unit)
{
    CWarButaiPtrList* list = GetButaiList(group, side);
    // A unit is filed once in a given list; adding it again changes nothing.
    if (list && unit && !list->Find(unit))
        list->AddTail(unit);
}

void CWarResultProcess::RemoveButai(int group, int side, CWarButai* unit)
{
    CWarButaiPtrList* list = GetButaiList(group, side);
    if (!list || !unit)
        return;
    if (POSITION pos = list->Find(unit))
        list->RemoveAt(pos);
}

void CWarResultProcess::AddBushou(int group, int side, CBushouHandle general)
{
    CBushouList* list = GetBushouList(group, side);
    if (list && !FindBushouPosition(*list, general))
        list->AddTail(general);
}

bool CWarResultProcess::RemoveBushou(int group, int side, CBushouHandle general)
{
    CBushouList* list = GetBushouList(group, side);
    if (!list)
        return false;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the current position is kept for RemoveAt. The loop is left
        // right after the removal.
        const POSITION at = pos;
        if (list->GetNext(pos).IsEqual(general)) {
            list->RemoveAt(at);
            return true;
        }
    }
    return false;
}

// Sides are searched before groups, so a general filed twice is reported under the lower side. On
// failure both outputs are set just past their valid range.
bool CWarResultProcess::FindBushouGroup(CBushouHandle general, int& group, int& side) const
{
    for (int s = 0; s < SideCount; ++s)
        for (int g = 0; g < GroupCount; ++g)
            if (FindBushouPosition(m_bushouList[g][s], general)) {
                group = g;
                side = s;
                return true;
            }
    group = GroupCount;
    side = SideCount;
    return false;
}

// Searches the battle units rather than the lists of generals, so it finds where he fought even if
// he has been filed elsewhere or not at all.
bool CWarResultProcess::FindButaiGroup(CBushouHandle general, int& group, int& side) const
{
    for (int s = 0; s < SideCount; ++s)
        for (int g = 0; g < GroupCount; ++g)
            if (FindButaiPosition(m_butaiList[g][s], general)) {
                group = g;
                side = s;
                return true;
            }
    group = GroupCount;
    side = SideCount;
    return false;
}

// Puts corps leaders behind everyone else, with the others in reverse order: units A, leader L, B
// come out as B, A, L. Whatever was in the output list is discarded.
void CWarResultProcess::CollectButaiGenerals(const CWarButaiPtrList& units, CBushouList& out)
{
    out.RemoveAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const CWarButai* unit = units.GetNext(pos);
        if (!unit)
            continue;
        const CBushouHandle general = unit->GetBushou();
        if (IsValidBushou(general) && general->IsUnitLeader())
            out.AddTail(general);
        else
            out.AddHead(general);
    }
}

POSITION CWarResultProcess::FindButaiPosition(const CWarButaiPtrList& units, CBushouHandle general)
{
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        const CWarButai* unit = units.GetNext(pos);
        if (unit && unit->GetBushou().IsEqual(general))
            return at;
    }
    return nullptr;
}

POSITION CWarResultProcess::FindBushouPosition(const CBushouList& generals, CBushouHandle general)
{
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        const CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g) && g.IsEqual(general))
            return at;
    }
    return nullptr;
}

bool CWarResultProcess::IsOfLeaderDaimyou(int i, CBushouHandle general) const
{
    if (i < 0 || i >= 4 || !IsValidBushou(general))
        return false;
    // Slots 1 and 3 are often empty. Without this test a general of no house could match an empty
    // slot and be counted with a corps that does not exist.
    if ((i == 1 || i == 3) && !IsValidDaimyou(m_leaderDaimyou[i]))
        return false;
    return general->GetDaimyou().IsEqual(m_leaderDaimyou[i]);
}

int CWarResultProcess::GetSideOfBushou(CBushouHandle general) const
{
    // A general of no house tells his side by the unit he fought in, or the
    // list he is filed in: two houseless armies are not one side.
    if (IsValidBushou(general) && !IsValidDaimyou(general->GetDaimyou())) {
        int group = 0, side = 0;
        // A captured general is filed under his captor, so his own side is the opposite one: filed
        // under side 0 or 1 he belongs to 2, under 2 or 3 to 0. The battle units are asked before
        // the lists of generals.
        if (FindButaiGroup(general, group, side) || FindBushouGroup(general, group, side))
            return group == kResultCaptured ? (side < 2 ? 2 : 0) : side;
    }
    // The first match wins, so when both corps of a side belong to one house, its generals count
    // as side 0 or 2, not 1 or 3. A general who matches no slot falls to side 0.
    for (int i = 0; i < 4; ++i)
        if (IsOfLeaderDaimyou(i, general))
            return i;
    return 0;
}

bool CWarResultProcess::IsOnWinningSide(CBushouHandle general) const
{
    const int side = GetSideOfBushou(general);
    return side < 2 ? IsFirstWon() : IsSecondWon();
}

bool CWarResultProcess::IsOnLosingSide(CBushouHandle general) const
{
    // In a draw nobody is on the winning side, so without the second test everyone would count as
    // a loser.
    return !IsOnWinningSide(general) && !IsDraw();
}

bool CWarResultProcess::CanStart()
{
    m_state = 0;
    return true;
}

void CWarResultProcess::Prepare()
{
    m_waiting = 0;
    // Read before ReleaseWarView, after which the view can no longer tell whether the battle was
    // watched.
    const bool fromBattleView = CWarManager::Exists() && CWarManager::Get()->GetView() != nullptr;
    // The battle view is about to go: nothing may point into it then.
    ReleaseWarView();
    const bool shown = GetUiSink().ShowMainMap();
    // The castle animation plays just for a watched siege won by a player's general. An id of 0
    // starts no wait, so ShowOutcome is then held by the sound effect at most.
    if (fromBattleView && shown && IsSiege() && IsValidBushou(m_winnerShushou) && m_winnerShushou->IsPlayerGeneral()
        && IsValidShiro(m_battleShiro)) {
        const CMapPoint at = m_battleShiro->GetPosition();
        if (const int id = GetUiSink().StartCastleAnimation(at.x, at.y))
            BeginWait(id, 0);
    }
    CountBattle();
}

// Called from Prepare, in phase 0, so each battle is tallied once and by the houses recorded at
// set-up.
void CWarResultProcess::CountBattle()
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return;
    // Each tally counts only for a player's house (the record's own test).
    const CDaimyouHandle first = m_leaderDaimyou[0], second = m_leaderDaimyou[2];
    if (IsDraw()) {
        for (CDaimyouHandle d : {first, second}) {
            if (IsSiege())
                state->CountSiegeDraw(d);
            else
                state->CountFieldDraw(d);
        }
        return;
    }
    const CDaimyouHandle won = IsFirstWon() ? first : second;
    const CDaimyouHandle lost = IsFirstWon() ? second : first;
    if (IsSiege()) {
        state->CountSiegeWin(won);
        state->CountSiegeLoss(lost);
    } else {
        state->CountFieldWin(won);
        state->CountFieldLoss(lost);
    }
}

void CWarResultProcess::Finish()
{
    CGameStateHandle state(0);
    // The right clicks are counted during phase 1, while no player remains. With 8 or more of
    // them, the end of the aftermath opens the player choice.
    if (IsValidGameState(state) && state->NoPlayerLeft() && m_rightClicks >= 8)
        GetUiSink().OpenPlayerChoice();
}

// Returning false keeps Step in phase 1, so this is tried again on the next call. A left click
// clears m_waitForEffect and passes both the sound and the animation.
bool CWarResultProcess::ShowOutcome()
{
    if (m_waitForEffect == 1 && (IsSoundEffectPlaying() || !WaitOver()))
        return false;
    // A click cut the castle's animation short: its wait is over too.
    EndWait();
    // -1 means there is no music to restore.
    const int music = CWarManager::Exists() ? CWarManager::Get()->GetMusicToRestore() : -1;
    if (music != -1)
        ChangeMusic(music, 1);
    CBushouHandle general;
    CShiroHandle castle;
    const int id = ChooseOutcomeMessage(general, castle);
    if (id) {
        // The second argument is the number of handles that follow, so it has to match: none for a
        // draw, the general alone, or the general and the castle.
        const char* text = id == kDrawMessage ? GetMessageText(id, 0)
                           : IsValidShiro(castle) ? GetMessageText(id, 2, general, castle)
                                                  : GetMessageText(id, 1, general);
        ShowMessage(text ? text : "", kBattleDisplay);
    }
    return true;
}

// Picks the message number and the names it needs; 0 means nothing is shown. It runs long before
// CaptureCastle, so the castle's owner is still the one who held it in the battle.
int CWarResultProcess::ChooseOutcomeMessage(CBushouHandle& general, CShiroHandle& castle) const
{
    auto uprising = [](CBushouHandle g) { return IsValidBushou(g) && g->IsUprising(); };
    auto head = [](CDaimyouHandle d) { return IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle(); };
    castle = CShiroHandle();
    if (IsDraw())
        return kDrawMessage;
    const bool siegeCastle = IsValidShiro(m_battleShiro);
    const CDaimyouHandle owner = siegeCastle ? m_battleShiro->GetOwner() : CDaimyouHandle();
    if (IsFirstWon()) {
        // When an uprising wins, the message names the leader it beat, not its own. The test comes
        // first because the house-based messages below name the winner.
        if (uprising(m_leader[0])) {
            general = m_leader[2];
            return 2002;
        }
        const CDaimyouHandle d = IsValidBushou(m_leader[0]) ? m_leader[0]->GetDaimyou() : CDaimyouHandle();
        if (siegeCastle && IsValidDaimyou(owner) && IsValidDaimyou(d)) {
            general = head(d);
            castle = m_battleShiro;
            return 2005;
        }
        if (IsValidDaimyou(d)) {
            general = head(d);
            return 2006;
        }
        return 0;
    }
    if (uprising(m_leader[2])) {
        general = m_leader[0];
        return 2002;
    }
    // Tested before the owner: otherwise a castle held by an independent lord would be announced
    // in the name of the owner's head.
    if (siegeCastle && IsValidBushou(m_leader[2])
        && (m_leader[2]->IsIndependent() || m_battleShiro->HasIndependentLord())) {
        general = m_leader[2];
        castle = m_battleShiro;
        return 2003;
    }
    // In a siege the defending house is that of the castle's owner, even if the leader who held it
    // serves another.
    const CDaimyouHandle d =
        siegeCastle ? owner : IsValidBushou(m_leader[2]) ? m_leader[2]->GetDaimyou() : CDaimyouHandle();
    if (siegeCastle && IsValidDaimyou(d)) {
        general = head(d);
        castle = m_battleShiro;
        return 2004;
    }
    if (IsValidDaimyou(d)) {
        general = head(d);
        return 2006;
    }
    return 0;
}

// Runs the current phase and moves on by the table. The early returns for phases 1 and 21 leave
// m_state alone, so the same phase is tried again on the next call. After the last phase m_state
// is -1 and further calls do nothing.
void CWarResultProcess::Step()
{
    if (m_state < 0 || m_state >= StateCount)
        return;
    const int state = m_state;
    if (state == 0)
        Prepare();
    if (state == 1 && !ShowOutcome())
        return;
    if (state == 21 && !WaitOver())
        return;
    // Comes before phase 7, because DesignateEnemy compares friendship values that
    // ReduceFriendship then lowers.
    if (state == 2)
        UpdateDaimyouMerit();
    if (state == 3)
        DisbandCaptains();
    if (state == 4)
        ReturnTroops();
    if (state == 5)
        TakeCaptives();
    if (state == 6)
        FreeOwnCaptives();
    if (state == 7)
        ReduceFriendship();
    if (state == 8)
        SortReservesAndRebels();
    if (state == 10)
        HandleCaptured();
    // AwardMerit judges a general by his present house and the battle castle by its present rank,
    // so it runs before the phases that settle generals and hand over the castle.
    if (state == 11)
        AwardAllMerit();
    if (state == 12)
        MoveDefectors();
    if (state == 13)
        SortSurvivors();
    if (state == 14)
        ReleaseSoldierlessMembers();
    if (state == 15)
        HandleDeaths();
    if (state == 16)
        UpdateCorps();
    if (state == 17)
        SettleLeaders();
    if (state == 18)
        CaptureCastle();
    if (state == 19)
        SettleRemaining();
    if (state == 20)
        MoveUnits();
    if (state == 22)
        ApplyCastleDamage();
    if (state == 23)
        Finish();
    // A corps that ended in this step is freed before the next one runs.
    for (CGundanUnitHandle& corps : m_leaderGundan)
        if (!IsValidGundanUnit(corps))
            corps = CGundanUnitHandle();
    if (!IsValidGundanUnit(m_movingGundan))
        m_movingGundan = CGundanUnitHandle();
    // The phase is closed before control returns to the parent, and no member is touched after the
    // switch.
    if (state == LastState) {
        m_state = -1;
        SwitchTo(GetParent(), false);
        return;
    }
    // Numbers are not run in plain order: 4 leads to 9, 9 to 5, and 8 to 10. A new phase needs its
    // place in the table as well as its test above.
    m_state = kNext[state];
}

