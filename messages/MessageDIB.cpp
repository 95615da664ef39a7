/*
 * Renders text into palette pictures with an optional frame, tail and shadow, shows long text page
 * by page, and mixes two pictures through a repeating pattern. The setters store a property and
 * render on request; the creating methods take the palette, store everything and render once.
 * Render calls Layout, which turns text and style into a frame mask, a text rectangle and a
 * picture size, then fills the picture and draws. The program-wide font defaults are read when a
 * font is set, so changing them does not alter existing pictures.
 */
#include "messages/MessageDIB.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

IMPLEMENT_DYNAMIC(CMessageDIB, CSprite)
IMPLEMENT_DYNAMIC(CPhasedMessageDIB, CMessageDIB)
IMPLEMENT_DYNAMIC(CPhasedImage, CSprite)

namespace {

const UINT kDefaultFormat = 0x804;
const int kCornerSize = 20;
const int kMargin = 20;

// Program-wide defaults.
bool g_hasDefaultFont = false;
CMessageFontDesc g_defaultFont;
std::string g_defaultFace;
// -1 means that no default size is set; SetFontFace then derives one from the system message font.
int g_defaultSize = -1;

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void OffsetRectBy(RECT& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Tenths of a point to pixels at 96 dpi, rounded to the nearest: 90 gives -12 and 100 gives -13.
// As in Windows fonts, a negative height measures the characters and not the line cell.
int HeightFromTenths(int tenths) { return -((tenths * 96 + 360) / 720); }

}  // namespace

void SetMessageDIBDefaultFont(const CMessageFontDesc* font)
{
    g_hasDefaultFont = font != nullptr;
    if (font)
        g_defaultFont = *font;
}

const CMessageFontDesc* GetMessageDIBDefaultFont() { return g_hasDefaultFont ? &g_defaultFont : nullptr; }

void SetMessageDIBDefaultFace(int pointSizeTenths, const char* face)
{
    g_defaultSize = pointSizeTenths;
    g_defaultFace = face ? face : "";
}

// ---- CMessageDIB

CMessageDIB::CMessageDIB()
    : m_format(kDefaultFormat),
      m_style(kMsgCurved),
      m_textColour(RGB(0, 0, 0)),
      m_backColour(RGB(255, 255, 255)),
      m_palette(nullptr),
      m_textRect{0, 0, 0, 0},
      m_frameBox{0, 0, 0, 0},
      m_layoutRect{0, 0, 0, 0},
      m_requestedRect{0, 0, 0, 0},
      m_pictureSize{0, 0}
{
    // Gives the font a value from the program-wide default or, without one, from the text engine,
    // so that Layout can measure even if no font is ever set.
    SetFont(nullptr, 0);
}

CMessageDIB::~CMessageDIB() { delete m_palette; }

int CMessageDIB::SetText(const char* text, int relayout)
{
    m_text = text ? text : "";
    // Without a palette nothing can be rendered, so the text is just stored and the call still
    // answers 1. The other setters with a relayout argument follow the same rule.
    return relayout && m_palette ? Render() : 1;
}

int CMessageDIB::SetNumber(long value, int relayout)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    return SetText(digits, relayout);
}

int CMessageDIB::SetFormat(UINT format, int relayout)
{
    // -1 asks for the default format.
    m_format = format == static_cast<UINT>(-1) ? kDefaultFormat : format;
    return relayout && m_palette ? Render() : 1;
}

int CMessageDIB::SetStyle(DWORD style, int relayout)
{
    m_style = style;
    return relayout && m_palette ? Render() : 1;
}

int CMessageDIB::SetColors(COLORREF text, COLORREF back, int relayout)
{
    m_textColour = text;
    m_backColour = back;
    return relayout && m_palette ? Render() : 1;
}

int CMessageDIB::SetFont(const CMessageFontDesc* font, int relayout)
{
    if (font)
        m_font = *font;
    else if (g_hasDefaultFont)
        m_font = g_defaultFont;
    else
        m_font = GetMessageTextEngine().GetSystemMessageFont();
    return relayout && m_palette ? Render() : 1;
}

