#include "tools/kit/GeneralRecord.h"

#include <cstring>

namespace kit {
namespace {
void Put16(uint8_t* p, int at, unsigned v)
{
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}
unsigned Get16(const uint8_t* p, int at) { return p[at] | (p[at + 1] << 8); }

void PutName(uint8_t* p, int at, const std::string& name)
{
    const size_t n = name.size() < 8 ? name.size() : 8;
    std::memcpy(p + at, name.data(), n);
}
std::string GetName(const uint8_t* p, int at)
{
    size_t n = 0;
    while (n < 9 && p[at + n])
        ++n;
    return std::string(reinterpret_cast<const char*>(p + at), n);
}
} // namespace

unsigned GeneralRecordChecksum(const uint8_t* record)
{
    unsigned sum = 0;
    for (int i = 0; i < GeneralRecord::Size; ++i)
        if (i != GeneralRecord::ChecksumOffset && i != GeneralRecord::ChecksumOffset + 1)
            sum += record[i];
    return sum % 54321;
}

void WriteGeneralRecord(const GeneralRecord& g, uint8_t* out)
{
    std::memset(out, 0, GeneralRecord::Size);
    PutName(out, 0, g.surname);
    PutName(out, 10, g.givenName);
    Put16(out, 20, g.id);
    Put16(out, 22, g.fatherId);
    Put16(out, 24, g.adoptiveFatherId);
    Put16(out, 26, g.algorithm);
    Put16(out, 28, g.orderCounter);
    Put16(out, 30, g.merit);
    for (int i = 0; i < 6; ++i)
        Put16(out, 32 + 2 * i, g.flags[i]);
    Put16(out, 44, g.soldiers);
    Put16(out, 46, g.orderTargetId);
    for (int i = 0; i < 5; ++i)
        Put16(out, 48 + 2 * i, g.orderParams[i]);
    out[58] = g.troopType;
    out[59] = g.orderCode;
    out[60] = g.orderTargetKind;
    out[61] = g.birthYear;
    out[62] = g.appearanceYear;
    out[63] = g.affinity;
    out[64] = g.serviceYear;
    std::memcpy(out + 65, g.experience, 4);
    std::memcpy(out + 72, g.abilities, 4);
    out[76] = g.bloodline;
    out[77] = g.righteousnessBase;
    out[78] = g.righteousness;
    out[79] = g.unitX;
    out[80] = g.unitY;
    out[81] = g.unitDirection;
    out[82] = g.linkedDaimyou;
    Put16(out, 86, g.castleId);
    Put16(out, 88, g.unitId);
    Put16(out, 90, g.servedLordId);
    Put16(out, 92, g.nextUnitId);
    Put16(out, 94, g.nextInCastleId);
    Put16(out, 96, g.firstTreasureId);
    Put16(out, GeneralRecord::ChecksumOffset, GeneralRecordChecksum(out));
}

bool ReadGeneralRecord(const uint8_t* r, GeneralRecord& g)
{
    g.surname = GetName(r, 0);
    g.givenName = GetName(r, 10);
    g.id = static_cast<uint16_t>(Get16(r, 20));
    g.fatherId = static_cast<uint16_t>(Get16(r, 22));
    g.adoptiveFatherId = static_cast<uint16_t>(Get16(r, 24));
    g.algorithm = static_cast<uint16_t>(Get16(r, 26));
    g.orderCounter = static_cast<uint16_t>(Get16(r, 28));
    g.merit = static_cast<uint16_t>(Get16(r, 30));
    for (int i = 0; i < 6; ++i)
        g.flags[i] = static_cast<uint16_t>(Get16(r, 32 + 2 * i));
    g.soldiers = static_cast<uint16_t>(Get16(r, 44));
    g.orderTargetId = static_cast<uint16_t>(Get16(r, 46));
    for (int i = 0; i < 5; ++i)
        g.orderParams[i] = static_cast<uint16_t>(Get16(r, 48 + 2 * i));
    g.troopType = r[58];
    g.orderCode = r[59];
    g.orderTargetKind = r[60];
    g.birthYear = r[61];
    g.appearanceYear = r[62];
    g.affinity = r[63];
    g.serviceYear = r[64];
    std::memcpy(g.experience, r + 65, 4);
    std::memcpy(g.abilities, r + 72, 4);
    g.bloodline = r[76];
    g.righteousnessBase = r[77];
    g.righteousness = r[78];
    g.unitX = r[79];
    g.unitY = r[80];
    g.unitDirection = r[81];
    g.linkedDaimyou = r[82];
    g.castleId = static_cast<uint16_t>(Get16(r, 86));
    g.unitId = static_cast<uint16_t>(Get16(r, 88));
    g.servedLordId = static_cast<uint16_t>(Get16(r, 90));
    g.nextUnitId = static_cast<uint16_t>(Get16(r, 92));
    g.nextInCastleId = static_cast<uint16_t>(Get16(r, 94));
    g.firstTreasureId = static_cast<uint16_t>(Get16(r, 96));
    return Get16(r, GeneralRecord::ChecksumOffset) == GeneralRecordChecksum(r);
}

} // namespace kit
