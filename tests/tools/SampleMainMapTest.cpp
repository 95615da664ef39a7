// The sample set's main map picture, read as the game reads it: the whole
// tiled file, every cell's middle showing its terrain, the diamonds where the
// map code puts its cells, and cut-outs that the view's reader takes from the
// file.
#include "framework/DIB.h"
#include "map/MapPoint.h"
#include "map/MapTables.h"
#include "platform/core/File.h"
#include "shell/MapTiles.h"
#include "tests/framework/FrameworkFixtures.h"
#include "tests/tools/SampleSet.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleLand.h"
#include "tools/kit/TiledPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What a terrain class looks like, told by the colour's components alone.
enum class Family { Water, Mountain, Green, Sand, Built, Any };

Family FamilyOfClass(int terrainClass)
{
    switch (terrainClass) {
    case 0: case 12: return Family::Water;  // sea, lakes, river mouths; rivers
    case 1: return Family::Mountain;
    case 2: case 3: case 4: return Family::Green;  // hills, plains, marsh
    case 5: return Family::Sand;
    default: return Family::Built;  // temples, the palace, cities, ports
    }
}

const char* Name(Family f)
{
    const char* names[] = {"water", "mountain", "green", "sand", "built", "any"};
    return names[static_cast<int>(f)];
}

bool Fits(Family f, int r, int g, int b)
{
    switch (f) {
    case Family::Water: return b > r && b > g;
    case Family::Mountain: return r >= g && g > b;  // browns, up to the snow
    case Family::Green: return g > r && g > b;
    case Family::Sand: return r > b && g > b && r + g > 400;
    case Family::Built: return !(b > r && b > g) && !(g > r && g > b);
    case Family::Any: return true;
    }
    return false;
}

int TerrainClassAt(int x, int y)
{
    const int feature = kit::GetSampleLand().cells[x * kit::SampleLand::Height + y][4];
    const STerrainFeatureRow* row = GetTerrainFeatureRow(feature);
    return row ? row->terrainClass : -1;
}

class SampleMainMap : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_picture = new kit::TiledPicture;
        s_ok = kit::ParseTiledPicture(SampleSetFile("mainmap.vrd"), 128, 64, *s_picture, s_error);
    }
    static void TearDownTestSuite()
    {
        delete s_picture;
        s_picture = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(SampleSetErrors().empty()) << SampleSetErrors().front();
        ASSERT_TRUE(s_ok) << s_error;
    }
    static int At(int px, int py) { return s_picture->pixels[size_t(py) * size_t(s_picture->Width()) + size_t(px)]; }
    static bool PixelFits(Family f, int px, int py)
    {
        const uint8_t* c = &s_picture->palette[3 * size_t(At(px, py))];
        return Fits(f, c[0], c[1], c[2]);
    }
    static kit::TiledPicture* s_picture;
    static bool s_ok;
    static std::string s_error;
};
kit::TiledPicture* SampleMainMap::s_picture = nullptr;
bool SampleMainMap::s_ok = false;
std::string SampleMainMap::s_error;

// The file is the view's whole background, in the view's tiling, coloured in
// the game's palette.
TEST_F(SampleMainMap, IsTheMainMapTilingInTheGamePalette)
{
    const CMapTiling tiling = MainMapTiling();
    EXPECT_EQ(tiling.columns, s_picture->columns);
    EXPECT_EQ(tiling.rows, s_picture->rows);
    EXPECT_EQ(12928, s_picture->Width());
    EXPECT_EQ(2752, s_picture->Height());
    const std::vector<vkkit::PaletteColour> palette = vkkit::SamplePalette();
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i].red, s_picture->palette[3 * i]) << i;
        EXPECT_EQ(palette[i].green, s_picture->palette[3 * i + 1]) << i;
        EXPECT_EQ(palette[i].blue, s_picture->palette[3 * i + 2]) << i;
    }
}

// The middle of every cell's rectangle shows its terrain; the looks of the
// main terrains differ from each other.
TEST_F(SampleMainMap, EveryCellsMiddleShowsItsTerrain)
{
    int seen[13] = {};
    int middleOf[13];
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 170; ++y) {
            const int terrainClass = TerrainClassAt(x, y);
            ASSERT_GE(terrainClass, 0) << x << "," << y;
            RECT rc;
            CMapPoint(x, y).GetPixelRect(rc);
            const int px = rc.left + 32, py = rc.top + 16;
            const Family f = FamilyOfClass(terrainClass);
            ASSERT_TRUE(PixelFits(f, px, py)) << "cell " << x << "," << y << " of class " << terrainClass
                                              << " shows colour " << At(px, py) << ", not " << Name(f);
            middleOf[terrainClass] = At(px, py);
            ++seen[terrainClass];
        }
    for (int c : {0, 1, 2, 3, 12})
        ASSERT_GT(seen[c], 0) << "no cell of class " << c;
    EXPECT_NE(middleOf[0], middleOf[12]);  // sea and rivers
    EXPECT_NE(middleOf[2], middleOf[3]);   // hills and plains
}

// Every pixel of the sampled rows belongs, by the map code's own rule, to a
// cell whose terrain it shows, or lies off the map in the sea: the diamonds
// stand where the game looks for its cells. Rivers and built places mix
// colours inside their diamond and are left out.
TEST_F(SampleMainMap, DiamondsLieWhereTheMapCodePutsItsCells)
{
    int checked = 0;
    for (int py = 0; py < s_picture->Height(); py += 23)
        for (int px = 0; px < s_picture->Width(); ++px) {
            int x = px, y = py;
            MapPixelToCell(x, y);
            Family f = Family::Water;
            if (CMapPoint(x, y).IsValid()) {
                const int terrainClass = TerrainClassAt(x, y);
                f = terrainClass <= 4 ? FamilyOfClass(terrainClass) : Family::Any;
            }
            ASSERT_TRUE(PixelFits(f, px, py)) << "pixel " << px << "," << py << " of cell " << x << "," << y
                                              << " shows colour " << At(px, py) << ", not " << Name(f);
            ++checked;
        }
    EXPECT_GT(checked, 1000000);
}

// The view cuts its background out of the file tile by tile: what it reads is
// the picture the kit drew, at the corners and around a cell in the middle.
TEST_F(SampleMainMap, TheViewsReaderCutsOutThePicture)
{
    RECT middle;
    CMapPoint(100, 85).GetPixelRect(middle);
    const RECT areas[] = {{0, 0, 300, 200},
                          {12928 - 250, 2752 - 130, 12928, 2752},
                          {middle.left - 400, middle.top - 200, middle.right + 400, middle.bottom + 200}};
    for (const RECT& area : areas) {
        CFile file;
        ASSERT_TRUE(file.Open(SampleSetFolder().Path("mainmap.vrd").c_str(), CFile::modeRead));
        const std::unique_ptr<CDIB> cut(MakePicture(area.right - area.left, area.bottom - area.top, 0));
        ASSERT_TRUE(CopyCoveredTiles(file, MainMapTiling(), area, *cut)) << area.left << "," << area.top;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                ASSERT_EQ(At(x, y), PixelAt(cut.get(), x - area.left, y - area.top)) << x << "," << y;
    }
}

} // namespace
