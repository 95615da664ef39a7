#pragma once
// An interpreter over assembled source, with the least a term needs: number
// literals, text and number arguments, and one term code that raises an error.
#include "messages/MessageInterpreter.h"
#include "tools/kit/MessageAsm.h"

#include <gtest/gtest.h>

#include <string>

class TestInterpreter : public CMessageInterpreter {
public:
    std::string texts[10];
    int32_t numbers[10] = {0};
    int resets = 0;
    int fCommands = 0;

    void ResetReferences() override { ++resets; }
    void OnCommandF() override { ++fCommands; }
    uint32_t EvaluateTerm(char* text) override
    {
        const uint8_t t = ReadByte();
        if (t == '%' || (t >= '0' && t <= '9'))
            return static_cast<uint32_t>(ReadNumber(t));
        if (t != 2)
            return 0;
        const uint8_t c = ReadByte();
        if (c >= 101 && c <= 109) {
            if (text)
                std::snprintf(text, kTermTextSize, "%ld", static_cast<long>(numbers[c - 101]));
            return static_cast<uint32_t>(numbers[c - 101]);
        }
        if (c >= 111 && c <= 119) {
            if (text && !texts[c - 111].empty())
                CopyTermText(text, texts[c - 111].c_str());
            return 0;
        }
        if (c == 203) {
            // Stands in for a system value that reads an expression.
            return EvaluateExpression(nullptr) + 1000;
        }
        if (c == 99)
            RaiseError("missing reference");
        return 0;
    }
};

// Assembles the source and opens an interpreter on it.
inline bool OpenSource(TestInterpreter& interp, const std::string& source, uint32_t maxBlock = 15)
{
    CMessageAsmLimits limits;
    limits.maxBlock = maxBlock;
    MessageBlocks blocks;
    std::string error;
    if (!AssembleMessages(source, limits, &blocks, &error)) {
        ADD_FAILURE() << "assembly failed: " << error;
        return false;
    }
    interp.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
    interp.SetFileName("TEST.VRD");
    if (!interp.Open(maxBlock, 3095, 32768)) {
        ADD_FAILURE() << "open failed";
        return false;
    }
    return true;
}
