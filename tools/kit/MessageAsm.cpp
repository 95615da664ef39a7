/*
 * Assembles message source text into numbered blocks of byte code. AssembleMessages splits the
 * source at its @id lines and sends each body through AssembleMessageBody to AssembleBody, which
 * writes plain text itself and hands bracketed parts to DirectiveParser or AssembleRaw. They share
 * one CodeWriter per message, which refuses bytes the interpreter would misread. Errors travel as
 * a thrown AsmError up to AssembleMessageBody, which turns them into a false return and a text.
 * The finished messages are then laid out in blocks of a thousand ids, each with an offset table.
 */
#include "tools/kit/MessageAsm.h"

#include "tools/kit/MessageCodes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace msgcode;

struct AsmError {
    std::string what;
};

[[noreturn]] void ThrowAsmError(const std::string& what) { throw AsmError{what}; }

bool IsLead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// What the byte after the last one written may not be: after a literal the
// interpreter would read a digit as more of the number, after a bare record
// reference it would read a byte of 32 or more as an attribute.
enum Constraint { NoConstraint, NotDigit, Below32 };

// Remembers one rule about the next byte: Constrain sets it, and the next Byte tests and clears
// it. "[skip 5]7" is refused this way, since the bytes 1 'S' '5' '7' would read as the number 57.
// The rule outlives the bracket that set it, so it also covers the text behind.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>* out) : m_out(out) {}
    void Byte(uint8_t b)
    {
        if (m_constraint == NotDigit && b >= '0' && b <= '9')
            ThrowAsmError("a digit right after a number would be read as part of it");
        if (m_constraint == Below32 && b >= 32)
            ThrowAsmError("a bare record reference must be followed by a control code, not text");
        m_constraint = NoConstraint;
        m_out->push_back(b);
    }
    // Deliberate bytes, written as they stand.
    void Raw(uint8_t b)
    {
        // Drops a pending rule untested, so [raw 37] can put a digit right behind a number.
        m_constraint = NoConstraint;
        m_out->push_back(b);
    }
    // Two bytes of 5 and the token's kind. As 5 is neither a digit nor above 31, a token may
    // follow a number or a bare reference.
    void Token(uint8_t k)
    {
        Byte(5);
        Byte(5);
        Byte(k);
    }
    void Constrain(Constraint c) { m_constraint = c; }
    // Messages lie end to end in a block, so a rule still open here would fall on whatever byte
    // the next message starts with.
    void Finish()
    {
        if (m_constraint != NoConstraint)
            ThrowAsmError("a message may not end right after a number or a bare record reference");
    }

private:
    std::vector<uint8_t>* m_out;
    Constraint m_constraint = NoConstraint;
};

// Tokens of a bracketed directive.
struct Lex {
    enum Kind { Name, Number, Percent, Punct, End } kind;
    std::string text;
};

// Reads the text between one pair of brackets by recursive descent. The constructor splits it into
// tokens; ParseItems then writes bytes as it reads, with no tree in between, so the bytes follow
// the source order. An error therefore leaves the bytes of the items before it in the output.
class DirectiveParser {
public:
    DirectiveParser(const std::string& text, CodeWriter& w) : m_w(w) { Tokenize(text); }

