// The month change's markets, religious uprisings and foreign trade: the
// provinces' circulation of goods, the sect's risings, iron ships, gun
// founders, missionaries and the computer clans' court ranks in June. Every
// roll draws from the game's generator; the player's questions have fixed
// answers without a window.
#include "shell/MonthChange.h"

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPoints.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace {

enum { kDisplayPlain = 58 };

// The list in a random order (five passes of the game's generator), then its
// first entry that passes; none when none does.
template <class List, class Pass>
auto FirstAfterShuffle(List& list, Pass pass) -> std::decay_t<decltype(list.GetNext(std::declval<POSITION&>()))>
{
    // This reorders the caller's own list and draws from the generator even when no entry passes.
    list.Shuffle(5);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto h = list.GetNext(pos);
        if (pass(h))
            return h;
    }
    return {};
}
enum { kFoundryVillage = 7 };

const char* const kSectTemples[] = {"本願寺", "願証寺", "吉崎御坊", "本蓮寺", "瑞泉寺",
                                     "本福寺", "上宮寺", "願泉寺", "照蓮寺", "鷺森御坊"};
// Indexed by the corps size minus one, so it relies on DoReligiousUprising clamping the size to 1
// to 4.
const int kMeritBySize[] = {100, 300, 600, 999};

void CentreOn(CMapPoint at) { GetUiSink().CenterMapOn(at.x, at.y); }

int IsFreeKaniOfGrade(CKaniHandle rank, int32_t grade)
{
    return IsValidKani(rank) && !IsValidBushou(rank->GetHolder()) && rank->GetLevel() == grade;
}

}  // namespace

// Horses and guns hover around a threshold: at or below it the increase is added, above it a
// random part of the increase is taken away. With a gun increase of 10, a province at 150 gains
// 10, while one at 151 loses 0 to 10.
void CMonthChangeProcess::UpdateCirculation()
{
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle p(id);
        if (!IsValidCountry(p))
            continue;
        // Rations move only with the harvest.
        if (m_month == 9) {
            // The harvest overrides the threshold: a good one adds rations even above 350, and a
            // poor one takes some away even below it. If both marks are set, the good harvest
            // wins.
            int grow = p->GetRationCirculation() <= 350;
            if (p->IsGoodHarvest())
                grow = 1;
            else if (p->IsPoorHarvest())
                grow = 0;
            if (grow)
                p->AddRationCirculation(p->GetRationIncrease());
            else
                p->SubRationCirculation(RandomBelow(p->GetRationIncrease() + 1));
        }
        if (p->GetHorseCirculation() <= 1300)
            p->AddHorseCirculation(p->GetHorseIncrease());
        else
            p->SubHorseCirculation(RandomBelow(p->GetHorseIncrease() + 1));
        if (p->GetGunCirculation() <= 150)
            p->AddGunCirculation(p->GetGunIncrease());
        else
            p->SubGunCirculation(RandomBelow(p->GetGunIncrease() + 1));
    }
}

// The shuffle makes the choice random when several clan heads share the bloodline. It draws from
// the generator even when one head or none matches.
CDaimyouHandle CMonthChangeProcess::FindDaimyouByBloodline(int bloodline)
{
    CDaimyouList clans;
    clans.CollectAll();
    clans.Shuffle(1);
    for (POSITION pos = clans.GetHeadPosition(); pos;) {
        CDaimyouHandle d = clans.GetNext(pos);
        CBushouHandle head = d->GetGeneral();
        if (IsValidBushou(head) && head->GetBloodline() == bloodline)
            return d;
    }
    return CDaimyouHandle();
}

CDaimyouHandle CMonthChangeProcess::FindSectDaimyou()
{
    return FindDaimyouByBloodline(CDaimyou::UprisingBloodline);
}