// Face and size fall back independently: the argument first, then the program-wide default, then
// the system message font. Fields of the font other than face, height and weight keep their
// earlier values.
int CMessageDIB::SetFontFace(int pointSizeTenths, const char* face, int relayout)
{
    const CMessageFontDesc system = GetMessageTextEngine().GetSystemMessageFont();
    if (face && *face)
        m_font.face = face;
    else if (!g_defaultFace.empty())
        m_font.face = g_defaultFace;
    else
        m_font.face = system.face;
    int size = pointSizeTenths;
    if (size <= 0)
        size = g_defaultSize != -1 ? g_defaultSize : 10 * std::abs(system.height);
    m_font.height = HeightFromTenths(size);
    m_font.weight = 400;
    return relayout && m_palette ? Render() : 1;
}

int CMessageDIB::SetTextFormat(const char* format, ...)
{
    if (!format)
        return 0;
    char text[1024];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // Text beyond 1023 characters is cut. vsnprintf then returns the full length, which is no
    // error, so just a negative result fails.
    if (n < 0)
        return 0;
    m_text = text;
    return Render();
}

// Builds the new palette aside and swaps it in at the end, so a failure keeps the old one. Copying
// before the delete also allows the palette already held to be passed in. With neither argument
// the call succeeds if a palette is held.
int CMessageDIB::TakePalette(const CGamePalette* palette, const BITMAPINFO* header)
{
    if (!palette && !header)
        return m_palette != nullptr;
    std::unique_ptr<CGamePalette> copy(new CGamePalette);
    if (palette) {
        if (!copy->CopyFrom(palette))
            return 0;
    } else {
        // LOGPALETTE already contains one entry, hence room for 255 more.
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        const RGBQUAD* colours = header->bmiColors;
        PALETTEENTRY* entries = log->palPalEntry;
        // The header must be followed by a full table of 256 colours, as all of them are read.
        for (int i = 0; i < 256; ++i) {
            entries[i].peRed = colours[i].rgbRed;
            entries[i].peGreen = colours[i].rgbGreen;
            entries[i].peBlue = colours[i].rgbBlue;
            entries[i].peFlags = 0;
        }
        const int ok = copy->CreatePalette(log);
        delete[] reinterpret_cast<BYTE*>(log);
        if (!ok)
            return 0;
    }
    delete m_palette;
    m_palette = copy.release();
    return 1;
}

