// CFile and CArchive: reading and writing, the failures and their causes.
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/List.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    // Picks a folder name that is free. The counter is shared by all instances, so names differ
    // within one process even if the random part repeats.
    TempDir()
    {
        static std::atomic<int> counter{0};
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            // The value of counter++ is new on each pass, so a retry tries a different name.
            m_path = base / ("vk_core_" + std::to_string(std::rand()) + "_" + std::to_string(counter++));
            // create_directory returns false when the folder already exists, so creating it is
            // also the test that it is free, with no gap between check and use. Other errors, such
            // as a missing temp folder, throw and end the loop.
            if (std::filesystem::create_directory(m_path))
                break;
        }
    }
    ~TempDir()
    {
        // The overload taking an error_code reports failure there instead of throwing, which
        // matters because an exception leaving a destructor ends the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would remove the
    // folder under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file in the folder (name in the program's code page).
    CString operator/(const char* name) const
    {
        // An empty name gives the folder path with a trailing slash, which
        // OpenFailuresFillTheException uses to try to open a folder as a file.
        return CString(m_path.string().c_str()) + "/" + name;
    }

private:
    std::filesystem::path m_path;
};

// Replaces the file's contents with text, since modeCreate without modeNoTruncate empties an
// existing file. The length comes from strlen, so text cannot carry zero bytes; tests that need
// those write through CFile themselves.
void WriteFile(const CString& path, const char* text)
{
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    f.Write(text, static_cast<UINT>(std::strlen(text)));
    f.Close();
}

// Turns a cause into a word for failure messages. The table is indexed by the cause value, so its
// order must follow the enumeration in CFileException, with endOfFile last. Values outside the
// range, such as the -1 from CauseOf, give "?".
const char* CauseName(int cause)
{
    static const char* const names[] = {"none", "generic", "fileNotFound", "badPath", "tooManyOpenFiles",
                                        "accessDenied", "invalidFile", "removeCurrentDir", "directoryFull",
                                        "badSeek", "hardIO", "sharingViolation", "lockViolation",
                                        "diskFull", "endOfFile"};
    return (cause >= 0 && cause <= CFileException::endOfFile) ? names[cause] : "?";
}

