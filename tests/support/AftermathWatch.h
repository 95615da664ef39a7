#pragma once
// The battle aftermaths a process chain reaches, seen from the chain's root
// after each pass: how many ran, and the last one's outcome and kind.
#include "battle/flow/WarResultProcess.h"
#include "runtime/Process.h"

struct AftermathWatch {
    int runs = 0;
    int outcome = -1;
    bool quick = false;

    void Look(const CProcess& root)
    {
        for (CProcess* p = root.GetChild(); p; p = p->GetChild())
            if (const CWarResultProcess* a = dynamic_cast<const CWarResultProcess*>(p)) {
                if (a != m_seen) {
                    m_seen = a;
                    ++runs;
                }
                outcome = a->GetOutcome();
                quick = a->IsQuick();
            }
    }

private:
    const CWarResultProcess* m_seen = nullptr;
};
