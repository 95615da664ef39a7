/*
 * Draws three simple palette pictures and writes them to a folder. Each picture maker only passes
 * its size and colours to one drawing helper; the writer walks a table that pairs file names with
 * makers, so a further picture needs one more entry there. The registered sample writer goes
 * through the same function.
 */
#include "tools/kit/StartupPictures.h"

#include "tools/kit/KitCommand.h"

namespace vkkit {

namespace {

// A framed block in the middle, so that centring shows.
Image Framed(int width, int height, uint8_t background, uint8_t block, uint8_t frame)
{
    Image image = MakeImage(width, height, SampleColourTable(), background);
    // The block spans the middle half each way: for the 384 x 48 title line that is x 96 to 287
    // and y 12 to 35.
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const bool edge = y == height / 4 || y == height * 3 / 4 - 1 || x == width / 4 || x == width * 3 / 4 - 1;
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.RowBytes()) + static_cast<size_t>(x)] =
                edge ? frame : block;
        }
    return image;
}

}  // namespace

Image MakeLogoPicture() { return Framed(kLogoWidth, kLogoHeight, kLogoBackground, 200, 255); }
Image MakeTitlePicture() { return Framed(kTitleWidth, kTitleHeight, 40, 120, 255); }
Image MakeTitleLinePicture() { return Framed(kTitleLineWidth, kTitleLineHeight, 60, 180, 255); }

bool WriteStartupPictures(const std::string& folder, std::string* error)
{
    const struct {
        const char* name;
        Image (*make)();
    } files[] = {{"Droalogo.vrd", MakeLogoPicture}, {"Title.vrd", MakeTitlePicture}, {"TitleC.VRD", MakeTitleLinePicture}};
    // The first failure ends the loop, so files written before it stay in the folder.
    for (const auto& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!WriteBmp(path, f.make())) {
            if (error)
                *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

namespace {

bool SampleStartupPictures(const std::string& folder, std::string& error)
{
    return WriteStartupPictures(folder, &error);
}

VK_KIT_REGISTER((kit::SampleWriter{"start-up pictures", 0, &SampleStartupPictures}));

}  // namespace

}  // namespace vkkit
