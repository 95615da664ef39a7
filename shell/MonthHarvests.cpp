// The month change's harvests and the October reset, and the merchants who
// settle at castles each month. Every roll draws from the game's generator.
#include "shell/MonthChange.h"

#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

enum { kDisplayPlain = 58, kDisplayBadYear = 50, kDisplayGoodYear = 49 };
enum { kPictureBadYear = 2157, kPictureGoodYear = 2151 };

// Adds the owner of the province's main castle when a player holds it.
void NoteHitPlayerClan(CCountryHandle province, CDaimyouList& clans)
{
    CShiroHandle main = province->GetMainCastle();
    if (!IsValidShiro(main) || !main->IsPlayerCastle())
        return;
    CDaimyouHandle owner = main->GetOwner();
    // A clan with several hit provinces goes in once, so ReportHarvestToClans gives it a single
    // report.
    if (!clans.FindPosition(owner, nullptr, nullptr))
        clans.AddTail(owner);
}

}  // namespace

// Mode 0: any poor harvest; 1: any famine; 10 or 30: each province without a
// poor harvest gets one at that chance, then any poor harvest.
int CMonthChangeProcess::CheckHarvests(int mode)
{
    // The two spreading modes double as the percentage handed to PercentChance. A mode other than
    // 0, 1, 10 and 30 answers 0 without touching a province.
    const bool spread = mode == 10 || mode == 30;
    if (mode != 0 && mode != 1 && !spread)
        return 0;
    int found = 0;
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (!IsValidCountry(province))
            continue;
        // A province already marked is skipped before the roll and draws nothing from the
        // generator, so reordering these tests would change every later roll.
        if (spread && !province->IsPoorHarvest() && PercentChance(mode))
            province->SetPoorHarvest();
        // This test follows the spread, so a mark set a moment ago counts. Mode 10 or 30 still
        // answers 0 when no province was marked and each roll failed.
        if (mode == 1 ? province->IsFamine() : province->IsPoorHarvest())
            found = 1;
    }
    return found;
}

// Each clan's adviser (the ablest general of its headquarters) tells its head,
// who answers; without an adviser the head speaks alone.
void CMonthChangeProcess::ReportHarvestToClans(const CDaimyouList& clans, uint32_t adviserText,
                                               uint32_t replyText, uint32_t aloneText)
{
    for (POSITION pos = clans.GetHeadPosition(); pos;) {
        CDaimyouHandle clan = clans.GetNext(pos);
        CShiroHandle headquarters = clan->GetHeadquarters();
        if (!IsValidShiro(headquarters))
            continue;
        CBushouHandle head = clan->GetGeneral();
        CBushouHandle adviser = FindAblestBushou(headquarters);
        if (IsValidBushou(adviser)) {
            ShowBushouMessage(adviser, GetMessageText(adviserText, 2, adviser, head), kDisplayPlain);
            ShowBushouMessage(head, GetMessageText(replyText, 2, head, adviser), kDisplayPlain);
        } else {
            ShowBushouMessage(head, GetMessageText(aloneText, 1, head), kDisplayPlain);
        }
    }
}

// Spreads the poor harvests, gathers the player clans that were hit, then shows the reports. Poor
// harvests already present spread at 30 percent per province; without one, a 5 percent roll tries
// to start a bad year at 10 percent per province. Nothing happens while m_monthsPlayed is 3 or
// less.
void CMonthChangeProcess::DoPoorHarvests()
{
    if (m_monthsPlayed <= 3)
        return;
    int badYear = CheckHarvests(0);
    if (badYear)
        CheckHarvests(30);
    else if (PercentChance(5))
        badYear = CheckHarvests(10);

    CDaimyouList hit;
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (IsValidCountry(province) && province->IsPoorHarvest())
            NoteHitPlayerClan(province, hit);
    }
    int reported = 0;
    if (badYear) {
        ShowPictureMessage(kPictureBadYear, GetMessageText(4110, 0), kDisplayBadYear);
        ReportHarvestToClans(hit, 1076, 1077, 1078);
        reported = 1;
    }
    // Famine is checked on its own, so it is reported without any poor harvest too. After the
    // bad-year picture it gets a plain message instead of a second picture.
    if (CheckHarvests(1)) {
        if (reported)
            ShowMessage(GetMessageText(8066, 0), kDisplayPlain);
        else
            ShowPictureMessage(kPictureBadYear, GetMessageText(4111, 0), kDisplayBadYear);
    }
}

void CMonthChangeProcess::DoGoodHarvests()
{
    // A good year comes in one September of twenty, and never beside a bad one.
    if (m_monthsPlayed < 4 || PercentChance(95) || CheckHarvests(0) || CheckHarvests(1))
        return;
    CDaimyouList blessed;
    int any = 0;
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (!IsValidCountry(province) || !PercentChance(10))
            continue;
        province->SetGoodHarvest();
        any = 1;
        NoteHitPlayerClan(province, blessed);
    }
    // Each province has its own 10 percent roll, so all may miss; then neither picture nor report
    // appears.
    if (!any)
        return;
    ShowPictureMessage(kPictureGoodYear, GetMessageText(4112, 0), kDisplayGoodYear);
    ReportHarvestToClans(blessed, 1073, 1074, 1075);
}

void CMonthChangeProcess::DoSeasonReset()
{
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (!IsValidCountry(province))
            continue;
        province->ClearFamine();
        province->ClearPoorHarvest();
        province->ClearGoodHarvest();
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle(id);
        if (IsValidShiro(castle))
            castle->ClearTyphoonDamaged();
    }
    CWorld* world = GetWorld();
    if (!world)
        return;
    for (int i = 0; i < CWorld::MapCellCount; ++i) {
        CMapCellHandle cell;
        world->GetMapCellByIndex(i, cell);
        if (cell->HasFlag200())
            cell->ClearFlag200();
    }
}

// Clears every valid castle, then places at most one merchant per province by chance. The fixed
// castles come last, because the clearing would otherwise remove their merchants.
void CMonthChangeProcess::PlaceMerchants()
{
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle(id);
        if (IsValidShiro(castle))
            castle->ClearMerchant();
    }
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (!IsValidCountry(province))
            continue;
        CShiroHandle main = province->GetMainCastle();
        if (PercentChance(25)) {
            if (IsValidShiro(main))
                main->SetMerchant();
            continue;
        }
        if (IsValidShiro(main))
            main->ClearMerchant();
        // Each castle adds 20 percent: three castles give 60 and five give 100.
        if (!PercentChance(province->CountCastles() * 20))
            continue;
        CShiroList castles;
        province->GetCastles(castles, CDaimyouHandle());
        castles.Shuffle(5);
        if (castles.IsEmpty())
            continue;
        CShiroHandle picked = castles.GetHead();
        // A draw that falls on the main castle places nobody, since that castle's own 25 percent
        // roll has already failed. The province then goes without, unless the fixed list below
        // supplies a merchant.
        if (!picked.IsEqual(main))
            picked->SetMerchant();
    }
    // These three ports of call always have a merchant.
    const int alwaysVisited[] = {30, 130, 145};
    for (int id : alwaysVisited) {
        CShiroHandle castle(id);
        if (IsValidShiro(castle))
            castle->SetMerchant();
    }
}
