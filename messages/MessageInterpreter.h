#pragma once
// The byte-code engine of one message file.
//
// Every text the player reads is a message id; its text is made by running the
// message's byte code: plain Big5 text mixed with expressions, conditions,
// calls, jumps and returns. The interpreter knows no records: the manager
// derived from it evaluates single terms and the reference command.
//
// A message file is outside input. Every read is bounded by the memory
// buffer, every loop by a step limit, and any error during a run becomes the
// error text with the message id; nothing in a file can crash the program.

#include "runtime/MemoryBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the blocks come from: the compressed archive in the game, plain blocks
// in tests. Block n is archive entry n.
class CMessageBlockSource {
public:
    virtual ~CMessageBlockSource() = default;
    // The unpacked size of entry n, or -1 when there is no such entry. Asked
    // before anything is decoded, so that an oversized block is refused.
    virtual int32_t GetUnpackedSize(uint32_t n) = 0;
    // Unpacks entry n into dst, which holds cap bytes. Returns the bytes
    // written, or -1 when the entry is missing, damaged or does not fit.
    virtual int32_t Unpack(uint32_t n, uint8_t* dst, uint32_t cap) = 0;
};

// Plain blocks held in memory.
class CMemoryBlockSource : public CMessageBlockSource {
public:
    explicit CMemoryBlockSource(std::vector<std::vector<uint8_t>> blocks)
        : m_blocks(std::move(blocks))
    {
    }
    int32_t GetUnpackedSize(uint32_t n) override;
    int32_t Unpack(uint32_t n, uint8_t* dst, uint32_t cap) override;

private:
    std::vector<std::vector<uint8_t>> m_blocks;
};

// Opens the message file of that name; the game's is the compressed archive.
// Returns none when the file cannot be opened.
std::unique_ptr<CMessageBlockSource> OpenMessageArchive(const char* fileName);

// An error raised during a run; Execute turns it into the error text.
struct CMessageRunError {
    const char* text;
};

class CMessageInterpreter {
public:
    static constexpr uint32_t kOutputLimit = 510;
    static constexpr uint32_t kStepLimit = 9999;
    static constexpr uint32_t kCallLimit = 1000;
    static constexpr uint32_t kStackSize = 128;
    static constexpr uint32_t kValueCount = 20;
    static constexpr uint32_t kTermTextSize = 64;
    // Nesting of expressions inside system values; deeper is an error.
    static constexpr uint32_t kNestLimit = 32;
    static constexpr uint32_t kEndMarker = 0xFFFF;
    // Bytes one run may read before it counts as endless.
    static constexpr uint32_t kReadBudget = 2000000;

    CMessageInterpreter();
    virtual ~CMessageInterpreter();
    CMessageInterpreter(const CMessageInterpreter&) = delete;
    CMessageInterpreter& operator=(const CMessageInterpreter&) = delete;

    // Runs a message like Execute but answers value entry 0 (set by the
    // return-with-value command); call and jump counts carry on, and an error
    // just stops the run.
    virtual uint32_t Run(uint32_t id);
    virtual void ResetReferences() = 0;
    virtual void OnCommandF() {}
    virtual void OnCommandM() {}
    // One term at the program counter. `text`, when given, is a buffer of
    // kTermTextSize bytes that a term yielding text overwrites.
    virtual uint32_t EvaluateTerm(char* text) = 0;

    // Stores the file name unless one is set already (1), else 0.
    int SetFileName(const char* name);
    const char* GetFileName() const { return m_fileName.empty() ? nullptr : m_fileName.c_str(); }
    // Blocks to use instead of opening the file by name (tests, tools).
    void SetBlockSource(std::unique_ptr<CMessageBlockSource> source);

    int Open(uint32_t maxBlock, uint32_t block0Area, uint32_t bufferSize);
    void Close();
    bool IsOpen() const { return m_output != nullptr; }

    // Runs the message; the text stays valid until the next run of this
    // interpreter. Never fails: an error gives the error text.
    const char* Execute(uint32_t id);

    // The text of the last error raised, for diagnostics ("" when none).
    const char* GetLastErrorText() const { return m_lastError; }
    uint32_t GetCurrentBlock() const { return m_currentBlock; }
    uint32_t GetBlockLoads() const { return m_blockLoads; }

protected:
    uint8_t ReadByte();
    uint16_t ReadWord();
    void StepBack(uint32_t n);
    int32_t ReadNumber(uint8_t first);
    uint32_t EvaluateExpression(char* text = nullptr);
    uint32_t GetValue(uint32_t n) const;
    [[noreturn]] void RaiseError(const char* text);
    // Copies a term's text into a term buffer, cut to fit without splitting a
    // double-byte character.
    static void CopyTermText(char* dst, const char* src);

    // Guards nested expressions (system values that read one).
    struct NestGuard {
        explicit NestGuard(CMessageInterpreter& interp);
        ~NestGuard() { --m_interp.m_nest; }
        CMessageInterpreter& m_interp;
    };

private:
    enum Token { TokNone, TokIf, TokEnd, TokOpen, TokClose, TokElse, TokElseIf };
    enum SkipResult { SkipDone, SkipElseIf };

    void LoadBlock(uint32_t n);
    void Seek(uint32_t id);
    void MainLoop();
    bool Control(uint8_t code);
    bool Command();
    bool Return();
    void Put(uint8_t b);
    void PutText(const char* s);
    void Push(uint32_t v);
    uint32_t Pop();
    uint16_t WordAt(uint32_t offset) const;
    Token ReadToken(int lookDepth = 0);
    Token ReadTokenSkipping();
    void ActIf();
    SkipResult SkipBlock(bool stopAtElse);
    void SkipStatement();
    bool EvaluateRelation();
    bool EvaluateCondition();
    void WriteErrorText(uint32_t id);

    uint8_t* m_output = nullptr;
    uint32_t* m_values = nullptr;
    uint32_t* m_stack = nullptr;
    uint8_t* m_ownOutput = nullptr;
    uint32_t m_writePos = 0;
    std::string m_fileName;
    uint32_t m_outputCount = 0;
    uint32_t m_stackTop = 0;
    uint32_t m_currentBlock = 0;
    uint32_t m_pc = 0;
    uint32_t m_callCount = 0;
    uint32_t m_jumpCount = 0;
    uint32_t m_block0Area = 0;
    uint16_t m_outputLimit = kOutputLimit;
    uint16_t m_depth = 0;
    uint8_t m_maxBlock = 0;
    bool m_singleByte = false;
    bool m_stop = false;
    uint32_t m_nest = 0;
    uint32_t m_reads = 0;
    uint32_t m_blockLoads = 0;
    const char* m_lastError = "";
    CMemoryBuffer m_memory;
    uint8_t* m_mem = nullptr;  // the buffer's bytes
    uint32_t m_memSize = 0;
    std::unique_ptr<CMessageBlockSource> m_archive;
};
