/*
 * Holds the choices behind the dialogs that form a corps or pick a castle's sortie, and applies
 * each one at once to the real castle, house and generals. The constructors fill the candidate and
 * member lists and take a snapshot; Open then loads the starting goods or soldiers. Editing
 * methods move men, cannons, ships and goods between the castle or house and the members, mostly
 * by returning the old amount before drawing the new one. Confirm turns the result into a corps,
 * or just fixes the sortie list, while Cancel undoes the changes; m_done lets only one of them
 * take effect. RunGundanFormDialog drives the sequence.
 */
#include "corps/GundanFormChoice.h"

#include "corps/GundanCommand.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <algorithm>

namespace {
GundanFormDialogRunner g_formRunner = nullptr;
GundanFormDialogRunner g_sortieRunner = nullptr;

bool InList(const CBushouList& list, CBushouHandle g) { return list.FindPosition(g, nullptr, nullptr) != nullptr; }

std::vector<CBushouHandle> FormListToVector(const CBushouList& list)
{
    std::vector<CBushouHandle> v;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle g = list.GetNext(pos);
        if (IsValidBushou(g))
            v.push_back(g);
    }
    return v;
}

void FormVectorToList(const std::vector<CBushouHandle>& v, CBushouList& list)
{
    list.RemoveAll();
    for (CBushouHandle g : v)
        list.AddTail(g);
}

// The cycle is 0, 1, 2, then 4 for a general with HasTacticKitetsu, and back to 0. Type 3 is not
// part of it; CycleTroopType leaves such a general's type alone.
int FormNextTroopType(int t, CBushouHandle g)
{
    switch (t) {
    case 0: return 1;
    case 1: return 2;
    case 2: return g->HasTacticKitetsu() ? 4 : 0;
    default: return 0;
    }
}
}  // namespace

void CGundanTroopTotals::Count(const CBushouList& generals)
{
    *this = CGundanTroopTotals();
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        const int n = g->GetSoldiers();
        const int t = g->GetTroopType();
        soldiers += n;
        // Type 4 needs both, so 300 men of type 4 count as 300 soldiers, 300 horses and 300 guns.
        // Types 0 and 3 add to the soldiers alone.
        if (t == 1 || t == 4)
            horses += n;
        if (t == 2 || t == 4)
            guns += n;
        cannons += g->HasCannon() ? 1 : 0;
        ironclads += g->HasIronclad() ? 1 : 0;
    }
}

// The corps' own generals may be missing from the castle's idle list, so they are added to the
// candidates; ChooseMembers accepts nobody from outside that list.
CGundanFormChoice::CGundanFormChoice(CShiroHandle castle, CGundanUnitHandle corps)
    : m_mode(Form), m_castle(castle), m_corps(corps)
{
    if (IsValidShiro(castle))
        castle->GetIdleGenerals(m_candidates);
    // A provisional corps mustered at the castle opens with its generals.
    if (IsValidGundanUnit(corps)) {
        ToUnitHandle(corps)->GetMembers(m_members);
        for (POSITION pos = m_members.GetHeadPosition(); pos;) {
            CBushouHandle g = m_members.GetNext(pos);
            if (!InList(m_candidates, g))
                m_candidates.AddTail(g);
        }
    }
    Init();
}

// Everyone handed in is both candidate and member from the start.
CGundanFormChoice::CGundanFormChoice(CShiroHandle castle, CGundanUnitHandle corps, const CBushouList& candidates)
    : m_mode(FixedList), m_castle(castle), m_corps(corps)
{
    m_candidates.RemoveAll();
    for (POSITION pos = candidates.GetHeadPosition(); pos;)
        m_candidates.AddTail(candidates.GetNext(pos));
    for (POSITION pos = candidates.GetHeadPosition(); pos;)
        m_members.AddTail(candidates.GetNext(pos));
    Init();
}

CGundanFormChoice::CGundanFormChoice(CShiroHandle castle) : m_mode(Sortie), m_castle(castle)
{
    if (IsValidShiro(castle))
        castle->GetIdleGenerals(m_candidates);
    // Takes the first idle generals in list order, up to kMaxSortie, without ranking them.
    int n = 0;
    for (POSITION pos = m_candidates.GetHeadPosition(); pos && n < kMaxSortie; ++n)
        m_members.AddTail(m_candidates.GetNext(pos));
    Init();
}