    void ParseItems()
    {
        if (Peek().kind == Lex::End)
            ThrowAsmError("empty [ ]");
        while (Peek().kind != Lex::End)
            ParseItem();
    }

private:
    void Tokenize(const std::string& s)
    {
        size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                // Digits may follow the first letter, so "person0.12" splits into the name
                // person0, the punctuation "." and the number 12.
                size_t j = i;
                while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                    ++j;
                m_lex.push_back({Lex::Name, s.substr(i, j - i)});
                i = j;
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                size_t j = i;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
                m_lex.push_back({Lex::Number, s.substr(i, j - i)});
                i = j;
            } else {
                static const char* const two[] = {"!=", "==", "<=", ">=", "&&", "||"};
                // Starts with the single character and widens it if a pair matches, so "<=" is not
                // split into "<" and "=". Any other character also becomes Punct and fails in the
                // parser where no rule wants it.
                std::string p(1, c);
                for (const char* t : two)
                    if (s.compare(i, 2, t) == 0)
                        p = t;
                m_lex.push_back({Lex::Punct, p});
                i += p.size();
            }
        }
        // The End token closes the list. Peek answers it for positions past the end and Next does
        // not step over it, so the parsing methods need no bounds tests.
        m_lex.push_back({Lex::End, ""});
    }

    const Lex& Peek(size_t ahead = 0) const
    {
        const size_t at = m_pos + ahead < m_lex.size() ? m_pos + ahead : m_lex.size() - 1;
        return m_lex[at];
    }
    Lex Next()
    {
        Lex l = Peek();
        if (m_pos < m_lex.size() - 1)
            ++m_pos;
        return l;
    }
    bool IsPunct(const char* p, size_t ahead = 0) const
    {
        return Peek(ahead).kind == Lex::Punct && Peek(ahead).text == p;
    }
    bool IsName(const char* n) const { return Peek().kind == Lex::Name && Peek().text == n; }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            ThrowAsmError(std::string("expected \"") + p + "\" but found \"" + Peek().text + "\"");
        Next();
    }
    long Integer(long lo, long hi)
    {
        if (Peek().kind != Lex::Number)
            ThrowAsmError("expected a number but found \"" + Peek().text + "\"");
        const std::string t = Next().text;
        // Ten digits, leading zeros included, cannot overflow strtoll, so the range test below
        // sees the true value.
        if (t.size() > 10)
            ThrowAsmError("number " + t + " out of range");
        const long long v = std::strtoll(t.c_str(), nullptr, 10);
        if (v < lo || v > hi)
            ThrowAsmError("number " + t + " out of range " + std::to_string(lo) + "-" + std::to_string(hi));
        return static_cast<long>(v);
    }

    // Chooses the item by its first token and leaves m_pos behind the item. Braces are items of
    // their own, so a block can open in one bracket and close in a later one with text between.
    // "[if 3 <= 5 {]" writes 5 5 kTokIf, '3', 4 '{', '5', then 5 5 kTokOpen; the first '{' is the
    // code for "<=".
    void ParseItem()
    {
        if (IsPunct("{")) {
            Next();
            m_w.Token(kTokOpen);
        } else if (IsPunct("}")) {
            Next();
            m_w.Token(kTokClose);
        } else if (IsPunct("$")) {
            Next();
            m_w.Token(kTokEnd);
        } else if (IsName("else")) {
            Next();
            m_w.Token(kTokElse);
        } else if (IsName("if")) {
            Next();
            m_w.Token(kTokIf);
            ParseCondition();
        } else if (IsName("elif")) {
            Next();
            m_w.Token(kTokElseIf);
            ParseCondition();
        } else if (IsName("call") || IsName("jump")) {
            const bool call = Next().text == "call";
            const long id = Integer(0, 65535);
            m_w.Byte(1);
            m_w.Byte(call ? 'C' : 'J');
            // Low byte first: id 1000 goes out as 232, 3.
            m_w.Byte(static_cast<uint8_t>(id & 0xFF));
            m_w.Byte(static_cast<uint8_t>(id >> 8));
        } else if (IsName("return") || IsName("skip")) {
            const bool ret = Next().text == "return";
            m_w.Byte(1);
            m_w.Byte(ret ? 'R' : 'S');
            ParseExpression();
        } else if (IsName("set")) {
            Next();
            m_w.Byte(1);
            m_w.Byte('M');
            // The target is the marker 2 and a code, without an attribute row and without a
            // Constrain call, so a number may follow it at once. The equals sign writes no byte.
            m_w.Byte(2);
            m_w.Byte(static_cast<uint8_t>(ParseReferenceCode()));
            if (IsPunct("="))
                Next();
            else
                Expect("==");
            ParseExpression();
        } else if (IsName("cmd")) {
            Next();
            if (Peek().kind != Lex::Name || Peek().text.size() != 1)
                ThrowAsmError("cmd takes one command letter");
            m_w.Byte(1);
            m_w.Byte(static_cast<uint8_t>(Next().text[0]));
        } else if (IsName("single") || IsName("double")) {
            const bool single = Next().text == "single";
            m_w.Byte(26);
            m_w.Byte(single ? 'k' : 'H');
        } else {
            // Printed expression: its first byte must be the term marker,
            // which is what makes the interpreter read an expression at all.
            if (Peek().kind == Lex::Number || IsPunct("%"))
                ThrowAsmError("a printed expression must begin with a record, argument or system term");
            // ParseTerm refuses byte(2), so no byte(N) could supply the marker either.
            if (IsName("byte"))
                ThrowAsmError("a printed expression may not begin with byte(N)");
            ParseExpression();
        }
    }

    // A reference name with its slot; answers the term code.
    bool ReferenceCode(const std::string& name, int* code) const
    {
        for (const RefKind& k : kRefKinds) {
            const size_t len = std::strlen(k.name);
            if (name.size() == len + 1 && name.compare(0, len, k.name) == 0 && std::isdigit(static_cast<unsigned char>(name[len]))) {
                const int slot = name[len] - '0';
                if (slot > k.maxSlot)
                    return false;
                *code = k.base + slot;
                return true;
            }
        }
        return false;
    }

    // Consumes the tokens but leaves writing the code to the caller. term(N) passes a code from 0
    // to 255 without looking in the table.
    int ParseReferenceCode()
    {
        int code = 0;
        if (Peek().kind == Lex::Name && ReferenceCode(Peek().text, &code)) {
            Next();
            return code;
        }
        if (IsName("term")) {
            Next();
            Expect("(");
            code = static_cast<int>(Integer(0, 255));
            Expect(")");
            return code;
        }
        ThrowAsmError("expected a record reference but found \"" + Peek().text + "\"");
    }

    // Relations are joined in source order by 6 and '&' or '|', with no grouping and no precedence
    // in the byte code. The loop stops at the first token that is not a joiner, such as the "{"
    // that opens the block, and leaves it to ParseItem.
    void ParseCondition()
    {
        ParseRelation();
        for (;;) {
            char op = 0;
            if (IsPunct("&") || IsPunct("&&"))
                op = '&';
            else if (IsPunct("|") || IsPunct("||"))
                op = '|';
            else
                return;
            Next();
            m_w.Byte(6);
            m_w.Byte(static_cast<uint8_t>(op));
            ParseRelation();
        }
    }

    // The comparison is optional, so a lone expression is a relation too, and at most one is read:
    // in "1 < 2 < 3" the second "<" is left over and fails as an item. "=" and "==" write the same
    // code.
    void ParseRelation()
    {
        ParseExpression();
        static const struct {
            const char* text;
            char code;
        } rels[] = {{"!=", '!'}, {"==", '='}, {"=", '='}, {"<=", '{'}, {">=", '}'}, {"<", '<'}, {">", '>'}};
        for (const auto& r : rels) {
            if (IsPunct(r.text)) {
                Next();
                m_w.Byte(4);
                m_w.Byte(static_cast<uint8_t>(r.code));
                ParseExpression();
                return;
            }
        }
    }

    // Writes terms and operators flat, in source order: "1+2*3" becomes '1' 3 '+' '2' 3 '*' '3'.
    // After a term "%" is the operator, while at the start of a term it is a marker, so "7 % %2"
    // holds one of each.
    void ParseExpression()
    {
        bool nested = ParseTerm();
        for (;;) {
            char op = 0;
            for (const char* o : {"+", "-", "*", "/", "%"})
                if (IsPunct(o))
                    op = o[0];
            if (!op)
                return;
            // With a system value f that reads an expression, "1 + f(2)" passes and "f(2) + 1"
            // stops here.
            if (nested)
                ThrowAsmError("an operator after a system value that reads an expression would be read inside it; put the value last");
            Next();
            m_w.Byte(3);
            m_w.Byte(static_cast<uint8_t>(op));
            nested = ParseTerm();
        }
    }

    // Takes table names with a code up to 9, and not the term(N) form. Writes the marker and code
    // without an attribute row.
    void Person()
    {
        int code = 0;
        if (Peek().kind != Lex::Name || !ReferenceCode(Peek().text, &code) || code > 9)
            ThrowAsmError("expected a person (person0 to person8) but found \"" + Peek().text + "\"");
        Next();
        m_w.Byte(2);
        m_w.Byte(static_cast<uint8_t>(code));
    }

    // Answers whether the term ends with a nested expression.
    bool ParseTerm()
    {
        if (Peek().kind == Lex::Number) {
            const std::string digits = Next().text;
            if (digits.size() > 11)
                ThrowAsmError("number " + digits + " has more digits than the interpreter reads");
            // The number goes out as its ASCII digits, leading zeros included, with no length or
            // end mark. That is why the byte behind it must be constrained.
            for (char c : digits)
                m_w.Byte(static_cast<uint8_t>(c));
            m_w.Constrain(NotDigit);
            return false;
        }
        if (IsPunct("%")) {
            Next();
            m_w.Byte('%');
            // The digits are optional. A bare "%" gets the same rule, or a digit in the text
            // behind it would become its number.
            if (Peek().kind == Lex::Number) {
                const std::string digits = Next().text;
                if (digits.size() > 10)
                    ThrowAsmError("number %" + digits + " has more digits than the interpreter reads");
                for (char c : digits)
                    m_w.Byte(static_cast<uint8_t>(c));
            }
            m_w.Constrain(NotDigit);
            return false;
        }
        if (Peek().kind != Lex::Name)
            ThrowAsmError("expected a term but found \"" + Peek().text + "\"");
        const std::string name = Next().text;
        int code = 0;
        // References, arguments and the fixed words are tried before kSysValues, so a name found
        // in an earlier group wins.
        if (ReferenceCode(name, &code)) {
            m_w.Byte(2);
            m_w.Byte(static_cast<uint8_t>(code));
            if (IsPunct(".")) {
                Next();
                const long row = Integer(0, 255);
                // The two limits themselves are allowed; the rows strictly between them are not.
                // The biased sum is cut to one byte, so it wraps at 256.
                if (row > kMaxRowLow && row < kMinRowHigh)
                    ThrowAsmError("attribute row " + std::to_string(row) + " cannot be written in the byte code");
                m_w.Byte(static_cast<uint8_t>((row + kAttrBias) & 0xFF));
            } else {
                // Operators (3), comparisons (4), tokens (5) and joiners (6) all lie below 32 and
                // may follow a bare reference; letters may not.
                m_w.Constrain(Below32);
            }
            return false;
        }
        for (const ArgKind& a : kArgKinds) {
            const size_t len = std::strlen(a.name);
            // One digit from 0 to 8 is the slot. With 9 the name falls through and, unless a later
            // group knows it, ends as an unknown term.
            if (name.size() == len + 1 && name.compare(0, len, a.name) == 0 && name[len] >= '0' && name[len] <= '8') {
                m_w.Byte(2);
                m_w.Byte(static_cast<uint8_t>(a.base + (name[len] - '0')));
                return false;
            }
        }
        if (name == "term") {
            Expect("(");
            const long c = Integer(0, 255);
            Expect(")");
            m_w.Byte(2);
            m_w.Byte(static_cast<uint8_t>(c));
            return false;
        }
        if (name == "byte") {
            Expect("(");
            const long b = Integer(0, 255);
            Expect(")");
            // These are the bytes the other terms start with, so the interpreter could not tell
            // this byte from one of them.
            if (b == 2 || b == '%' || (b >= '0' && b <= '9'))
                ThrowAsmError("byte(" + std::to_string(b) + ") would begin a real term");
            m_w.Byte(static_cast<uint8_t>(b));
            return false;
        }
        // Writes the same two bytes as term(N). Operands are read just for the names in kSysValues
        // below.
        if (name == "sys") {
            Expect("(");
            const long c = Integer(0, 255);
            Expect(")");
            m_w.Byte(2);
            m_w.Byte(static_cast<uint8_t>(c));
            return false;
        }
        for (const SysValue& s : kSysValues) {
            if (name != s.name)
                continue;
            m_w.Byte(2);
            m_w.Byte(static_cast<uint8_t>(s.code));
            // Parentheses and commas belong to the source and write no byte. So nothing in the
            // code marks where the inner expression of SysExpr ends, and that case answers true.
            switch (s.operands) {
            case SysNone:
                return false;
            case SysExpr:
                Expect("(");
                ParseExpression();
                Expect(")");
                return true;
            case SysPerson:
                Expect("(");
                Person();
                Expect(")");
                return false;
            case SysTwoPersons:
                Expect("(");
                Person();
                Expect(",");
                Person();
                Expect(")");
                return false;
            }
        }
        ThrowAsmError("unknown term \"" + name + "\"");
    }

    CodeWriter& m_w;
    std::vector<Lex> m_lex;
    size_t m_pos = 0;
};

