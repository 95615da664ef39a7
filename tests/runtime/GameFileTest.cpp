/*
 * Checks positioned and sequential transfers on files and on memory blocks, including byte order,
 * short transfers at the end and refused opens or allocations. Both classes keep a cursor that a
 * positioned call moves, so the order of the calls in a test decides where the next call without
 * an offset lands. The drive search and the heap limit are shared settings, which the tests save
 * and restore.
 */
#include "runtime/GameFile.h"
#include "runtime/MemoryBuffer.h"
#include "tests/runtime/TempDir.h"
#include "tests/runtime/TestHeap.h"
#include "tools/kit/ArchiveKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameFile, OffsetsSwapAndPositions)
{
    TempDir dir;
    std::string path = dir.Path("data.bin");
    {
        CGameFile f;
        ASSERT_TRUE(f.Open(path.c_str(), 7));
        // Without the swap flag the low byte goes first (01 02 03 04); with it the high byte does,
        // so 0xBBAA is stored as BB AA.
        f.WriteDwordAt(0x04030201u, 0);
        f.WriteWordAt(0xBBAA, 4, true);
        // Only the low byte is stored, so 0x1FF becomes FF. Offset 7 is never written and reads
        // back as 0, because the next write starts at 8.
        f.WriteByteAt(0x1FF, 6);
        f.WriteDwordAt(0x11223344u, 8, true);
        f.WriteAt(12, "xyz", 3);
        f.Write("!", 1);  // continues after the last positioned write
        f.Close();
        f.Close();  // a second close does nothing
        EXPECT_FALSE(f.IsOpen());
    }
    vkkit::Bytes bytes;
    ASSERT_TRUE(vkkit::ReadFileBytes(path, bytes));
    const uint8_t expected[] = {1, 2, 3, 4, 0xBB, 0xAA, 0xFF, 0, 0x11, 0x22, 0x33, 0x44, 'x', 'y', 'z', '!'};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);

    CGameFile f(path.c_str(), 1);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.ReadDwordAt(0), 0x04030201u) << "little-endian: 04 is the most significant";
    EXPECT_EQ(f.ReadDwordAt(0, true), 0x01020304u) << "swapped: 01 is the most significant";
    EXPECT_EQ(f.ReadWordAt(4), 0xAABB);
    EXPECT_EQ(f.ReadWordAt(4, true), 0xBBAA);
    EXPECT_EQ(f.ReadByteAt(6), 0xFF);
    char buf[4] = {};
    EXPECT_EQ(f.ReadAt(12, buf, 3), 3u);
    EXPECT_EQ(f.Read(buf + 3, 1), 1u) << "a read without offset continues after the positioned one";
    EXPECT_EQ(std::string(buf, 4), "xyz!");
    // The file has 16 bytes, so only 7A and 21 remain from offset 14, and the result is
    // 0x0000217A.
    EXPECT_EQ(f.ReadDwordAt(14), uint32_t('z' | '!' << 8)) << "missing bytes past the end read as 0";
}

TEST(GameFile, OpenFailures)
{
    TempDir dir;
    CGameFile f;
    EXPECT_FALSE(f.Open(nullptr, 1));
    EXPECT_FALSE(f.Open(dir.Path("missing.bin").c_str(), 1));
    EXPECT_FALSE(f.IsOpen());
    f.Close();  // closing a file never opened does nothing
}

#ifndef VK_WIN32
// Drive letters mean nothing on the host; a name such as "E:data.bin" is an
// ordinary file name there, which lets the search be followed letter by letter.
std::string g_probed;
// Stands in for the check whether a drive has a root and records each letter asked about, which
// makes the search order visible.
bool ProbeDF(char letter)
{
    g_probed += letter;
    return letter == 'D' || letter == 'F';
}

TEST(GameFile, DriveSearchTriesEveryLetterWithARoot)
{
    TempDir dir;
    ScopedCurrentDir cd(dir.Root());
    ASSERT_TRUE(vkkit::WriteFileBytes("F:game.vrd", {1, 2, 3}));
    CGameFile::DriveProbe old = CGameFile::SetDriveProbe(&ProbeDF);
    {
        CGameFile f;
        g_probed.clear();
        EXPECT_TRUE(f.Open("C:game.vrd", 1 | 8));
        // C and E have no root. D has one but holds no such file, so the search goes on and ends
        // at F, where the file was written.
        EXPECT_EQ(g_probed, "CDEF") << "from the path's own letter onwards";
        EXPECT_EQ(f.ReadByteAt(2), 3);
    }
    {
        CGameFile f;
        g_probed.clear();
        EXPECT_FALSE(f.Open("X:nothing.vrd", 1 | 8));
        // D and F answer yes here too, but neither has the file, so finding a root alone does not
        // stop the search.
        EXPECT_EQ(g_probed, "XYZABCDEFGHIJKLMNOPQRSTUVW") << "26 tries, Z wraps to A";
    }
    {
        // Create and search together: created at the given path, no search.
        CGameFile f;
        g_probed.clear();
        EXPECT_TRUE(f.Open("Q:new.vrd", 4 | 8));
        EXPECT_EQ(g_probed, "");
        f.Close();
        vkkit::Bytes b;
        EXPECT_TRUE(vkkit::ReadFileBytes("Q:new.vrd", b));
    }
    // The probe is shared by all CGameFile objects, so the previous one has to return before other
    // tests open files.
    CGameFile::SetDriveProbe(old);
}
#endif

