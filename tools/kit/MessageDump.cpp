// The dump: byte code back to message source. It reads the bytes the way the
// interpreter does; whatever it cannot write as source it writes as raw bytes,
// so that assembling the dump gives the same bytes.
#include "tools/kit/MessageAsm.h"

#include "tools/kit/MessageCodes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

using namespace msgcode;

// Turns message bytes into source in one forward pass: DisassembleMessages cuts a block into
// messages by its offset table, and DisassembleMessageCode walks one message, adding text
// construct by construct. A control byte that can open a directive goes through Directive to a
// fresh Decoder, whose methods descend from condition to relation, expression and term over the
// Reader's shared position. They either answer text with the position just past what they read, or
// throw Unwritable. The walk then seeks back, writes that control byte raw and goes on from the
// byte after it.
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// The walk and the decoder use the same Reader, so a byte taken by one is gone for the other too;
// Seek is what undoes a failed attempt.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool AtEnd() const { return m_at >= m_n; }
    size_t Pos() const { return m_at; }
    void Seek(size_t at) { m_at = at; }
    // Past the end the bytes are unknown; the construct being read is then
    // written raw.
    bool Byte(uint8_t* b)
    {
        if (m_at >= m_n)
            return false;
        *b = m_p[m_at++];
        return true;
    }
    bool PeekByte(uint8_t* b) const
    {
        if (m_at >= m_n)
            return false;
        *b = m_p[m_at];
        return true;
    }
    const uint8_t* Data() const { return m_p; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};

// Caught only in DisassembleMessageCode, the one place that knows where the directive began and
// can go back there.
struct Unwritable {};

std::string Hex(const uint8_t* p, size_t n)
{
    std::string s = "[raw";
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, " %02x", p[i]);
        s += buf;
    }
    return s + "]";
}

// Lives for one directive, so a nesting count left raised by a throw does not reach the next one.
// The two Ends flags describe the last term read.
class Decoder {
public:
    explicit Decoder(Reader& r) : m_r(r) {}

    uint8_t Need()
    {
        uint8_t b = 0;
        if (!m_r.Byte(&b))
            throw Unwritable();
        return b;
    }

    // Mirrors the interpreter's literal: the first digit and up to ten more.
    std::string Number(uint8_t first)
    {
        std::string s;
        if (first == '%')
            s = "%";
        else
            s = std::string(1, static_cast<char>(first));
        // The limit matters for long digit runs: of twelve digits, eleven become the literal and
        // the twelfth stays unread, where FollowerFits finds it and rejects the directive.
        for (int i = 0; i < 10; ++i) {
            uint8_t b = 0;
            if (!m_r.PeekByte(&b) || !IsDigit(b))
                break;
            m_r.Byte(&b);
            s += static_cast<char>(b);
        }
        m_endsWithNumber = true;
        return s;
    }

    std::string Person()
    {
        Need();  // the term marker, skipped by the interpreter
        const uint8_t c = Need();
        // Code 1 is person0 and code 9 is person8; another code gives up the whole directive.
        if (c < 1 || c > 9)
            throw Unwritable();
        return "person" + std::to_string(c - 1);
    }

    std::string Term()
    {
        m_endsWithNumber = false;
        m_endsBare = false;
        const uint8_t t = Need();
        if (t == '%' || IsDigit(t))
            return Number(t);
        if (t != 2) {
            return "byte(" + std::to_string(t) + ")";
        }
        const uint8_t c = Need();
        for (const RefKind& k : kRefKinds) {
            if (c >= k.base && c <= k.base + k.maxSlot) {
                std::string s = std::string(k.name) + std::to_string(c - k.base);
                uint8_t b = 0;
                // Byte 62 gives 62 - 50 = row 12; byte 40 gives -10, which the mask turns into row
                // 246. A byte below 32 belongs to the next construct, so it stays unread and the
                // reference is bare.
                if (m_r.PeekByte(&b) && b >= 32) {
                    m_r.Byte(&b);
                    s += "." + std::to_string((b - kAttrBias) & 0xFF);
                } else {
                    if (!m_r.PeekByte(&b))
                        throw Unwritable();
                    m_endsBare = true;
                }
                return s;
            }
        }
        for (const ArgKind& a : kArgKinds)
            if (c >= a.base && c <= a.base + 8)
                return std::string(a.name) + std::to_string(c - a.base);
        for (const SysValue& s : kSysValues) {
            if (s.code != c)
                continue;
            switch (s.operands) {
            case SysNone:
                return s.name;
            case SysExpr: {
                // Nothing in the byte code closes a nested operand, so the inner loop takes each
                // operator that follows: rand over 5, then + 3, reads as rand(5 + 3), not rand(5)
                // + 3.
                std::string e = Expression();
                m_nestedLast = true;
                return std::string(s.name) + "(" + e + ")";
            }
            case SysPerson:
                return std::string(s.name) + "(" + Person() + ")";
            case SysTwoPersons: {
                // Read into a variable first, because two Person calls in one expression could run
                // in either order and swap the operands.
                const std::string a = Person();
                return std::string(s.name) + "(" + a + ", " + Person() + ")";
            }
            }
        }
        // Codes without a name keep their number in the source: 219 becomes sys(219) and 10
        // becomes term(10).
        if (c >= 201)
            return "sys(" + std::to_string(c) + ")";
        return "term(" + std::to_string(c) + ")";
    }