void CGundanFormChoice::Init()
{
    m_daimyou = IsValidShiro(m_castle) ? m_castle->GetOwner() : NullDaimyouHandle;
    Snapshot();
}

// Has to run before Open or any edit, as Cancel writes these values back unchanged. Both lists are
// walked, and since members are candidates as well, keep drops the second sighting of a general.
void CGundanFormChoice::Snapshot()
{
    m_saved.clear();
    auto keep = [this](CBushouHandle g) {
        for (const Saved& s : m_saved)
            if (s.general.IsEqual(g))
                return;
        m_saved.push_back({g, g->GetSoldiers(), g->GetTroopType(), g->HasCannon(), g->HasIronclad()});
    };
    for (CBushouHandle g : FormListToVector(m_candidates))
        keep(g);
    for (CBushouHandle g : FormListToVector(m_members))
        keep(g);
    if (IsValidShiro(m_castle)) {
        m_castleStore[0] = m_castle->GetGold();
        m_castleStore[1] = m_castle->GetRations();
        m_castleStore[2] = m_castle->GetHorses();
        m_castleStore[3] = m_castle->GetGuns();
        m_castleStore[4] = m_castle->GetSoldiers();
        m_cannonsInUse = m_castle->GetCannonsInUse();
    }
    if (IsValidDaimyou(m_daimyou)) {
        m_houseCannons = m_daimyou->GetCannons();
        m_houseIronShips = m_daimyou->GetIronShips();
    }
}

int CGundanFormChoice::Recruitable(int troopType) const
{
    return IsValidShiro(m_castle) ? m_castle->GetMaxTroopsOfType(troopType) : 0;
}

void CGundanFormChoice::Open()
{
    // The second call is ignored; otherwise the starting rations would be taken from the castle
    // twice.
    if (m_open || !IsValidShiro(m_castle))
        return;
    m_open = true;
    if (m_mode == Sortie) {
        MaxSoldiers();
        return;
    }
    const CGundanTroopTotals t = GetTotals();
    // The ranges are fixed before anything is loaded. Horses, guns and men the members already use
    // are counted in, because GetGoodsLimit later subtracts whatever the members use at that
    // moment.
    m_range[kGoodRations] = m_castle->GetRations();
    m_range[kGoodGold] = m_castle->GetGold();
    m_range[kGoodHorses] = m_castle->GetHorses() + t.horses;
    m_range[kGoodGuns] = m_castle->GetGuns() + t.guns;
    m_range[kGoodPorters] = m_castle->GetSoldiers() + t.soldiers;
    if (m_mode == FixedList) {
        // The whole ration store goes onto the corps here, and Cancel adds it back from m_goods.
        m_goods[kGoodRations] = m_castle->GetRations();
        m_castle->SetRations(0);
        MaxSoldiers();
        return;
    }
    // A corps that already carries goods (sent back from its target, or
    // mustered with them) opens with its load on the sliders: nothing it
    // carries is lost, and nothing more is loaded unasked.
    if (IsValidGundanUnit(m_corps)) {
        // These goods lie with the corps and not in the castle, so the castle is not charged for
        // them and the ranges grow by the same amounts. The order of the array must match the
        // kGood indices.
        const CUnit& u = *ToUnitHandle(m_corps).Get();
        const int carried[kGoodCount] = {u.GetGold(), u.GetRations(), u.GetHorses(), u.GetGuns(), u.GetPorters()};
        bool any = false;
        for (int g = 0; g < kGoodCount; ++g)
            any = any || carried[g] > 0;
        if (any) {
            for (int g = 0; g < kGoodCount; ++g) {
                m_goods[g] = carried[g];
                m_range[g] += carried[g];
            }
            return;
        }
    }
    // Twelve months of 30 rations per started 900 men who march, one month
    // for those who stay.
    const int s = m_castle->ComputeStrength(1);
    const int stay = std::max(m_castle->GetSoldiers() - s, 0);
    // Both counts round up to whole groups of 900. With 2000 men marching and 1000 staying, need
    // is 3 * 360 = 1080 and keep is 2 * 30 = 60; a castle with 1000 rations then loads 940 and
    // keeps 60.
    const int need = ((s + 899) / 900) * 30 * 12;
    const int keep = ((stay + 899) / 900) * 30;
    const int load = std::min(need, std::max(m_castle->GetRations() - keep, 0));
    m_castle->SpendRations(load);
    m_goods[kGoodRations] = load;
}

