// The houses' January: minors whose year has come enter service, young
// princesses come of age and houses may gain a daughter (some of whom become
// generals), and the generals born this year enter play as minors. The rolls
// and the new daughters' faces, names and gifts draw from the game's
// generator; the player's questions fall back to fixed answers.

#include "shell/MonthChange.h"

#include "records/Daimyou.h"
#include "records/DaughterNaming.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "shell/MonthReports.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Carries the families through the turn of the year. ComeOfAge places grown minors in a house,
// with a relative or among the ronin; PrincessesYear raises young princesses and then rolls for
// new daughters; BearChildren turns the unborn of this year into minors. BearDaughter fills a free
// princess record and, if she is to be a general, MakePrincessGeneral builds one from it and
// resets the record. The Inherit methods blend the father's values with those of his wife's
// father. They all measure time against m_year.
int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// The skills a daughter may inherit, in the order they are rolled.
struct SkillSetter {
    // The index passed to GetAttrValue; it has to name the same skill as the setter and clearer
    // beside it.
    int attribute;
    void (CBushou::*set)();
    void (CBushou::*clear)();
};
// InheritSkills makes one roll for each entry, so moving entries changes which skill gets which
// draw.
const SkillSetter kSkills[] = {
    {94, &CBushou::SetAgricultureSkill, &CBushou::ClearAgricultureSkill},
    {95, &CBushou::SetCommerceSkill, &CBushou::ClearCommerceSkill},
    {96, &CBushou::SetConstructionSkill, &CBushou::ClearConstructionSkill},
    {52, &CBushou::SetTacticRenpatsu, &CBushou::ClearTacticRenpatsu},
    {53, &CBushou::SetTacticTotsuki, &CBushou::ClearTacticTotsuki},
    {54, &CBushou::SetTacticKitetsu, &CBushou::ClearTacticKitetsu},
    {55, &CBushou::SetTacticKasen, &CBushou::ClearTacticKasen},
    {57, &CBushou::SetFormationKakuyoku, &CBushou::ClearFormationKakuyoku},
    {58, &CBushou::SetFormationGyorin, &CBushou::ClearFormationGyorin},
    {59, &CBushou::SetFormationGankou, &CBushou::ClearFormationGankou},
    {60, &CBushou::SetFormationEngetsu, &CBushou::ClearFormationEngetsu},
    {61, &CBushou::SetFormationKouyaku, &CBushou::ClearFormationKouyaku},
    {62, &CBushou::SetFormationChouda, &CBushou::ClearFormationChouda},
    {63, &CBushou::SetFormationHoushi, &CBushou::ClearFormationHoushi},
    {64, &CBushou::SetFormationHouen, &CBushou::ClearFormationHouen},
    {98, &CBushou::SetRecruitSkill, &CBushou::ClearRecruitSkill},
    {99, &CBushou::SetDiplomacySkill, &CBushou::ClearDiplomacySkill},
};

int IsLivingAndInHouse(CBushouHandle parent, CDaimyouHandle house)
{
    return IsValidBushou(parent) && parent->IsInClan() && parent->GetDaimyou().IsEqual(house);
}

// Wider than the test above: a retired man or a ronin also counts, which ComeOfAgeAdopted and
// ComeOfAgeWithRelative have branches for.
int IsLiving(CBushouHandle g) { return IsValidBushou(g) && !g->IsDead(); }
}  // namespace

// --- coming of age

void CMonthChangeProcess::ComeOfAge()
{
    CBushouList minors;
    minors.CollectIf(FilterBushouByStatus, BUSHOU_MINOR);
    for (POSITION pos = minors.GetHeadPosition(); pos;) {
        CBushouHandle m = minors.GetNext(pos);
        // One whose appearance year is still ahead stays a minor and is looked at again later.
        if (!m->IsMinor() || m->GetAppearanceYear() > m_year)
            continue;
        // The first match wins: his linked house, then his adoptive father, his father, and a
        // brother who heads a house. The order decides whose service he enters.
        CDaimyouHandle house = m->GetLinkedDaimyou();
        CBushouHandle brother;
        if (IsValidDaimyou(house))
            ComeOfAgeInHouse(m, house);
        else if (IsLiving(m->GetAdoptiveFather()))
            ComeOfAgeAdopted(m, m->GetAdoptiveFather());
        else if (IsLiving(m->GetFather()))
            ComeOfAgeWithRelative(m, m->GetFather());
        else if (IsValidBushou(brother = FindSiblingDaimyou(m)))
            ComeOfAgeWithRelative(m, brother);
        else {
            // With no house and no living family he starts as a ronin.
            m->BecomeRonin(NullBushouHandle, NullDaimyouHandle);
            m->SetLinkedDaimyou(NullDaimyouHandle);
        }
    }
}

