#include "world/LifeMessages.h"

#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

int HasGameDocument() { return GetCurrentWorld() != nullptr; }

void ShowPlainMessage(uint32_t id, const char* text)
{
    if (HasGameDocument())
        GetUiSink().ShowGameMessage(id, text, -1, -1);
}

void ShowFaceMessage(uint32_t id, CBushouHandle speaker, const char* text)
{
    if (HasGameDocument())
        GetUiSink().ShowGameMessage(id, text, 58, IsValidBushou(speaker) ? speaker->GetId() : -1);
}
