#pragma once
// Naming a daughter born into a player's clan: a new princess takes one of
// six suggested given names, a daughter who becomes a general types hers or
// takes a suggestion. The suggestions come from the table of given names,
// never one of its first 20 nor one a princess bears, drawn with the game's
// generator. CheckNameText validates every name a player gives.

#include "platform/core/String.h"
#include "world/Handles.h"

enum { kNameSuggestions = 6, kDaughterNameBytes = 8 };

// 1 when the Big5 text may be a name; otherwise the reason is shown in a
// stop message box and the answer is 0 (the first offending character only).
// The empty text and a lone lead byte at the end are refused too.
int CheckNameText(const char* text);

// Six distinct name indexes, each drawn anew until it is free.
void DrawNameSuggestions(int suggestions[kNameSuggestions]);

// The princess naming dialog without its window.
class CHimeNaming {
public:
    // Draws the suggestions; row 0 is selected.
    explicit CHimeNaming(CHimeHandle princess);

    CHimeHandle GetHime() const { return m_princess; }
    int GetSuggestion(int row) const;
    // A row outside 0-5 (no selection) changes nothing.
    void SelectRow(int row);
    int GetSelectedRow() const { return m_row; }
    int GetChosenNameIndex() const { return m_suggestions[m_row]; }
    int GetFirstSuggestion() const { return m_suggestions[0]; }
    const char* GetName() const;
    // OK: the name passes CheckNameText.
    bool Confirm() const;

private:
    CHimeHandle m_princess;
    int m_suggestions[kNameSuggestions];
    int m_row = 0;
};

// The naming dialog of a daughter who became a general.
class CHimeBushouNaming {
public:
    // Draws the suggestions; the name starts as the first.
    explicit CHimeBushouNaming(CBushouHandle general);

    CBushouHandle GetBushou() const { return m_general; }
    int GetSuggestion(int row) const;
    void SelectRow(int row);
    int GetChosenNameIndex() const { return m_chosen; }
    int GetFirstSuggestion() const { return m_suggestions[0]; }
    // The typed name, cut to 8 bytes without half a character.
    void SetName(const char* typed);
    const CString& GetName() const { return m_name; }
    bool CanConfirm() const { return !m_name.IsEmpty(); }
    bool Confirm() const;

private:
    CBushouHandle m_general;
    int m_suggestions[kNameSuggestions];
    int m_chosen;
    CString m_name;
};

// The program's dialogs: 1 for OK, 0 for Cancel.
using HimeNameDialogRunner = int (*)(CHimeNaming& naming);
using HimeBushouNameDialogRunner = int (*)(CHimeBushouNaming& naming);
void RegisterDaughterNamingDialogs(HimeNameDialogRunner princess, HimeBushouNameDialogRunner general);

// One round of the naming for the month change: 1 with the name taken, 0
// after Cancel with the first suggestion's index in proposedIndex, -1 when
// no dialog is registered (the sink is asked instead). For a general the
// name is stored in `name` (nameSize bytes with its end).
int RunHimeNameDialog(CHimeHandle princess, int* nameIndex);
int RunHimeBushouNameDialog(CBushouHandle general, char* name, int nameSize, int* proposedIndex);
