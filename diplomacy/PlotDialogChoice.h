#pragma once
// What a plot's dialog decides: who may carry the plot out, which generals
// of a picked castle are offered as targets and in what order, when the plot
// may be ordered, the chance the acting general speaks of and how long he
// travels. The dialog window only shows it.

#include "diplomacy/PlayerPlotCommand.h"
#include "platform/core/String.h"

// One row a plot kind (1-6): pictures, captions and how targets are offered.
struct CPlotDialogRow {
    int titlePicture;
    const char* executeCaption;
    const char* cancelCaption;
    int helpContext;
    int orderCode;
    uint32_t previewMessage;
    bool castleOnly;        // the ruse aims at the castle itself
    bool removesHead;       // a clan head leading the castle is not offered
    int32_t sortAttribute;  // the offered generals, ascending by it
};
// The row of a kind; kind 5's (assassination) for a kind outside 1-6.
const CPlotDialogRow& GetPlotDialogRow(int kind);
enum { kPlotDialogBackground = 537 };

// Generals lists of plotters and envoys are offered best first.
int32_t BushouPlotterSortKey(CBushouHandle general, int32_t arg);
int32_t BushouDiplomatSortKey(CBushouHandle general, int32_t arg);

// The months a general needs from his castle to the cell and back under the
// order's pace; -1 without a general or a cell.
int GetPlotTravelMonths(CBushouHandle general, const CMapPoint& to, int orderCode);
// That duration as text; empty without one.
void FormatPlotTravelTime(CString& text, CBushouHandle general, const CMapPoint& to, int orderCode);

class CPlotDialogChoice {
public:
    // Keeps the valid candidates only; a single candidate is chosen at once.
    CPlotDialogChoice(int kind, const CBushouList& executors, const CShiroList& targets);

    int GetKind() const { return m_kind; }
    const CPlotDialogRow& GetRow() const { return GetPlotDialogRow(m_kind); }
    bool IsCastleOnly() const { return GetRow().castleOnly; }
    const CBushouList& GetExecutors() const { return m_executors; }
    const CShiroList& GetTargets() const { return m_targets; }

    CBushouHandle GetExecutor() const { return m_executor; }
    CBushouHandle GetTargetBushou() const { return m_targetBushou; }
    CShiroHandle GetTargetShiro() const { return m_targetShiro; }
    // Only a candidate (or an offered castle) is taken. A new castle drops a
    // target general who does not serve there.
    bool SetExecutor(CBushouHandle general);
    bool PickCastle(CShiroHandle castle);
    // A general of the picked castle; the castle stays picked either way.
    bool SetTargetBushou(CBushouHandle general);
    // The generals of a castle offered as targets, in the order offered.
    void GetTargetGenerals(CShiroHandle castle, CBushouList& offered) const;

    // The acting general and the target (general and castle) are all chosen.
    bool CanExecute() const;
    // The chance the preview speaks of: the plot's own chance of the choice.
    int GetChance() const;
    // The acting general's comment on the chance, as he says it; false when
    // there is nothing to say yet.
    bool FormatPreview(CString& text) const;
    void FormatTravelTime(CString& text) const;

    // Cancelling clears every choice.
    void Clear();
    CPlotChoice GetResult() const;

private:
    int m_kind;
    CBushouList m_executors;
    CShiroList m_targets;
    CBushouHandle m_executor;
    CBushouHandle m_targetBushou;
    CShiroHandle m_targetShiro;
};