    std::string Expression()
    {
        // Bounds the recursion of Term and Expression, which a long run of nested system values
        // would otherwise drive as deep as the message is long.
        if (++m_nest > 32)
            throw Unwritable();
        m_nestedLast = false;
        std::string s = Term();
        for (;;) {
            uint8_t b = 0;
            // An expression needs a byte after it, if only to show that no operator follows; one
            // cut off by the end of the bytes is not written as source.
            if (!m_r.PeekByte(&b))
                throw Unwritable();
            if (b != 3)
                break;
            if (m_nestedLast)
                throw Unwritable();
            m_r.Byte(&b);
            const uint8_t op = Need();
            if (op != '+' && op != '-' && op != '*' && op != '/' && op != '%')
                throw Unwritable();
            s += std::string(" ") + static_cast<char>(op) + " ";
            m_nestedLast = false;
            s += Term();
        }
        --m_nest;
        return s;
    }

    std::string Relation()
    {
        std::string s = Expression();
        uint8_t b = 0;
        if (!m_r.PeekByte(&b))
            throw Unwritable();
        // Byte 4 leads a relation as 3 leads an operator and 6 a logic sign. In hex, person0.12 >=
        // 80 is 02 01 3e 04 7d 38 30, where 7d is the closing brace that stands for >=.
        if (b != 4)
            return s;
        m_r.Byte(&b);
        const uint8_t rel = Need();
        const char* text = nullptr;
        switch (rel) {
        case '!': text = "!="; break;
        case '<': text = "<"; break;
        case '=': text = "="; break;
        case '>': text = ">"; break;
        case '{': text = "<="; break;
        case '}': text = ">="; break;
        default: throw Unwritable();
        }
        return s + " " + text + " " + Expression();
    }

    std::string Condition()
    {
        std::string s = Relation();
        for (;;) {
            uint8_t b = 0;
            if (!m_r.PeekByte(&b))
                throw Unwritable();
            if (b != 6)
                return s;
            m_r.Byte(&b);
            const uint8_t op = Need();
            if (op != '&' && op != '|')
                throw Unwritable();
            s += std::string(" ") + static_cast<char>(op) + " " + Relation();
        }
    }

    bool EndsWithNumber() const { return m_endsWithNumber; }
    bool EndsBare() const { return m_endsBare; }
    void ResetNest() { m_nest = 0; }

private:
    Reader& m_r;
    int m_nest = 0;
    bool m_endsWithNumber = false;
    bool m_endsBare = false;
    bool m_nestedLast = false;
};

