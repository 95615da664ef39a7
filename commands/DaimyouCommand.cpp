#include "commands/DaimyouCommand.h"

#include "records/Daimyou.h"
#include "world/Validity.h"

CDaimyouCommand::CDaimyouCommand(CProcess* parent, CDaimyouHandle daimyou) : CCommand(parent, 0), m_daimyou(daimyou)
{
}

CDaimyouCommand::~CDaimyouCommand() = default;

bool CDaimyouCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    if (IsInvalidDaimyou(m_daimyou)) {
        SetFailureText("未設定大名");
        return false;
    }
    if (IsInvalidBushou(m_daimyou->GetGeneral())) {
        SetFailureText("大名武將無效");
        return false;
    }
    return true;
}

CBushouHandle CDaimyouCommand::GetDaimyouBushou() const { return m_daimyou->GetGeneral(); }
