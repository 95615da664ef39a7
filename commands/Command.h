#pragma once
// The base of every strategic action: a general's plot, negotiation or
// journey, a corps order, a domestic work, a castle's or a daimyo's decision.
//
// A command runs as a child of whoever issued it and fixes the order of its
// work: check the subject, then the conditions; begin; wait while not ready;
// test once more; execute; hand control back. Every step is one idle pass:
//
//   1000 (or 1001)  OnBegin                                   -> 1002
//   1002            IsWaiting: Wait, stay; IsReady: -> 1003; else OnNotReady -> 0
//   1003            CanExecute: -> 1004; else -> 1
//   1004            Execute; once it has asked for a switch (pushed a child or
//                   handed control back) OnExecuted -> 0; else Execute again
//   0, 1            -> 2
//   2               back to the parent
//
// A command never shows its own failure. A failed check leaves one failure
// field set (a code, which wins, or a fixed text) and the issuer reads it with
// GetFailureText: the player's commands show it as a notice, the order phases
// and the computer players stay silent.

#include "platform/core/String.h"
#include "shell/MainViewProcess.h"

class CCommand : public CMainViewProcess {
public:
    enum {
        StateBegin = 1000,
        StateBeginToo = 1001,
        StateWaiting = 1002,
        StateReady = 1003,
        StateExecuting = 1004,
        StateFinished = 0,
        StateRefused = 1,
        StateReturning = 2,
    };
    enum { NoFailureCode = -1 };

    // type: the order code for general commands and corps orders, else 0.
    CCommand(CProcess* parent, int type);
    ~CCommand() override;

    // The process start condition: the check.
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}

    // In percent; the families that have a chance roll it in their Execute.
    virtual int GetSuccessChance() { return 100; }
    virtual bool CheckSubject() { return true; }
    virtual bool CheckCondition() { return true; }
    // The base line for codes no family knows: "指令執行失敗: No. %d, %s.\n".
    virtual void FormatFailure(int code, CString& text);
    virtual void OnBegin() {}
    virtual bool IsWaiting() { return false; }
    virtual bool IsReady() { return true; }
    virtual void Wait() {}
    virtual void OnNotReady() {}
    virtual bool CanExecute() { return true; }
    virtual void Execute() {}
    virtual void OnExecuted() {}
    // Abandons the order the command carries; answers whether anything was done.
    virtual int Cancel() { return 0; }

    int GetType() const { return m_type; }
    int GetState() const { return m_state; }

    // Clears the failure, then the subject check and, only when it passed,
    // the condition check.
    bool Check();
    // Clears the failure and checks the subject alone.
    bool ResetAndCheckSubject();
    // Called by an order phase on a rebuilt command whose check failed.
    int CallCancel() { return Cancel(); }

    void SetFailureCode(int code) { m_failureCode = code; }
    void SetFailureText(const char* text) { m_failureText = text; }
    int GetFailureCode() const { return m_failureCode; }
    // Fills the text of the failure (the code's when both are set); false
    // when there is none.
    bool GetFailureText(CString& text);
    // What the player's commands do with a failed start check: the failure
    // text as a notice, when there is one.
    void ShowFailureNotice(int displayType);

protected:
    void SetState(int state) { m_state = state; }

private:
    void Init(int type);
    void ResetFailure();

    int32_t m_state;
    int32_t m_type;
    int32_t m_failureCode;
    const char* m_failureText;  // a constant of the program; not owned
};