// One directive at the reader; the interpreter's first byte already read.
std::string DirectiveOf(Reader& r, uint8_t code, Decoder& d)
{
    switch (code) {
    case 1: {
        const uint8_t letter = d.Need();
        switch (letter) {
        case 'C':
        case 'J': {
            // The id is stored low byte first: ed 03 is 237 + 3 * 256 = 1005.
            const uint8_t lo = d.Need();
            const uint8_t hi = d.Need();
            return std::string("[") + (letter == 'C' ? "call " : "jump ") + std::to_string(lo | (hi << 8)) + "]";
        }
        case 'R':
            return "[return " + d.Expression() + "]";
        case 'S':
            return "[skip " + d.Expression() + "]";
        case 'M': {
            // The target has no attribute byte. Whatever follows its code already belongs to the
            // expression, so Term cannot be used to read it.
            if (d.Need() != 2)
                throw Unwritable();
            const uint8_t c = d.Need();
            std::string ref;
            for (const RefKind& k : kRefKinds)
                if (c >= k.base && c <= k.base + k.maxSlot)
                    ref = std::string(k.name) + std::to_string(c - k.base);
            if (ref.empty())
                ref = "term(" + std::to_string(c) + ")";
            return "[set " + ref + " = " + d.Expression() + "]";
        }
        default:
            if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))
                return std::string("[cmd ") + static_cast<char>(letter) + "]";
            throw Unwritable();
        }
    }
    case 2:
        // The 2 just consumed is also the marker of the expression's first term, and Term has to
        // see it.
        r.Seek(r.Pos() - 1);
        {
            std::string e = d.Expression();
            if (e.empty() || e[0] == '%' || IsDigit(static_cast<uint8_t>(e[0])) || e.compare(0, 5, "byte(") == 0)
                throw Unwritable();
            return "[" + e + "]";
        }
    case 5: {
        if (d.Need() != 5)
            throw Unwritable();
        const uint8_t k = d.Need();
        switch (k) {
        case kTokIf: return "[if " + d.Condition() + "]";
        case kTokEnd: return "[$]";
        case kTokOpen: return "[{]";
        case kTokClose: return "[}]";
        case kTokElse: return "[else]";
        case kTokElseIf: return "[elif " + d.Condition() + "]";
        default: throw Unwritable();
        }
    }
    case 26:
    case 27: {
        const uint8_t letter = d.Need();
        if (code == 26 && letter == 'k')
            return "[single]";
        if (code == 26 && letter == 'H')
            return "[double]";
        throw Unwritable();
    }
    default:
        throw Unwritable();
    }
}

struct DirectiveText {
    std::string text;
    bool endsWithNumber;
    bool endsBare;
};

DirectiveText Directive(Reader& r, uint8_t code)
{
    Decoder d(r);
    DirectiveText t;
    t.text = DirectiveOf(r, code, d);
    // Only directives that end in terms can run into the next byte. Call and jump end in a
    // two-byte id, commands in a letter, and the plain structure tokens in their own code.
    const bool terms = code == 2 || (code == 5 && (t.text.compare(0, 4, "[if ") == 0 || t.text.compare(0, 6, "[elif ") == 0)) ||
                       (code == 1 && t.text.compare(0, 5, "[cmd ") != 0 && t.text.compare(0, 6, "[call ") != 0 &&
                        t.text.compare(0, 6, "[jump ") != 0);
    t.endsWithNumber = terms && d.EndsWithNumber();
    t.endsBare = terms && d.EndsBare();
    return t;
}

// Whether the byte after a construct keeps it readable as written: a digit
// would join a trailing number, a text byte would turn a bare reference into
// an attribute.
bool FollowerFits(Reader& r, bool endsWithNumber, bool endsBare)
{
    uint8_t b = 0;
    if (!r.PeekByte(&b))
        return !endsWithNumber && !endsBare;
    if (endsWithNumber && IsDigit(b))
        return false;
    if (endsBare && b >= 32)
        return false;
    return true;
}

}  // namespace

