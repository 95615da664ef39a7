#pragma once
// A message file in memory for model tests: each message reads as its own id
// unless a test gives it a body, so a test sees which messages were shown.
#include "messages/MessageInterpreter.h"
#include "messages/MessageManager.h"
#include "tools/kit/MessageAsm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class ScopedTestMessages {
public:
    ScopedTestMessages(std::initializer_list<int> ids, std::initializer_list<std::pair<int, const char*>> bodies = {})
    {
        std::string source;
        for (int id : ids)
            source += "@" + std::to_string(id) + "\n" + std::to_string(id) + "[$]\n";
        for (const auto& b : bodies)
            source += "@" + std::to_string(b.first) + "\n" + b.second + "[$]\n";
        CMessageAsmLimits limits;
        MessageBlocks blocks;
        std::string error;
        EXPECT_TRUE(AssembleMessages(source, limits, &blocks, &error)) << error;
        m_messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        EXPECT_EQ(1, m_messages.Open(15, 3095, 32768));
        SetMessageManagers(&m_messages, nullptr);
    }
    ~ScopedTestMessages() { SetMessageManagers(nullptr, nullptr); }
    ScopedTestMessages(const ScopedTestMessages&) = delete;
    ScopedTestMessages& operator=(const ScopedTestMessages&) = delete;

private:
    CMessageManager m_messages{"MESSAGE.VRD"};
};
