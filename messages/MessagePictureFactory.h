#pragma once
// The picture manager's factories of text pictures. They make the message
// pictures (CMessageDIB and its kinds) with the manager's palette, the
// default format and the default font, so they are defined beside those
// classes, in the message system (messages/). Each returns the picture with
// one reference for the caller, or none.

#include "platform/core/Types.h"

class CDIB;
class CMessageDIB;
class CPhasedMessageDIB;
class CPhasedImage;

// Laid out to fit the text.
CMessageDIB* CreateMessageDIB(LPCSTR text, int style, COLORREF textColour, COLORREF backColour);
// One line, vertically centred, in a picture of that size; style 4 (a
// one-pixel shadow in the back colour) unless the back colour is -1, then 0.
CMessageDIB* CreateFixedMessageDIB(int width, int height, LPCSTR text, COLORREF textColour, COLORREF backColour,
                                   UINT format);
// Writes the number of pages and the rectangle of the laid-out text.
CPhasedMessageDIB* CreatePhasedMessageDIB(int* pageCount, RECT* textRect, LPCSTR text, int linesPerPage, int style,
                                          COLORREF textColour, COLORREF backColour);
// A dissolve between two existing pictures.
CPhasedImage* CreatePhasedImage(CDIB* first, CDIB* second, int mode);