std::string DisassembleMessageCode(const uint8_t* code, size_t size)
{
    Reader r(code, size);
    std::string out;
    bool lineStart = true;
    bool singleByte = false;
    size_t lastDirectiveEnd = 0;  // where the last mergeable directive ended
    auto text = [&](const std::string& s) {
        out += s;
        lineStart = false;
    };
    while (!r.AtEnd()) {
        const size_t start = r.Pos();
        uint8_t b = 0;
        r.Byte(&b);
        if (b == 8 || b == 9 || b == 10) {
            text(b == 8 ? "\\b" : b == 9 ? "\\t" : "\\n");
            if (b == 10) {
                // This line break is layout only; the byte itself is the \n written before it. It
                // puts the next byte at a line start, where #, @ and a space need escapes.
                out += "\n";
                lineStart = true;
            }
            continue;
        }
        if (b == 1 || b == 2 || b == 5 || b == 26 || b == 27) {
            std::string d;
            bool ok = true;
            try {
                const DirectiveText t = Directive(r, b);
                d = t.text;
                ok = FollowerFits(r, t.endsWithNumber, t.endsBare);
            } catch (const Unwritable&) {
                ok = false;
            }
            if (!ok) {
                r.Seek(start);
                // The raw form covers the control byte alone; what follows is
                // read afresh as text or directives.
                r.Byte(&b);
                text(Hex(&b, 1));
                continue;
            }
            // The mode decides how bytes 161 to 254 are read from here on. Each message starts in
            // double mode.
            if (d == "[single]")
                singleByte = true;
            else if (d == "[double]")
                singleByte = false;
            // Neighbouring directives share one pair of brackets: "[} else {]".
            if (lastDirectiveEnd == out.size() && lastDirectiveEnd > 0)
                out.replace(out.size() - 1, 1, " " + d.substr(1));
            else
                text(d);
            // After a merge this is again the end of a bracket, so chains grow: [}] and [else]
            // give [} else], and [{] then makes it [} else {]. Raw items do not set it, so a
            // directive after one opens its own brackets.
            lastDirectiveEnd = out.size();
            continue;
        }
        if (b < 32) {
            text(Hex(&b, 1));
            continue;
        }
        // Lead bytes 0x81 to 0xA0 pair in both modes, 0xA1 to 0xFE only in double mode.
        const bool pair = (b >= 161 && b <= 254 && !singleByte) || (b >= 0x81 && b <= 0xA0);
        if (pair) {
            uint8_t t = 0;
            if (!r.PeekByte(&t) || t < 0x40) {
                // Not a character the assembler would pair: write its bytes
                // one by one.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", b);
                text(buf);
                continue;
            }
            // The second byte is copied without the escape tests below. In Big5 it may equal a
            // backslash, as in 功 (a5 5c), and escaping it would split the character.
            r.Byte(&t);
            out += static_cast<char>(b);
            out += static_cast<char>(t);
            lineStart = false;
            continue;
        }
        if (b >= 0xA1 && b <= 0xFE) {
            // Single-byte mode: the assembler would pair it with what follows.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            text(buf);
            continue;
        }
        if (b == '[' || b == ']' || b == '\\' || (lineStart && (b == '#' || b == '@'))) {
            text(std::string("\\") + static_cast<char>(b));
            continue;
        }
        // A plain space here would be dropped as leading white space when the source is assembled.
        if (lineStart && (b == ' ' || b == '\t')) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            text(buf);
            continue;
        }
        // Only 0x7F, 0x80 and 0xFF are left to reach this; the other high bytes were handled
        // above.
        if (b >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            text(buf);
            continue;
        }
        text(std::string(1, static_cast<char>(b)));
    }
    return out;
}

std::string DisassembleMessages(const MessageBlocks& blocks)
{
    std::string out;
    for (size_t n = 0; n < blocks.size(); ++n) {
        const std::vector<uint8_t>& b = blocks[n];
        if (b.size() < 2)
            continue;
        // A block opens with a 16-bit count and then one 16-bit offset per message, low byte
        // first, counted from the start of the block.
        const uint32_t count = b[0] | (b[1] << 8);
        std::set<uint32_t> starts;
        std::map<uint32_t, int> users;
        for (uint32_t i = 0; i < count && 3 + 2 * i < b.size(); ++i) {
            starts.insert(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
            ++users[b[2 + 2 * i] | (b[3 + 2 * i] << 8)];
        }
        // The block's size closes the last message and makes sure that upper_bound below finds an
        // end for each offset inside the block.
        starts.insert(static_cast<uint32_t>(b.size()));
        for (uint32_t i = 0; i < count && 3 + 2 * i < b.size(); ++i) {
            const uint32_t at = b[2 + 2 * i] | (b[3 + 2 * i] << 8);
            if (at >= b.size())
                continue;
            // No length is stored, so a message runs to the next higher offset, whichever id that
            // belongs to. Ids that share an offset get the same bytes.
            const uint32_t end = *starts.upper_bound(at);
            // Ids left out of the source share one empty message; the
            // assembler makes it again for them.
            if (users[at] > 1 && end - at == 3 && b[at] == 5 && b[at + 1] == 5 && b[at + 2] == kTokEnd)
                continue;
            // Block 1, entry 5 is message 1005.
            out += "@" + std::to_string(n * 1000 + i) + "\n";
            out += DisassembleMessageCode(b.data() + at, end - at);
            out += "\n";
        }
    }
    return out;
}
