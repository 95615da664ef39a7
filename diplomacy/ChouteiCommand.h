#pragma once
// The base of the eight court commands (order codes 31-38): a general goes as
// envoy to the imperial court at its fixed cell. The commands hand their
// envoy, target, court noble and outcome to the audience scene through
// class-wide records, reset by every court command built; one court command
// runs at a time.

#include "commands/BushouCommand.h"
#include "world/HandleLists.h"

class CChouteiCommand : public CBushouCommand {
public:
    CChouteiCommand(CProcess* parent, int type, CBushouHandle general);

    // His order target becomes the court's cell.
    void OnActivate() override;
    void FormatFailure(int code, CString& text) override;
    // Perform, then back to the parent.
    void Execute() override;
    // What the envoy does at the court; the player's menu command, which
    // only starts the court command, does nothing of its own.
    virtual void Perform() {}
    // Sends the envoy home and frees the court noble.
    void OnExecuted() override;

    // The scene records.
    static void ResetSceneRecords();
    static CBushouHandle GetEnvoy();
    static CDaimyouHandle GetEnvoyDaimyou();
    static CBushouHandle GetEnvoyClanHead();
    static CDaimyouHandle GetTargetDaimyou();
    static void SetTargetDaimyou(CDaimyouHandle daimyou);
    static CBushouHandle GetTargetClanHead();
    static CBushouHandle GetCourtNoble();
    static CShiroHandle GetSceneShiro();
    static void SetSceneShiro(CShiroHandle castle);
    static CKaniHandle GetGrantedKani();
    static void SetGrantedKani(CKaniHandle rank);
    static int GetResult();
    static void SetResult(int result);

    // a when the envoy is a diplomat / his house holds the capital, else 0.
    int ScoreIfDiplomat(int a) const;
    int ScoreIfHoldsCapital(int a) const;
    static bool HoldsCapital(CDaimyouHandle daimyou);
    // The first daimyo declared a traitor (flag 1) or marked for subjugation (0).
    static CDaimyouHandle FindMarkedDaimyou(int traitor);

    // The temporary general who receives the envoy; none when no slot is free.
    static void PrepareCourtNoble();
    // Brings the court into view and calls in the noble.
    void ShowCourt();

    static bool IsCourtFailureCode(int code);

protected:
    void SetEnvoy(CBushouHandle general);
    bool IsPlayerEnvoy() const;
    // The command's general goes as the envoy and the roll at the chance is
    // his result; answers whether it succeeded.
    bool RollAtCourt(int chance);
    // That roll and, for a player's envoy, the audience. His house when it
    // succeeded (and the target, where one is needed, is still valid); else
    // the request costs the house 10 standing and answers none.
    CDaimyouHandle RollRequest(int chance, bool needsTarget);
    // The audience, when a player's house sends the envoy: the small map is
    // closed and the court's music plays meanwhile.
    void PlayCourtScene();
    // The court and its audience with the small map closed, for a command
    // that opens it again itself.
    void OpenAudience();
    // The audience alone.
    void PlayAudience();
    int32_t m_smallMapWasShown = 0;
};

enum { kCapitalShiroId = 145, kCourtNoblePortrait = 920 };

// The audience scene of a court command (by its order code), supplied by the
// window code; with none registered no scene plays and the outcome is the same.
using CourtSceneRunner = void (*)(CChouteiCommand& command);
CourtSceneRunner RegisterCourtScene(CourtSceneRunner runner);
