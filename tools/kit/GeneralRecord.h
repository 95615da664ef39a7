#pragma once
// The general's 108-byte saved record, as scenario and saved-game files hold it,
// written field by field at its offsets (little-endian) with its checksum.

#include <cstdint>
#include <string>

namespace kit {

struct GeneralRecord {
    enum { Size = 108, ChecksumOffset = 84 };
    // Flag word F bits that describe the general's unit in the file.
    enum : uint16_t { UnitLeader = 0x8000, IdleNaiseiUnit = 0x4000, WorkingNaiseiUnit = 0x2000 };

    std::string surname;   // Big5 bytes, at most 8
    std::string givenName; // Big5 bytes, at most 8
    uint16_t id = 0xFFFF;
    uint16_t fatherId = 0xFFFF;
    uint16_t adoptiveFatherId = 0xFFFF;
    uint16_t algorithm = 0;
    uint16_t orderCounter = 0;
    uint16_t merit = 0;
    uint16_t flags[6] = {0, 0, 0, 0, 0, 0}; // A, B, C, aptitudes, E, F
    uint16_t soldiers = 0;
    uint16_t orderTargetId = 0xFFFF;
    uint16_t orderParams[5] = {0, 0, 0, 0, 0};
    uint8_t troopType = 0;
    uint8_t orderCode = 0;
    uint8_t orderTargetKind = 255;
    uint8_t birthYear = 0; // year - 1450
    uint8_t appearanceYear = 0;
    uint8_t affinity = 0;
    uint8_t serviceYear = 0;
    uint8_t experience[4] = {0, 0, 0, 0}; // agriculture, commerce, construction, military
    uint8_t abilities[4] = {0, 0, 0, 0};  // politics, battle, intelligence, command
    uint8_t bloodline = 255;
    uint8_t righteousnessBase = 0;
    uint8_t righteousness = 0;
    uint8_t unitX = 255;
    uint8_t unitY = 255;
    uint8_t unitDirection = 0;
    uint8_t linkedDaimyou = 255;
    uint16_t castleId = 0xFFFF;
    uint16_t unitId = 0xFFFF;
    uint16_t servedLordId = 0xFFFF;
    uint16_t nextUnitId = 0xFFFF;
    uint16_t nextInCastleId = 0xFFFF;
    uint16_t firstTreasureId = 0xFFFF;

    // Status lives in bits 4-7 of flag word A.
    void SetStatus(int status) { flags[0] = static_cast<uint16_t>((flags[0] & ~0x00F0) | ((status & 0xF) << 4)); }
};

// Writes all 108 bytes (the unused ones as zero) and the checksum last.
void WriteGeneralRecord(const GeneralRecord& g, uint8_t* out);
// The byte sum with the checksum field counted as zero, modulo 54321.
unsigned GeneralRecordChecksum(const uint8_t* record);
// Reads the fields back; false when the stored checksum does not match.
bool ReadGeneralRecord(const uint8_t* record, GeneralRecord& g);

} // namespace kit
