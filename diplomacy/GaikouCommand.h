#pragma once
// The base of the diplomacy commands (order codes 24-30): a general, the
// envoy, travels from his house to another house (or, to absorb it, to a
// castle held by an independent lord) and negotiates. One negotiation runs
// at a time, so its result and the two sides' player flags are shared.

#include "commands/BushouCommand.h"
#include "world/HandleLists.h"

class CGaikouCommand : public CBushouCommand {
public:
    CGaikouCommand(CProcess* parent, int type, CBushouHandle envoy);
    ~CGaikouCommand() override;

    // His order target becomes the house (the castle for absorption), so the
    // order can be rebuilt in later months; nothing for type 0.
    void OnActivate() override;
    void FormatFailure(int code, CString& text) override;
    // A negotiation the player ordered shows why it could not start.
    bool CanStart() override;
    void SetShowsFailure(bool on) { m_showsFailure = on; }
    // Sends him home.
    void OnExecuted() override;

    CDaimyouHandle GetTargetDaimyou() const { return m_targetDaimyou; }
    void SetTargetDaimyou(CDaimyouHandle house) { m_targetDaimyou = house; }
    CShiroHandle GetTargetShiro() const { return m_targetShiro; }
    void SetTargetShiro(CShiroHandle castle) { m_targetShiro = castle; }
    // Null when the target house is not valid.
    CBushouHandle GetTargetHead() const;
    CBushouHandle GetOwnHead() const;

    static bool IsGaikouFailureCode(int code);

protected:
    // Both sides' player flags, from the envoy's house and the target house.
    void StoreSideFlags();
    // A target head who is a player's general answers himself (the question
    // names the command, or the gift); his answer replaces the stored result.
    void AskPlayerTarget(const char* commandWord, uint32_t questionId = 5015);
    // With a player on either side: the small map is hidden, the map centred
    // on the given castle, and the scene played to its music. The small map
    // comes back now or, with restoreLater, when RestoreSmallMap is called.
    void PlayNegotiationScene(CShiroHandle centreOn, bool restoreLater = false);
    void RestoreSmallMap();

    int32_t m_smallMapShown = 0;

private:
    bool m_showsFailure = false;
    CDaimyouHandle m_targetDaimyou;
    CShiroHandle m_targetShiro;
};

// The castle's general, not a house head, with the highest politics +
// command + intelligence; the first of equals. Null when there is none.
CBushouHandle FindBestAdvisor(CShiroHandle castle);

// The running negotiation: 0 refused, else accepted; the sides' player flags.
void SetNegotiationResult(int value);
int GetNegotiationResult();
void SetActingSidePlayer(int flag);
int IsActingSidePlayer();
void SetTargetSidePlayer(int flag);
int IsTargetSidePlayer();
bool IsPlayerInNegotiation();

// The negotiation scene of a command (by its order code), supplied by the
// window code; with none registered no scene is played and the outcome is
// the same.
using GaikouSceneRunner = void (*)(CGaikouCommand& command);
GaikouSceneRunner RegisterGaikouScene(GaikouSceneRunner runner);
