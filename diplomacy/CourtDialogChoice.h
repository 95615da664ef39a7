#pragma once
// What the court dialogs decide: with one choice, the envoy's (the court
// rank, the edict and the pardon); with the envoy and the house a petition
// names (the subjugation, the traitor, the recommendation and the slander);
// and with the envoy and the gold of the tribute. The candidates come best
// diplomat first; the choice says when the request may be made, the envoy's
// comment on his chance and the travel time to the court. The dialog window
// only shows it.

#include "platform/core/String.h"
#include "world/HandleLists.h"

struct CCourtDialogRow {
    int kind;  // of the court menu
    int orderCode;
    int titlePicture;
    const char* executeCaption;
    const char* cancelCaption;
    const char* prompt;  // of the general list; none when empty
    uint32_t commentMessage;
    int helpContext;
};
// The row of kinds 1 (court rank), 2 (edict) and 5 (pardon); null for another kind.
const CCourtDialogRow* GetCourtDialogRow(int kind);
enum { kCourtDialogBackground = 538 };

// The months a general needs from his castle to the court and back under
// the order's pace; -1 without a general.
int GetCourtTravelMonths(CBushouHandle general, int orderCode);

class CCourtDialogChoice {
public:
    // Keeps the valid candidates only; a single candidate is chosen at once.
    CCourtDialogChoice(const CCourtDialogRow& row, const CBushouList& executors);

    const CCourtDialogRow& GetRow() const { return m_row; }
    const CBushouList& GetExecutors() const { return m_executors; }
    CBushouHandle GetExecutor() const { return m_executor; }
    bool SetExecutor(CBushouHandle general);
    bool CanExecute() const;
    int GetChance() const;
    // The envoy's comment on the chance; false without an envoy.
    bool FormatPreview(CString& text) const;
    void FormatTravelTime(CString& text) const;
    void Clear() { m_executor = CBushouHandle(); }

private:
    const CCourtDialogRow& m_row;
    CBushouList m_executors;
    CBushouHandle m_executor;
};

// The petitions naming another house: kinds 3 (subjugation), 4 (traitor),
// 6 (recommendation) and 8 (slander).
struct CCourtPetitionRow {
    int kind;
    int orderCode;
    int titlePicture;
    const char* executeCaption;
    const char* cancelCaption;
    bool courtColumns;  // the envoy list adds the court's column tab
    uint32_t previewMessage;
    int helpContext;
};
// Null for a kind without a petition dialog.
const CCourtPetitionRow* GetCourtPetitionRow(int kind);
enum { kCourtPetitionBackground = 539 };

class CCourtPetitionChoice {
public:
    // Keeps the valid candidates only; a single envoy is chosen at once.
    CCourtPetitionChoice(const CCourtPetitionRow& row, const CBushouList& executors, const CDaimyouList& targets);

    const CCourtPetitionRow& GetRow() const { return m_row; }
    const CBushouList& GetExecutors() const { return m_executors; }
    const CDaimyouList& GetTargets() const { return m_targets; }
    CBushouHandle GetExecutor() const { return m_executor; }
    CDaimyouHandle GetTarget() const { return m_target; }
    bool SetExecutor(CBushouHandle general);
    // The house picked on the map; one not on offer leaves no target.
    void PickTarget(CDaimyouHandle daimyou);
    bool CanExecute() const;
    // The petition's own chance of the envoy and the house.
    int GetChance() const;
    bool FormatPreview(CString& text) const;
    // The first candidate's time to the court, whoever is chosen.
    void FormatTravelTime(CString& text) const;
    void FormatTargetName(CString& text) const;
    void Clear();

private:
    const CCourtPetitionRow& m_row;
    CBushouList m_executors;
    CDaimyouList m_targets;
    CBushouHandle m_executor;
    CDaimyouHandle m_target;
};

// The tribute (kind 7): the envoy and the gold he takes, 1 up to the
// castle's gold and at most 10000.
enum { kTributeBackground = 540, kTributeTitle = 100, kTributeCap = 10000, kTributeOrderComment = 1261 };

class CTributeChoice {
public:
    CTributeChoice(const CBushouList& executors, int gold);

    const CBushouList& GetExecutors() const { return m_executors; }
    CBushouHandle GetExecutor() const { return m_executor; }
    bool SetExecutor(CBushouHandle general);
    int GetGold() const { return m_gold; }
    int GetMaximum() const { return m_maximum; }
    int GetMinimum() const { return 1; }
    // The slider's position, kept within the amounts that may be given.
    void SetPosition(int amount);
    int GetPosition() const { return m_position; }
    // What the envoy takes: nothing without an envoy.
    int GetAmount() const;
    int GetGoldLeft() const { return m_gold - m_position; }
    bool CanExecute() const;
    // The envoy's comment on the chance at the slider's position. A single
    // candidate chosen at the start speaks from the next update on: false
    // then, once, as without an envoy.
    bool TakePreview(CString& text);
    void FormatTravelTime(CString& text) const;
    void Clear() { m_executor = CBushouHandle(); }

private:
    CBushouList m_executors;
    CBushouHandle m_executor;
    int m_gold;
    int m_maximum;
    int m_position;
    bool m_comment = true;
};
