#pragma once
// What the court, diplomacy and plot menus' commands share when the player
// gives them: the command castle, whose idle generals are the candidates to
// go; the menu item's kind; the start check; and the last two steps, the end
// and back to the parent. The player's command marks nobody as having acted.

#include "commands/BushouCommand.h"
#include "world/HandleLists.h"

#include <cstddef>
#include <utility>

// The start check: a castle of the player's with an idle general (collected
// into idle). Without one the notice 7000 is shown; no castle, or one not
// the player's, is refused with the command's failure text or as a notice.
bool CanSendFromCommandCastle(CCommand& command, CShiroHandle castle, CBushouList& idle, bool refusalNotices);
// A valid general of the offer.
bool IsOfferedGeneral(const CBushouList& offer, CBushouHandle general);
// Fewer than two clans are left in the land.
bool FewerThanTwoClans();

// Sets a kind's entry of a table of kinds 1 to N and answers the one it
// replaces; an unknown kind changes nothing and answers none.
template <class Entry, std::size_t N>
Entry ExchangeKindEntry(Entry (&entries)[N], int kind, Entry entry)
{
    if (kind < 1 || kind > static_cast<int>(N))
        return nullptr;
    return std::exchange(entries[kind - 1], entry);
}

template <class Command, int Kinds>
class CPlayerEnvoyCommand : public Command {
public:
    static constexpr int StepStart = 1000, StepEnding = 1, StepReturn = 2;

    bool CanStart() override
    {
        return CanSendFromCommandCastle(*this, m_castle, m_executors, RefusesWithNotices());
    }
    void OnEnd() override {}

    int GetStep() const { return m_step; }
    int GetKind() const { return m_kind; }
    CShiroHandle GetCommandCastle() const { return m_castle; }
    const CBushouList& GetExecutors() const { return m_executors; }

protected:
    // castle may be null (no command castle chosen): the start check refuses it.
    CPlayerEnvoyCommand(CProcess* parent, CShiroHandle castle, int kind, CBushouHandle general)
        : Command(parent, 0, general), m_castle(castle), m_kind(kind)
    {
    }

    bool IsKnownKind() const { return m_kind >= 1 && m_kind <= Kinds; }
    // The court's menu tells a refused castle as a notice of its own.
    virtual bool RefusesWithNotices() const { return false; }
    // The ending step, then back to the parent.
    void StepToParent()
    {
        if (m_step == StepEnding)
            m_step = StepReturn;
        else
            this->SwitchTo(this->GetParent(), false);
    }

    int32_t m_step = StepStart;
    CShiroHandle m_castle;
    CBushouList m_executors;
    int32_t m_kind;
};