void CMonthChangeProcess::ComeOfAgeInHouse(CBushouHandle m, CDaimyouHandle house)
{
    // The adoptive father is preferred, but either man counts just when he serves the same house.
    CBushouHandle parent;
    if (IsLivingAndInHouse(m->GetAdoptiveFather(), house))
        parent = m->GetAdoptiveFather();
    else if (IsLivingAndInHouse(m->GetFather(), house))
        parent = m->GetFather();
    if (IsValidBushou(parent)) {
        // A daimyo's child starts higher, at status 3 with merit 100, against 5 and 0 for a
        // retainer's.
        const int daimyoParent = parent->IsDaimyou();
        m->SetStatus(daimyoParent ? 3 : 5);
        m->SetMerit(daimyoParent ? 100 : 0);
        // He stays where he is; as a retainer he now counts among its generals.
        // One who lived nowhere joins his parent's castle.
        CShiroHandle castle = m->GetCastle();
        if (!IsValidShiro(castle))
            parent->GetCastle()->MoveGeneralIn(m, 0);
        else if (!castle->HasGeneral(m) && !castle->HasArrivedGeneral(m))
            castle->AddGeneral(m);
    } else {
        // With no parent in the house, its head takes the parent's place as lord, and the minor
        // moves to the head's castle.
        parent = house->GetGeneral();
        m->ChangeAffiliation(CAffiliation(parent->GetCastle(), parent, house, NullUnitHandle), 0);
        m->SetStatus(5);
        m->SetMerit(0);
    }
    m->SetServiceYear(m->GetBirthYear());
    m->SetServedLord(parent);
    // The link has done its work in choosing the house, and he now belongs there by service.
    m->SetLinkedDaimyou(NullDaimyouHandle);
    AnnounceRetainer(m, parent);
}

// An adopted son enters service without a word.
void CMonthChangeProcess::ComeOfAgeAdopted(CBushouHandle m, CBushouHandle father)
{
    m->SetServedLord(father);
    if (!father->IsRonin())
        m->SetServiceYear(m->GetBirthYear());
    if (father->IsInClan()) {
        m->SetServedLord(father);
        m->ChangeAffiliation(CAffiliation(father->GetCastle(), father, father->GetDaimyou(), NullUnitHandle), 0);
        if (father->IsDaimyou()) {
            // Merit 300 is the least that RankFor turns into rank 3, so the monthly ranking leaves
            // him where he is.
            m->SetStatus(3);
            m->SetMerit(300);
        }
    } else if (father->IsRetired()) {
        // A retired father cannot be his lord, so the head of the father's former house is.
        CDaimyouHandle house = father->GetRetiredHouse();
        // A house that has gone leaves him a minor for another year.
        if (IsValidDaimyou(house)) {
            CBushouHandle head = house->GetGeneral();
            m->ChangeAffiliation(CAffiliation(head->GetCastle(), head, house, NullUnitHandle), 0);
        }
    } else if (father->IsRonin()) {
        // A ronin's son stays one, in his father's castle and tied to no house.
        m->SetCastle(father->GetCastle());
        m->BecomeRonin(NullBushouHandle, NullDaimyouHandle);
        m->SetLinkedDaimyou(NullDaimyouHandle);
    }
}