TEST(MemoryBuffer, TransfersStayInsideTheBlock)
{
    CMemoryBuffer b;
    EXPECT_EQ(b.GetPointer(0), nullptr) << "empty";
    uint8_t dst[8] = {};
    EXPECT_EQ(b.ReadAt(0, dst, 4), 0u);
    ASSERT_TRUE(b.Alloc(8));
    EXPECT_FALSE(b.Alloc(16)) << "a second Alloc without Free is refused";
    EXPECT_EQ(b.GetSize(), 8u) << "and the first block stays";

    const uint8_t src[4] = {1, 2, 3, 4};
    EXPECT_EQ(b.WriteAt(0, src, 4), 4u);
    EXPECT_EQ(b.ReadDwordAt(0), 0x04030201u);
    EXPECT_EQ(b.ReadDwordAt(0, true), 0x01020304u);
    // The positioned read has left the cursor behind its four bytes, which is why the word written
    // next lands at offset 4 as B2 A1.
    EXPECT_EQ(b.GetPosition(), 4u);
    EXPECT_EQ(b.WriteWord(0xA1B2), 2u) << "at the cursor";
    EXPECT_EQ(b.ReadByteAt(4), 0xB2);
    // The value comes first and the offset second. Only EF and BE fit into bytes 6 and 7 of the
    // eight.
    EXPECT_EQ(b.WriteDwordAt(0xDEADBEEF, 6), 2u) << "cut at the end";
    EXPECT_EQ(b.GetPosition(), 8u);
    EXPECT_EQ(b.ReadWordAt(6), 0xBEEF);
    EXPECT_EQ(b.WriteByteAt(3, 9), 1u) << "offset first for a byte";
    EXPECT_EQ(b.ReadByteAt(3), 9);

    EXPECT_EQ(b.ReadAt(100, dst, 4), 0u) << "past the end moves nothing";
    EXPECT_EQ(b.GetPosition(), 8u) << "and leaves the cursor at the size";
    // An offset beyond the block is limited to its size, so both calls give the address just past
    // the last byte, which must not be read.
    EXPECT_EQ(b.GetPointer(100), b.GetPointer(8));
    EXPECT_EQ(b.ReadAt(6, dst, 8), 2u);
    b.Free();
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.ReadByte(), 0);
}

TEST(MemoryBuffer, FillAndCopyAreLimited)
{
    CMemoryBuffer a, b;
    ASSERT_TRUE(a.Alloc(10));
    ASSERT_TRUE(b.Alloc(6));
    EXPECT_EQ(FillBuffer(a, 0, 100, 0x11), 10u);
    EXPECT_EQ(FillBuffer(b, 0, 6, 0x22), 6u);
    EXPECT_EQ(FillBuffer(a, 12, 4, 0x33), 0u) << "offset past the end writes nothing";
    EXPECT_EQ(FillBuffer(a, 8, 4, 0x44), 2u);
    // Bytes 7 to 9 of the source are 11 44 44 and land at 2 to 4 of the destination; byte 5 keeps
    // its 22.
    EXPECT_EQ(CopyBuffer(a, 7, b, 2, 50), 3u) << "limited by the source's three bytes";
    EXPECT_EQ(b.ReadByteAt(2), 0x11);
    EXPECT_EQ(b.ReadByteAt(4), 0x44);
    EXPECT_EQ(b.ReadByteAt(5), 0x22);
    EXPECT_EQ(CopyBuffer(a, 0, b, 4, 50), 2u) << "limited by the destination's two bytes";
    EXPECT_EQ(CopyBuffer(a, 0, b, 7, 1), 0u);
}

TEST(MemoryBuffer, SharedHeapLifetime)
{
    ASSERT_EQ(TestHeapLiveBlocks(), 0u);
    uint32_t generation;
    {
        CMemoryBuffer holder;
        generation = TestHeapCreations();
        ASSERT_TRUE(holder.Alloc(32));
        {
            // A buffer that comes and goes without a block must not take the shared heap away from
            // the one still holding 32 bytes.
            CMemoryBuffer empty;
        }
        EXPECT_TRUE(TestHeapExists()) << "a block is still live";
        EXPECT_EQ(TestHeapLiveBlocks(), 1u);
    }
    EXPECT_FALSE(TestHeapExists()) << "the last holder freed it";
    {
        CMemoryBuffer next;
        // This buffer never allocates, so constructing one is enough to bring the heap back.
        EXPECT_TRUE(TestHeapExists());
        EXPECT_EQ(TestHeapCreations(), generation + 1) << "a new heap";
    }
}

TEST(MemoryBuffer, ABlockTheHeapRefusesLeavesTheBufferEmpty)
{
    uint32_t old = SetTestHeapLimit(100);
    CMemoryBuffer b;
    EXPECT_FALSE(b.Alloc(101));
    EXPECT_FALSE(b.IsAllocated());
    // The refused request left the buffer empty, so Alloc may be tried again; 100 bytes meet the
    // limit exactly.
    EXPECT_TRUE(b.Alloc(100));
    SetTestHeapLimit(old);
}

}  // namespace
