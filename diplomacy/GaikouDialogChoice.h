#pragma once
// What a diplomacy dialog decides: which envoy and target (house, or castle
// for absorption) and, for a marriage tie or a gift, which bride or treasure
// may be chosen, when the negotiation may be ordered, what the envoy says of
// its chance and how long he travels. The dialog window only shows it.

#include "diplomacy/PlayerDiplomacyCommand.h"
#include "platform/core/String.h"

// One row per menu kind (1-7, as CPlayerDiplomacyCommand numbers them).
struct CGaikouDialogRow {
    int titlePicture;
    const char* executeCaption;  // the marriage and gift dialogs have none
    const char* cancelCaption;
    int helpContext;             // -1: no help topic
    int orderCode;
    uint32_t previewMessage;     // 0: no chance is spoken of
    bool castleTarget;           // absorption
};
// The row of a kind; the alliance's for a kind outside 1-7.
const CGaikouDialogRow& GetGaikouDialogRow(int kind);
enum { kGaikouDialogBackground = 547, kGaikouTieDialogBackground = 548 };

class CGaikouDialogChoice {
public:
    // Keeps the valid candidates only; the envoys best diplomat first. A
    // single envoy, and a single bride or treasure, is chosen at once.
    CGaikouDialogChoice(int kind, const CDiplomacyOffer& offer);

    int GetKind() const { return m_kind; }
    const CGaikouDialogRow& GetRow() const { return GetGaikouDialogRow(m_kind); }
    bool IsCastleTarget() const { return GetRow().castleTarget; }
    // The marriage tie and the gift choose an offering too.
    bool HasOffering() const { return m_kind == 2 || m_kind == 5; }

    const CBushouList& GetExecutors() const { return m_executors; }
    const CDaimyouList& GetTargetDaimyouList() const { return m_daimyou; }
    const CShiroList& GetTargetCastles() const { return m_castles; }
    const CHimeList& GetBrides() const { return m_brides; }
    const CItemList& GetTreasures() const { return m_treasures; }

    CBushouHandle GetExecutor() const { return m_executor; }
    CDaimyouHandle GetTargetDaimyou() const { return m_targetDaimyou; }
    CShiroHandle GetTargetShiro() const { return m_targetShiro; }
    CHimeHandle GetBride() const { return m_bride; }
    CItemHandle GetTreasure() const { return m_treasure; }

    // Only a candidate is taken.
    bool SetExecutor(CBushouHandle general);
    bool SetBride(CHimeHandle bride);
    bool SetTreasure(CItemHandle treasure);
    // What the map picker was left on becomes the target, an offered one or
    // none: a picker closed without a choice clears the earlier target.
    void PickDaimyou(CDaimyouHandle house);
    void PickCastle(CShiroHandle castle);

    // Envoy, target and (where there is one) the offering are all chosen.
    bool CanExecute() const;
    // The chance the preview speaks of; -1 for a kind without one.
    int GetChance() const;
    // The envoy's comment on the chance; false when there is nothing to say.
    bool FormatPreview(CString& text) const;
    // The first candidate's journey to the target's head (the castle for
    // absorption) and back; empty without a target.
    void FormatTravelTime(CString& text) const;
    // The target line: the clan's name, or the castle's full name.
    const char* GetTargetName() const;

    void Clear();
    void GetResult(CDiplomacyChoice& choice) const;

private:
    int m_kind;
    CBushouList m_executors;
    CDaimyouList m_daimyou;
    CShiroList m_castles;
    CHimeList m_brides;
    CItemList m_treasures;
    CBushouHandle m_executor;
    CDaimyouHandle m_targetDaimyou;
    CShiroHandle m_targetShiro;
    CHimeHandle m_bride;
    CItemHandle m_treasure;
};
