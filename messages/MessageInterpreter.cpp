/*
 * Runs byte-code messages that print text, evaluate expressions, branch and call one another. Open
 * must succeed first, since it sets up the memory, tables and output that a run uses. Block 0
 * stays at the start of the memory and one other block at a time lies behind it. Execute returns
 * the printed text and Run a number; both place the shared counter m_pc with Seek and then let
 * MainLoop read byte by byte. Errors are exceptions caught in those two, and limits on reads,
 * steps, calls, jumps and nesting end a run that would not end by itself.
 */
#include "messages/MessageInterpreter.h"

#include "runtime/UiSink.h"

#include <cstdio>
#include <cstring>

namespace {

// Kept in m_lastError only; the text Execute returns on an error names just the message id.
const char kInfiniteLoop[] = "無限循環";
const char kNestTooDeep[] = "式太深";

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// Big5 lead bytes that fall in the range the byte code treats as text.
bool IsLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace

int32_t CMemoryBlockSource::GetUnpackedSize(uint32_t n)
{
    if (n >= m_blocks.size())
        return -1;
    return static_cast<int32_t>(m_blocks[n].size());
}

int32_t CMemoryBlockSource::Unpack(uint32_t n, uint8_t* dst, uint32_t cap)
{
    if (n >= m_blocks.size() || m_blocks[n].size() > cap)
        return -1;
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (!m_blocks[n].empty())
        std::memcpy(dst, m_blocks[n].data(), m_blocks[n].size());
    return static_cast<int32_t>(m_blocks[n].size());
}

// When this raises, the guard was never fully built and its destructor does not run, so m_nest
// stays raised; Execute and Run therefore set it to 0 at the start.
CMessageInterpreter::NestGuard::NestGuard(CMessageInterpreter& interp) : m_interp(interp)
{
    if (++m_interp.m_nest > kNestLimit)
        m_interp.RaiseError(kNestTooDeep);
}

CMessageInterpreter::CMessageInterpreter() = default;

CMessageInterpreter::~CMessageInterpreter() { Close(); }

// The first non-empty name sticks and later calls answer 0. A null or empty name is accepted but
// leaves the name open to be set.
int CMessageInterpreter::SetFileName(const char* name)
{
    if (!m_fileName.empty())
        return 0;
    m_fileName = name ? name : "";
    return 1;
}

// A source installed here takes the place of the file: Open uses it and does not look at the file
// name.
void CMessageInterpreter::SetBlockSource(std::unique_ptr<CMessageBlockSource> source)
{
    m_archive = std::move(source);
}

int CMessageInterpreter::Open(uint32_t maxBlock, uint32_t block0Area, uint32_t bufferSize)
{
    if (m_fileName.empty() && !m_archive)
        return 0;
    if (!m_archive)
        m_archive = OpenMessageArchive(m_fileName.c_str());
    if (!m_archive) {
        GetUiSink().ShowMessage("無法打開訊息檔案。", 0);
        return 0;
    }
    // The area must leave block 0 room and fit in the buffer; the program
    // counter and the stack hold 16-bit block numbers.
    if (block0Area > bufferSize || maxBlock > 255) {
        GetUiSink().ShowMessage("無法確保記憶體。", 0);
        return 0;
    }
    m_memory.Free();
    m_mem = nullptr;
    m_memSize = 0;
    // A size of 0 still allocates one byte, while m_memSize stays 0 and every read gives 0.
    if (!m_memory.Alloc(bufferSize ? bufferSize : 1)) {
        GetUiSink().ShowMessage("無法確保記憶體。", 0);
        return 0;
    }
    m_mem = m_memory.GetPointer(0);
    m_memSize = bufferSize;
    std::memset(m_mem, 0, bufferSize);
    delete[] m_values;
    delete[] m_stack;
    m_values = new uint32_t[kValueCount]();
    m_stack = new uint32_t[kStackSize]();
    m_maxBlock = static_cast<uint8_t>(maxBlock);
    m_block0Area = block0Area;
    try {
        // Needs m_mem, m_memSize, m_maxBlock and m_block0Area, so it comes after them. This is the
        // one load of block 0; Seek and Return rely on it staying in place.
        LoadBlock(0);
    } catch (const CMessageRunError&) {
        // A damaged block 0 leaves no message to run; the file is unusable.
        GetUiSink().ShowMessage("無法打開訊息檔案。", 0);
        m_archive.reset();
        return 0;
    }
    m_currentBlock = 0;
    // Kept when Open is called again. The extra bytes leave room for the closing zero behind a
    // full output.
    if (!m_ownOutput)
        m_ownOutput = new uint8_t[kOutputLimit + 2]();
    m_output = m_ownOutput;
    ResetReferences();
    return 1;
}

// With m_output null, Execute and Run return at once until Open succeeds again. The file name is
// kept, so Open can go back to the file, but an installed source is gone.
void CMessageInterpreter::Close()
{
    delete[] m_values;
    m_values = nullptr;
    delete[] m_stack;
    m_stack = nullptr;
    delete[] m_ownOutput;
    m_ownOutput = nullptr;
    m_output = nullptr;
    m_archive.reset();
    m_memory.Free();
    m_mem = nullptr;
    m_memSize = 0;
}

// Does not return, which is why loops that end in it need no return value after them.
void CMessageInterpreter::RaiseError(const char* text)
{
    m_lastError = text;
    throw CMessageRunError{text};
}

// Block n unpacks at 0 (block 0) or at the block-0 area. The size is checked
// against its area before anything is decoded; what the block leaves of the
// area is cleared, so that no earlier block shows through.
void CMessageInterpreter::LoadBlock(uint32_t n)
{
    if (n > m_maxBlock || !m_archive)
        return;
    const uint32_t start = n == 0 ? 0 : m_block0Area;
    // With a block-0 area of 4096 in a buffer of 65536, block 0 may take 4096 bytes and another
    // block 61440.
    const uint32_t cap = n == 0 ? m_block0Area : m_memSize - m_block0Area;
    ++m_blockLoads;
    uint8_t* area = m_mem + start;
    std::memset(area, 0, cap);
    const int32_t size = m_archive->GetUnpackedSize(n);
    if (size < 0 || static_cast<uint32_t>(size) > cap)
        RaiseError("訊息區塊錯誤");
    const int32_t got = m_archive->Unpack(n, area, cap);
    if (got < 0 || static_cast<uint32_t>(got) > cap) {
        // A failed decode may have written part of the block; cleared, the area shows a message
        // count of 0.
        std::memset(area, 0, cap);
        RaiseError("訊息區塊錯誤");
    }
}

uint8_t CMessageInterpreter::ReadByte()
{
    // Skips and statement counts are each bounded, but together a damaged
    // file could make one run read for seconds; no real message comes near.
    if (++m_reads > kReadBudget)
        RaiseError(kInfiniteLoop);
    // Past the end the counter still moves and 0 is read, so a runaway skip ends by a limit and
    // not by reading outside the memory.
    const uint32_t at = m_pc++;
    return at < m_memSize ? m_mem[at] : 0;
}

// Low byte first: 0x34 0x12 gives 0x1234. Two statements fix the order of the reads, which a
// single expression would leave open.
uint16_t CMessageInterpreter::ReadWord()
{
    const uint8_t lo = ReadByte();
    const uint8_t hi = ReadByte();
    return static_cast<uint16_t>(lo | (hi << 8));
}

// For the tables at the head of a block: moves no counter and costs no read budget.
uint16_t CMessageInterpreter::WordAt(uint32_t offset) const
{
    const uint8_t lo = offset < m_memSize ? m_mem[offset] : 0;
    const uint8_t hi = offset + 1 < m_memSize ? m_mem[offset + 1] : 0;
    return static_cast<uint16_t>(lo | (hi << 8));
}

// Puts back bytes read as a look-ahead. The read budget is not given back.
void CMessageInterpreter::StepBack(uint32_t n)
{
    if (m_pc >= n)
        m_pc -= n;
}

uint32_t CMessageInterpreter::GetValue(uint32_t n) const
{
    return n < kValueCount && m_values ? m_values[n] : 0;
}

// Takes the digit already read and up to ten more, and puts back the byte that ends the number.
// Eleven digits fit in 64 bits; the result keeps the low 32, so 4294967297 gives 1.
int32_t CMessageInterpreter::ReadNumber(uint8_t first)
{
    int64_t v = 0;
    if (IsDigit(first))
        v = first - '0';
    for (int i = 0; i < 10; ++i) {
        const uint8_t b = ReadByte();
        if (!IsDigit(b)) {
            StepBack(1);
            break;
        }
        v = v * 10 + (b - '0');
    }
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void CMessageInterpreter::CopyTermText(char* dst, const char* src)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    uint32_t n = 0;
    while (src[n] && n < kTermTextSize - 1) {
        const uint8_t b = static_cast<uint8_t>(src[n]);
        // A two-byte character goes in whole or not at all. A lead byte with nothing behind it
        // counts as one byte, so the scan cannot step over the closing zero.
        if (IsLeadByte(b) && src[n + 1]) {
            if (n + 2 > kTermTextSize - 1)
                break;
            n += 2;
        } else {
            ++n;
        }
    }
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void CMessageInterpreter::Push(uint32_t v)
{
    // A push onto a full stack is dropped, and Pop gives 0 from an empty one, so neither leaves
    // the array.
    if (m_stackTop < kStackSize)
        m_stack[m_stackTop++] = v;
}

uint32_t CMessageInterpreter::Pop()
{
    return m_stackTop > 0 ? m_stack[--m_stackTop] : 0;
}

// A block starts with a word holding its message count, then one offset word per message, counted
// from the start of the block. Id 3012 is block 3, index 12, with its offset at byte 26 of the
// block. An index past the count sets m_stop, which ends the run without an error.
void CMessageInterpreter::Seek(uint32_t id)
{
    const uint32_t index = id % 1000;
    // Block 0 is always in memory. m_currentBlock is left alone, so when block 3 calls message 5,
    // the return finds block 3 still there and loads nothing.
    if (id < 1000) {
        if (index >= WordAt(0)) {
            m_stop = true;
            return;
        }
        m_pc = WordAt(2 + 2 * index);
        return;
    }
    const uint32_t block = id / 1000;
    if (block != m_currentBlock) {
        // A block above the maximum is not loaded; the area keeps what it had.
        m_currentBlock = block;
        LoadBlock(block);
    }
    if (index >= WordAt(m_block0Area)) {
        m_stop = true;
        return;
    }
    m_pc = m_block0Area + WordAt(m_block0Area + 2 + 2 * index);
}

// Returns the shared output buffer, which the next Execute or Run overwrites; copy the text to
// keep it. On an error the whole text is replaced by the error text.
const char* CMessageInterpreter::Execute(uint32_t id)
{
    if (!m_output)
        return "";
    // Ids in the byte code are 16-bit words too, so the highest block an id can name is 65.
    id &= 0xFFFF;
    m_lastError = "";
    m_stop = false;
    try {
        m_nest = 0;
        m_reads = 0;
        Seek(id);
        // An earlier run that ended in an error may have left frames; the end marker must lie at
        // the bottom.
        m_stackTop = 0;
        m_jumpCount = 0;
        m_callCount = 0;
        MainLoop();
    } catch (const CMessageRunError&) {
        WriteErrorText(id);
    }
    ResetReferences();
    return reinterpret_cast<const char*>(m_output);
}

// Gives m_values[0], which command R sets; a message that leaves it alone gives its older value.
uint32_t CMessageInterpreter::Run(uint32_t id)
{
    if (!m_output)
        return 0;
    id &= 0xFFFF;
    m_lastError = "";
    m_stop = false;
    try {
        m_nest = 0;
        m_reads = 0;
        Seek(id);
        m_stackTop = 0;
        MainLoop();
    } catch (const CMessageRunError&) {
        // Unlike Execute, keeps what was printed so far and only closes it with a zero.
        m_output[m_writePos < kOutputLimit ? m_writePos : kOutputLimit] = 0;
    }
    return m_values[0];
}

void CMessageInterpreter::WriteErrorText(uint32_t id)
{
    char text[kOutputLimit + 2];
    std::snprintf(text, sizeof text, "‧ErrorCode[%d]‧‧", static_cast<int>(id & 0xFFFF));
    std::memcpy(m_output, text, std::strlen(text) + 1);
}

void CMessageInterpreter::MainLoop()
{
    m_outputCount = 0;
    m_writePos = 0;
    std::memset(m_output, 0, 4);
    m_outputLimit = kOutputLimit;
    m_singleByte = false;
    m_depth = 0;
    // Return takes this marker as the sign that the outermost message has ended, not a called one.
    Push(kEndMarker);
    if (!m_stop) {
        uint32_t steps = 0;
        for (; steps < kStepLimit; ++steps) {
            const uint8_t b = ReadByte();
            if (b < 32) {
                if (Control(b))
                    break;
            } else if (b >= 161 && b <= 254) {
                // Copying the pair together keeps the reading in step: in 0xA4 0xA1 0x05, a 0xA1
                // read by itself would pass for a lead byte and swallow the control code 5.
                // Single-byte mode turns the pairing off.
                Put(b);
                if (!m_singleByte)
                    Put(ReadByte());
            } else {
                Put(b);
                // Only 0x81 to 0xA0 get here as lead bytes, and they take their second byte in
                // single-byte mode as well.
                if (IsLeadByte(b))
                    Put(ReadByte());
            }
            if (m_stop)
                break;
        }
        if (steps == kStepLimit) {
            m_output[m_writePos] = 0;
            RaiseError(kInfiniteLoop);
        }
    }
    m_output[m_writePos] = 0;
}

// A full output drops the byte but the run goes on to its end, so that a
// message which loops while it prints still meets its jump, call or step
// limit and ends with the error text instead of a cut text.
void CMessageInterpreter::Put(uint8_t b)
{
    if (m_outputCount < m_outputLimit)
        m_output[m_writePos++] = b;
    // Counts dropped bytes too, while m_writePos counts only stored ones and so stays a valid
    // place for the closing zero.
    ++m_outputCount;
}

void CMessageInterpreter::PutText(const char* s)
{
    for (; *s; ++s)
        Put(static_cast<uint8_t>(*s));
}

// Answers true when the run ends.
bool CMessageInterpreter::Control(uint8_t code)
{
    switch (code) {
    case 1:
        return Command();
    case 2: {
        // The code byte belongs to the expression, so it is put back for the evaluator.
        StepBack(1);
        char text[kTermTextSize] = {0};
        const uint32_t v = EvaluateExpression(text);
        // A term that yields text wins over the number. Numbers print unsigned, so 0 minus 1 shows
        // as 4294967295.
        if (text[0]) {
            text[kTermTextSize - 1] = 0;
            PutText(text);
        } else {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(v));
            PutText(digits);
        }
        return false;
    }
    case 5: {
        // A token is three bytes, 5 5 and a kind, so the first 5 is put back before ReadToken.
        StepBack(1);
        switch (ReadToken()) {
        case TokEnd:
            return Return();
        case TokIf:
            ActIf();
            break;
        case TokOpen:
            break;
        case TokClose:
            if (m_depth > 0)
                --m_depth;
            break;
        case TokElse:
        case TokElseIf:
            // Reached after a branch that ran: the rest of the chain is skipped.
            if (m_depth > 0)
                SkipBlock(false);
            break;
        case TokNone:
            // A 5 that starts no token ends the run quietly; the text so far is kept.
            m_stop = true;
            break;
        }
        return false;
    }
    case 8:
    case 9:
    case 10:
        Put(code);
        return false;
    case 26:
    case 27: {
        const uint8_t letter = ReadByte();
        if (letter == 'k')
            m_singleByte = true;
        else if (letter == 'H')
            m_singleByte = false;
        return false;
    }
    default:
        return false;
    }
}

bool CMessageInterpreter::Command()
{
    const uint8_t letter = ReadByte();
    switch (letter) {
    case 'C':
        // A run cut off by a limit is an error, not a text that goes on.
        if (++m_callCount > kCallLimit)
            RaiseError(kInfiniteLoop);
        {
            // The order matters: the operand is read first so that the saved counter points behind
            // it, the block is pushed last because Return pops it first, and Seek comes after both
            // since it changes them.
            const uint16_t id = ReadWord();
            Push(m_pc);
            Push(m_currentBlock);
            Seek(id);
        }
        return false;
    case 'J':
        if (++m_jumpCount > kCallLimit)
            RaiseError(kInfiniteLoop);
        // Saves no frame, so the end of the target returns to whoever called this message.
        Seek(ReadWord());
        return false;
    case 'R':
        m_values[0] = EvaluateExpression(nullptr);
        return Return();
    case 'S': {
        // Works as a switch: with n = 2 two statements are passed over and the run goes on with
        // the third.
        const uint32_t n = EvaluateExpression(nullptr);
        // Every statement skipped moves forward; past the buffer there is no
        // end token and the statement skip raises its error, so this ends.
        for (uint32_t i = 0; i < n; ++i)
            SkipStatement();
        return false;
    }
    case 'M':
        OnCommandM();
        return false;
    case 'F':
        OnCommandF();
        return false;
    default:
        return false;
    }
}

bool CMessageInterpreter::Return()
{
    const uint32_t block = Pop();
    if (block == kEndMarker)
        return true;
    // Reloads the caller's block only if another has taken its place; block 0 is never displaced.
    if (block != 0 && block != m_currentBlock)
        LoadBlock(block);
    m_currentBlock = block;
    m_pc = Pop();
    return false;
}

// Look-aheads nest at most two deep ("} else if"); deeper ones are reported as
// they stand, so a run of tokens cannot recurse without bound.
CMessageInterpreter::Token CMessageInterpreter::ReadToken(int lookDepth)
{
    const uint32_t start = m_pc;
    const uint8_t b0 = ReadByte();
    const uint8_t b1 = ReadByte();
    const uint8_t k = ReadByte();
    if (b0 != 5 || b1 != 5 || k < 4 || k > 9) {
        m_pc = start;
        return TokNone;
    }
    switch (k) {
    case 4:
        return TokIf;
    case 5:
        return TokEnd;
    case 6:
        return TokOpen;
    case 7: {
        if (lookDepth > 0)
            return TokClose;
        const uint32_t before = m_pc;
        const Token next = ReadToken(lookDepth + 1);
        if (next == TokElse || next == TokElseIf)
            return next;
        // After TokNone the counter is already back.
        if (next != TokNone)
            m_pc = before;
        return TokClose;
    }
    case 8: {
        if (lookDepth > 1)
            return TokElse;
        const uint32_t before = m_pc;
        const Token next = ReadToken(lookDepth + 1);
        if (next == TokIf)
            return TokElseIf;
        // An open token behind else is swallowed with it, so the counter stands at the body.
        if (next != TokNone && next != TokOpen)
            m_pc = before;
        return TokElse;
    }
    default:
        return TokElseIf;
    }
}

CMessageInterpreter::Token CMessageInterpreter::ReadTokenSkipping()
{
    for (uint32_t i = 0; i < kStepLimit; ++i) {
        const Token t = ReadToken();
        if (t != TokNone)
            return t;
        ReadByte();
    }
    RaiseError(kInfiniteLoop);
}

// An if, or an else-if reached while skipping: each false link of the chain
// skips its block and goes on with the next link, in a loop rather than by
// recursion, so that a long chain costs no stack.
void CMessageInterpreter::ActIf()
{
    for (;;) {
        if (EvaluateCondition()) {
            // Passes the open token and counts the branch in m_depth, by which Control knows that
            // a later else follows a branch that ran.
            ReadToken();
            ++m_depth;
            return;
        }
        if (ReadToken() != TokOpen) {
            SkipStatement();
            return;
        }
        // On SkipElseIf the counter stands at the next condition, ready for the next turn of the
        // loop. Otherwise it is in the else body or behind the chain.
        if (SkipBlock(true) != SkipElseIf)
            return;
    }
}

// Starts inside one open block. An else or else-if token already contains the close before it, so
// it leaves the level alone, and an open token counts only right after its if. In "if { if { } }
// else {" the level goes 1, 2, 1, and the else then stops the skip when stopAtElse is set.
CMessageInterpreter::SkipResult CMessageInterpreter::SkipBlock(bool stopAtElse)
{
    uint32_t level = 1;
    while (level > 0) {
        switch (ReadTokenSkipping()) {
        case TokElse:
            if (level == 1 && stopAtElse) {
                ++m_depth;
                return SkipDone;
            }
            break;
        case TokElseIf:
            if (level == 1 && stopAtElse)
                return SkipElseIf;
            break;
        case TokIf:
            if (ReadTokenSkipping() == TokOpen) {
                ++level;
            } else {
                SkipStatement();
                SkipStatement();
            }
            break;
        case TokClose:
            --level;
            break;
        default:
            break;
        }
    }
    return SkipDone;
}

void CMessageInterpreter::SkipStatement()
{
    for (uint32_t i = 0; i < kStepLimit; ++i) {
        if (ReadToken() == TokEnd)
            return;
        ReadByte();
    }
    RaiseError(kInfiniteLoop);
}

// Works strictly from left to right without precedence: 2 + 3 * 4 gives 20. Byte 3 announces each
// operator, and another byte is put back for the caller. Values are unsigned 32-bit and wrap
// around.
uint32_t CMessageInterpreter::EvaluateExpression(char* text)
{
    NestGuard guard(*this);
    uint32_t value = EvaluateTerm(text);
    for (uint32_t i = 0; i < kStepLimit; ++i) {
        if (ReadByte() != 3) {
            StepBack(1);
            return value;
        }
        const uint8_t op = ReadByte();
        const uint32_t right = EvaluateTerm(text);
        switch (op) {
        case '+':
            value += right;
            break;
        case '-':
            value -= right;
            break;
        case '*':
            value *= right;
            break;
        case '/':
            // A zero divisor leaves the value as it was: 7 / 0 gives 7, and % does the same.
            if (right != 0)
                value /= right;
            break;
        case '%':
            if (right != 0)
                value %= right;
            break;
        default:
            break;
        }
    }
    RaiseError(kInfiniteLoop);
}

// Without byte 4 the expression itself is the test, true when not zero. Comparisons are unsigned,
// so 0 minus 1 is greater than 5. An unknown relation is false, but only after both sides are
// read.
bool CMessageInterpreter::EvaluateRelation()
{
    const uint32_t a = EvaluateExpression(nullptr);
    if (ReadByte() != 4) {
        StepBack(1);
        return a != 0;
    }
    const uint8_t rel = ReadByte();
    const uint32_t b = EvaluateExpression(nullptr);
    switch (rel) {
    case '!':
        return a != b;
    case '<':
        return a < b;
    case '=':
        return a == b;
    case '>':
        return a > b;
    case '{':
        return a <= b;
    case '}':
        return a >= b;
    default:
        return false;
    }
}

bool CMessageInterpreter::EvaluateCondition()
{
    bool result = EvaluateRelation();
    for (uint32_t i = 0; i < kStepLimit; ++i) {
        if (ReadByte() != 6) {
            StepBack(1);
            return result;
        }
        const uint8_t op = ReadByte();
        // Evaluated before the result is looked at, because this also moves the counter past the
        // operand; a short cut would leave it in the middle. And and or have equal rank: 1 | 0 & 0
        // is false here.
        const bool next = EvaluateRelation();
        if (op == '&')
            result = result && next;
        else if (op == '|')
            result = result || next;
    }
    RaiseError(kInfiniteLoop);
}