// The window answers a position in the list rather than a castle id, so ids and handles are filled
// in step. A province without castles or a position out of range gives an empty handle, which
// AskUprisingTarget takes as giving up.
CShiroHandle CMonthChangeProcess::AskCastleInProvince(CCountryHandle province)
{
    CShiroList castles;
    province->GetCastles(castles, CDaimyouHandle());
    std::vector<int> ids;
    std::vector<CShiroHandle> handles;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        ids.push_back(c->GetId());
        handles.push_back(c);
    }
    if (ids.empty())
        return CShiroHandle();
    const int chosen =
        GetUiSink().ChooseCastle(ids.data(), static_cast<int>(ids.size()), nullptr, CUiSink::CastleList::Standard);
    if (chosen < 0 || chosen >= static_cast<int>(handles.size()))
        return CShiroHandle();
    return handles[static_cast<size_t>(chosen)];
}

// Keeps asking until the player gives up or picks a castle the sect may attack. The sect's own
// castles, those of its allies and unowned ones each bring a message and another try.
CShiroHandle CMonthChangeProcess::AskUprisingTarget(CCountryHandle province, CDaimyouHandle sect)
{
    for (;;) {
        CShiroHandle c = AskCastleInProvince(province);
        if (!IsValidShiro(c))
            return CShiroHandle();
        if (c->IsOwnedBy(sect))
            ShowMessage(GetMessageText(4095, 0), kDisplayPlain);
        else if (c->IsOwnedByAllyOf(sect))
            ShowMessage(GetMessageText(4096, 0), kDisplayPlain);
        else if (c->IsUnowned())
            ShowMessage(GetMessageText(4097, 0), kDisplayPlain);
        else
            return c;
    }
}

// Foundry and port may lie on different cells of the domain. The walk stops as soon as the needed
// marks are found; with withPort 0 the foundry alone is enough.
int CMonthChangeProcess::CastleHasFoundry(CShiroHandle castle, int withPort)
{
    CMapCellList cells;
    castle->CollectDomainCells(cells);
    int foundry = 0;
    int port = 0;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CMapCellHandle cell = cells.GetNext(pos);
        if (cell->GetKensetsuKind() == kFoundryVillage)
            foundry = 1;
        if (cell->IsPort())
            port = 1;
        if (foundry && (port || !withPort))
            return 1;
    }
    return 0;
}