// "raw" takes the rest of its brackets: hex bytes separated by spaces.
void AssembleRaw(const std::string& text, CodeWriter& w)
{
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const std::string pair = text.substr(i, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        // strtol would accept a sign, so the test of the first character is what stops "-1". With
        // "4 " or "4g" it halts at the second character and *end is not zero; a single last digit
        // fails on the size.
        if (pair.size() != 2 || *end || !std::isxdigit(static_cast<unsigned char>(pair[0])))
            ThrowAsmError("raw bytes are pairs of hex digits, got \"" + pair + "\"");
        w.Raw(static_cast<uint8_t>(v));
        i += 2;
        any = true;
    }
    if (!any)
        ThrowAsmError("raw needs hex bytes");
}

void AssembleBody(const std::string& body, CodeWriter& w)
{
    // The first line loses its indentation here, later lines after their break. Lines join with
    // nothing between them: "ab" and an indented "cd" give "abcd". A wanted break is written \n
    // and a leading space \x20.
    size_t i = 0;
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t'))
        ++i;
    while (i < body.size()) {
        const uint8_t c = static_cast<uint8_t>(body[i]);
        if (c == '\n' || c == '\r') {
            // Source line breaks carry no text; the next line's indentation goes too.
            ++i;
            while (i < body.size() && (body[i] == ' ' || body[i] == '\t'))
                ++i;
        } else if (c == '\\') {
            if (i + 1 >= body.size())
                ThrowAsmError("a lone \\ at the end");
            const char e = body[i + 1];
            // Moves past the backslash and the letter, so of the escapes just \x has to advance i
            // further.
            i += 2;
            switch (e) {
            case 'n':
                w.Byte(10);
                break;
            case 't':
                w.Byte(9);
                break;
            case 'b':
                w.Byte(8);
                break;
            case 'x': {
                if (i + 2 > body.size())
                    ThrowAsmError("\\x needs two hex digits");
                const std::string hex = body.substr(i, 2);
                char* end = nullptr;
                const long v = std::strtol(hex.c_str(), &end, 16);
                if (*end)
                    ThrowAsmError("\\x needs two hex digits, got \"" + hex + "\"");
                // Goes through Byte, so \x37 behind a number is refused like a plain 7.
                w.Byte(static_cast<uint8_t>(v));
                i += 2;
                break;
            }
            case '\\':
            case '[':
            case ']':
            case '#':
            case '@':
                w.Byte(static_cast<uint8_t>(e));
                break;
            default:
                ThrowAsmError(std::string("unknown escape \\") + e);
            }
        } else if (c == '[') {
            // The bracket ends at the first ] byte, so directives cannot contain one and do not
            // nest.
            const size_t close = body.find(']', i + 1);
            if (close == std::string::npos)
                ThrowAsmError("[ without ]");
            const std::string inside = body.substr(i + 1, close - i - 1);
            const size_t lead = inside.find_first_not_of(" \t");
            // raw must stand as a whole word at the start; "[rawx]" goes to the parser. "[raw]"
            // alone does count and fails in AssembleRaw for want of bytes.
            if (lead != std::string::npos && inside.compare(lead, 3, "raw") == 0 &&
                (inside.size() == lead + 3 || std::isspace(static_cast<unsigned char>(inside[lead + 3])))) {
                AssembleRaw(inside.substr(lead + 3), w);
            } else {
                DirectiveParser p(inside, w);
                p.ParseItems();
            }
            i = close + 1;
        } else if (c == ']') {
            ThrowAsmError("] without [");
        } else if (c < 32) {
            // A tab in the middle of a line ends here too and has to be written \t; tabs in the
            // indentation are already skipped.
            ThrowAsmError("control byte " + std::to_string(c) + " in text; write it as \\x");
        } else if (IsLead(c) && i + 1 < body.size() && static_cast<uint8_t>(body[i + 1]) >= 0x40) {
            // A double-byte character: its second byte may look like [ ] or \.
            w.Byte(c);
            w.Byte(static_cast<uint8_t>(body[i + 1]));
            i += 2;
        } else {
            // Takes ASCII text, and also a high byte that has no second byte of 0x40 or more
            // behind it.
            w.Byte(c);
            ++i;
        }
    }
    w.Finish();
}

}  // namespace