// Runs f and returns the cause of the CFileException it throws, or -1.
template <class F>
int CauseOf(F f)
{
    // Only a CFileException pointer is caught; another exception type passes through and fails the
    // test that called. The result -1 is distinct from CFileException::none, which is a cause of
    // its own.
    try {
        f();
    } catch (CFileException* e) {
        // The cause is copied first because Delete may free the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

}  // namespace

TEST(CFile, WriteReadSeekAndLength)
{
    TempDir dir;
    const CString path = dir / "data.bin";
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    EXPECT_NE(CFile::hFileNull, f.m_hFile);
    f.Write("0123456789", 10);
    EXPECT_EQ(10u, f.GetLength());
    EXPECT_EQ(10u, f.GetPosition());
    // Seek returns the new position from the start of the file. From here the position runs 4,
    // then 7 after reading three bytes, then 9 after moving on by 2, which leaves one of the ten
    // bytes to read.
    EXPECT_EQ(4, f.Seek(4, CFile::begin));
    // The zero fill supplies the terminator that EXPECT_STREQ needs, since Read stores just the
    // three bytes.
    char buf[16] = {};
    EXPECT_EQ(3u, f.Read(buf, 3));
    EXPECT_STREQ("456", buf);
    EXPECT_EQ(9, f.Seek(2, CFile::current));
    EXPECT_EQ(1u, f.Read(buf, 8)) << "a read at the end gets what is left";
    // At the end of the file Read returns 0 and does not throw, unlike an archive load past the
    // end.
    EXPECT_EQ(0u, f.Read(buf, 8));
    EXPECT_EQ(7, f.Seek(-3, CFile::end));
    // Cuts the file to "01234" while the position is 7, beyond the new end; SeekToEnd then has to
    // report 5.
    f.SetLength(5);
    EXPECT_EQ(5u, f.GetLength());
    EXPECT_EQ(5u, f.SeekToEnd());
    f.SeekToBegin();
    EXPECT_EQ(0u, f.GetPosition());
    EXPECT_EQ(CFileException::badSeek, CauseOf([&] { f.Seek(-1, CFile::begin); }));
    f.Flush();
    f.Close();
    // Close resets the handle, which lets the same CFile object be opened again below.
    EXPECT_EQ(CFile::hFileNull, f.m_hFile);
    f.Close();  // a second close does nothing

    // modeNoTruncate keeps the contents; modeCreate alone empties them.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead));
    EXPECT_EQ(5u, f.GetLength());
    f.Close();
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(0u, f.GetLength());
    f.Abort();
}

TEST(CFile, OpenFailuresFillTheException)
{
    TempDir dir;
    WriteFile(dir / "present.txt", "x");
    // Each row pairs a path and open flags with the expected cause. A missing file in an existing
    // folder is fileNotFound, while a missing folder is badPath even with modeCreate, because
    // creating a file does not create its folder.
    struct Case {
        CString path;
        UINT flags;
        int cause;
    } cases[] = {
        {dir / "missing.txt", CFile::modeRead, CFileException::fileNotFound},
        {dir / "missing.txt", CFile::modeReadWrite, CFileException::fileNotFound},
        {dir / "no-such-folder/file.txt", CFile::modeRead, CFileException::badPath},
        {dir / "no-such-folder/file.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {dir / "", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},  // a folder
        {"", CFile::modeRead, CFileException::badPath},
    };
    for (const Case& c : cases) {
        // The file and exception are new for each row, so a cause left by an earlier row cannot
        // make a later one pass.
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
        EXPECT_EQ(c.cause, e.m_cause) << c.path << ": got " << CauseName(e.m_cause) << ", expected "
                                      << CauseName(c.cause);
        // The exception carries the path just as it was passed to Open, including the empty one.
        EXPECT_EQ(c.path, e.m_strFileName);
        EXPECT_EQ(CFile::hFileNull, f.m_hFile);
        // Without an exception object the failure is just FALSE.
        EXPECT_FALSE(f.Open(c.path, c.flags));
    }

    // The opening constructor throws instead.
    CFileException* caught = nullptr;
    try {
        CFile f(dir / "missing.txt", CFile::modeRead);
    } catch (CFileException* e) {
        // The handler keeps the pointer and does not delete the object, so the checks below can
        // still read it; from here the test owns it and must call Delete.
        caught = e;
    }
    // An ASSERT stops the test here if nothing was thrown, since the lines below dereference the
    // pointer.
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ(CFileException::fileNotFound, caught->m_cause) << CauseName(caught->m_cause);
    EXPECT_NE(0, caught->m_lOsError);
    char text[256];
    EXPECT_TRUE(caught->GetErrorMessage(text, sizeof text));
    EXPECT_NE(nullptr, std::strstr(text, "missing.txt")) << text;
    EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CException)));
    caught->Delete();
}

TEST(CFile, SharingRules)
{
    TempDir dir;
    const CString path = dir / "shared.dat";
    WriteFile(path, "abc");
    // Sharing is checked in both directions: the second open's access against what the first
    // denies, and the second's denial against the access the first already has. For example, a
    // first open with modeReadWrite and shareDenyNone still blocks a second with shareDenyWrite,
    // because a writer is already there. The shareCompat row expects the same refusal as
    // shareExclusive.
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    } cases[] = {
        {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeReadWrite | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeReadWrite | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
        {CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, false},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, true},
    };
    for (const Case& c : cases) {
        // Both files live inside the loop body, so they are closed before the next row opens the
        // same path.
        CFile first;
        ASSERT_TRUE(first.Open(path, c.first)) << std::hex << c.first;
        CFile second;
        CFileException e;
        const BOOL opened = second.Open(path, c.second, &e);
        // BOOL is an integer type, so it is compared with FALSE to get a real bool for the
        // comparison.
        EXPECT_EQ(c.secondOpens, opened != FALSE) << std::hex << "first " << c.first << ", second " << c.second;
        if (!opened) {
            EXPECT_EQ(CFileException::sharingViolation, e.m_cause) << CauseName(e.m_cause);
        }
    }
    // The refused create did not empty the file, and closing released it.
    CFile f;
    // An exclusive open succeeds only if no handle from the loop remains. The length of 3 is that
    // of "abc", so the refused modeCreate row must not truncate before the sharing check.
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    EXPECT_EQ(3u, f.GetLength());
}