CBushouHandle CGundanFormChoice::GetMember(int index) const
{
    if (index < 0)
        return NullBushouHandle;
    int i = 0;
    for (POSITION pos = m_members.GetHeadPosition(); pos; ++i) {
        CBushouHandle g = m_members.GetNext(pos);
        if (i == index)
            return g;
    }
    return NullBushouHandle;
}

// The head of the member list is the commander by convention, so whatever reorders the list also
// decides who leads.
CBushouHandle CGundanFormChoice::GetCommander() const
{
    return m_members.IsEmpty() ? NullBushouHandle : m_members.GetHead();
}

int CGundanFormChoice::GetTotalSoldiers() const { return GetTotals().soldiers; }

CGundanTroopTotals CGundanFormChoice::GetTotals() const
{
    CGundanTroopTotals t;
    t.Count(m_members);
    return t;
}

void CGundanFormChoice::GetSortedCandidates(CBushouList& list) const
{
    std::vector<CBushouHandle> v = FormListToVector(m_candidates);
    // One step of status outweighs up to 109 points of battle: status 0 with battle 50 gives 1700,
    // status 1 with battle 90 gives 1630. The constant 1650 shifts all keys alike and does not
    // change the order.
    auto key = [](CBushouHandle g) { return g->GetBattle() - 110 * g->GetStatus() + 1650; };
    std::stable_sort(v.begin(), v.end(), [&](CBushouHandle a, CBushouHandle b) { return key(a) > key(b); });
    FormVectorToList(v, list);
}

// m_cannonsDrawn counts the cannons taken from the castle, not which general got them. Returns go
// to the castle until that count is used up, and after that to the house. With one drawn from
// each, the first one returned lands in the castle, whoever carried it. The castle must be valid
// when the count is above 0.
void CGundanFormChoice::ReturnCannon(CBushouHandle g)
{
    if (!IsValidBushou(g) || !g->HasCannon())
        return;
    if (m_cannonsDrawn > 0) {
        --m_cannonsDrawn;
        m_castle->AddCannonsInUse(1);
    } else if (IsValidDaimyou(m_daimyou)) {
        m_daimyou->AddCannons(1);
    }
    g->SetCannon(0);
}

void CGundanFormChoice::GiveBack(CBushouHandle g)
{
    ReturnCannon(g);
    g->ReturnTroopsToCastle(m_castle, 1);
}

// Rebuilds the member list from the dialog's selection, dropping duplicates and generals who are
// not candidates, and stopping at GetMemberLimit. The old commander is remembered first, so that
// SortMembers can put him back in the lead if he is still chosen.
void CGundanFormChoice::ChooseMembers(const CBushouList& chosen)
{
    if (!IsValidShiro(m_castle))
        return;
    const CBushouHandle commander = GetCommander();
    std::vector<CBushouHandle> s;
    for (CBushouHandle g : FormListToVector(chosen)) {
        if (InList(m_candidates, g) && std::find_if(s.begin(), s.end(), [&](CBushouHandle h) { return h.IsEqual(g); }) == s.end())
            s.push_back(g);
        if (static_cast<int>(s.size()) >= GetMemberLimit())
            break;
    }
    CBushouList chosenList;
    FormVectorToList(s, chosenList);
    // Dropped members hand back their men before the newcomers draw theirs, so the freed soldiers
    // are available to the new ones.
    for (CBushouHandle g : FormListToVector(m_members))
        if (!InList(chosenList, g))
            GiveBack(g);
    for (CBushouHandle g : s) {
        if (InList(m_members, g))
            continue;
        const int a = Recruitable(0);
        // An empty castle ends only the handing out of men. The remaining newcomers still join
        // below without new soldiers, and Confirm sorts out those who have none.
        if (a < 1)
            break;
        g->SetTroopType(0);
        // Up to his limit: a general who already leads men is topped up, not
        // given a whole command more than he may lead.
        const int m = std::min(g->GetMaxSoldiers() - g->GetSoldiers(), a);
        g->AddSoldiers(m_castle->TakeSoldiers(std::max(m, 0), 0));
    }
    m_members.RemoveAll();
    for (CBushouHandle g : s)
        m_members.AddTail(g);
    SortMembers(commander);
}

