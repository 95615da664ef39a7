/*
 * Holds the castle a command acts on and checks that it can act: the base checks first, then a
 * valid castle, then at least one idle general. Lookups of the owner and the owner's general fall
 * back to null handles, so callers must test the result before using it.
 */
#include "commands/ShiroCommand.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

CShiroCommand::CShiroCommand(CProcess* parent, CShiroHandle castle) : CCommand(parent, 0), m_shiro(castle) {}

CShiroCommand::CShiroCommand(CProcess* parent, int type, CShiroHandle castle)
    : CCommand(parent, type), m_shiro(castle)
{
}

CShiroCommand::~CShiroCommand() = default;

bool CShiroCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    if (IsInvalidShiro(m_shiro)) {
        SetFailureText("城未設定");
        return false;
    }
    CBushouList idle;
    if (m_shiro->GetIdleGenerals(idle) == 0) {
        SetFailureText("沒有可以執行指令的武將。");
        return false;
    }
    return true;
}

CDaimyouHandle CShiroCommand::GetDaimyou() const
{
    return IsValidShiro(m_shiro) ? m_shiro->GetOwner() : NullDaimyouHandle;
}

CBushouHandle CShiroCommand::GetDaimyouBushou() const
{
    CDaimyouHandle owner = GetDaimyou();
    return IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;
}

int IsMainShiroOf(CShiroHandle castle, int32_t daimyouId)
{
    if (!IsValidShiro(castle) || !castle->IsMainCastle())
        return 0;
    // With -1 the owner is not looked at, so a main castle without a valid owner passes too.
    if (daimyouId == -1)
        return 1;
    CDaimyouHandle owner = castle->GetOwner();
    return IsValidDaimyou(owner) && owner->GetId() == daimyouId;
}

int32_t GetShiroAttribute(CShiroHandle castle, int32_t attribute) { return castle->GetAttrValue(attribute); }