// Raises one corps of the sect beside a random site and sends it against a castle in that
// province. Each check that can end the attempt stands before the leader's record is changed and
// the corps created, so an abandoned attempt leaves neither behind. A new check belongs above that
// point too.
void CMonthChangeProcess::DoReligiousUprising()
{
    const int r = RandomBelow(10);
    // Of ten equal draws, one gives size 1, three give size 2 and six give size 3.
    const int baseSize = r == 0 ? 1 : (r <= 3 ? 2 : 3);
    CDaimyouHandle sect = FindSectDaimyou();
    if (!IsValidDaimyou(sect))
        return;
    const int prestige = sect->GetPrestige();
    // The chance is the root of the prestige plus 5, so a prestige of 100 gives 10 + 5 = 15
    // percent. Negative prestige counts as 0, since the unsigned cast would turn it into a huge
    // number.
    const int rising = static_cast<int>(IntSqrt(static_cast<uint32_t>(prestige > 0 ? prestige : 0))) + 5;
    if (!PercentChance(rising > 0 ? rising : 0))
        return;
    CWorld* world = GetWorld();
    if (!world)
        return;
    CBushouHandle leader = world->FindFreeExtraBushou8to15();
    if (leader.IsEqual(CBushouHandle()))
        return;

    const CMapPoint site = GetUprisingPoint(RandomBelow(UprisingPointCount));
    CCountryHandle province = CMapCellHandle(site)->GetCountry();
    CMapPointList freeCells;
    if (CollectFreeNeighbourCells(site.x, site.y, sect, freeCells, 0))
        return;
    // The corps needs a cell to stand on beside the site.
    if (freeCells.IsEmpty())
        return;

    CShiroList castles;
    province->GetCastles(castles, CDaimyouHandle());
    CShiroHandle target;
    int sectBranch = 0;
    int enemyCastles = 0;
    // Apart from the clan named by GetEnemy, whose castle ends the search at once, only a
    // friendship below 30 makes a clan a target. The strict comparison keeps the first castle
    // found on a tie.
    int lowest = 30;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CDaimyouHandle owner = c->GetOwner();
        if (c->IsUnowned() || !IsValidDaimyou(owner))
            continue;
        if (owner.IsEqual(sect)) {
            if (c->IsBranchCastle())
                sectBranch = 1;
            continue;
        }
        if (sect->IsSelfOrAlly(owner))
            continue;
        ++enemyCastles;
        if (IsValidDaimyou(sect->GetEnemy()) && owner.IsEqual(sect->GetEnemy())) {
            target = c;
            break;
        }
        const int friendship = sect->GetFriendship(owner);
        if (friendship < lowest) {
            lowest = friendship;
            target = c;
        }
    }
    if (province->CountCastlesNotOf(sect) < 1 || enemyCastles < 1)
        return;
    // The player's pick replaces the castle found above. At least one enemy castle is known to
    // exist by now, so there is something to pick; giving up leaves target invalid and ends the
    // attempt below.
    if (sect->IsPlayer()) {
        CentreOn(site);
        const char* texts[10] = {province->GetName(), "", "", "", "", "", "", "", "", ""};
        if (!GetUiSink().AskYesNo(GetMessageTextEx(texts, nullptr, 4093, 0), false))
            return;
        target = AskUprisingTarget(province, sect);
    }
    if (!IsValidShiro(target))
        return;

    // A base of 3 with a branch castle and the main castle makes 3 + 1 + 2 = 6, which is cut to 4.
    int size = baseSize + sectBranch + (province->GetMainCastle()->IsOwnedBy(sect) ? 2 : 0);
    size = size < 1 ? 1 : (size > 4 ? 4 : size);

    CBushouHandle head = sect->GetGeneral();
    CBushouCreateParam param(kSectTemples[RandomBelow(10)], "門徒們", 930);
    param.lifespan = 15;
    // Size 1 gives 50 for battle, intelligence and command; size 4 gives 80, 65 and 80.
    param.battle = static_cast<uint8_t>(10 * size + 40);
    param.intelligence = static_cast<uint8_t>(5 * size + 45);
    param.command = static_cast<uint8_t>(10 * size + 40);
    param.status = BUSHOU_IKKO;
    // The copy comes first so that the calls after it can replace what was taken from the head.
    // The father, castle and linked clan are emptied further down, so none of the head's own
    // remain.
    leader->CopyFrom(*head.Get());
    leader->InitUprisingLeader(param);
    leader->SetRighteousness(100);
    leader->SetMerit(kMeritBySize[size - 1]);
    // The random part is 0 to 9, which makes him 36 to 45 years old: in 1570 his birth year falls
    // between 1525 and 1534.
    const int birthYear = m_year + RandomBelow(10) - 45;
    leader->SetBirthYear(birthYear);
    leader->SetAppearanceYear(m_year - 1);
    leader->SetServiceYear(birthYear + 10);
    leader->SetSpecialSkillMonk();
    void (CBushou::*const formations[])() = {
        &CBushou::SetFormationKakuyoku, &CBushou::SetFormationGyorin, &CBushou::SetFormationGankou,
        &CBushou::SetFormationEngetsu,  &CBushou::SetFormationKouyaku, &CBushou::SetFormationChouda,
        &CBushou::SetFormationHoushi,   &CBushou::SetFormationHouen};
    // Each formation has its own 30 percent roll, so he may learn none of the eight or all of
    // them.
    for (auto learn : formations)
        if (PercentChance(30))
            (leader.Get()->*learn)();
    if (CastleHasFoundry(target, 0)) {
        leader->SetTacticRenpatsu();
        leader->AddSpearAptitude(size);
        leader->SetTroopType(2);
    } else {
        leader->AddInfantryAptitude(size / 2);
    }
    // This roll is made whichever branch ran, so a leader whose target has no foundry can also get
    // the tactic and troop type 2.
    if (PercentChance(10)) {
        leader->SetTacticRenpatsu();
        leader->SetTroopType(2);
    }
    leader->SetServedLord(head);
    leader->SetFather(CBushouHandle());
    leader->SetAdoptiveFather(CBushouHandle());
    leader->SetCastle(CShiroHandle());
    leader->SetLinkedDaimyou(CDaimyouHandle());
    // Sizes 1 to 4 give 150, 200, 250 and 300 soldiers, so the cap would only take effect if
    // larger sizes were allowed.
    leader->SetSoldiers(50 * size + 100 < 300 ? 50 * size + 100 : 300);

    // The corps marches on the target; the turn driver makes it attack at the month's end.
    CGundanUnitHandle corps = world->CreateGundanUnit();
    CBushouList members;
    members.AddTail(leader);
    CUnitSetup setup(members, freeCells.GetHead(), 0);
    setup.reserved = 1;
    setup.shiro = target;
    corps->SetMembers(setup);
    GetUiSink().RefreshMapUnit(corps->GetId());
    ShowBushouMessage(leader, GetMessageText(4094, 2, head, target->GetOwner()->GetGeneral()), kDisplayPlain);
}