void CMonthChangeProcess::ComeOfAgeWithRelative(CBushouHandle m, CBushouHandle r)
{
    m->SetServedLord(r);
    // These are starting values; the branches below replace them where the relative is independent
    // or a daimyo.
    if (!r->IsRonin()) {
        m->SetStatus(5);
        m->SetMerit(0);
        m->SetServiceYear(m->GetBirthYear());
    }
    // Stays null unless the minor joins a house. AnnounceRetainer takes a null lord as a sign to
    // say nothing, so the other cases pass quietly.
    CBushouHandle newLord;
    if (r->IsIndependent()) {
        m->SetStatus(BUSHOU_INDEPENDENT);
        m->SetMerit(0);
        m->SetCastle(r->GetCastle());
        r->GetCastle()->AddGeneral(m);
    } else if (r->IsInClan()) {
        m->SetServedLord(r);
        m->ChangeAffiliation(CAffiliation(r->GetCastle(), r, r->GetDaimyou(), NullUnitHandle), 0);
        if (r->IsDaimyou()) {
            m->SetStatus(3);
            m->SetMerit(300);
        }
        newLord = r;
    } else if (r->IsRetired()) {
        CDaimyouHandle house = r->GetRetiredHouse();
        if (IsValidDaimyou(house)) {
            // Service is owed to the present head of the house, not to the retired relative.
            CBushouHandle head = house->GetGeneral();
            m->ChangeAffiliation(CAffiliation(head->GetCastle(), head, house, NullUnitHandle), 0);
            newLord = head;
        }
    } else if (r->IsRonin()) {
        m->SetCastle(r->GetCastle());
        m->BecomeRonin(NullBushouHandle, NullDaimyouHandle);
        m->SetLinkedDaimyou(NullDaimyouHandle);
    }
    AnnounceRetainer(m, newLord);
}

CBushouHandle CMonthChangeProcess::FindSiblingDaimyou(CBushouHandle m)
{
    const unsigned father = m->GetFatherId();
    if (!IsValidBushou(m) || father == 0xFFFF)
        return NullBushouHandle;
    // Houses are tried by id, so with two brothers at the head of houses the one with the lower id
    // is taken.
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        CBushouHandle head = d->GetGeneral();
        if (IsValidBushou(head) && !head.IsEqual(m) && head->GetFatherId() == father)
            return head;
    }
    return NullBushouHandle;
}

void CMonthChangeProcess::AnnounceRetainer(CBushouHandle m, CBushouHandle newLord)
{
    // The null handle that ComeOfAgeWithRelative may pass stops here, as does a lord who is not
    // the player's.
    if (!IsValidBushou(newLord) || !newLord->IsPlayerGeneral())
        return;
    CBushouHandle head = newLord->GetLordBushou();
    MonthReport(*this, 4006, m, head);
    MonthFaceReport(*this, m, 4008, m, head);
}

// --- the princesses' year

void CMonthChangeProcess::PrincessesYear()
{
    CWorld* world = GetWorld();
    if (!world)
        return;
    // Houses where a princess comes of age this year; they are passed over in the rolls below.
    CDaimyouList gained;
    ComeOfAgePrincesses(gained);
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        // BearDaughter takes a free record without checking again, so the walk ends once none is
        // left. The test is repeated for each house because births use them up.
        if (world->FindFreeHime().IsEqual(NullHimeHandle))
            break;
        CDaimyouHandle house(id);
        if (!IsValidDaimyou(house) || gained.FindPosition(house, nullptr, nullptr))
            continue;
        CBushouHandle head = house->GetGeneral();
        if (!IsValidBushou(head) || head->IsFemale() || head->GetAge() < 25)
            continue;
        CHimeList daughters;
        const int unmarried = head->GetUnmarriedDaughters(daughters);
        // Each unmarried daughter short of four adds 3 points to a base of 1: none gives 13
        // percent, three give 4, and four or more leave 1.
        const int fewer = 4 - unmarried > 0 ? 4 - unmarried : 0;
        if (!PercentChance(fewer * 3 + 1))
            continue;
        BearDaughter(house, head);
    }
}

void CMonthChangeProcess::ComeOfAgePrincesses(CDaimyouList& gained)
{
    CWorld* world = GetWorld();
    // Walked by record: a daughter born into a late slot is a minor no list sees.
    for (int id = 0; id < CWorld::HimeCount; ++id) {
        CHimeHandle p;
        world->GetHime(id, p);
        // Born in 1540, she comes of age in 1551.
        if (!p->IsMinor() || p->GetBirthYear() + 11 > m_year)
            continue;
        p->SetStatus(8);
        CDaimyouHandle house = p->GetDaimyou();
        CBushouHandle head = house->GetGeneral();
        if (!IsValidDaimyou(house) || !IsValidBushou(head)) {
            p->SetStatus(14);
            continue;
        }
        // A house with two such daughters is listed once.
        if (!gained.FindPosition(house, nullptr, nullptr))
            gained.AddTail(house);
        p->SetHusband(NullBushouHandle);
        if (head->IsDaimyou()) {
            p->SetDaimyou(head->GetDaimyou());
            if (head->IsPlayerGeneral())
                MonthReport(*this, 4009, head);
        } else {
            if (head->IsPlayerGeneral())
                MonthReport(*this, 4120, head->GetLordBushou(), head);
            // When the head of her house is no daimyo himself, she is left without a house.
            p->SetDaimyou(NullDaimyouHandle);
        }
    }
}

