// Message files: blocks packed into the compressed archive.
#include "tools/kit/MessageAsm.h"

#include "tools/kit/ArchiveKit.h"
#include "tools/kit/ByteFields.h"

// Saves blocks through the kit's archive writer and loads them back by walking the archive's entry
// table, keeping block n at entry n; a null error pointer is accepted both ways and loses only the
// message.
bool WriteMessageFile(const char* path, const MessageBlocks& blocks, std::string* error)
{
    if (!vkkit::WriteLzArchive(path, blocks)) {
        if (error)
            *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

// Read with the kit's own decoder, so that the kit needs nothing of the game.
bool ReadMessageFile(const char* path, MessageBlocks* blocks, std::string* error)
{
    blocks->clear();
    vkkit::Bytes f;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = std::string(path) + ": " + what;
        return false;
    };
    if (!vkkit::ReadFileBytes(path, f))
        return fail("cannot read the file");
    // 284 bytes reach just past the first entry's offset field, which is read next.
    if (f.size() < 284)
        return fail("not a compressed archive");
    const uint32_t first = kit::GetBe32(f, 280);
    if (first < 276 || 276 + uint64_t((first - 276) / 12) * 12 > f.size())
        return fail("the entry table runs past the end of the file");
    // The first block's data marks the end of the table, so its offset gives the count: 300 means
    // (300 - 276) / 12 = 2 entries.
    const uint32_t n = (first - 276) / 12;
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 276 + size_t(i) * 12;
        const uint32_t size = kit::GetBe32(f, at);
        const uint32_t off = kit::GetBe32(f, at + 4);
        // A block never exceeds the interpreter's 32 KB buffer.
        if (size > 65536)
            return fail("block " + std::to_string(i) + " claims " + std::to_string(size) + " bytes");
        std::vector<uint8_t> block(size);
        // The offset is tested first so that f[off] exists and the remaining length cannot wrap.
        // An entry of size 0 skips decoding but still takes its place.
        if (size > 0 && (off >= f.size() || !vkkit::LzDecodeReference(&f[off], f.size() - off, &f[16], block.data(), size)))
            return fail("block " + std::to_string(i) + " is damaged");
        blocks->push_back(block);
    }
    return true;
}