// GetStaffingKey puts a daimyo first, then the given commander, then the others by merit; the
// stable sort keeps equal keys in their present order. In a fixed list the captain pool members
// are kept out of the sort and appended at the end, so they lead only if there is nobody else.
void CGundanFormChoice::SortMembers(CBushouHandle commander)
{
    std::vector<CBushouHandle> ordinary, captains;
    for (CBushouHandle g : FormListToVector(m_members)) {
        if (m_mode == FixedList && g->IsCaptainPoolMember())
            captains.push_back(g);
        else
            ordinary.push_back(g);
    }
    // A captain cannot claim the commander's key in a fixed list, so the lead falls to the best
    // ordinary general.
    if (m_mode == FixedList && IsValidBushou(commander) && commander->IsCaptainPoolMember())
        commander = NullBushouHandle;
    if (ordinary.size() > 1)
        std::stable_sort(ordinary.begin(), ordinary.end(), [&](CBushouHandle a, CBushouHandle b) {
            return GetStaffingKey(a, commander) > GetStaffingKey(b, commander);
        });
    ordinary.insert(ordinary.end(), captains.begin(), captains.end());
    FormVectorToList(ordinary, m_members);
}

void CGundanFormChoice::GetCommanderCandidates(CBushouList& list) const
{
    list.RemoveAll();
    if (m_mode == Sortie)
        return;
    std::vector<CBushouHandle> v;
    for (CBushouHandle g : FormListToVector(m_members))
        if (m_mode != FixedList || !g->IsCaptainPoolMember())
            v.push_back(g);
    std::stable_sort(v.begin(), v.end(), [](CBushouHandle a, CBushouHandle b) { return a->GetCommand() > b->GetCommand(); });
    FormVectorToList(v, list);
}

bool CGundanFormChoice::CanChooseCommander() const
{
    if (m_mode == Sortie)
        return false;
    CBushouList eligible;
    GetCommanderCandidates(eligible);
    const CBushouHandle first = GetCommander();
    // A daimyo at the head cannot be replaced: his key of 1001 would beat the chosen general's
    // 1000 in any case.
    return eligible.GetCount() > 1 && IsValidBushou(first) && !first->IsDaimyou();
}

void CGundanFormChoice::ChooseCommander(CBushouHandle commander)
{
    if (m_mode == Sortie || !IsValidBushou(commander) || !InList(m_members, commander))
        return;
    // Moving him to the head settles ties, since the sort is stable: he stays ahead of a general
    // whose merit equals his key of 1000. A daimyo among the members still sorts before him.
    m_members.RemoveAt(m_members.FindPosition(commander, nullptr, nullptr));
    m_members.AddHead(commander);
    SortMembers(commander);
}

bool CGundanFormChoice::CycleTroopType(CBushouHandle g)
{
    if (!IsValidBushou(g) || !InList(m_members, g) || !IsValidShiro(m_castle))
        return false;
    const int k = g->GetSoldiers();
    if (k <= 0)
        return false;
    int t = g->GetTroopType();
    // His men go back first, so that they count as available for the next type. If 500 men are
    // returned and Recruitable then allows 300 of the new type, he leads 300 and the other 200
    // stay in the castle.
    m_castle->AddSoldiers(k, t);
    if (t != 3) {
        // The castle just got k men back, so infantry is always possible.
        for (int tries = 0; tries < 5; ++tries) {
            t = FormNextTroopType(t, g);
            if (Recruitable(t) >= 1)
                break;
        }
        if (Recruitable(t) < 1)
            t = 0;
    }
    g->SetTroopType(t);
    const int m = std::min(Recruitable(t), k);
    g->SetSoldiers(m_castle->TakeSoldiers(m, t));
    return true;
}

int CGundanFormChoice::SetSoldiers(CBushouHandle g, int soldiers)
{
    if (!IsValidBushou(g) || !InList(m_members, g) || !IsValidShiro(m_castle))
        return 0;
    const int t = g->GetTroopType();
    // Returning his men first makes the castle's limit include them. If he leads 400, 100 more are
    // available, and 600 are asked for within his limit, he ends up with 500. The return value is
    // what he really got, which may be less than the slider asked for.
    m_castle->AddSoldiers(g->GetSoldiers(), t);
    const int p = std::max(0, std::min(soldiers, g->GetMaxSoldiers()));
    const int m = std::min(p, Recruitable(t));
    g->SetSoldiers(m_castle->TakeSoldiers(m, t));
    return g->GetSoldiers();
}

