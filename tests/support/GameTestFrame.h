#pragma once
// A main frame showing a test's own game document, and a process that keeps
// the notices it is sent. Window tests only.
#include "platform/win/AfxWin.h"
#include "runtime/Process.h"
#include "shell/win/Vesk5Doc.h"

#include <cstdint>
#include <vector>

namespace wintest {

class CNoticeRecorder : public CProcess {
public:
    using CProcess::CProcess;
    void Step() override {}
    void OnNotify(int32_t code, int32_t a, int32_t b) override { notices.push_back({code, a, b}); }
    std::vector<std::vector<int>> notices;
};

// A frame whose active document is the test's own.
class CTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CVesk5Doc* doc = nullptr;
};

}  // namespace wintest