// Measures and shapes without drawing, so it needs no palette; Init uses it to size pages before
// anything is rendered. It works from the current text, font, format and style, and answers 0 for
// empty text unless a rectangle was requested.
int CMessageDIB::Layout(SIZE* size)
{
    m_layoutRect = m_requestedRect;
    if (!IsEmptyRect(m_layoutRect)) {
        // A requested rectangle is taken as it is: no measuring, margin, rounded corners, tail or
        // width rounding. Empty text is accepted here.
        m_textRect = m_frameBox = m_layoutRect;
        m_frame = CMaskRegion::Rect(m_layoutRect.left, m_layoutRect.top, m_layoutRect.right, m_layoutRect.bottom);
        m_pictureSize = {m_layoutRect.right - m_layoutRect.left, m_layoutRect.bottom - m_layoutRect.top};
        if (size)
            *size = m_pictureSize;
        return 1;
    }
    if (m_text.IsEmpty())
        return 0;
    RECT text = {0, 0, 0, 0};
    if (!GetMessageTextEngine().Measure(m_text, m_font, m_format | kDtCalcRect, &text))
        return 0;
    m_textRect = text;
    const int tw = text.right - text.left;
    const int th = text.bottom - text.top;
    if (m_style & kMsgCurved)
        m_frame = CMaskRegion::RoundRect(0, 0, tw + kMargin, th + kMargin, kCornerSize, kCornerSize);
    else
        m_frame = CMaskRegion::Rect(0, 0, tw + kMargin, th + kMargin);
    // Taken before the tail is added, because Render centres the text in the body of the frame and
    // not in the body plus tail.
    m_frameBox = m_frame.GetBox();

    if (m_style & kMsgTail) {
        // The tail's base size is half the text, up to 32 across or 16 down; a small text uses its
        // whole extent. A text 100 wide gives w = 32, 40 gives 20 and 30 gives 30.
        const int w = tw < 32 ? tw : std::min(tw / 2, 32);
        const int h = th < 16 ? th : std::min(th / 2, 16);
        const DWORD side = m_style & kMsgTailSideMask;
        CMaskRegion tail;
        if (side == kMsgTailTop || side == kMsgTailBottom) {
            // Two circles side by side overlap by half. The Xor with their bounding rectangle
            // leaves what lies outside both, and the Intersect keeps the wedge between their tops
            // or bottoms: wide at the frame, pointed away from it. For w = 32 the wedge is 20 wide
            // and 4 high.
            tail = CMaskRegion::Ellipse(0, 0, 2 * w, 2 * w).Union(CMaskRegion::Ellipse(w, 0, 3 * w, 2 * w));
            tail = tail.Xor(CMaskRegion::Rect(0, 0, 3 * w, 2 * w));
            tail = side == kMsgTailBottom ? tail.Intersect(CMaskRegion::Rect(w, 0, 2 * w, w))
                                          : tail.Intersect(CMaskRegion::Rect(w, w, 2 * w, 2 * w));
        } else {
            // The same construction turned sideways, with two flat ellipses one above the other
            // and the wedge taken from their left or right ends.
            tail = CMaskRegion::Ellipse(0, 0, 4 * h, 2 * h).Union(CMaskRegion::Ellipse(0, h, 4 * h, 3 * h));
            tail = tail.Xor(CMaskRegion::Rect(0, 0, 4 * h, 3 * h));
            tail = side == kMsgTailRight ? tail.Intersect(CMaskRegion::Rect(0, h, 2 * h, 2 * h))
                                         : tail.Intersect(CMaskRegion::Rect(2 * h, h, 4 * h, 2 * h));
        }
        const RECT tb = tail.GetBox();
        // Moves the wedge to 0, 0, so that the offsets below are plain distances from the frame's
        // corner.
        tail.Offset(-tb.left, -tb.top);
        const int tW = tb.right - tb.left;
        const int tH = tb.bottom - tb.top;
        const int fW = m_frameBox.right - m_frameBox.left;
        const int fH = m_frameBox.bottom - m_frameBox.top;
        // Distance of the tail along its side. The 10 pixels at either end are the reach of a
        // rounded corner, which is half of kCornerSize, so the tail joins a straight part of the
        // edge.
        auto along = [&](int frameExtent, int tailExtent) {
            switch (m_style & kMsgTailPosMask) {
            case kMsgTailNearStart:
                return 10;
            case kMsgTailNearEnd:
                return std::max(frameExtent - tailExtent - 10, 10);
            default:
                return (frameExtent - tailExtent) / 2;
            }
        };
        // A tail at the top or left would need negative coordinates, so the body moves down or
        // right by the tail's size instead. The text rectangle and frame box must move with it, or
        // the text would be centred in the old place.
        int moveX = 0;
        int moveY = 0;
        if (side == kMsgTailTop) {
            moveY = tH;
            tail.Offset(along(fW, tW), 0);
        } else if (side == kMsgTailBottom) {
            tail.Offset(along(fW, tW), fH);
        } else if (side == kMsgTailLeft) {
            moveX = tW;
            tail.Offset(0, along(fH, tH));
        } else {
            tail.Offset(fW, along(fH, tH));
        }
        m_frame.Offset(moveX, moveY);
        m_frame = m_frame.Union(tail);
        OffsetRectBy(m_textRect, moveX, moveY);
        OffsetRectBy(m_frameBox, moveX, moveY);
    }
    if (m_frame.IsEmpty())
        return 0;
    const RECT box = m_frame.GetBox();
    // The shape starts at 0, 0, so its right and bottom edges are the picture's size; the width is
    // then rounded up to a multiple of 4. A text of 100 x 20 with a centred bottom tail has a body
    // of 120 x 40, a tail at x = 50, and a picture of 120 x 44.
    int width = box.right;
    if (width % 4)
        width += 4 - width % 4;
    m_pictureSize = {width, box.bottom};
    if (size)
        *size = m_pictureSize;
    return 1;
}

