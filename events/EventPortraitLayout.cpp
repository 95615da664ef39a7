#include "events/EventPortraitLayout.h"

CEventPortraitLayout LayoutEventPortrait(SIZE picture, bool textShown, SIZE text)
{
    const int m = kEventPortraitMargin;
    CEventPortraitLayout l = {};
    int contentW = picture.cx;
    int contentH = picture.cy;
    if (textShown) {
        l.background.cx = text.cx > picture.cx ? text.cx : picture.cx;
        l.background.cy = text.cy;
        contentW = l.background.cx;
        contentH = picture.cy + text.cy + m;
    }
    // The frame takes the content's width: a text wider than the picture
    // widens it.
    l.width = contentW + 2 * m;
    l.height = contentH + 2 * m;
    l.picture = {(l.width - picture.cx) / 2, m};
    l.text = {(l.width - l.background.cx) / 2, picture.cy + 2 * m};
    return l;
}
