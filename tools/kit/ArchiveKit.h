#pragma once
// Writers and dumps of the game's two archive formats: the indexed picture
// archive and the compressed archive (with its encoder).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vkkit {

using Bytes = std::vector<uint8_t>;

// ---- indexed picture archive

struct PictureEntry {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;  // width * height palette indexes, top row first
};

// The whole file: count, {offset from the table's end, size, width, height}
// per entry, then the data.
Bytes BuildPictureArchive(const std::vector<PictureEntry>& entries);
bool WritePictureArchive(const std::string& path, const std::vector<PictureEntry>& entries);
// One line per entry; false when the bytes are not a well-formed archive.
bool DumpPictureArchive(const std::string& name, const Bytes& file, std::FILE* out);
// Exactly the shape the writer makes: the entries tile the data in order.
bool LooksLikePictureArchive(const Bytes& file);

// ---- compressed archive

// Literal ranks by falling frequency over all entries (ties by byte value),
// so that the commonest bytes get the shortest codes. table[rank] = byte.
std::vector<uint8_t> BuildLiteralTable(const std::vector<Bytes>& entries);
// Packs one entry. Back-references take distances of 1 or more, never the
// undefined 0, and lengths of 3 or more.
Bytes LzEncode(const Bytes& data, const std::vector<uint8_t>& literalTable);
// A plain bit-by-bit decoder, independent of the game's reader; false on
// damaged data. Without dest it only checks that the stream unpacks to size.
bool LzDecodeReference(const uint8_t* packed, size_t packedSize, const uint8_t* literals, uint8_t* dest,
                       size_t size);
// The integer code of one value, appended bit by bit (tests build streams by
// hand with it).
class BitWriter {
public:
    void PutBit(int bit);
    void PutBits(uint32_t value, int count);
    void PutCode(uint32_t value);
    Bytes Finish();  // pads the last byte with zeros

private:
    Bytes m_out;
    uint32_t m_current = 0;
    int m_used = 0;
};

// The whole file: header, literal table, a word, {unpacked size, absolute
// offset, packed size} per entry (big-endian), then the packed entries.
Bytes BuildLzArchive(const std::vector<Bytes>& entries);
// Entry k of a compressed archive, unpacked; false when the archive has no
// such entry or the entry is damaged. An empty entry is empty wherever its
// offset points, as the game reads it.
bool UnpackLzEntry(const Bytes& file, uint32_t k, Bytes& out);
bool WriteLzArchive(const std::string& path, const std::vector<Bytes>& entries);
bool DumpLzArchive(const std::string& name, const Bytes& file, std::FILE* out);
bool LooksLikeLzArchive(const Bytes& file);

bool WriteFileBytes(const std::string& path, const Bytes& data);
bool ReadFileBytes(const std::string& path, Bytes& data);

}  // namespace vkkit
