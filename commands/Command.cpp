/*
 * Drives a command through its states, one per Step, calling the virtual hooks that derived
 * commands fill in. The checks run apart from Step and leave their result in the failure fields,
 * which GetFailureText turns into text for the issuer.
 */
#include "commands/Command.h"

CCommand::CCommand(CProcess* parent, int type) : CMainViewProcess(parent) { Init(type); }

CCommand::~CCommand() = default;

void CCommand::Init(int type)
{
    m_state = StateBegin;
    m_type = type;
    ResetFailure();
}

void CCommand::ResetFailure()
{
    m_failureCode = NoFailureCode;
    m_failureText = nullptr;
}

bool CCommand::Check()
{
    ResetFailure();
    // The conditions run only after the subject has passed, so an override of CheckCondition may
    // rely on what CheckSubject established.
    return CheckSubject() && CheckCondition();
}

bool CCommand::ResetAndCheckSubject()
{
    ResetFailure();
    return CheckSubject();
}

bool CCommand::CanStart() { return Check(); }

void CCommand::FormatFailure(int code, CString& text) { text.Format("指令執行失敗: No. %d, %s.\n", code, ""); }

bool CCommand::GetFailureText(CString& text)
{
    text.Empty();
    // A code wins over a fixed text, and with neither set the text stays empty and the result is
    // false.
    if (m_failureCode != NoFailureCode)
        FormatFailure(m_failureCode, text);
    else if (m_failureText)
        text = m_failureText;
    return !text.IsEmpty();
}

void CCommand::ShowFailureNotice(int displayType)
{
    CString text;
    if (GetFailureText(text))
        ShowNotice(text, displayType);
}

void CCommand::Step()
{
    switch (m_state) {
    case StateBegin:
    case StateBeginToo:
        OnBegin();
        m_state = StateWaiting;
        break;
    case StateWaiting:
        // While IsWaiting holds, IsReady is not asked and the state stays, so Wait runs once per
        // pass.
        if (IsWaiting()) {
            Wait();
        } else if (IsReady()) {
            m_state = StateReady;
        } else {
            OnNotReady();
            m_state = StateFinished;
        }
        break;
    case StateReady:
        m_state = CanExecute() ? StateExecuting : StateRefused;
        break;
    case StateExecuting:
        Execute();
        // An Execute that asked for no switch runs again next pass.
        if (HasPendingSwitch()) {
            OnExecuted();
            m_state = StateFinished;
        }
        break;
    case StateFinished:
    case StateRefused:
        m_state = StateReturning;
        break;
    case StateReturning:
        SwitchTo(GetParent(), false);
        break;
    default:
        break;
    }
}
