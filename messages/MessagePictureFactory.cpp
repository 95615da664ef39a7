// The picture manager's factories of text pictures.
#include "messages/MessagePictureFactory.h"

#include "messages/MessageDIB.h"
#include "messages/MessageGraphics.h"
#include "runtime/GraphicManager.h"

#include <new>

namespace {

// All bits set; passed as the format by the factories whose callers cannot choose one.
const UINT kDefaultFormat = static_cast<UINT>(-1);

}  // namespace

CMessageDIB* CreateMessageDIB(LPCSTR text, int style, COLORREF textColour, COLORREF backColour)
{
    // The non-throwing new turns lack of memory into a null result, so callers must check for
    // null.
    CMessageDIB* p = new (std::nothrow) CMessageDIB;
    if (!p)
        return nullptr;
    const bool ok = p->Create(GetMessagePalette(), nullptr, text, static_cast<DWORD>(style), textColour, backColour,
                              kDefaultFormat, nullptr) != 0;
    return GivePicture(p, ok);
}

CMessageDIB* CreateFixedMessageDIB(int width, int height, LPCSTR text, COLORREF textColour, COLORREF backColour,
                                   UINT format)
{
    CMessageDIB* p = new (std::nothrow) CMessageDIB;
    if (!p)
        return nullptr;
    // The style follows from the background: any colour other than kNoColour turns the shadow on.
    const DWORD style = backColour == kNoColour ? 0 : kMsgShadow;
    const bool ok = p->CreateFixed(GetMessagePalette(), nullptr, width, height, text, style, textColour, backColour,
                                   format) != 0;
    return GivePicture(p, ok);
}

// Both out parameters are optional and are written only when Init succeeds, so a caller must not
// read them after a failure unless it set them first.
CPhasedMessageDIB* CreatePhasedMessageDIB(int* pageCount, RECT* textRect, LPCSTR text, int linesPerPage, int style,
                                          COLORREF textColour, COLORREF backColour)
{
    CPhasedMessageDIB* p = new (std::nothrow) CPhasedMessageDIB;
    if (!p)
        return nullptr;
    const bool ok = p->Init(GetMessagePalette(), nullptr, text, linesPerPage, static_cast<DWORD>(style), textColour,
                            backColour, kDefaultFormat, nullptr) != 0;
    // Page count and rectangle are read while p is still held here, before GivePicture takes over
    // the pointer together with the success flag.
    if (ok) {
        if (pageCount)
            *pageCount = p->GetPhaseCount();
        if (textRect)
            *textRect = p->GetTextRect();
    }
    return GivePicture(p, ok);
}

// The mode goes unchanged to InitFromPictures, whose zero result counts as failure.
CPhasedImage* CreatePhasedImage(CDIB* first, CDIB* second, int mode)
{
    CPhasedImage* p = new (std::nothrow) CPhasedImage;
    if (!p)
        return nullptr;
    return GivePicture(p, p->InitFromPictures(GetMessagePalette(), first, second, mode) != 0);
}
