// What a general leads and carries (troops and stores within their limits),
// his merit and righteousness, and the experience that teaches him skills.

#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"

namespace {
// Indexed by the value GetStatus returns, so the entries must stay in status order; a status whose
// entry is 0 leads no troops.
const int kMaxSoldiers[15] = {1000, 900, 800, 700, 600, 500, 1000, 0, 0, 0, 1000, 1000, 0, 0, 0};
const char* const kFormationNames[8] = {"鶴翼", "魚鱗", "雁行", "偃月", "衡軛", "長蛇", "鋒矢", "方圓"};
const int kStoreCap = 50000;

int Max0(int v) { return v > 0 ? v : 0; }
// A sum above the cap settles at the cap and a negative one at 0: 49900 + 300 gives 50000. The
// result therefore fits the 16-bit order parameters it is stored in.
int CapAdd(int have, int n) { return ClampInt(have + n, 0, kStoreCap); }
} // namespace

const char* GetFormationName(int index) { return index >= 0 && index <= 7 ? kFormationNames[index] : ""; }

int CBushou::GetMaxSoldiers() const
{
    // A status outside the table gives a limit of 0 instead of reading past its ends.
    const int s = GetStatus();
    return s >= 0 && s <= 14 ? kMaxSoldiers[s] : 0;
}

// Both changes go through SetSoldiers instead of writing m_soldiers directly, so whatever that
// setter enforces holds here too.
void CBushou::AddSoldiers(int n) { SetSoldiers(m_soldiers + n); }
void CBushou::SubSoldiers(int n) { SetSoldiers(Max0(m_soldiers - n)); }

void CBushou::SetCannon(int on)
{
    // Only bit 0x0020 changes; m_flagF holds other flags, such as the ironclad bit 0x0010, which
    // must survive.
    m_flagF = static_cast<uint16_t>(on ? (m_flagF | 0x0020) : (m_flagF & ~0x0020));
}

void CBushou::SetIronclad(int on)
{
    m_flagF = static_cast<uint16_t>(on ? (m_flagF | 0x0010) : (m_flagF & ~0x0010));
}

// Which orders own the parameter that holds a store.
int CBushou::IsStoreBlocked(int param) const
{
    // Stores share m_orderParam with the current order's own arguments. While an order uses a
    // slot, SetStore, AddStore and SubStore silently leave it alone, as a write would corrupt the
    // order. Order 13, for example, blocks slots 1, 2 and 3 but leaves slot 0 free.
    const int c = m_orderCode;
    switch (param) {
    case 0: return c == 25 || c == 28 || c == 33 || c == 34 || c == 36 || c == 38;
    case 1: return c >= 7 && c <= 17;
    case 2: case 3: return c == 13 || c == 16;
    default: return 0;
    }
}

void CBushou::SetStore(int param, int v)
{
    // The ceiling here is what the 16-bit slot can hold, whereas AddStore stops at kStoreCap.
    if (!IsStoreBlocked(param))
        m_orderParam[param] = static_cast<uint16_t>(ClampInt(v, 0, 0xFFFF));
}

void CBushou::AddStore(int param, int n)
{
    if (!IsStoreBlocked(param))
        m_orderParam[param] = static_cast<uint16_t>(CapAdd(m_orderParam[param], n));
}

void CBushou::SubStore(int param, int n)
{
    if (!IsStoreBlocked(param))
        m_orderParam[param] = static_cast<uint16_t>(Max0(m_orderParam[param] - n));
}

// Porters sit in slot 4, for which IsStoreBlocked names no order, so these three write without
// asking it.
void CBushou::SetPorters(int n) { m_orderParam[4] = static_cast<uint16_t>(ClampInt(n, 0, kStoreCap)); }
void CBushou::AddPorters(int n) { m_orderParam[4] = static_cast<uint16_t>(CapAdd(m_orderParam[4], n)); }
void CBushou::SubPorters(int n) { m_orderParam[4] = static_cast<uint16_t>(Max0(m_orderParam[4] - n)); }

void CBushou::AddMerit(int n)
{
    // A daimyo's merit is pinned at 999 whatever n is, and an independent general's does not move.
    // For the others 999 is the ceiling: 990 + 20 gives 999.
    if (IsDaimyou()) {
        m_merit = 999;
        return;
    }
    if (IsIndependent())
        return;
    const int sum = static_cast<uint16_t>(m_merit + n);
    m_merit = static_cast<uint16_t>(sum < 999 ? sum : 999);
}

void CBushou::SubMerit(int n)
{
    if (IsDaimyou() || IsIndependent())
        return;
    const int v = m_merit - static_cast<uint16_t>(n);
    m_merit = static_cast<uint16_t>(v > 0 ? v : 0);
}

int CBushou::GetRighteousnessCap() const
{
    // A lord close in affinity raises the cap and a distant one lowers it: distance 20 adds 15,
    // distance 70 takes away 10. Without a valid lord the general's own maximum stands.
    int cap = GetMaxRighteousness();
    CBushouHandle lord = GetLordBushou();
    if (IsValidBushou(lord))
        cap += (50 - GetAffinityDistance(lord)) / 2;
    return cap;
}

void CBushou::SetRighteousness(int v)
{
    // The upper bound is also held to 255 because the field is a single byte.
    const int cap = GetRighteousnessCap();
    m_righteousness = static_cast<uint8_t>(ClampInt(v, 0, cap > 255 ? 255 : cap));
}

