/*
 * Lets a clan head step down for an heir drawn from the candidate list that the command collects
 * when it is built. The player's variant puts that list before the registered dialog, keeps the
 * heir chosen there, then shows both generals' messages and carries out the succession. The
 * subject check, the dialog and the final membership test all work from that one list, which is
 * not collected again.
 */
#include "commands/RetireCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <utility>

namespace {
HeirDialogRunner g_heirDialog = nullptr;
}  // namespace

CRetireCommand::CRetireCommand(CProcess* parent, CDaimyouHandle daimyou) : CDaimyouCommand(parent, daimyou)
{
    if (IsValidDaimyou(daimyou))
        daimyou->GetSuccessorCandidates(m_candidates, 1);
}

CRetireCommand::~CRetireCommand() { m_candidates.RemoveAll(); }

bool CRetireCommand::CheckSubject()
{
    if (!CDaimyouCommand::CheckSubject())
        return false;
    if (m_candidates.IsEmpty()) {
        SetFailureCode(10073);
        return false;
    }
    return true;
}

void CRetireCommand::FormatFailure(int code, CString& text)
{
    if (code == 10073) {
        text = GetMessageText(10073, 0);
        return;
    }
    CDaimyouCommand::FormatFailure(code, text);
}

// The heir is looked up in the list again before any record is touched; after that the answer is
// what RetireHead reports.
bool CRetireCommand::Retire(CBushouHandle heir)
{
    if (!IsValidDaimyou(GetDaimyou()) || !m_candidates.FindPosition(heir, nullptr, nullptr))
        return false;
    return GetDaimyou()->RetireHead(heir, 0) != 0;
}

CHeirChoice::CHeirChoice(const CBushouList& candidates) : m_candidates(candidates)
{
    // A sole candidate is chosen in advance, so the dialog can be confirmed without a pick.
    if (m_candidates.GetCount() == 1)
        m_heir = m_candidates.GetHead();
}

bool CHeirChoice::SetHeir(CBushouHandle heir)
{
    if (!m_candidates.FindPosition(heir, nullptr, nullptr))
        return false;
    m_heir = heir;
    return true;
}

bool CHeirChoice::IsReady() const { return IsValidBushou(m_heir); }

HeirDialogRunner RegisterHeirDialog(HeirDialogRunner runner)
{
    // Hands back the previous runner, so that a caller can restore it later.
    return std::exchange(g_heirDialog, runner);
}

CPlayerRetireCommand::CPlayerRetireCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CPlayerDaimyouDialogCommand(parent, daimyou)
{
}

CPlayerRetireCommand::~CPlayerRetireCommand() = default;

bool CPlayerRetireCommand::AskPlayer()
{
    CHeirChoice choice(GetHeirCandidates());
    // The runner is tested before it is called, and an OK without a valid heir counts as a
    // refusal.
    if (!g_heirDialog || !g_heirDialog(choice) || !choice.IsReady())
        return false;
    m_heir = choice.GetHeir();
    return true;
}

int CPlayerRetireCommand::CarryOut()
{
    // Both speak while the head is still the head.
    const CBushouHandle head = GetDaimyouBushou();
    ShowBushouMessage(head, GetMessageText(10023, 1, head), 58);
    ShowBushouMessage(m_heir, GetMessageText(10024, 1, m_heir), 58);
    Retire(m_heir);
    return 2;
}

void CPlayerRetireCommand::OnEnd()
{
    CPlayerDaimyouDialogCommand::OnEnd();
    GetUiSink().RefreshCommandPanel();  // it shows the new head
}
