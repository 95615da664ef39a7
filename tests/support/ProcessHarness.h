#pragma once
// A process chain driven as the document drives it, one Run per idle pass,
// under a root that pushes the process a test gives it on its first step and
// logs its later steps as "parent".
#include "runtime/Process.h"

#include <functional>
#include <string>
#include <vector>

class TestIssuer : public CProcess {
public:
    explicit TestIssuer(std::vector<std::string>& log) : CProcess(static_cast<CGameDoc*>(nullptr)), m_log(log) {}

    // Pushed (with an added reference, as every issuer pushes) on the next step.
    void Push(CProcess* child) { m_next = child; }
    void Step() override
    {
        if (m_next) {
            CProcess* child = m_next;
            m_next = nullptr;
            SwitchTo(child, true);
            return;
        }
        m_log.push_back("parent");
    }

    // Runs the passes; the events of each pass are joined by "," and the
    // passes by "|". After each pass the watcher, when set, looks at the chain.
    std::string RunPasses(int passes)
    {
        std::string all;
        for (int i = 0; i < passes; ++i) {
            m_log.clear();
            Run();
            if (afterPass)
                afterPass();
            std::string pass;
            for (const std::string& e : m_log)
                pass += (pass.empty() ? "" : ",") + e;
            all += (i ? "|" : "") + pass;
        }
        m_log.clear();
        return all;
    }

    std::function<void()> afterPass;

private:
    std::vector<std::string>& m_log;
    CProcess* m_next = nullptr;
};