// Rebuilds the whole picture from the stored properties. If the palette is absent or Layout fails,
// it returns before touching the old pixels.
int CMessageDIB::Render()
{
    if (!m_palette || !Layout(nullptr))
        return 0;
    const int entries = m_palette->GetEntryCount();
    const bool hasBack = m_backColour != kNoColour;
    const BYTE textIndex =
        NearestPaletteIndex(m_palette, GetRValue(m_textColour), GetGValue(m_textColour), GetBValue(m_textColour));
    // Without a background colour this repeats the text index, so the search for a fill index
    // below has one colour to avoid.
    const BYTE backIndex = hasBack ? NearestPaletteIndex(m_palette, GetRValue(m_backColour), GetGValue(m_backColour),
                                                         GetBValue(m_backColour))
                                   : textIndex;
    int fill = 0;
    if (m_nKey == KEY_FROM_TOP_LEFT) {
        if (m_style & kMsgOpaque) {
            m_nKey = -1;
            fill = 255;
        } else {
            // A fill index that is neither colour lies outside every frame and
            // becomes the key.
            fill = 10;
            const int limit = std::min(entries, 245);
            // Two colours are avoided, so at most two steps are taken: text 10 and background 11
            // give fill 12.
            while (fill < limit && (fill == textIndex || fill == backIndex))
                ++fill;
        }
    } else if (m_nKey != -1) {
        fill = m_nKey & 0xFF;
    } else {
        fill = 255;
    }
    if (!CreateFilled(m_palette, m_pictureSize.cx, m_pictureSize.cy, DIB_INDEX_FLAG | static_cast<DWORD>(fill)))
        return 0;
    // With neither flag, or without a background colour, the frame takes up room but is not
    // painted, and the text stands directly on the fill.
    if ((m_style & (kMsgOpaque | kMsgCurved)) && hasBack) {
        for (int y = 0; y < m_pictureSize.cy; ++y)
            for (int x = 0; x < m_pictureSize.cx; ++x)
                if (m_frame.Contains(x, y))
                    if (BYTE* p = PixelAddress(x, y))
                        *p = backIndex;
    }
    // The text centred in the frame box.
    RECT at = m_textRect;
    // For a requested rectangle both boxes are equal and the text rectangle does not move; placing
    // the text inside it is then left to the format flags.
    const int dx = ((m_frameBox.right - m_frameBox.left) - (m_textRect.right - m_textRect.left)) / 2;
    const int dy = ((m_frameBox.bottom - m_frameBox.top) - (m_textRect.bottom - m_textRect.top)) / 2;
    OffsetRectBy(at, m_frameBox.left - m_textRect.left + dx, m_frameBox.top - m_textRect.top + dy);
    CMessageTextEngine& engine = GetMessageTextEngine();
    if (!engine.BeginDraw(this))
        return 0;
    bool ok = true;
    const UINT format = m_format | kDtNoClip;
    // The shadow is the text in the background colour, drawn one pixel down, diagonally and right.
    // It must come before the text, which would otherwise be partly covered.
    if ((m_style & kMsgShadow) && hasBack) {
        static const int offsets[3][2] = {{0, 1}, {1, 1}, {1, 0}};
        for (const auto& o : offsets) {
            RECT r = at;
            OffsetRectBy(r, o[0], o[1]);
            ok = ok && engine.Draw(this, m_text, m_font, format, r, m_backColour);
        }
    }
    // After a failed draw the remaining ones are skipped, but EndDraw still runs to match
    // BeginDraw.
    ok = ok && engine.Draw(this, m_text, m_font, format, at, m_textColour);
    engine.EndDraw(this);
    return ok ? 1 : 0;
}

int CMessageDIB::Create(const CGamePalette* palette, const BITMAPINFO* header, const char* text, DWORD style,
                        COLORREF textColour, COLORREF backColour, UINT format, const CMessageFontDesc* font)
{
    // The palette comes first, so that a failure leaves text, style and font unchanged. The
    // setters then get relayout 0, which saves a render for each of them.
    if (!TakePalette(palette, header))
        return 0;
    SetText(text, 0);
    SetStyle(style, 0);
    SetColors(textColour, backColour, 0);
    SetFormat(format, 0);
    SetFont(font, 0);
    return Render();
}