void CGundanFormChoice::MaxSoldiers()
{
    if (!IsValidShiro(m_castle))
        return;
    // Members are served in list order, so when the castle runs short the commander fills up first
    // and those at the end may get nothing. Troop types stay as they are.
    for (CBushouHandle g : FormListToVector(m_members)) {
        const int t = g->GetTroopType();
        const int most = std::max(g->GetMaxSoldiers(), 0);
        const int d = most - g->GetSoldiers();
        if (d < 0) {
            // Above his limit: the castle takes the excess back.
            m_castle->AddSoldiers(-d, t);
            g->SetSoldiers(most);
        } else if (d > 0) {
            const int a = Recruitable(t);
            if (a > 0)
                g->AddSoldiers(m_castle->TakeSoldiers(std::min(d, a), t));
        }
    }
}

bool CGundanFormChoice::CanMaxSoldiers() const
{
    return !m_members.IsEmpty() && IsValidShiro(m_castle) && m_castle->GetSoldiers() > 0;
}

bool CGundanFormChoice::CanToggleCannon(CBushouHandle g) const
{
    if (!IsValidBushou(g) || !InList(m_members, g) || g->IsCaptainPoolMember() || !IsValidShiro(m_castle))
        return false;
    return g->HasCannon() || m_castle->GetAvailableCannons() > 0;
}

bool CGundanFormChoice::CanToggleIronclad(CBushouHandle g) const
{
    if (m_mode == Sortie || !IsValidBushou(g) || !InList(m_members, g) || g->IsCaptainPoolMember())
        return false;
    return g->HasIronclad() || (IsValidDaimyou(m_daimyou) && m_daimyou->GetIronShips() >= 1);
}

bool CGundanFormChoice::ToggleCannon(CBushouHandle g)
{
    if (!CanToggleCannon(g))
        return false;
    if (g->HasCannon()) {
        ReturnCannon(g);
        return true;
    }
    // The castle's own count is used up first, and only these draws are recorded in
    // m_cannonsDrawn. With that count at 0 the cannon comes from the house, and the call fails
    // without a change if the house has none.
    if (m_castle->GetCannonsInUse() < 1) {
        if (!IsValidDaimyou(m_daimyou) || m_daimyou->GetCannons() < 1)
            return false;
        m_daimyou->ReduceCannons(1);
    } else {
        m_castle->SubtractCannonsInUse(1);
        ++m_cannonsDrawn;
    }
    g->SetCannon(1);
    return true;
}

bool CGundanFormChoice::ToggleIronclad(CBushouHandle g)
{
    if (!CanToggleIronclad(g))
        return false;
    if (g->HasIronclad()) {
        m_daimyou->AddIronShips(1);
        g->SetIronclad(0);
    } else {
        m_daimyou->ReduceIronShips(1);
        g->SetIronclad(1);
    }
    return true;
}

// Upper end of a slider. Horses, guns and men that members use now are taken off the range set by
// Open. With 500 horses in the castle and 200 ridden at opening, the range is 700; once members
// ride 300, at most 400 can be loaded.
int CGundanFormChoice::GetGoodsLimit(int good) const
{
    if (good < 0 || good >= kGoodCount || !IsValidShiro(m_castle))
        return 0;
    // Fixed loads show what they carry and cannot be changed.
    if (!AreGoodsEnabled())
        return m_goods[good];
    const CGundanTroopTotals t = GetTotals();
    int limit = m_range[good];
    int stock = 0;
    switch (good) {
    case kGoodGold: stock = m_castle->GetGold(); break;
    case kGoodRations: stock = m_castle->GetRations(); break;
    case kGoodHorses: limit -= t.horses; stock = m_castle->GetHorses(); break;
    case kGoodGuns: limit -= t.guns; stock = m_castle->GetGuns(); break;
    default: limit -= t.soldiers; stock = m_castle->GetSoldiers(); break;
    }
    // Never more than the castle still has and the slider already carries.
    return std::max(0, std::min(limit, std::min(stock + m_goods[good], 50000)));
}

