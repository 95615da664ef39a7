/*
 * Draws the three battlefield pictures cell by cell from one sample land and registers the frame
 * sizes of the unit, banner and mark pictures. The registered writer hands its folder to
 * WriteSampleWarMapPictures, which renders each size through SampleWarMapPicture and saves it as a
 * bitmap. The two tables at the top share one index, the size code, so a side and its file name
 * must stay in step.
 */
#include "tools/kit/SampleBattlePictures.h"

#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleMapPictures.h"
#include "tools/kit/WarMapKit.h"

#include <cstdlib>

namespace vkkit {

namespace {
const int kBattleMapSides[3] = {7, 13, 25};
const char* const kBattleMapFiles[3] = {"WarMapS.vrd", "WarMapM.vrd", "WarMapL.vrd"};
}  // namespace

Image SampleWarMapPicture(int sizeCode)
{
    Image image = MakeImage(kWarMapFileWidth, kWarMapFileHeight, SampleColourTable(), SampleCube(0, 1, 0));
    // The size code is an index from 0 to 2, not the side itself; anything else, 7 included, falls
    // back to the 7-cell field.
    const int n = kBattleMapSides[sizeCode < 0 || sizeCode > 2 ? 0 : sizeCode];
    const kit::WarMapRecord land = kit::SampleWarMap(100);
    // Centres the field in the land, so the smaller sizes show the middle of the larger ones.
    const int cut = (kit::WarMapRecord::Side - n) / 2;
    // The battlefield picture (672 x 464, 1248 x 752 or the whole file) sits in the file's centre.
    static const int kPictureSizes[3][2] = {{672, 464}, {1248, 752}, {2400, 1328}};
    const int* picture = kPictureSizes[n == 7 ? 0 : n == 13 ? 1 : 2];
    const int left = (kWarMapFileWidth - picture[0]) / 2;
    const int top = (kWarMapFileHeight - picture[1]) / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint8_t colour = SampleBattleTerrainColour(land.At(cut + x, cut + y).terrain);
            // Steps of 48 across and 24 down make the diamonds interlock. For n = 7, cell (0, 6)
            // starts at left and cell (6, 0) ends at left + 672, so the cells span the picture's
            // width exactly, with 64 rows spare above and below. The pixel writes rely on this,
            // having no bounds check.
            const int bx = left + n * 48 + 48 * x - 48 * y - 48, by = top + 24 * x + 24 * y + 64;
            for (int py = 0; py < 48; ++py)
                for (int px = 0; px < 96; ++px) {
                    // Grows from 144 at the middle to 4608 at the diamond's sides; from 4320 on,
                    // the pixel belongs to the dark green rim.
                    const int body = std::abs(2 * px + 1 - 96) * 48 + std::abs(2 * py + 1 - 48) * 96;
                    if (body < 48 * 96)
                        image.pixels[size_t(by + py) * size_t(image.width) + size_t(bx + px)] =
                            body >= 48 * 96 * 15 / 16 ? SampleCube(0, 2, 0) : colour;
                }
        }
    return image;
}

bool WriteSampleWarMapPictures(const std::string& folder, std::string& error)
{
    for (int size = 0; size < 3; ++size) {
        const std::string path = folder + "/" + kBattleMapFiles[size];
        // The first failure ends the loop, leaving the pictures already written in the folder.
        if (!WriteBmp(path, SampleWarMapPicture(size))) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

namespace {
bool WriteBattleMapPictures(const std::string& folder, std::string& error)
{
    return WriteSampleWarMapPictures(folder, error);
}

VK_KIT_REGISTER((kit::SampleWriter{"battle map pictures", 0, &WriteBattleMapPictures}));

// Unit frames are 64 x 64, a row a facing: standing 10 columns, actions 15, the short action 5.
const unsigned kUnitFrame = 64;
// Each id is registered as a range of one; 15 columns give a sheet of 960 x 256.
#define VK_BATTLE_FRAMES(id, columns) \
    VK_KIT_REGISTER((kit::SamplePictureSize{id, id, kUnitFrame * (columns), kUnitFrame * 4}))
VK_BATTLE_FRAMES(2524, 10);
VK_BATTLE_FRAMES(2525, 15);
VK_BATTLE_FRAMES(2526, 5);
VK_BATTLE_FRAMES(2527, 15);
VK_BATTLE_FRAMES(2528, 10);
VK_BATTLE_FRAMES(2529, 15);
VK_BATTLE_FRAMES(2530, 5);
VK_BATTLE_FRAMES(2531, 10);
VK_BATTLE_FRAMES(2532, 15);
VK_BATTLE_FRAMES(2533, 5);
VK_BATTLE_FRAMES(2534, 10);
VK_BATTLE_FRAMES(2535, 15);
VK_BATTLE_FRAMES(2536, 5);
VK_BATTLE_FRAMES(2537, 10);
VK_BATTLE_FRAMES(2538, 15);
VK_BATTLE_FRAMES(2539, 15);
VK_BATTLE_FRAMES(2540, 5);
VK_BATTLE_FRAMES(2541, 10);
VK_BATTLE_FRAMES(2542, 15);
VK_BATTLE_FRAMES(2543, 5);
VK_BATTLE_FRAMES(2544, 10);
VK_BATTLE_FRAMES(2545, 15);
VK_BATTLE_FRAMES(2546, 5);
VK_BATTLE_FRAMES(2547, 10);
VK_BATTLE_FRAMES(2548, 15);
VK_BATTLE_FRAMES(2549, 5);
VK_BATTLE_FRAMES(2550, 10);
VK_BATTLE_FRAMES(2551, 15);
VK_BATTLE_FRAMES(2552, 5);
// 2553 is skipped here just as IsSampleBattleUnitPicture rejects it; SheetOf draws the sheets from
// 2554 on as the uprising's.
VK_BATTLE_FRAMES(2554, 10);
VK_BATTLE_FRAMES(2555, 15);
VK_BATTLE_FRAMES(2556, 5);
VK_BATTLE_FRAMES(2557, 10);
VK_BATTLE_FRAMES(2558, 15);
VK_BATTLE_FRAMES(2559, 5);
#undef VK_BATTLE_FRAMES
// Banners: a row of four waving frames of 16 x 24, each block of 68 from its base - 3.
VK_KIT_REGISTER((kit::SamplePictureSize{2560, 2899, 64, 24}));
// The order and role marks.
VK_KIT_REGISTER((kit::SamplePictureSize{2900, 2910, 24, 24}));
// The status marks.
VK_KIT_REGISTER((kit::SamplePictureSize{2911, 2987, 24, 24}));
// Arrows and fire arrows: sixteen rows, one a way they fly.
VK_KIT_REGISTER((kit::SamplePictureSize{3327, 3327, 32, 512}));
VK_KIT_REGISTER((kit::SamplePictureSize{3333, 3333, 32, 512}));
}  // namespace

}  // namespace vkkit