// Ship months and visitor months never coincide, so a clan gets a chance at one or the other, each
// three times a year. Court ranks are handled in June after the clan's ship, and for computer
// clans only.
void CMonthChangeProcess::DoForeignTrade()
{
    const int ships = m_month == 2 || m_month == 6 || m_month == 10;
    const int visitors = m_month == 4 || m_month == 8 || m_month == 12;
    if (!ships && !visitors)
        return;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        if (visitors) {
            TryForeignVisitor(d);
            continue;
        }
        TryIronShip(d);
        if (m_month == 6 && !d->IsPlayer())
            GrantJuneCourtRank(d);
    }
}

CBushouHandle CMonthChangeProcess::FindNavyBushou(CDaimyouHandle daimyou)
{
    CBushouList generals;
    daimyou->GetGenerals(generals);
    return FirstAfterShuffle(generals, [](CBushouHandle g) { return IsValidBushou(g) && g->GetNavyAptitude() >= 4; });
}

// The 5000 gold required here is the sum TryIronShip later spends from this castle, so the two
// figures must change together.
CShiroHandle CMonthChangeProcess::FindShipyardCastle(CDaimyouHandle daimyou)
{
    CShiroList castles;
    daimyou->GetCastles(castles);
    return FirstAfterShuffle(castles,
        [](CShiroHandle c) { return IsValidShiro(c) && CastleHasFoundry(c, 1) && c->GetGold() >= 5000; });
}

CShiroHandle CMonthChangeProcess::FindFoundryCastle(CDaimyouHandle daimyou)
{
    CShiroList castles;
    daimyou->GetCastles(castles);
    return FirstAfterShuffle(castles,
        [](CShiroHandle c) { return IsValidShiro(c) && CastleHasFoundry(c, 0) && c->GetOwnerCannons() <= 30; });
}

void CMonthChangeProcess::TryIronShip(CDaimyouHandle daimyou)
{
    CBushouHandle head = daimyou->GetGeneral();
    const int c = head->GetConservatism();
    // A conservatism of 5 gives 18 / 2 = 9 percent. The roll comes before the limit of seven
    // ships, so a clan at the limit still uses up a number from the generator.
    if (!PercentChance((3 * c + 3) / 2) || daimyou->GetIronShips() >= 7)
        return;
    CBushouHandle sailor = FindNavyBushou(daimyou);
    if (!IsValidBushou(sailor))
        return;
    CShiroHandle yard = FindShipyardCastle(daimyou);
    if (!IsValidShiro(yard))
        return;
    if (daimyou->IsPlayer()) {
        CentreOn(yard->GetPosition());
        ShowBushouMessage(sailor, GetMessageText(4147, 2, sailor, head), kDisplayPlain);
        // Without a player nobody spends his gold on a ship.
        if (!GetUiSink().AskYesNo(GetMessageText(4148, 2, head, sailor), false))
            return;
        ShowBushouMessage(sailor, GetMessageText(4149, 2, sailor, head), kDisplayPlain);
    }
    daimyou->AddIronShips(1);
    yard->SpendGold(5000);
}

