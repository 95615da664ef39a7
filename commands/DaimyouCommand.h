#pragma once
// Commands issued by a daimyo as a whole (marriage, reward and punishment,
// adoption, retirement and heir, exile, the computer's daimyo steps). Each
// concrete command brings its own step machine.

#include "commands/Command.h"

class CBushouList;

class CDaimyouCommand : public CCommand {
public:
    CDaimyouCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CDaimyouCommand() override;

    void Step() override = 0;
    // "未設定大名", "大名武將無效"
    bool CheckSubject() override;

    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    // The clan head.
    CBushouHandle GetDaimyouBushou() const;

    // The monthly gate that spreads the computer's daimyo steps over the clans:
    // nothing before the months played pass the minimum; with a period of 2 or
    // more only the clans whose id falls on this month.
    bool IsDue(int minimumMonths, int period) const;
    bool HoldsPost0() const;
    CShiroHandle GetHeadquarters() const;
    bool IsHead(int generalId) const;
    // Merges into the list the in-castle generals of every castle of the clan
    // whose stored summary carries no close-corps mark; answers the count.
    int CollectUnmarkedCastleGenerals(CBushouList& list) const;
    // The clan becomes the current one of the selections.
    void SelectDaimyouRecord() const;
    static bool IsBeginnerLevel();
    static bool IsAdvancedLevel();

private:
    CDaimyouHandle m_daimyou;
};

// The first valid clan, in id order, whose head's bloodline and whose crest are both n.
CDaimyouHandle FindDaimyouByBloodline(int n);
bool ExistsDaimyouByBloodline(int n);
