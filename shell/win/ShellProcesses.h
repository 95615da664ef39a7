#pragma once
// The flow's steps that show a screen: the logo or title, a movie, the
// start-up choice and the ending.
#include "runtime/Process.h"

#include <string>

class CMainFrame;

// A child of the flow that reaches the main frame.
class CShellProcess : public CProcess {
public:
    using CProcess::CProcess;

protected:
    CMainFrame* Frame() const;
};

class CLogoProcess : public CShellProcess {
public:
    CLogoProcess(CProcess* parent, int mode) : CShellProcess(parent), m_mode(mode) {}
    bool CanStart() override;
    void Step() override;
    bool IsWaitingForInput() const override { return true; }

private:
    int m_mode;
};

class CMovieProcess : public CShellProcess {
public:
    CMovieProcess(CProcess* parent, const char* name, int mode) : CShellProcess(parent), m_name(name), m_mode(mode) {}
    bool CanStart() override;
    void Step() override;
    bool IsWaitingForInput() const override { return true; }

private:
    std::string m_name;
    int m_mode;
};

class CStartupProcess : public CShellProcess {
public:
    explicit CStartupProcess(CProcess* parent) : CShellProcess(parent) {}
    int32_t GetTypeId() const override { return 33769; }
    bool CanStart() override;
    void Step() override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    bool IsWaitingForInput() const override { return m_state == 3 || m_state == 7; }

private:
    int m_scenario = 0;
    int m_slot = 0;
    int m_state = 1000;
};

class CEndingProcess : public CShellProcess {
public:
    explicit CEndingProcess(CProcess* parent) : CShellProcess(parent) {}
    bool CanStart() override;
    void Step() override;

private:
    int m_state = 1000;
};

// The flow's screen steps; the start-up registers them.
void RegisterShellProcesses();