int CGundanFormChoice::SetGoods(int good, int amount)
{
    if (good < 0 || good >= kGoodCount || !IsValidShiro(m_castle))
        return 0;
    if (!AreGoodsEnabled())
        return m_goods[good];
    // The limit is worked out while the old load is still in m_goods, because it counts that load
    // on top of the castle's stock.
    const int p = std::max(0, std::min(amount, GetGoodsLimit(good)));
    const int o = m_goods[good];
    // The old load goes back before the new one is taken, since the new amount may exceed what the
    // castle holds alone. With 100 gold in store and 200 loaded, setting 250 raises the store to
    // 300 and leaves 50.
    switch (good) {
    case kGoodGold: m_castle->AddGold(o); m_castle->SpendGold(p); break;
    case kGoodRations: m_castle->AddRations(o); m_castle->SpendRations(p); break;
    case kGoodHorses: m_castle->AddHorses(o); m_castle->SpendHorses(p); break;
    case kGoodGuns: m_castle->AddGuns(o); m_castle->SpendGuns(p); break;
    default: m_castle->AddSoldiers(o, 0); m_castle->TakeSoldiers(p, 0); break;
    }
    m_goods[good] = p;
    return p;
}

int CGundanFormChoice::GetRationMonths() const
{
    // Porters eat as well, so loading more of them shortens the supply. Whole months only: 700
    // rations at a use of 60 give 11. A use of 0 gives 0 months.
    const int use = GetRationUseOfSoldiers(GetTotalSoldiers() + m_goods[kGoodPorters]);
    return use > 0 ? m_goods[kGoodRations] / use : 0;
}

bool CGundanFormChoice::CanConfirm() const
{
    if (m_mode == Sortie)
        return !m_members.IsEmpty() && GetTotalSoldiers() >= 1;
    const CBushouHandle c = GetCommander();
    return IsValidBushou(c) && c->GetSoldiers() > 0;
}

// The checks and questions come first and change nothing, so an answer of no leaves the choice
// open for further editing. After them, members without soldiers are dropped and the corps is
// written.
bool CGundanFormChoice::Confirm()
{
    if (m_done || !IsValidShiro(m_castle))
        return false;
    if (m_mode != Sortie) {
        if (GetTotalSoldiers() < 1) {
            ShowGameNotice(GetMessageText(7035, 0), 58);
            return false;
        }
        const CBushouHandle c = GetCommander();
        if (!IsValidBushou(c) || c->GetSoldiers() < 1) {
            ShowGameNotice(GetMessageText(7072, 0), 58);
            return false;
        }
        if (m_goods[kGoodRations] < 1 && !GetUiSink().AskYesNo(GetMessageText(7036, 0), true))
            return false;
    }
    // The first member (after the commander) without soldiers is asked about once.
    bool first = m_mode != Sortie;
    for (CBushouHandle g : FormListToVector(m_members)) {
        if (first) {
            first = false;
            continue;
        }
        if (g->GetSoldiers() < 1) {
            if (!GetUiSink().AskYesNo(GetMessageText(7071, 0), true))
                return false;
            break;
        }
    }
    // Those without soldiers stay; what they were given goes back.
    std::vector<CBushouHandle> kept;
    for (CBushouHandle g : FormListToVector(m_members)) {
        if (g->GetSoldiers() >= 1) {
            kept.push_back(g);
            continue;
        }
        ReturnCannon(g);
        if (g->HasIronclad() && IsValidDaimyou(m_daimyou)) {
            m_daimyou->AddIronShips(1);
            g->SetIronclad(0);
        }
    }
    FormVectorToList(kept, m_members);
    if (m_mode == Sortie) {
        m_done = true;
        return true;
    }
    // A null handle offers no corps to fill and fails. A valid corps is reorganised, and a handle
    // that is not null but not yet a valid corps is staffed through SetMembers.
    if (!IsValidGundanUnit(m_corps) && m_corps.IsEqual(NullGundanUnitHandle))
        return false;
    if (IsValidGundanUnit(m_corps)) {
        // A mustered corps: its generals are regrouped as chosen.
        CUnitMemberSet set;
        for (CBushouHandle g : kept) {
            // Members taken from the castle's idle list leave its generals here; those who came
            // with the corps may not be listed there, hence the test.
            set.AddTail(g);
            if (m_castle->HasGeneral(g))
                m_castle->RemoveGeneral(g);
        }
        // A load set through SetGoods is at most 50000, which fits into 16 unsigned bits.
        set.gold = static_cast<uint16_t>(m_goods[kGoodGold]);
        set.rations = static_cast<uint16_t>(m_goods[kGoodRations]);
        set.horses = static_cast<uint16_t>(m_goods[kGoodHorses]);
        set.guns = static_cast<uint16_t>(m_goods[kGoodGuns]);
        set.porters = static_cast<uint16_t>(m_goods[kGoodPorters]);
        ToUnitHandle(m_corps)->Reorganise(set);
    } else {
        CUnitSetup setup(m_members, m_castle->GetPosition(), 0);
        // The amounts are matched by position: gold, rations, horses, guns, porters.
        setup.amounts[0] = static_cast<int16_t>(m_goods[kGoodGold]);
        setup.amounts[1] = static_cast<int16_t>(m_goods[kGoodRations]);
        setup.amounts[2] = static_cast<int16_t>(m_goods[kGoodHorses]);
        setup.amounts[3] = static_cast<int16_t>(m_goods[kGoodGuns]);
        setup.amounts[4] = static_cast<int16_t>(m_goods[kGoodPorters]);
        if (!ToUnitHandle(m_corps)->SetMembers(setup))
            return false;
    }
    m_done = true;
    return true;
}