void CBushou::AddRighteousness(int v)
{
    // The cap applies to the sum, so a value already above it drops even when v is positive: with
    // a cap of 80, 90 + 5 becomes 80.
    const int cap = GetRighteousnessCap();
    const int sum = m_righteousness + v;
    m_righteousness = static_cast<uint8_t>(ClampInt(sum < cap ? sum : cap, 0, 255));
}

void CBushou::SubRighteousness(int v) { m_righteousness = static_cast<uint8_t>(Max0(m_righteousness - v)); }

void CBushou::GetRighteousnessCapAndPrestige(int& cap, int& prestige) const
{
    CDaimyouHandle house = GetDaimyou();
    CBushouHandle head = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    cap = GetMaxRighteousness();
    // Only the distance is halved here, so distance 20 adds 50 - 10 = 40.
    if (IsValidBushou(head))
        cap += 50 - GetAffinityDistance(head) / 2;
    if (IsValidDaimyou(house)) {
        prestige = house->GetPrestige();
        return;
    }
    // Without a house, prestige comes from the share of independent castles in his province, or is
    // 1 when he has no valid province.
    CCountryHandle province = GetCountry();
    if (!IsValidCountry(province)) {
        prestige = 1;
        return;
    }
    int independent = 0;
    for (int i = 0; i < 5; ++i) {
        // Castle ids run in blocks of five per province, so province 3 owns ids 15 to 19.
        CShiroHandle c(province->GetId() * 5 + i);
        if (IsValidShiro(c) && c->HasIndependentLord())
            ++independent;
    }
    // The added 1 keeps the divisor above zero; two independent castles with a count of 4 give 200
    // / 5 = 40.
    prestige = independent * 100 / (province->CountCastles() + 1);
}

int CBushou::BlendByPrestigeStance(int a, int b) const
{
    const int stance = GetPrestigeStance();
    // The weights stance + 1 and 4 - stance add up to 5, so a higher stance moves the result from
    // a towards half of b. With a 100, b 80 and stance 1 it is (40 * 2 + 100 * 3) / 5 = 76.
    return (b / 2 * (stance + 1) + a * (4 - stance)) / 5;
}

int CBushou::GetKaniGrade() const { return IsValidKani(m_kani) ? m_kani->GetLevel() : 0; }

int CBushou::GetHeldKani(CKaniList& list) const
{
    list.RemoveAll();
    return GetKaniList(list);
}

int CBushou::SetWife(CHimeHandle wife)
{
    m_wife = wife;
    return IsValidHime(wife);
}

int CBushou::SetKani(CKaniHandle rank)
{
    m_kani = rank;
    // Called after m_kani has changed, as in RefreshKani; keep the two together. An invalid rank
    // is stored as well, and the return value only reports it.
    NotePrestigeInput();
    return IsValidKani(rank);
}

void CBushou::RefreshKani()
{
    CKaniList held;
    GetHeldKani(held);
    // At(0) gives the null handle for an empty list, so a general who holds no rank ends up with
    // none; RefreshWife relies on the same.
    m_kani = held.At(0);
    NotePrestigeInput();
}

void CBushou::RefreshWife()
{
    CHimeList wives;
    GetWives(wives);
    m_wife = wives.At(0);
}

int CBushou::IsCastleDelegated() const { return IsValidShiro(m_castle) && m_castle->IsDelegated(); }

int CBushou::HasTreasureKind6() const
{
    return AnyTreasure([](const CItem& t) { return t.GetEffectKind() == 6 ? 1 : 0; });
}

void CBushou::AddDomesticExperience(int kind, int n)
{
    static const char* const kSkillNames[3] = {"農業", "商業", "建設"};
    int (CBushou::*const has[3])() const = {&CBushou::HasAgricultureSkill, &CBushou::HasCommerceSkill,
                                            &CBushou::HasConstructionSkill};
    // The skill is tested before and after the gain, so the message appears only on the call that
    // teaches it. kind indexes the tables directly and must be 0 to 2.
    const int before = (this->*has[kind])();
    switch (kind) {
    case 0: RaiseAgricultureExperience(n); break;
    case 1: RaiseCommerceExperience(n); break;
    default: RaiseConstructionExperience(n); break;
    }
    if (!before && (this->*has[kind])() && IsPlayerGeneral() && HasGameDocument()) {
        const char* texts[10] = {kSkillNames[kind], "", "", "", "", "", "", "", "", ""};
        GetUiSink().ShowGameMessage(4079, GetMessageTextEx(texts, nullptr, 4079, 1, Self()), 15, -1);
    }
}

void CBushou::AddMilitaryExperience(int n, int silent)
{
    // Leaving at eight known formations also guarantees that the list of unknown ones below is not
    // empty when the random pick is made.
    const int known = GetFormationCount();
    if (known >= 8)
        return;
    const int v = m_militaryExp + n;
    m_militaryExp = static_cast<uint8_t>(ClampInt(v, 0, 240));
    // Each known formation raises the threshold by 30: with three known, 85 + 10 = 95 passes 90
    // and teaches a fourth, and the next needs 120. Experience is kept, and one call teaches at
    // most one formation.
    if (m_militaryExp < known * 30)
        return;
    int unknown[8];
    int count = 0;
    for (int f = 0; f < 8; ++f)
        if (!KnowsFormation(f))
            unknown[count++] = f;
    const int learnt = unknown[RandomBelow(count)];
    SetFormationBit(learnt, 1);
    // silent suppresses only the message; the formation is learnt either way.
    if (!silent && IsPlayerGeneral())
        ShowPlainMessage(6018, GetMessageTextWithText(GetFormationName(learnt), 6018, 1, Self()));
}
