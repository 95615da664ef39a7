/*
 * Turns a GeneralRecord into its packed bytes and back. One field list, Fields, holds the offsets
 * and runs with either a Writer or a Reader, so both directions share one layout. Writing clears
 * the buffer, puts the fields in and sums the result last; reading fills the struct and then tells
 * whether the stored sum matches.
 */
#include "tools/kit/GeneralRecord.h"

#include "records/SaveFormat.h"
#include "tools/kit/ByteFields.h"

#include <cstring>

namespace kit {
namespace {
// Adds no terminator or padding, so it counts on WriteGeneralRecord having zeroed the buffer. A
// 10-byte name at offset 0 fills bytes 0-7, and the zeros at 8 and 9 end it.
void PutName(uint8_t* p, int at, const std::string& name)
{
    const size_t n = name.size() < 8 ? name.size() : 8;
    std::memcpy(p + at, name.data(), n);
}
std::string GetName(const uint8_t* p, int at)
{
    // The limit of 9 stops a name without a zero before it runs into the field at offset 10.
    size_t n = 0;
    while (n < 9 && p[at + n])
        ++n;
    return std::string(reinterpret_cast<const char*>(p + at), n);
}
} // namespace

unsigned GeneralRecordChecksum(const uint8_t* record)
{
    return savefile::Checksum(record, GeneralRecord::Size, GeneralRecord::ChecksumOffset);
}

namespace {
// Writing: each field goes to its offset.
struct Writer {
    uint8_t* p;
    void Name(int at, const std::string& name) { PutName(p, at, name); }
    void U16(int at, uint16_t v) { WriteU16(p, at, v); }
    void U8(int at, uint8_t v) { p[at] = v; }
    void Bytes(int at, const uint8_t* v, int n) { std::memcpy(p + at, v, static_cast<size_t>(n)); }
};
// Reading: each field comes from its offset.
struct Reader {
    const uint8_t* p;
    void Name(int at, std::string& name) { name = GetName(p, at); }
    void U16(int at, uint16_t& v) { v = static_cast<uint16_t>(ReadU16(p, at)); }
    void U8(int at, uint8_t& v) { v = p[at]; }
    void Bytes(int at, uint8_t* v, int n) { std::memcpy(v, p + at, static_cast<size_t>(n)); }
};

// The record's layout, once for both directions (G is const for writing).
template <class Io, class G>
void Fields(Io io, G& g)
{
    // Bytes 69-71, 83 and 98-107 belong to no field, and the checksum at 84 is left to the
    // callers.
    io.Name(0, g.surname);
    io.Name(10, g.givenName);
    io.U16(20, g.id);
    io.U16(22, g.fatherId);
    io.U16(24, g.adoptiveFatherId);
    io.U16(26, g.algorithm);
    io.U16(28, g.orderCounter);
    io.U16(30, g.merit);
    for (int i = 0; i < 6; ++i)
        io.U16(32 + 2 * i, g.flags[i]);
    io.U16(44, g.soldiers);
    io.U16(46, g.orderTargetId);
    for (int i = 0; i < 5; ++i)
        io.U16(48 + 2 * i, g.orderParams[i]);
    io.U8(58, g.troopType);
    io.U8(59, g.orderCode);
    io.U8(60, g.orderTargetKind);
    io.U8(61, g.birthYear);
    io.U8(62, g.appearanceYear);
    io.U8(63, g.affinity);
    io.U8(64, g.serviceYear);
    io.Bytes(65, g.experience, 4);
    io.Bytes(72, g.abilities, 4);
    io.U8(76, g.bloodline);
    io.U8(77, g.righteousnessBase);
    io.U8(78, g.righteousness);
    io.U8(79, g.unitX);
    io.U8(80, g.unitY);
    io.U8(81, g.unitDirection);
    io.U8(82, g.linkedDaimyou);
    io.U16(86, g.castleId);
    io.U16(88, g.unitId);
    io.U16(90, g.servedLordId);
    io.U16(92, g.nextUnitId);
    io.U16(94, g.nextInCastleId);
    io.U16(96, g.firstTreasureId);
}
} // namespace

void WriteGeneralRecord(const GeneralRecord& g, uint8_t* out)
{
    std::memset(out, 0, GeneralRecord::Size);
    Fields(Writer{out}, g);
    WriteU16(out, GeneralRecord::ChecksumOffset, GeneralRecordChecksum(out));
}

bool ReadGeneralRecord(const uint8_t* r, GeneralRecord& g)
{
    // g is filled even when the sum does not match, so the caller must test the result before
    // using it.
    Fields(Reader{r}, g);
    return ReadU16(r, GeneralRecord::ChecksumOffset) == GeneralRecordChecksum(r);
}

} // namespace kit