// Takes no font, unlike Create: the one already set on the object is used.
int CMessageDIB::CreateFixed(const CGamePalette* palette, const BITMAPINFO* header, int width, int height,
                             const char* text, DWORD style, COLORREF textColour, COLORREF backColour, UINT format)
{
    if (!TakePalette(palette, header))
        return 0;
    // The rectangle stays set after the call, so later text changes are rendered at this same
    // size.
    m_requestedRect = {0, 0, width, height};
    SetText(text, 0);
    SetStyle(style, 0);
    SetColors(textColour, backColour, 0);
    SetFormat(format | kDtSingleLine | kDtVCenter, 0);
    return Render();
}

// ---- CPhasedMessageDIB

CPhasedMessageDIB::CPhasedMessageDIB() : m_commonRect{0, 0, 0, 0}, m_linesPerPage(0x7FFFFFFF), m_page(0) {}

// Splits after every linesPerPage lines and drops the break that ends a page: "a\nb\nc" with 2
// gives "a\nb" and "c". Text that ends at such a break yields an empty last page; null or empty
// text yields no pages.
std::vector<CString> CPhasedMessageDIB::Paginate(const char* text, int linesPerPage)
{
    std::vector<CString> pages;
    if (!text || !*text)
        return pages;
    std::string page;
    int breaks = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && ++breaks >= linesPerPage) {
            pages.push_back(CString(page.c_str()));
            page.clear();
            breaks = 0;
            continue;
        }
        page += *p;
    }
    pages.push_back(CString(page.c_str()));
    return pages;
}

int CPhasedMessageDIB::Init(const CGamePalette* palette, const BITMAPINFO* header, const char* text,
                            int linesPerPage, DWORD style, COLORREF textColour, COLORREF backColour, UINT format,
                            const CMessageFontDesc* font)
{
    if (!TakePalette(palette, header))
        return 0;
    SetStyle(style, 0);
    SetColors(textColour, backColour, 0);
    SetFormat(format, 0);
    SetFont(font, 0);
    m_fullText = text ? text : "";
    m_linesPerPage = linesPerPage > 0 ? linesPerPage : 0x7FFFFFFF;
    m_pages.clear();
    m_commonRect = {0, 0, 0, 0};
    // Each page is made the current text in turn, because Layout measures that. The common
    // rectangle grows to the largest page, while the picture itself is sized to the page it shows.
    for (const CString& t : Paginate(m_fullText, m_linesPerPage)) {
        Page page;
        page.text = t;
        SetText(t, 0);
        SIZE size;
        // Layout fails for an empty page, which then counts as 0 x 0.
        if (!Layout(&size))
            size = {0, 0};
        page.rect = {0, 0, size.cx, size.cy};
        m_commonRect.right = std::max(m_commonRect.right, size.cx);
        m_commonRect.bottom = std::max(m_commonRect.bottom, size.cy);
        m_pages.push_back(page);
    }
    if (m_pages.empty())
        return 0;
    m_page = 0;
    // The loop left the last page as the current text, so the first is set again before rendering.
    SetText(m_pages[0].text, 0);
    return Render();
}

// -1 moves to the next page, and numbers past the end wrap: with 3 pages, 4 shows page 1 and the
// step after page 2 shows page 0. The answer is the page now current, or -1 for no pages or
// another negative number; it does not tell whether rendering worked.
int CPhasedMessageDIB::SetPhase(int page)
{
    if (m_pages.empty())
        return -1;
    if (page == -1)
        page = m_page + 1;
    if (page < 0)
        return -1;
    page %= static_cast<int>(m_pages.size());
    m_page = page;
    SetText(m_pages[static_cast<size_t>(page)].text, 0);
    // An empty last page (a text ending at a page break) shows nothing new.
    Render();
    return page;
}

// ---- CPhasedImage

