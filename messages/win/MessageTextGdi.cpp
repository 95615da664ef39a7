// The text pictures' text through the system's text drawing.
#include "messages/MessageText.h"

#include "framework/DIB.h"
#include "platform/win/Gdi.h"

#include <windows.h>

#include <cstring>

namespace {

// The zeroed structure and the limit of LF_FACESIZE - 1 bytes keep the face name terminated; a
// longer name is cut. The caller owns the font and deletes it after selecting it out of the DC.
HFONT MakeFont(const CMessageFontDesc& font)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfCharSet = CHINESEBIG5_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    std::strncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    return ::CreateFontIndirectA(&lf);
}

// The DC from BeginDraw stays in m_dc until EndDraw, and Draw writes there whatever picture it is
// given, so one engine can have one picture open at a time.
class CGdiTextEngine : public CMessageTextEngine {
public:
    CMessageFontDesc GetSystemMessageFont() override
    {
        CMessageFontDesc f;
        NONCLIENTMETRICSA m;
        std::memset(&m, 0, sizeof m);
        m.cbSize = sizeof m;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0)) {
            f.face = m.lfMessageFont.lfFaceName;
            f.height = m.lfMessageFont.lfHeight;
            f.weight = m.lfMessageFont.lfWeight;
        } else {
            // The negative height asks for characters 12 units high, not a cell of that height;
            // the weight keeps the descriptor's default.
            f.face = "細明體";
            f.height = -12;
        }
        return f;
    }

    bool Measure(const char* text, const CMessageFontDesc& font, UINT format, RECT* rect) override
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (!dc)
            return false;
        HFONT f = MakeFont(font);
        HGDIOBJ old = f ? ::SelectObject(dc, f) : nullptr;
        RECT r = {0, 0, 0, 0};
        // DT_CALCRECT makes this call draw nothing and just size r, which starts empty.
        const int h = ::DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
        if (old)
            ::SelectObject(dc, old);
        if (f)
            ::DeleteObject(f);
        ::DeleteDC(dc);
        *rect = r;
        return h != 0;
    }

    bool BeginDraw(CDIB* picture) override
    {
        m_dc = picture->GetDrawDC(nullptr);
        return m_dc != nullptr;
    }

    bool Draw(CDIB* picture, const char* text, const CMessageFontDesc& font, UINT format, const RECT& rect,
              COLORREF colour) override
    {
        (void)picture;
        if (!m_dc)
            return false;
        HDC dc = m_dc->m_hDC;
        HFONT f = MakeFont(font);
        HGDIOBJ old = f ? ::SelectObject(dc, f) : nullptr;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, colour);
        RECT r = rect;
        const int h = ::DrawTextA(dc, text, -1, &r, format);
        ::GdiFlush();
        if (old)
            ::SelectObject(dc, old);
        if (f)
            ::DeleteObject(f);
        // An empty string may give height 0 and still counts as drawn.
        return h != 0 || !*text;
    }

    void EndDraw(CDIB* picture) override
    {
        if (!m_dc)
            return;
        // The picture is updated while its DC is still held. Clearing m_dc afterwards makes a
        // later Draw fail until the next BeginDraw.
        picture->UpdateFromDrawDC();
        picture->ReleaseDrawDC();
        m_dc = nullptr;
    }

private:
    CDC* m_dc = nullptr;
};

CGdiTextEngine g_gdi;
CMessageTextEngine* g_engine = &g_gdi;

}  // namespace

CMessageTextEngine& GetMessageTextEngine() { return *g_engine; }
// Null brings back the GDI engine, so g_engine is never null. The pointer is not owned, so the
// engine must outlive its use.
void SetMessageTextEngine(CMessageTextEngine* engine) { g_engine = engine ? engine : &g_gdi; }