void CGundanFormChoice::Cancel()
{
    if (m_done || !IsValidShiro(m_castle))
        return;
    m_done = true;
    if (m_mode == FixedList) {
        // Runs before m_cannonsDrawn is cleared at the end, because ReturnCannon needs the count
        // to split the cannons between castle and house.
        for (CBushouHandle g : FormListToVector(m_members))
            GiveBack(g);
        m_castle->AddGold(m_goods[kGoodGold]);
        m_castle->AddRations(m_goods[kGoodRations]);
        m_castle->AddHorses(m_goods[kGoodHorses]);
        m_castle->AddGuns(m_goods[kGoodGuns]);
        m_castle->AddSoldiers(m_goods[kGoodPorters], 0);
    } else {
        // Back exactly as found: giving back through the stores could lose
        // what a store capped at 50000 cannot take again.
        for (const Saved& s : m_saved) {
            if (!IsValidBushou(s.general))
                continue;
            s.general->SetSoldiers(s.soldiers);
            s.general->SetTroopType(s.troopType);
            s.general->SetCannon(s.cannon);
            s.general->SetIronclad(s.ironclad);
        }
        m_castle->SetGold(m_castleStore[0]);
        m_castle->SetRations(m_castleStore[1]);
        m_castle->SetHorses(m_castleStore[2]);
        m_castle->SetGuns(m_castleStore[3]);
        m_castle->SetSoldiers(m_castleStore[4]);
        m_castle->SetCannonsInUse(m_cannonsInUse);
        if (IsValidDaimyou(m_daimyou)) {
            m_daimyou->SetCannons(m_houseCannons);
            m_daimyou->SetIronShips(m_houseIronShips);
        }
        // The list is read again from the corps, so it shows the generals who were there before
        // the dialog. Without a corps it stays empty.
        m_members.RemoveAll();
        if (IsValidGundanUnit(m_corps))
            ToUnitHandle(m_corps)->GetMembers(m_members);
    }
    for (int& g : m_goods)
        g = 0;
    m_cannonsDrawn = 0;
}

// After a successful Confirm these are just the members with at least one soldier.
int CGundanFormChoice::GetSortieGenerals(CBushouList& list) const
{
    list.RemoveAll();
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        list.AddTail(m_members.GetNext(pos));
    return static_cast<int>(list.GetCount());
}

// Handing back the previous runner lets a caller put it in place again later. A null runner is
// allowed and makes RunGundanFormDialog cancel.
GundanFormDialogRunner RegisterGundanFormDialog(GundanFormDialogRunner runner)
{
    GundanFormDialogRunner previous = g_formRunner;
    g_formRunner = runner;
    return previous;
}

GundanFormDialogRunner RegisterShutsujinDialog(GundanFormDialogRunner runner)
{
    GundanFormDialogRunner previous = g_sortieRunner;
    g_sortieRunner = runner;
    return previous;
}

// Open must come before the runner, which needs the ranges and starting loads. True means that the
// runner reported success; otherwise Cancel undoes the edits, and does nothing if the choice was
// already confirmed or cancelled.
bool RunGundanFormDialog(CGundanFormChoice& choice)
{
    GundanFormDialogRunner runner = choice.GetMode() == CGundanFormChoice::Sortie ? g_sortieRunner : g_formRunner;
    choice.Open();
    if (runner && runner(choice))
        return true;
    choice.Cancel();
    return false;
}
