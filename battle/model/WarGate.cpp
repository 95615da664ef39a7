/*
 * Wears down gates, fences and earth walls by works attacks and by fire. A works attack takes its
 * strength from the unit selected in the current war manager, turns it into damage with a small
 * random part and lowers the durability; fire draws its own amount instead. Durability and state
 * move together: a hit that leaves 0 points also sets the state to broken or none, and the fire
 * steps and gate attacks then update the map. The two lists own their objects and find them by
 * cell, and the gate list has to be built from the map before a gate can be found.
 */
#include "battle/model/WarGate.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "messages/MessageManager.h"
#include "runtime/Random.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
const uint32_t kDamageMessage = 6052;
const int kBreakSound = 38;


// The unit selected in the war manager counts as the attacker. With no current battle or no
// selection this is null, and both Attack methods then leave their target as it is.
CWarButai* ActingButai()
{
    CWarManager* manager = CurrentWarManager();
    return manager ? manager->GetSelectedButai() : nullptr;
}

void ShowDamage(const char* what, int32_t durability)
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return;
    const char* texts[10] = {what, "", "", "", "", "", "", "", "", ""};
    const int32_t numbers[10] = {durability, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const char* text = GetMessageTextEx(texts, numbers, kDamageMessage, 0);
    manager->ShowMessage(text ? text : "", 58);
}

// The damage of one works attack: the divisor is larger under the advanced
// level's handicap; a draw below 5 is added, and 104 is the most.
int32_t WorksDamage(int32_t strength, int handicapDivisor, int divisor)
{
    const CWarButai* unit = ActingButai();
    const int d = CurrentWarManager() && CurrentWarManager()->IsAdvancedButai(unit) ? handicapDivisor : divisor;
    // At the full works strength of 200 a structure takes 200 * 5 / 10 = 100 plus 0 to 4, which
    // just reaches the cap; a gate with divisor 12 takes 83 to 87.
    int32_t damage = strength * 5 / d + RandomBelow(5);
    return damage < 104 ? damage : 104;
}

int32_t FireDamageAmount() { return RandomBelow(10) + 15; }
} // namespace

int GetWorksStrength(const CWarButai* unit)
{
    if (!unit)
        return 0;
    // 500 soldiers and a battle value of 80 give 50 + 20 + 10 = 80, or 160 with the construction
    // skill. The cap of 137 comes before the doubling and the cap of 200 after it, so a skilled
    // general is at the maximum from 100 points on.
    int s = unit->GetTroops() / 10 + unit->GetEffectiveBattle() / 4 + 10;
    if (s > 137)
        s = 137;
    const CBushouHandle general = unit->GetBushou();
    if (IsValidBushou(general) && general->HasConstructionSkill()) {
        s *= 2;
        if (s > 200)
            s = 200;
    }
    return s;
}

// A defence of 100 gives 160 points and a defence of 0 still gives 10. The second side is the same
// edge seen from the neighbour cell: one step along the facing and looking back, so facing 1 pairs
// with 3.
CWarGate::CWarGate(int32_t castleDefence, CPoint cell, int facing)
    : m_durability(castleDefence * 3 / 2 + 10),
      m_first{cell, facing},
      m_second{CPoint(cell.x + RelationToSign(facing), cell.y + OrderToSign(facing)), (facing + 2) % 4}
{
    if (m_durability < 0)
        m_durability = 0;
}

// The direction counts as well as the cell, since one cell can border several gates.
bool CWarGate::StandsAt(CPoint cell, int facing) const
{
    const CWarGateSide side{cell, facing};
    return side == m_first || side == m_second;
}

void CWarGate::Lower(int32_t amount, int silent)
{
    // The old value is kept so that a gate already at 0 gives no second message or sound.
    const int32_t before = m_durability;
    m_durability = m_durability > amount ? m_durability - amount : 0;
    if (before > 0 && !silent) {
        ShowDamage("門", m_durability);
        if (m_durability == 0)
            PlaySoundEffect(kBreakSound, 0);
    }
    // Stands outside the message block, so that a silent hit such as fire breaks the gate too.
    if (m_durability == 0)
        m_state = Broken;
}

