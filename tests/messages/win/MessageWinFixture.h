#pragma once
// What the message dialogs need around them under Wine: the application, a
// main frame whose active document is a game document, and the picture
// manager on the data kit's sample picture set.
#include "framework/GameDoc.h"
#include "platform/win/AfxWin.h"

#include <gtest/gtest.h>

#include <functional>

// The test program's application, initialised.
CWinApp& MessageTestApp();

class CMessageTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CGameDoc* doc = nullptr;
};

class MessageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    CMessageTestFrame* frame = nullptr;
    CGameDoc* doc = nullptr;
};

// Runs fn every `ms` milliseconds from the message loop of whatever modal
// dialog is open, until the object goes.
class CDriver {
public:
    CDriver(UINT ms, std::function<void()> fn);
    ~CDriver();
    CDriver(const CDriver&) = delete;
    CDriver& operator=(const CDriver&) = delete;

private:
    UINT_PTR m_timer;
};
