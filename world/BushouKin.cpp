// Family relations between generals, and between a general and a princess.
// Every test reads ids and validity only: a dead father (names kept) is still a
// father; a dead wife drops out because GetWife no longer yields her.

#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// The parent id that means none is recorded. It is tested before ids are compared, so that two
// generals without a father do not pass for brothers.
const unsigned kNone = 0xFFFF;

// Dereferences the handle, so callers check validity first. The cast lets the id be compared with
// the unsigned parent ids.
unsigned IdOf(CBushouHandle b) { return static_cast<unsigned>(b->GetId()); }
} // namespace

// ---- between two generals ----

int CBushou::IsChildOf(CBushouHandle other) const
{
    // Only the child has to be alive; the father merely has to be valid.
    return IsAlive() && IsValidBushou(other) && m_fatherId != kNone && m_fatherId == IdOf(other);
}

int CBushou::IsAdoptedChildOf(CBushouHandle other) const
{
    return IsAlive() && IsValidBushou(other) && m_adoptiveFatherId != kNone && m_adoptiveFatherId == IdOf(other);
}

int CBushou::IsChildOfEither(CBushouHandle other) const { return IsChildOf(other) || IsAdoptedChildOf(other); }

int CBushou::IsFatherOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    // The question is put to the child, whose IsChildOf requires him to be alive. So this needs
    // both alive, and it is not the exact mirror of IsChildOf, which still holds for a living son
    // once his father is dead.
    return IsValidBushou(other->GetFather()) && other->IsChildOf(Self());
}

int CBushou::IsAdoptiveFatherOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    return IsValidBushou(other->GetAdoptiveFather()) && other->IsAdoptedChildOf(Self());
}

int CBushou::IsParentOf(CBushouHandle other) const { return IsFatherOf(other) || IsAdoptiveFatherOf(other); }

// A princess of his house who is his daughter and the other's wife. Every
// daughter of his is of his house, so the records are walked in place for his
// daughters alone: this is asked for every pair of generals a castle orders.
int CBushou::IsFatherInLawOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    CWorld* world = GetCurrentWorld();
    if (!world)
        return 0;
    const unsigned self = m_id;
    const unsigned husband = IdOf(other);
    for (int id = 0; id < CWorld::HimeCount; ++id) {
        CHimeHandle h;
        world->GetHime(id, h);
        // The id comparisons come first, so the princess and validity tests run only for a record
        // that already links these two men. The first match settles the answer.
        if (h->GetFatherId() == self && h->GetHusbandId() == husband && h->IsPrincess() && IsValidHime(h))
            return 1;
    }
    return 0;
}

int CBushou::IsPaternalGrandchildOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    CBushouHandle father = GetFather();
    // IsChildOf runs on the father, so the link counts only while he is alive too.
    return IsValidBushou(father) && father->IsChildOf(other);
}

// The one test that checks neither side first: the father and his wife carry it.
int CBushou::IsMaternalGrandchildOf(CBushouHandle other) const
{
    CBushouHandle father = GetFather();
    if (!IsValidBushou(father))
        return 0;
    // No mother id is consulted: the father's present wife stands for the mother, so the answer
    // changes when his marriage does.
    CHimeHandle mother = father->GetWife();
    return IsValidHime(mother) && mother->IsDaughterOf(other);
}

int CBushou::IsGrandchildOf(CBushouHandle other) const
{
    return IsPaternalGrandchildOf(other) || IsMaternalGrandchildOf(other);
}

int CBushou::IsGrandfatherOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    // The father's handle may be invalid; IsFatherOf rejects it, so no separate test is needed.
    return IsFatherOf(other->GetFather());
}

int CBushou::IsGrandfatherInLawOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    // Follows the other's wife to her father and asks whether this general is that man's father. A
    // break anywhere along the chain gives 0.
    CHimeHandle wife = other->GetWife();
    if (!IsValidHime(wife))
        return 0;
    CBushouHandle herFather = wife->GetFather();
    return IsValidBushou(herFather) && IsFatherOf(herFather);
}

int CBushou::IsGrandparentOf(CBushouHandle other) const
{
    return IsGrandfatherOf(other) || IsGrandfatherInLawOf(other);
}

int CBushou::IsFullSiblingOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    // Compares the ids alone, without asking whether the father is still valid. A general with a
    // recorded father also matches himself here, a case IsSeniorSiblingOf rules out.
    return m_fatherId != kNone && other->GetFatherId() != kNone && m_fatherId == other->GetFatherId();
}

int CBushou::IsAdoptiveSiblingOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    const unsigned f = m_fatherId, a = m_adoptiveFatherId;
    const unsigned of = other->GetFatherId(), oa = other->GetAdoptiveFatherId();
    // All four ids must be set. With father 10 and adoptive father 20 against father 20 and
    // adoptive father 30, a == of holds and they are siblings. Sharing just the natural father is
    // left to IsFullSiblingOf.
    if (f == kNone || a == kNone || of == kNone || oa == kNone)
        return 0;
    return a == oa || a == of || f == oa;
}