int CMonthChangeProcess::TryForeignVisitor(CDaimyouHandle daimyou)
{
    CBushouHandle head = daimyou->GetGeneral();
    const int c = head->GetConservatism();
    // A conservatism of 5 gives 15 / 2 + 1 = 8 percent.
    if (!PercentChance(3 * c / 2 + 1))
        return 0;
    int missionary = daimyou->HasWesternMark() ? 1 : 0;
    CShiroHandle founderCastle = FindFoundryCastle(daimyou);
    int founder = IsValidShiro(founderCastle);
    if (!missionary && !founder)
        return 0;
    // At most one visitor comes to a clan at a time; when both could come, an even roll drops one
    // of them.
    if (missionary && founder) {
        if (PercentChance(50))
            missionary = 0;
        else
            founder = 0;
    }
    CWorld* world = GetWorld();
    CBushouHandle visitor = world ? world->FindFreeExtraBushou16to17() : CBushouHandle();
    // The visitor only lends his face; without a free slot the news comes without one.
    const int hasFace = !visitor.IsEqual(CBushouHandle());
    auto tell = [&](const char* text) {
        if (hasFace)
            ShowBushouMessage(visitor, text, kDisplayPlain);
        else
            ShowMessage(text, kDisplayPlain);
    };
    int came = 1;
    if (founder) {
        CBushouCreateParam record("洋槍", "鑄造", 924);
        if (hasFace)
            visitor->InitFromEventRecord(record);
        if (daimyou->IsPlayer())
            tell(GetMessageText(4145, 2, head, founderCastle));
        founderCastle->GetOwner()->AddCannons(1);
    } else {
        CBushouCreateParam record("宣", "教師", 923);
        if (hasFace)
            visitor->InitFromEventRecord(record);
        CDaimyouHandle owner = head->GetCastle()->GetOwner();
        if (!IsValidDaimyou(owner) || owner->GetCannons() > 30) {
            came = 0;
        } else {
            if (daimyou->IsPlayer())
                tell(GetMessageText(4146, 1, head));
            owner->AddCannons(1);
        }
    }
    // The record was borrowed only for the message, so it is emptied again before the next clan's
    // turn.
    if (hasFace)
        visitor->Clear();
    return came;
}

CKaniHandle CMonthChangeProcess::FindFreeKani(int grade)
{
    CKaniList ranks;
    ranks.CollectIf(IsFreeKaniOfGrade, grade);
    return ranks.IsEmpty() ? CKaniHandle() : ranks.GetHead();
}

// Prestige of 181 or more aims at grade 12, above 100 at grade 10, and above 60 at a random grade
// from 1 to 4 for a head without one. With prestige 150, a head of grade 3 aims at 10, while one
// already at 10 gets nothing.
void CMonthChangeProcess::GrantJuneCourtRank(CDaimyouHandle daimyou)
{
    CBushouHandle head = daimyou->GetGeneral();
    const int grade = head->GetKaniGrade();
    const int prestige = daimyou->GetPrestige();
    int target = 0;
    if (prestige >= 181 && grade <= 11)
        target = 12;
    else if (prestige > 100 && grade < 10)
        target = 10;
    else if (prestige > 60 && grade == 0)
        target = RandomBelow(4) + 1;
    else
        return;
    // No lower grade is tried: when the target grade has no free rank, the head gets nothing this
    // June.
    CKaniHandle rank = FindFreeKani(target);
    if (IsValidKani(rank))
        rank->SetHolder(head);
}