int CWarGate::Attack(int32_t strength)
{
    if (!ActingButai())
        return 0;
    // Gates take the divisors 14 and 12 where structures take 12 and 10, so the same unit hurts a
    // gate less.
    Lower(WorksDamage(strength, 14, 12), 0);
    return IsBroken();
}

int CWarGate::BreakOpen()
{
    const int32_t before = m_durability;
    m_durability = 0;
    m_state = Broken;
    if (before > 0)
        ShowDamage("門", 0);
    PlaySoundEffect(kBreakSound, 0);
    return 1;
}

int32_t CWarGate::Damage(int32_t amount, int silent)
{
    Lower(amount, silent);
    return m_durability;
}

CWarGateList::~CWarGateList()
{
    for (CWarGate* gate : m_gates)
        delete gate;
}

// Without a valid castle the defence counts as 0 and the gates start with 10 points. New gates are
// appended to those already held, so call this once per list.
void CWarGateList::Build(CWarMap& map, int size)
{
    const CShiroHandle castle = map.GetCastleHandle();
    m_defence = IsValidShiro(castle) ? castle->GetDefense() : 0;
    m_built = 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int d = 0; d < 4; ++d)
                if (map.GetEdge(x, y, d) == kEdgeClosedGate)
                    m_gates.push_back(new CWarGate(m_defence, CPoint(x, y), d));
}

CWarGate* CWarGateList::FindAt(int x, int y, int d) const
{
    for (CWarGate* gate : m_gates)
        if (gate->StandsAt(CPoint(x, y), d))
            return gate;
    return nullptr;
}

void CWarGateList::ToFirstSide(CPoint& cell, int& d) const
{
    if (const CWarGate* gate = FindAt(cell, d)) {
        cell = gate->GetCell();
        d = gate->GetDirection();
    }
}

int CWarGateList::IsClosedAt(int x, int y, int d) const
{
    const CWarGate* gate = FindAt(x, y, d);
    return gate && gate->IsClosed();
}

int CWarGateList::CountClosed() const
{
    int n = 0;
    for (const CWarGate* gate : m_gates)
        n += gate->IsClosed();
    return n;
}

int CWarGateList::AttackGate(CWarMap& map, int x, int y, int d)
{
    CWarGate* gate = FindAt(x, y, d);
    if (!gate || gate->IsBroken())
        return 0;
    // From the first side one blow opens the gate; from the outer side the works strength has to
    // bring it to 0. Both ways of breaking go on to the area marking, while a gate that holds
    // returns before it.
    if (gate->GetFirstSide() == CWarGateSide{CPoint(x, y), d})
        gate->BreakOpen();
    else if (!gate->Attack(GetWorksStrength(ActingButai())))
        return 1;
    map.GetAreas().MarkGateBroken(map, CPoint(x, y), d);
    return 0;
}

// The map is addressed by the first side, so it gets the same edge whichever of the two cells
// burnt.
void CWarGateList::OpenBroken(CWarMap& map, CWarGate& gate)
{
    map.RedrawGate(gate.GetCell().x, gate.GetCell().y, gate.GetDirection());
    map.GetAreas().MarkGateBroken(map, gate.GetCell(), gate.GetDirection());
    map.SetEdgeOpenGate(gate.GetCell().x, gate.GetCell().y, gate.GetDirection());
}

int CWarGateList::FireDamage(CWarMap& map)
{
    int broke = 0;
    for (CWarGate* gate : m_gates) {
        if (!gate->IsClosed())
            continue;
        if (!map.IsBurning(gate->GetFirstSide().cell) && !map.IsBurning(gate->GetOuterSide().cell))
            continue;
        // One draw of 15 to 24 per gate, even when both its cells burn: a gate of 160 points falls
        // after 7 to 11 such days. The hit is silent.
        if (gate->Damage(FireDamageAmount(), 1) == 0) {
            OpenBroken(map, *gate);
            broke = 1;
        }
    }
    return broke;
}

int CWarGateList::FireDamageAt(CWarMap& map, CPoint cell)
{
    int reached = 0;
    for (int d = 0; d < 4; ++d) {
        CWarGate* gate = FindAt(cell, d);
        if (!gate)
            continue;
        if (gate->Damage(FireDamageAmount(), 1) == 0) {
            OpenBroken(map, *gate);
            reached = 1;
        }
    }
    return reached;
}