void CMonthChangeProcess::BearDaughter(CDaimyouHandle house, CBushouHandle head)
{
    CWorld* world = GetWorld();
    const int forPlayer = house->IsPlayer() ? 1 : 0;
    if (forPlayer)
        MonthReport(*this, 4009, head);
    // Stays 0 when no general's slot is free, and then neither the question nor the roll is made.
    int general = 0;
    if (!world->FindFreeExtraBushou0to7().IsEqual(NullBushouHandle)) {
        if (forPlayer) {
            general = AskPrincessGeneral();
        } else {
            const int castles = house->CountCastles();
            // Houses short of generals are likelier to get one. With 4 castles, no generals give 5
            // percent, one gives 5 - 10 / 4 = 3, and two give 0. A house without castles gets 0
            // and is spared the division.
            const int chance = castles > 0 ? 5 - house->CountGenerals() * 10 / castles : 0;
            general = PercentChance(chance > 0 ? chance : 0) ? 1 : 0;
        }
    }

    // A face and a given name no living princess has.
    int face = 16 + RandomBelow(24);
    int name = 0;
    // A clash with the name of any valid princess draws a new one, from 16 to 115, and the whole
    // walk starts again. It ends only when a free name turns up.
    for (int clash = 1; clash;) {
        clash = 0;
        name = 16 + RandomBelow(100);
        for (int id = 0; id < CWorld::HimeCount; ++id) {
            CHimeHandle p;
            world->GetHime(id, p);
            if (!IsValidHime(p))
                continue;
            if (p->GetGivenNameIndex() == name)
                clash = 1;
            if (p->GetFaceIndex() == face)
                face = 16 + RandomBelow(24);
        }
    }
    if (general) {
        // Her face gives her general's id, which no general of the pool may bear.
        CBushouList pool;
        // Faces run from 16 to 39, so the ids tested are 866 to 889. The face is drawn until its
        // id is unused, which needs at least one of them to be free.
        if (pool.CollectIf(IsExtraPoolBushou, 0) > 0) {
            for (int taken = 1; taken;) {
                taken = 0;
                face = 16 + RandomBelow(24);
                for (POSITION pos = pool.GetHeadPosition(); pos;)
                    if (pool.GetNext(pos)->GetId() == 850 + face)
                        taken = 1;
            }
        }
    }

    CHimeHandle princess = world->FindFreeHime();
    // Two draws of 0 to 7 are added, so middling lifespans are the commonest. DiesOfAge turns a
    // sum of 7 into a span of 65 years, and the extremes 0 and 14 into 30 and 100.
    const int span = RandomBelow(8);
    const int lifespan = span + RandomBelow(8);
    // She enters the record already eleven years old, the age at which ComeOfAgePrincesses raises
    // her. Years are stored as single bytes counted from 1450: in 1560 the two are 99 and 110, and
    // earlier years stop at 0.
    const int born = m_year - 11 - 1450;
    const uint8_t record[6] = {static_cast<uint8_t>(face & 0xFF), static_cast<uint8_t>(face >> 8),
                               static_cast<uint8_t>(born > 0 ? born : 0),
                               static_cast<uint8_t>(m_year > 1450 ? m_year - 1450 : 0),
                               static_cast<uint8_t>(lifespan), static_cast<uint8_t>(name)};
    princess->Init(record, head, house);
    if (general) {
        MakePrincessGeneral(princess, head, forPlayer);
        return;
    }
    if (!forPlayer)
        return;
    // The null general tells NamePrincess to work on the princess and return a name index, which
    // has to be stored here.
    princess->SetGivenNameIndex(NamePrincess(NullBushouHandle, princess));
    // A minor in a later slot is no valid princess until she comes of age, yet
    // her two reports name her and show her face: they are worded and shown
    // with her counted as the princess she will be.
    princess->SetStatus(8);
    MonthFaceReport(*this, head, 4011, head, princess);
    ShowHimeMessage(princess, GetMessageText(4012, 2, princess, head), kMonthReportType);
    // The 8 was meant just for the two reports; leaving it would count her as grown before her
    // turn.
    princess->SetStatus(9);
}

