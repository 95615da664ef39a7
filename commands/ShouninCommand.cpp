/*
 * Guards a castle's dealings with a merchant and books the traded goods. CheckSubject must have
 * passed before the Trade methods run, since they use the castle without testing it. Gold changes
 * the castle alone, while rations, horses and guns are also booked against the province, if it is
 * valid, with the opposite sign.
 */
#include "commands/ShouninCommand.h"

#include "records/Country.h"
#include "records/Shiro.h"
#include "world/Validity.h"

bool HasMerchantInCastle(CShiroHandle castle) { return IsValidShiro(castle) && castle->HasMerchant(); }

CShouninCommand::CShouninCommand(CProcess* parent, CShiroHandle castle) : CShiroCommand(parent, castle) {}

CShouninCommand::~CShouninCommand() = default;

bool CShouninCommand::CheckSubject()
{
    // Validity first: a missing castle is no besieged one.
    if (!IsValidShiro(GetShiro())) {
        SetFailureText("沒有商人。");
        return false;
    }
    if (GetShiro()->IsBesieged()) {
        SetFailureText("城正被包圍中。");
        return false;
    }
    if (!HasMerchantInCastle(GetShiro())) {
        SetFailureText("沒有商人。");
        return false;
    }
    // The general castle checks come last, so a missing merchant or a siege is reported before a
    // lack of idle generals.
    return CShiroCommand::CheckSubject();
}

void CShouninCommand::TradeGold(int amount)
{
    // Zero takes the spending branch and spends nothing; a negative amount is negated because
    // SpendGold is given a positive sum.
    if (amount >= 1)
        GetShiro()->AddGold(amount);
    else
        GetShiro()->SpendGold(-amount);
}

void CShouninCommand::TradeRations(int amount)
{
    CShiroHandle castle = GetShiro();
    const CCountryHandle province = castle->GetCountry();
    // One unit of ration circulation stands for 100 rations.
    if (amount >= 1) {
        castle->AddRations(amount);
        // Integer division drops the rest: buying 250 rations takes 2 units out of circulation,
        // and buying 99 takes none.
        if (IsValidCountry(province))
            province->SubRationCirculation(amount / 100);
    } else {
        castle->SpendRations(-amount);
        // The minus applies before the division, so an amount of -250 adds 2 units.
        if (IsValidCountry(province))
            province->AddRationCirculation(-amount / 100);
    }
}

void CShouninCommand::TradeHorses(int amount)
{
    CShiroHandle castle = GetShiro();
    const CCountryHandle province = castle->GetCountry();
    if (amount >= 1) {
        castle->AddHorses(amount);
        if (IsValidCountry(province))
            province->SubHorseCirculation(amount);
    } else {
        castle->SpendHorses(-amount);
        if (IsValidCountry(province))
            province->AddHorseCirculation(-amount);
    }
}

void CShouninCommand::TradeGuns(int amount)
{
    CShiroHandle castle = GetShiro();
    const CCountryHandle province = castle->GetCountry();
    if (amount >= 1) {
        castle->AddGuns(amount);
        if (IsValidCountry(province))
            province->SubGunCirculation(amount);
    } else {
        castle->SpendGuns(-amount);
        if (IsValidCountry(province))
            province->AddGunCirculation(-amount);
    }
}