int CWarStructure::OrderFence(int instant)
{
    // The first plain order starts the work and a second one finishes it with 100 points. An order
    // for the other kind in between switches to that kind's work state, so the fence has to be
    // started again.
    if (instant || m_state == FenceWork) {
        m_state = Fence;
        m_durability = 100;
    } else {
        m_state = FenceWork;
    }
    return m_state;
}

int CWarStructure::OrderEarthWall(int instant)
{
    if (instant || m_state == EarthWallWork) {
        m_state = EarthWall;
        m_durability = 100;
    } else {
        m_state = EarthWallWork;
    }
    return m_state;
}

void CWarStructure::Lower(int32_t amount)
{
    const int32_t before = m_durability;
    m_durability = m_durability > amount ? m_durability - amount : 0;
    // Must come before the state is cleared below, because the state picks the word shown.
    if (before > 0)
        ShowDamage(m_state == Fence ? "柵欄" : "土牆", m_durability);
    // Works begun on empty ground still have 0 points, so a hit clears them without a message. The
    // object itself stays in its list with the state None.
    if (m_durability == 0)
        m_state = None;
}

int CWarStructure::Attack(int32_t strength)
{
    if (!ActingButai())
        return m_state;
    Lower(WorksDamage(strength, 12, 10));
    return m_state;
}

int32_t CWarStructure::Damage(int32_t amount)
{
    Lower(amount);
    return m_durability;
}

CWarStructureList::~CWarStructureList()
{
    for (CWarStructure* s : m_structures)
        delete s;
}

CWarStructure* CWarStructureList::FindAt(CPoint cell) const
{
    for (CWarStructure* s : m_structures)
        if (s->GetCell() == cell)
            return s;
    return nullptr;
}

CWarStructure& CWarStructureList::Obtain(CPoint cell)
{
    // An object left over from a destroyed structure is reused, which keeps one object per cell;
    // FindAt relies on this when it stops at the first match.
    if (CWarStructure* s = FindAt(cell))
        return *s;
    m_structures.push_back(new CWarStructure(cell));
    return *m_structures.back();
}

int CWarStructureList::IsFenceAt(CPoint cell) const
{
    const CWarStructure* s = FindAt(cell);
    return s && s->GetState() == CWarStructure::Fence;
}

int CWarStructureList::IsEarthWallAt(CPoint cell) const
{
    const CWarStructure* s = FindAt(cell);
    return s && s->GetState() == CWarStructure::EarthWall;
}

bool CWarStructureList::HasEarthWall() const
{
    for (const CWarStructure* s : m_structures)
        if (s->GetState() == CWarStructure::EarthWall)
            return true;
    return false;
}

int CWarStructureList::CanAttackAt(const CWarMap& map, CPoint cell, int d) const
{
    if (map.IsEdgeBlocked(cell, d))
        return 0;
    const CWarStructure* s = FindAt(CPoint(cell.x + RelationToSign(d), cell.y + OrderToSign(d)));
    // A destroyed structure is still found here, so its state has to be tested as well.
    return s && s->GetState() != CWarStructure::None;
}

void CWarStructureList::AttackAt(CPoint cell)
{
    if (CWarStructure* s = FindAt(cell))
        s->Attack(GetWorksStrength(ActingButai()));
}

int CWarStructureList::FireDamage(CWarMap& map)
{
    int burnt = 0;
    for (CWarStructure* s : m_structures) {
        // The daily fire wears down finished fences alone. FireDamageAt has no such test and
        // damages an earth wall too.
        if (s->GetState() != CWarStructure::Fence || !map.IsBurning(s->GetCell()))
            continue;
        if (s->Damage(FireDamageAmount()) == 0) {
            map.RedrawStructure(s->GetCell());
            burnt = 1;
        }
    }
    return burnt;
}

int CWarStructureList::FireDamageAt(CWarMap& map, CPoint cell)
{
    CWarStructure* s = FindAt(cell);
    if (!s || s->Damage(FireDamageAmount()) != 0)
        return 0;
    map.RedrawStructure(cell);
    return 1;
}