void CMonthChangeProcess::MakePrincessGeneral(CHimeHandle princess, CBushouHandle head, int forPlayer)
{
    // BearDaughter has made sure that a slot is free, and nothing in between takes one.
    CBushouHandle g = GetWorld()->FindFreeExtraBushou0to7();
    uint8_t stats[8];
    // From 4 below the father's affinity to 5 above it, kept within 1 to 100.
    stats[0] = static_cast<uint8_t>(Clamp(head->GetAffinity() - RandomBelow(10) + 5, 1, 100));
    // Attributes 13 to 16 go to stats 1 to 4, with a separate roll for each.
    for (int i = 0; i < 4; ++i)
        stats[1 + i] = static_cast<uint8_t>(InheritAbility(head, 13 + i));
    stats[5] = static_cast<uint8_t>(Clamp(head->GetAttrValue(30) + RandomBelow(8) - 4, 0, 15));
    // One roll serves both values, so they start equal.
    stats[6] = stats[7] = static_cast<uint8_t>(InheritRighteousness(head, 89));
    g->InitFromPrincess(*head.Get(), princess, stats);
    // Must follow InitFromPrincess, since the chosen name is written straight into the general.
    // The return value is no index to keep here.
    if (forPlayer)
        NamePrincess(g, NullHimeHandle);
    g->SetMerit(0);
    g->SetStatus(5);
    g->SetServedLord(head);
    g->SetFather(head);
    CShiroHandle castle = head->GetCastle();
    g->SetCastle(castle);
    castle->MoveGeneralIn(g, 0);
    g->SetLinkedDaimyou(NullDaimyouHandle);
    g->SetServiceYear(m_year);
    // Rolled again for each aptitude; like the rank, merit and family above, these replace what
    // she was set up with.
    g->SetInfantryAptitude(InheritAptitude(head, 17));
    g->SetCavalryAptitude(InheritAptitude(head, 18));
    g->SetSpearAptitude(InheritAptitude(head, 19));
    g->SetNavyAptitude(InheritAptitude(head, 20));
    InheritSkills(head, g);
    if (forPlayer) {
        MonthFaceReport(*this, g, 4013, g, head);
        MonthFaceReport(*this, head, 4014, head, g);
        MonthFaceReport(*this, g, 4015, g, head);
    }
    // The princess record was a stepping stone to the general. It is reset last, when nothing here
    // needs it any more.
    princess->Reset();
}

CBushouHandle CMonthChangeProcess::FindWifesFather(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return NullBushouHandle;
    CHimeList wives;
    if (general->GetWives(wives) < 1)
        return NullBushouHandle;
    // Just the first wife on the list counts. Her father may himself be no valid general, so
    // callers check the result.
    return wives.GetHead()->GetFather();
}

int CMonthChangeProcess::InheritAbility(CBushouHandle father, int attribute)
{
    CBushouHandle grandfather = FindWifesFather(father);
    const int f = father->GetAttrValue(attribute);
    // Father 80 and grandfather 60 average 70, which gives 66 to 75. Without a grandfather the
    // spread is wider: 80 gives 71 to 90.
    const int v = IsValidBushou(grandfather) ? (f + grandfather->GetAttrValue(attribute)) / 2 - RandomBelow(10) + 5
                                              : f - RandomBelow(20) + 10;
    return Clamp(v, 1, 100);
}

int CMonthChangeProcess::InheritRighteousness(CBushouHandle father, int attribute)
{
    CBushouHandle grandfather = FindWifesFather(father);
    const int f = father->GetAttrValue(attribute);
    const int base = IsValidBushou(grandfather) ? (f + grandfather->GetAttrValue(attribute)) / 2 : f;
    // The roll can only add, from 0 to 10, and 50 is the floor: a base of 30 still ends at 50.
    return Clamp(base + RandomBelow(11), 50, 100);
}

int CMonthChangeProcess::InheritAptitude(CBushouHandle father, int attribute)
{
    CBushouHandle grandfather = FindWifesFather(father);
    const int f = father->GetAttrValue(attribute);
    const int base = IsValidBushou(grandfather) ? (f + grandfather->GetAttrValue(attribute)) / 2 : f;
    // One step down, the same or one step up, kept within 0 to 5.
    return Clamp(base - RandomBelow(3) + 1, 0, 5);
}