namespace {

const unsigned char kPattern[8][8] = {
    {0, 0, 0, 0, 1, 1, 1, 1},  {3, 3, 3, 4, 4, 4, 5, 2}, {3, 6, 6, 7, 7, 7, 5, 2}, {2, 6, 8, 9, 10, 8, 5, 2},
    {2, 5, 8, 10, 9, 8, 6, 2}, {2, 5, 7, 7, 7, 6, 6, 3}, {2, 5, 4, 4, 4, 3, 3, 3}, {1, 1, 1, 1, 0, 0, 0, 0},
};

}  // namespace

CPhasedImage::CPhasedImage() : m_first(nullptr), m_second(nullptr), m_phase(kUnset) {}

CPhasedImage::~CPhasedImage()
{
    if (m_first)
        m_first->Release();
    if (m_second)
        m_second->Release();
}

// The pattern repeats every 8 pixels in both directions; the masks keep the indexes within the
// table.
int CPhasedImage::PatternLevel(int x, int y) { return kPattern[y & 7][x & 7]; }

// Ties both sources to the loader and fills this picture with index 0; the mixed pixels appear
// with the first SetPhase. The sources are stored once every step has worked, so a failure leaves
// the members as they were.
int CPhasedImage::Init(const CGamePalette* palette, int width, int height, int firstId, int secondId,
                       int patternKind, PFNDIBLOADER loader)
{
    (void)patternKind;
    if (firstId < 0 || secondId < 0 || !loader)
        return 0;
    std::unique_ptr<CDIB> a(new CDIB);
    std::unique_ptr<CDIB> b(new CDIB);
    if (!a->BindLoader(palette, width, height, firstId, loader) || !b->BindLoader(palette, width, height, secondId, loader))
        return 0;
    if (!CreateFilled(palette, width, height, DIB_INDEX_FLAG))
        return 0;
    // These references are the ones the destructor gives back through Release.
    a->Retain();
    b->Retain();
    m_first = a.release();
    m_second = b.release();
    return 1;
}

// Works on copies, so the caller's pictures are not kept. The size comes from the first picture,
// or from the second without one, and a missing picture is replaced by a blank of index 0.
int CPhasedImage::InitFromPictures(const CGamePalette* palette, const CDIB* first, const CDIB* second,
                                   int patternKind)
{
    (void)patternKind;
    if (!first && !second)
        return 0;
    const CDIB* model = first ? first : second;
    const int w = model->GetWidth();
    const int h = model->GetHeight();
    auto copyOrBlank = [&](const CDIB* src) -> CDIB* {
        std::unique_ptr<CDIB> d(new CDIB);
        if (src ? !d->CopyFrom(src) : !d->CreateFilled(palette, w, h, DIB_INDEX_FLAG))
            return nullptr;
        d->Retain();
        return d.release();
    };
    m_first = copyOrBlank(first);
    m_second = copyOrBlank(second);
    // If one copy failed, the other is already held by its member and is released by the
    // destructor.
    if (!m_first || !m_second)
        return 0;
    if (!CreateFilled(palette, w, h, DIB_INDEX_FLAG))
        return 0;
    return 1;
}

int CPhasedImage::SetPhase(int phase)
{
    if (!m_first || !m_second)
        return kUnset;
    if (phase < 0 || phase > kPatternLevels + 1) {
        // The pixels stay as they were; the stored phase alone records the bad request.
        m_phase = kOutOfRange;
        return m_phase;
    }
    // Remembers which sources report a load here, so that the end of the method unloads those and
    // leaves the others as they were.
    const bool loadedA = m_first->LoadBits() != 0;
    const bool loadedB = m_second->LoadBits() != 0;
    const int w = GetWidth();
    const int h = GetHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A pixel changes to the second picture once the phase passes its level: level 3 shows
            // the first up to phase 3 and the second from 4. Phase 0 is therefore wholly the first
            // picture, and a phase above 10, the largest level, wholly the second.
            const CDIB* src = phase <= PatternLevel(x, y) ? m_first : m_second;
            const BYTE* s = src->PixelAddress(x, y);
            BYTE* d = PixelAddress(x, y);
            // A pixel for which the source has no address becomes index 0.
            if (d)
                *d = s ? *s : 0;
        }
    }
    if (loadedA)
        m_first->UnloadBits();
    if (loadedB)
        m_second->UnloadBits();
    OnChange();
    m_phase = phase;
    return m_phase;
}