TEST(CFile, RemoveAndRename)
{
    TempDir dir;
    const CString a = dir / "a.txt";
    const CString b = dir / "b.txt";
    const CString c = dir / "c.txt";
    WriteFile(a, "a");
    WriteFile(b, "b");
    // Rename does not replace an existing target, and a must still be there afterwards for the
    // next rename to work.
    EXPECT_EQ(CFileException::accessDenied, CauseOf([&] { CFile::Rename(a, b); })) << "the target exists";
    CFile::Rename(a, c);
    EXPECT_FALSE(CFile().Open(a, CFile::modeRead));
    // One byte shows that c now holds the contents of a.
    EXPECT_EQ(1u, CFile(c, CFile::modeRead).GetLength());

    {
        // The block keeps the file open just for this check; its end closes the file so that the
        // Remove after it can succeed.
        CFile open(c, CFile::modeRead | CFile::shareDenyWrite);
        EXPECT_EQ(CFileException::sharingViolation, CauseOf([&] { CFile::Remove(c); })) << "the file is open";
    }
    CFile::Remove(c);
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { CFile::Remove(c); }));
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([&] { CFile::Rename(c, a); }));
}

TEST(CFile, Big5Names)
{
    // "許" ends in the byte of a backslash.
    TempDir dir;
    // The name's first four bytes are B3 5C A5 5C, so a plain byte search for the last backslash
    // would stop inside the second character and return ".dat" as the file name.
    const CString path = dir / "許功.dat";
    WriteFile(path, "xyz");
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    EXPECT_EQ(3u, f.GetLength());
    EXPECT_EQ(CString("許功.dat"), f.GetFileName());
    EXPECT_EQ(path, f.GetFilePath());
    // Here the path's final byte is 5C, and a byte search would find an empty file name. These
    // paths are only set, not opened.
    f.SetFilePath("C:\\遊戲\\許");
    EXPECT_EQ(CString("許"), f.GetFileName());
    // With no backslash in the path, the drive's colon has to end the folder part.
    f.SetFilePath("D:許.vrd");
    EXPECT_EQ(CString("許.vrd"), f.GetFileName());
}

// Serialisable test classes, at namespace scope for the class registry.
class CArchiveItem : public CObject {
    DECLARE_SERIAL(CArchiveItem)
public:
    int value = 0;
    CString name;
    // Not owned: the test makes a cycle with it, so deleting through it would free objects twice.
    CArchiveItem* partner = nullptr;
    // One method serves both directions, so the loading branch must read the fields in exactly the
    // order the storing branch writes them.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << name << partner;
        } else {
            CObject* p;
            // The archive hands back a CObject pointer, so the partner is loaded into p and then
            // cast. The static_cast does no check and relies on the stored partner being a
            // CArchiveItem.
            ar >> value >> name >> p;
            partner = static_cast<CArchiveItem*>(p);
        }
    }
};
// The 2 is the schema number; the "wrong schema" bytes in ObjectListsAndBadInput are meant to
// disagree with it.
IMPLEMENT_SERIAL(CArchiveItem, CObject, 2)