int CMonthChangeProcess::InheritSkill(CBushouHandle father, int attribute)
{
    CBushouHandle grandfather = FindWifesFather(father);
    const int f = father->GetAttrValue(attribute) > 0;
    int chance = f ? 50 : 10;
    if (IsValidBushou(grandfather)) {
        const int g = grandfather->GetAttrValue(attribute) > 0;
        // A skill held by both men is certain, by one of them 50 percent, by neither 10. Without a
        // grandfather the father alone decides between 50 and 10.
        chance = f && g ? 100 : f || g ? 50 : 10;
    }
    return PercentChance(chance) ? 1 : 0;
}

void CMonthChangeProcess::InheritSkills(CBushouHandle father, CBushouHandle daughter)
{
    // She starts as her father's copy: what she does not inherit she does not keep.
    for (const SkillSetter& s : kSkills) {
        // The rolls read the father and the writes go to the daughter, so setting one skill does
        // not affect the odds of the next.
        CBushou& g = *daughter.Get();
        if (InheritSkill(father, s.attribute))
            (g.*s.set)();
        else
            (g.*s.clear)();
    }
}

int CMonthChangeProcess::AskPrincessGeneral()
{
    // Without a player to answer she stays a princess.
    return GetUiSink().AskYesNo(GetMessageText(4010, 0), false) ? 1 : 0;
}

int CMonthChangeProcess::NamePrincess(CBushouHandle general, CHimeHandle princess)
{
    // The general's handle picks the mode. For a general the name is stored here; for a princess
    // an index goes back to the caller.
    const int asGeneral = IsValidBushou(general);
    // Repeats until a name is settled; refusing the proposed one brings the dialog up again.
    for (;;) {
        MonthReport(*this, 4121);
        int index = -1;
        int result;
        if (asGeneral) {
            char name[CBushou::NameBytes] = {0};
            result = RunHimeBushouNameDialog(general, name, sizeof name, &index);
            // A result of 1 accepts the name as entered, without a further question.
            if (result == 1) {
                general->SetGivenName(name);
                return 1;
            }
        } else {
            result = RunHimeNameDialog(princess, &index);
            if (result == 1)
                return index;
        }
        // No dialog to ask in: the name she was given stands.
        if (result < 0)
            return asGeneral ? 1 : princess->GetGivenNameIndex();
        const char* proposed = CHime::GetGivenNameText(index);
        // With nobody to answer, the reply is yes, which also keeps the loop from running on.
        if (GetUiSink().AskYesNo(GetMessageTextWithText(proposed, 4090, 0), true)) {
            if (asGeneral)
                general->SetGivenName(proposed);
            return index;
        }
    }
}

// The second parameter is there to fit the filter form that CollectIf calls.
int CMonthChangeProcess::IsExtraPoolBushou(CBushouHandle general, int32_t unused)
{
    (void)unused;
    CWorld* world = GetCurrentWorld();
    if (!world || !IsValidBushou(general))
        return 0;
    const int pool = world->GetBushouPool(general);
    return pool == CWorld::PoolExtra0to7 || pool == CWorld::PoolExtra8to15 || pool == CWorld::PoolExtra16to17;
}

// --- births

void CMonthChangeProcess::BearChildren()
{
    CBushouList unborn;
    unborn.CollectIf(FilterBushouByStatus, BUSHOU_UNBORN);
    for (POSITION pos = unborn.GetHeadPosition(); pos;) {
        CBushouHandle child = unborn.GetNext(pos);
        if (child->GetBirthYear() != m_year)
            continue;
        // Done before the tests on the father, so children of all houses become minors and only
        // the reports are limited.
        child->SetStatus(BUSHOU_MINOR);
        CBushouHandle father = child->GetFather();
        // A child with an adoptive father is not announced, nor is one whose father serves outside
        // the player's house or no clan.
        if (!IsValidBushou(father) || !father->IsInClan() || !father->IsPlayerGeneral()
            || IsValidBushou(child->GetAdoptiveFather()))
            continue;
        if (!father->IsDaimyou()) {
            MonthReport(*this, 4005, father, child);
            continue;
        }
        // The ablest general in the castle brings a daimyo the news, or a plain report if there is
        // none; the father answers in both cases.
        CBushouHandle speaker = FindAblestBushou(father->GetCastle());
        if (IsValidBushou(speaker))
            MonthFaceReport(*this, speaker, 4000, speaker, father, child);
        else
            MonthReport(*this, 4001, father, child);
        MonthFaceReport(*this, father, 4004, father, child);
    }
}
