/*
 * Keeps one daimyo's handle for the turn processes and tests it afresh on every use, since it can
 * become invalid between steps.
 */
#include "shell/DaimyouTurnProcess.h"

#include "records/Daimyou.h"
#include "world/Validity.h"

CDaimyouTurnProcess::CDaimyouTurnProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CMainViewProcess(parent), m_daimyou(daimyou)
{
}

CDaimyouTurnProcess::~CDaimyouTurnProcess() = default;

bool CDaimyouTurnProcess::CanStart() { return IsValidDaimyou(m_daimyou) != 0; }

CBushouHandle CDaimyouTurnProcess::GetDaimyouBushou() const
{
    // The test must come first, because the handle is dereferenced only when it passes.
    return IsValidDaimyou(m_daimyou) ? m_daimyou->GetGeneral() : NullBushouHandle;
}

CShiroHandle CDaimyouTurnProcess::GetMainShiro() const
{
    return IsValidDaimyou(m_daimyou) ? m_daimyou->GetHeadquarters() : NullShiroHandle;
}