TEST(CArchive, NumbersStringsAndObjects)
{
    TempDir dir;
    const CString path = dir / "archive.bin";
    // At 300 characters the length does not fit in a single byte, which tests the longer form of
    // the length as well.
    const CString longText('w', 300);
    CArchiveItem a;
    CArchiveItem b;
    a.value = -5;
    a.name = "許";
    a.partner = &b;
    b.value = 7;
    b.partner = &a;  // a cycle: each object is stored once
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_EQ(&f, ar.GetFile());
        ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0xBEEF) << -2 << static_cast<DWORD>(0xDEADBEEF)
           << static_cast<LONG>(-70000) << 1.5 << CString("") << longText;
        // Storing a also stores b through partner, so the third item refers to an object already
        // written. The casts select the CObject pointer operator and give the null pointer a type.
        ar << static_cast<CObject*>(&a) << static_cast<CObject*>(nullptr) << static_cast<CObject*>(&b);
        // The archive buffers its output, so it is closed while f is still open.
        ar.Close();
    }
    CFile f(path, CFile::modeRead);
    {
        // Byte-exact layout of the leading numbers.
        BYTE head[11];
        ASSERT_EQ(11u, f.Read(head, 11));
        // Little-endian without padding: one byte for 0xAB, two for 0xBEEF, four for -2 (FE FF FF
        // FF) and four for 0xDEADBEEF, 11 in all.
        const BYTE expected[11] = {0xAB, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE};
        EXPECT_EQ(0, std::memcmp(expected, head, 11));
        // The raw read moved the file position, and the archive loads from wherever the file
        // stands.
        f.SeekToBegin();
    }
    CArchive ar(&f, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    BYTE by;
    WORD w;
    int i;
    DWORD dw;
    LONG l;
    double d;
    // Starts non-empty so that the IsEmpty check proves the load replaced it.
    CString empty("x");
    CString text;
    ar >> by >> w >> i >> dw >> l >> d >> empty >> text;
    EXPECT_EQ(0xAB, by);
    EXPECT_EQ(0xBEEF, w);
    EXPECT_EQ(-2, i);
    EXPECT_EQ(0xDEADBEEFu, dw);
    EXPECT_EQ(-70000, l);
    EXPECT_EQ(1.5, d);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(longText, text);

    CObject* p1;
    CObject* p2;
    CObject* p3;
    ar >> p1 >> p2 >> p3;
    ASSERT_NE(nullptr, p1);
    EXPECT_EQ(nullptr, p2);
    ASSERT_NE(nullptr, p3);
    auto* ra = static_cast<CArchiveItem*>(p1);
    auto* rb = static_cast<CArchiveItem*>(p3);
    EXPECT_TRUE(ra->IsKindOf(RUNTIME_CLASS(CArchiveItem)));
    EXPECT_EQ(-5, ra->value);
    EXPECT_EQ(CString("許"), ra->name);
    EXPECT_EQ(rb, ra->partner) << "shared objects come back shared";
    EXPECT_EQ(ra, rb->partner);
    EXPECT_EQ(7, rb->value);
    // The cycle came back as two objects, so each is deleted once, through p1 and p3; partner
    // frees nothing.
    delete ra;
    delete rb;

    // Past the end.
    EXPECT_EQ(CFileException::endOfFile, CauseOf([&] { ar >> dw; }));
}

TEST(CArchive, ObjectListsAndBadInput)
{
    TempDir dir;
    const CString path = dir / "list.bin";
    CArchiveItem items[3];
    // The values are 0, 10 and 20. Item 0 is added to the list twice, so the sum over four entries
    // is 0 + 10 + 20 + 0 = 30.
    for (int k = 0; k < 3; ++k)
        items[k].value = k * 10;
    {
        CObList list;
        for (CArchiveItem& item : items)
            list.AddTail(&item);
        list.AddTail(&items[0]);
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // Declared after f, so it is destroyed first and can still write its buffered data to the
        // open file.
        CArchive ar(&f, CArchive::store);
        list.Serialize(ar);
    }
    {
        CFile f(path, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        CObList list;
        list.Serialize(ar);
        ASSERT_EQ(4, list.GetCount());
        EXPECT_EQ(list.GetHead(), list.GetTail()) << "the repeated object is read once";
        int sum = 0;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            sum += static_cast<CArchiveItem*>(list.GetNext(pos))->value;
        EXPECT_EQ(30, sum);
        // Head and tail are the same object, so one entry is dropped before the loop deletes the
        // rest; otherwise that object would be deleted twice.
        list.RemoveTail();
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }

    // An unknown class name, a wrong schema, a truncated string.
    struct Bad {
        const char* what;
        // Lengths are passed explicitly because a string built from a plain literal would stop at
        // the first zero byte. The literals are split because a hex escape would otherwise swallow
        // following letters such as C or a.
        std::string bytes;
    } bad[] = {
        {"unknown class", std::string("\xFF\xFF\x02\x00\x05\x00" "CNope", 11)},
        {"wrong schema", std::string("\xFF\xFF\x09\x00\x0C\x00" "CArchiveItem", 18)},
        {"truncated string", std::string("\x05" "ab", 3)},
    };
    for (const Bad& b : bad) {
        {
            // The inner block closes the file before it is reopened for reading, and modeCreate
            // discards the previous row's bytes.
            CFile f(path, CFile::modeCreate | CFile::modeWrite);
            f.Write(b.bytes.data(), static_cast<UINT>(b.bytes.size()));
        }
        CFile f(path, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        // Any CFileException cause is accepted; the test requires only that bad input is refused
        // by that exception type.
        const int cause = CauseOf([&] {
            if (std::strcmp(b.what, "truncated string") == 0) {
                CString s;
                ar >> s;
            } else {
                CObject* p;
                ar >> p;
                // Reached only if the bytes were accepted, in which case the loaded object still
                // has to be freed.
                delete p;
            }
        });
        EXPECT_NE(-1, cause) << b.what << " was accepted";
    }
}
