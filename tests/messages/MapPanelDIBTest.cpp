// The map's balloon and report pictures: sizes, boxes, the checker, the frames.
#include "messages/MapPanelDIB.h"
#include "messages/MessageGraphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Ten pixels a character, a line as high as the font.
class PanelEngine : public CMessageTextEngine {
public:
    CMessageFontDesc GetSystemMessageFont() override { return CMessageFontDesc(); }
    bool Measure(const char* text, const CMessageFontDesc& font, UINT, RECT* rect) override
    {
        *rect = {0, 0, static_cast<LONG>(std::strlen(text)) * 10, font.height < 0 ? -font.height : font.height};
        return true;
    }
    bool Draw(CDIB*, const char*, const CMessageFontDesc&, UINT format, const RECT& rect, COLORREF colour) override
    {
        draws.push_back({rect, colour, format});
        return true;
    }
    bool BeginDraw(CDIB*) override { return true; }
    void EndDraw(CDIB*) override {}
    struct Call {
        RECT rect;
        COLORREF colour;
        UINT format;
    };
    std::vector<Call> draws;
};

CGamePalette* Palette()
{
    static CGamePalette* pal = [] {
        CGamePalette* p = new CGamePalette;
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        PALETTEENTRY* e = log->palPalEntry;
        for (int i = 0; i < 256; ++i)
            e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        e[77] = {56, 48, 32, 0};
        p->CreatePalette(log);
        delete[] reinterpret_cast<BYTE*>(log);
        return p;
    }();
    return pal;
}

CDIB* Tiles(int id)
{
    if (id != 500 && id != 954)
        return nullptr;
    CDIB* p = new CDIB;
    p->CreateFilled(Palette(), 32, id == 500 ? 32 : 24, DIB_INDEX_FLAG | 9);
    p->Retain();
    return p;
}

class MapPanelPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTextEngine(&engine);
        SetMessageGraphicSource(&Tiles);
        SetMessagePalette(Palette());
    }
    void TearDown() override
    {
        SetMessageTextEngine(nullptr);
        SetMessageGraphicSource(nullptr);
        SetMessagePalette(nullptr);
    }
    PanelEngine engine;
};

TEST_F(MapPanelPictures, ReportPanel)
{
    std::unique_ptr<CReportDIB> r(new CReportDIB);
    ASSERT_TRUE(r->Build("0123456789", 500));
    EXPECT_EQ(r->GetWidth(), 128) << "104 up to four 32-pixel tiles";
    EXPECT_EQ(r->GetHeight(), 32);
    EXPECT_EQ(r->GetTextBox().left, 14);
    EXPECT_EQ(r->GetTextBox().top, 4);
    EXPECT_EQ(*r->PixelAddress(0, 0), 255) << "the frame is white";
    EXPECT_EQ(*r->PixelAddress(1, 1), 255) << "two pixels wide";
    EXPECT_EQ(*r->PixelAddress(5, 5), 9) << "the tiles inside";
    ASSERT_EQ(engine.draws.size(), 4u);
    EXPECT_EQ(engine.draws[0].rect.top, r->GetTextBox().top + 2) << "shadow two pixels down";
    EXPECT_EQ(engine.draws[3].colour, RGB(255, 255, 255));
    EXPECT_FALSE(r->Build("", 500));
    EXPECT_FALSE(r->Build("text", 501)) << "no tile graphic";
}

TEST_F(MapPanelPictures, Balloon)
{
    std::unique_ptr<CBalloonDIB> b(new CBalloonDIB);
    ASSERT_TRUE(b->Build("清洲城 800", 954));
    // 100 + 24 + 6 = 130, to 132; height max(14, 24) + 4.
    EXPECT_EQ(b->GetWidth(), 132);
    EXPECT_EQ(b->GetHeight(), 28);
    EXPECT_EQ(b->GetIconBox().left, 2);
    EXPECT_EQ(b->GetIconBox().top, 2);
    EXPECT_EQ(b->GetTextBox().left, 28);
    EXPECT_EQ(b->GetTextBox().top, 7);
    EXPECT_EQ(b->GetKeyColour(), 0);
    // The checker: key and background colour in turn, inside the frame and
    // beside the icon.
    EXPECT_EQ(*b->PixelAddress(40, 10), 0);
    EXPECT_EQ(*b->PixelAddress(41, 10), 77);
    EXPECT_EQ(*b->PixelAddress(5, 5), 9) << "the icon";
    EXPECT_NE(*b->PixelAddress(0, 10), 0) << "the frame";
    std::unique_ptr<CBalloonDIB> plain(new CBalloonDIB);
    ASSERT_TRUE(plain->Build("武田信玄", 1));
    EXPECT_EQ(plain->GetWidth(), 80 + 6 + 2);
    EXPECT_EQ(plain->GetHeight(), 18);
    EXPECT_FALSE(plain->Build("", 954));
}

}  // namespace