// Assembles one message and keeps AsmError from reaching the caller. On failure *code holds the
// bytes written before the error. error may be null.
bool AssembleMessageBody(const std::string& body, std::vector<uint8_t>* code, std::string* error)
{
    code->clear();
    try {
        CodeWriter w(code);
        AssembleBody(body, w);
        return true;
    } catch (const AsmError& e) {
        if (error)
            *error = e.what;
        return false;
    }
}

// Works in two passes. The first collects lines into bodies and assembles each when the next @
// line or the end of the source closes it; the second lays the finished messages out in blocks.
// *blocks is not touched until every message has assembled, but an error in the second pass leaves
// it partly filled.
bool AssembleMessages(const std::string& source, const CMessageAsmLimits& limits, MessageBlocks* blocks,
                      std::string* error)
{
    std::map<uint32_t, std::vector<uint8_t>> messages;
    std::map<uint32_t, int> idLine;
    int line = 0;
    int bodyLine = 0;
    long current = -1;
    std::string body;

    // Closes the message being collected. It runs at each @ line and once after the loop, since
    // the last message has no @ line behind it. Before the first id current is -1 and there is
    // nothing to close.
    auto flush = [&]() -> bool {
        if (current < 0)
            return true;
        std::string what;
        std::vector<uint8_t> code;
        if (!AssembleMessageBody(body, &code, &what)) {
            if (error)
                *error = "message " + std::to_string(current) + " (line " + std::to_string(bodyLine) + "): " + what;
            return false;
        }
        messages[static_cast<uint32_t>(current)] = code;
        return true;
    };

    size_t pos = 0;
    // The <= lets the empty rest behind a final newline, or an empty source, count as one blank
    // line, which adds no bytes to a message.
    while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos)
            end = source.size();
        std::string text = source.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        size_t first = text.find_first_not_of(" \t\r");
        // Comment lines are taken out even inside a body. Message text that starts a line with #
        // or @ therefore needs \# or \@.
        if (first != std::string::npos && text[first] == '#')
            continue;
        if (first != std::string::npos && text[first] == '@') {
            if (!flush())
                return false;
            const std::string num = text.substr(first + 1);
            char* stop = nullptr;
            const long id = std::strtol(num.c_str(), &stop, 10);
            while (stop && (*stop == ' ' || *stop == '\t' || *stop == '\r'))
                ++stop;
            // strtol would skip spaces and take a sign, so the first character must be a digit: "@
            // 5" and "@-5" are refused. Trailing blanks and a \r pass, other text behind the id
            // does not.
            if (num.empty() || !std::isdigit(static_cast<unsigned char>(num[0])) || *stop || id < 0 || id > 65535) {
                if (error)
                    *error = "line " + std::to_string(line) + ": bad message id \"" + num + "\"";
                return false;
            }
            // The thousands of an id name its block and the rest its entry: 2003 is entry 3 of
            // block 2.
            if (static_cast<uint32_t>(id) / 1000 > limits.maxBlock) {
                if (error)
                    *error = "line " + std::to_string(line) + ": message " + std::to_string(id) +
                             " lies beyond the last block " + std::to_string(limits.maxBlock);
                return false;
            }
            if (idLine.count(static_cast<uint32_t>(id))) {
                if (error)
                    *error = "line " + std::to_string(line) + ": message " + std::to_string(id) +
                             " already defined on line " + std::to_string(idLine[static_cast<uint32_t>(id)]);
                return false;
            }
            // Noted at the @ line, so a repeated id is caught before its code could replace the
            // earlier one in messages.
            idLine[static_cast<uint32_t>(id)] = line;
            current = id;
            body.clear();
            bodyLine = line + 1;
            continue;
        }
        if (current < 0) {
            if (first != std::string::npos) {
                if (error)
                    *error = "line " + std::to_string(line) + ": text before the first @id";
                return false;
            }
            continue;
        }
        body += text;
        body += '\n';
    }
    if (!flush())
        return false;

    // Makes an entry for each block up to maxBlock. A block without messages becomes two zero
    // bytes, its count.
    blocks->assign(limits.maxBlock + 1, std::vector<uint8_t>());
    for (uint32_t n = 0; n <= limits.maxBlock; ++n) {
        uint32_t count = 0;
        // The count runs to the highest id present, gaps included. With 2000 and 2003 it is 4, so
        // the count and table take 2 + 8 = 10 bytes. If 2000 has 4 bytes of code it starts at 10,
        // the filler for 2001 and 2002 at 14, and 2003 at 17.
        for (auto it = messages.lower_bound(n * 1000); it != messages.end() && it->first < n * 1000 + 1000; ++it)
            count = it->first % 1000 + 1;
        std::vector<uint8_t>& b = (*blocks)[n];
        b.assign(2 + 2 * count, 0);
        b[0] = static_cast<uint8_t>(count & 0xFF);
        b[1] = static_cast<uint8_t>(count >> 8);
        uint32_t filler = 0;
        for (uint32_t i = 0; i < count; ++i) {
            auto it = messages.find(n * 1000 + i);
            uint32_t at = 0;
            if (it == messages.end()) {
                // An id left out runs as an empty message; they share one.
                if (!filler) {
                    filler = static_cast<uint32_t>(b.size());
                    b.insert(b.end(), {5, 5, kTokEnd});
                }
                at = filler;
            } else {
                at = static_cast<uint32_t>(b.size());
                b.insert(b.end(), it->second.begin(), it->second.end());
            }
            // The table holds 16-bit offsets from the start of the block, low byte first, so this
            // limits where a message starts; its end is held by the size test below.
            if (at > 0xFFFF) {
                if (error)
                    *error = "block " + std::to_string(n) + ": message " + std::to_string(n * 1000 + i) +
                             " starts beyond 65535 bytes";
                return false;
            }
            b[2 + 2 * i] = static_cast<uint8_t>(at & 0xFF);
            b[3 + 2 * i] = static_cast<uint8_t>(at >> 8);
        }
        // Block 0 has an area of its own, and each other block must fit in what that leaves of the
        // buffer. With a buffer of 1000 and an area of 400, block 0 may have 400 bytes and each
        // other block 600.
        const uint32_t cap = n == 0 ? limits.block0Area : limits.bufferSize - limits.block0Area;
        if (b.size() > cap) {
            if (error)
                *error = "block " + std::to_string(n) + " is " + std::to_string(b.size()) +
                         " bytes, more than the " + std::to_string(cap) + " it may have";
            return false;
        }
    }
    return true;
}