int CBushou::IsSiblingOf(CBushouHandle other) const { return IsFullSiblingOf(other) || IsAdoptiveSiblingOf(other); }

int CBushou::IsSameBloodline(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    // A bloodline of 255 means unset, so two generals without one are not counted as related.
    return m_bloodline != 255 && other->GetBloodline() != 255 && m_bloodline == other->GetBloodline();
}

int CBushou::IsNaturalParentChildOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    return IsChildOf(other) || other->IsChildOf(Self());
}

int CBushou::IsAdoptiveParentChildOf(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    return IsAdoptedChildOf(other) || other->IsAdoptedChildOf(Self());
}

int CBushou::IsParentChildOf(CBushouHandle other) const
{
    return IsNaturalParentChildOf(other) || IsAdoptiveParentChildOf(other);
}

int CBushou::IsUnmarried() const { return !IsValidHime(GetWife()); }

int CBushou::IsSeniorSiblingOf(CBushouHandle other) const
{
    // The pointer test removes the general himself before the sibling test, which he could
    // otherwise pass.
    if (!IsAlive() || !IsValidBushou(other) || other.IsPointer(this) || !IsSiblingOf(other))
        return 0;
    const int earlier = GetBirthYear() < other->GetBirthYear();
    const int lowerId = m_id < IdOf(other);
    // Sex decides before age: a brother is senior to a sister whatever their birth years, and a
    // sister is never senior to a brother. Birth year and id matter only between siblings of the
    // same sex.
    if (IsMale())
        return other->IsFemale() ? 1 : (earlier || lowerId);
    return other->IsMale() ? 0 : (earlier || lowerId);
}

int CBushou::IsFirstDegreeKin(CBushouHandle other) const
{
    if (!IsValidBushou(other))
        return 0;
    CBushouHandle self = Self();
    // Each relation is asked from both sides because the tests differ in who must be alive. A
    // living son still matches his dead father through IsChildOfEither, where IsParentOf would
    // give 0.
    return IsChildOfEither(other) || other->IsChildOfEither(self) || IsParentOf(other) || other->IsParentOf(self)
           || IsFatherInLawOf(other) || other->IsFatherInLawOf(self);
}

int CBushou::IsSecondDegreeKin(CBushouHandle other) const
{
    if (!IsValidBushou(other))
        return 0;
    CBushouHandle self = Self();
    return IsGrandchildOf(other) || other->IsGrandchildOf(self) || IsSiblingOf(other) || other->IsSiblingOf(self)
           || IsGrandparentOf(other) || other->IsGrandparentOf(self);
}

int CBushou::IsKinOf(CBushouHandle other) const
{
    if (!IsValidBushou(other))
        return 0;
    // Any one link is enough, and the bloodline is tried first as it costs a single comparison.
    // In-laws count as kin through the first-degree test.
    return IsSameBloodline(other) || IsFirstDegreeKin(other) || IsSecondDegreeKin(other);
}

// ---- between a general and a princess ----

#define KIN_GUARD(h)                          \
    if (!IsAlive() || !IsValidHime(h))        \
        return 0

int CBushou::IsHusbandOf(CHimeHandle hime) const
{
    // The macro returns 0 from the enclosing function when this general is not alive or the
    // princess is invalid, so the code after it may dereference hime.
    KIN_GUARD(hime);
    return GetWife().IsEqual(hime);
}

int CBushou::IsFathersWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    CBushouHandle father = GetFather();
    // IsHusbandOf applies its own guard to the father, so a dead father gives 0 even if his handle
    // is valid.
    return IsValidBushou(father) && father->IsHusbandOf(hime);
}

int CBushou::IsAdoptiveFathersWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    CBushouHandle father = GetAdoptiveFather();
    return IsValidBushou(father) && father->IsHusbandOf(hime);
}

int CBushou::IsMother(CHimeHandle hime) const { return IsFathersWife(hime) || IsAdoptiveFathersWife(hime); }

int CBushou::IsFatherOfHime(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return IsValidBushou(hime->GetFather()) && hime->IsDaughterOf(Self());
}

int CBushou::IsSonsWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    // An unmarried princess needs no test of her own: IsFatherOf returns 0 for an invalid husband.
    return IsFatherOf(hime->GetHusband());
}

int CBushou::IsAdoptedSonsWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return IsAdoptiveFatherOf(hime->GetHusband());
}

int CBushou::IsDaughterInLaw(CHimeHandle hime) const { return IsSonsWife(hime) || IsAdoptedSonsWife(hime); }

int CBushou::IsPaternalGrandmother(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    CBushouHandle husband = hime->GetHusband();
    // A grandmother is found through her marriage: she is the wife of a man whose grandson this
    // general is.
    return IsValidBushou(husband) && IsPaternalGrandchildOf(husband);
}

