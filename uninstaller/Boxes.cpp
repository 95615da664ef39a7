/*
 * Sends message boxes to one replaceable handler, or to MessageBoxA while none is set.
 */
#include "uninstaller/Boxes.h"

#include <windows.h>

#include <utility>

const char* const kCaption = "Droa移除程式";

namespace {
// A local static is built on first use, whatever order the globals of other files start in.
BoxHandler& Handler()
{
    static BoxHandler handler;
    return handler;
}
}  // namespace

void SetBoxHandler(BoxHandler handler)
{
    Handler() = std::move(handler);
}

int ShowBox(const char* text, const char* caption, unsigned type)
{
    if (Handler())
        return Handler()(text, caption, type);
    return MessageBoxA(nullptr, text, caption, type);
}

void ShowApiError(const char* callName)
{
    if (callName != nullptr)
        ShowBox(callName, "API錯誤。", MB_OK);
}
