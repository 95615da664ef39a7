#pragma once
// What the court dialogs with one choice, the envoy's, decide (the court
// rank, the edict and the pardon): the candidates best diplomat first, when
// the request may be made, the envoy's comment on his chance and the travel
// time to the court. The dialog window only shows it.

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