int CBushou::IsMaternalGrandmother(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    CBushouHandle husband = hime->GetHusband();
    return IsValidBushou(husband) && IsMaternalGrandchildOf(husband);
}

int CBushou::IsFullSisterOf(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return m_fatherId != kNone && hime->GetFatherId() != kNone && m_fatherId == hime->GetFatherId();
}

int CBushou::IsBrothersWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return IsFullSiblingOf(hime->GetHusband());
}

int CBushou::IsAdoptiveBrothersWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return IsAdoptiveSiblingOf(hime->GetHusband());
}

int CBushou::IsSisterOrSisterInLaw(CHimeHandle hime) const
{
    return IsFullSisterOf(hime) || IsBrothersWife(hime) || IsAdoptiveBrothersWife(hime);
}

int CBushou::IsGranddaughter(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    // True when her father is this general's son. IsFatherOf needs that son to be alive as well.
    return IsFatherOf(hime->GetFather());
}

int CBushou::IsGrandsonsWife(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return IsGrandfatherOf(hime->GetHusband());
}

// Unlike between generals, an unset bloodline (255) is not excluded here.
int CBushou::IsSameBloodlineHime(CHimeHandle hime) const
{
    KIN_GUARD(hime);
    return m_bloodline == hime->GetBloodline();
}

int CBushou::IsFirstDegreeKinHime(CHimeHandle hime) const
{
    // Checks the princess alone; whether this general is alive is left to the guard inside each
    // relation.
    if (!IsValidHime(hime))
        return 0;
    return IsMother(hime) || IsFatherOfHime(hime) || IsDaughterInLaw(hime) || IsHusbandOf(hime);
}

int CBushou::IsSecondDegreeKinHime(CHimeHandle hime) const
{
    if (!IsValidHime(hime))
        return 0;
    return IsPaternalGrandmother(hime) || IsMaternalGrandmother(hime) || IsSisterOrSisterInLaw(hime)
           || IsGranddaughter(hime) || IsGrandsonsWife(hime);
}

int CBushou::IsKinOfHime(CHimeHandle hime) const
{
    return IsFirstDegreeKinHime(hime) || IsSecondDegreeKinHime(hime);
}

#undef KIN_GUARD

// ---- princess collections ----

namespace {
// This and the next two are filters for CHimeList::CollectIf, which is passed the general's m_id
// to hand on as id.
int UnmarriedDaughterOf(CHimeHandle h, int32_t id)
{
    // Unmarried means the husband handle equals the null handle. One that is set but no longer
    // valid does not qualify.
    return h->IsPrincess() && h->GetFatherId() == static_cast<unsigned>(id)
           && IsValidBushou(h->GetFather()) && h->GetHusband().IsEqual(NullBushouHandle);
}

int WifeOf(CHimeHandle h, int32_t id)
{
    return h->IsPrincess() && IsValidBushou(h->GetHusband()) && h->GetHusbandId() == static_cast<unsigned>(id);
}

int OfHouseOrDaughter(CHimeHandle h, int32_t id)
{
    if (!h->IsPrincess())
        return 0;
    CDaimyouHandle d = CBushouHandle(static_cast<int>(id))->GetDaimyou();
    // The house must be valid before it is compared, so a general without a house does not match
    // princesses who have none. A daughter still qualifies below when her house differs.
    if (IsValidDaimyou(d) && d.IsEqual(h->GetDaimyou()))
        return 1;
    return h->GetFatherId() == static_cast<unsigned>(id);
}
} // namespace

int CBushou::GetUnmarriedDaughters(CHimeList& list) const { return list.CollectIf(UnmarriedDaughterOf, m_id); }

int CBushou::GetWives(CHimeList& list) const { return list.CollectIf(WifeOf, m_id); }

CBushouHandle CBushou::GetFirstWifesFather() const
{
    CHimeList wives;
    // The count is checked first because GetHead must not be called on an empty list.
    if (GetWives(wives) < 1)
        return NullBushouHandle;
    return wives.GetHead()->GetFather();
}

int CBushou::GetHousePrincesses(CHimeList& list) const
{
    // Cleared before the alive test, so a dead general leaves the caller an empty list and not its
    // earlier contents.
    list.RemoveAll();
    if (!IsAlive())
        return 0;
    return list.CollectIf(OfHouseOrDaughter, m_id);
}

int CBushou::CountRelatedPrincesses() const
{
    int n = 0;
    for (int id = 0; id < 64; ++id) {
        CHimeHandle h(id);
        // The null handle is skipped before anything is read through it.
        if (h.IsEqual(NullHimeHandle))
            continue;
        CBushouHandle husband = h->GetHusband();
        // Counts by husband only, without the IsPrincess test of WifeOf, so the result can exceed
        // what GetWives collects.
        if (IsValidBushou(husband) && IdOf(husband) == m_id)
            ++n;
    }
    return n;
}
