// The world's side of the saved-game passes.
#include "world/World.h"

#include "world/Validity.h"

// A damaged record is reported to the load task rather than taken as sound.
int CWorld::LoadRecordBushou(const uint8_t* record, int i)
{
    return m_regular[i].LoadRecord(record);
}

int CWorld::LoadRecordExtraBushou(const uint8_t* record, int i)
{
    return m_extra[i].LoadRecord(record);
}
