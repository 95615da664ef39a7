#pragma once
// The pictures of the start-up screens: the maker's logo, the title and the
// line under the title, as 8-bit BMP files in the sample palette.
#include "tools/kit/Bmp.h"

#include <string>

namespace vkkit {

// The logo's background is its first pixel, the colour the screen is filled with.
const int kLogoBackground = 20;
const int kLogoWidth = 320, kLogoHeight = 160;
const int kTitleWidth = 512, kTitleHeight = 256;
const int kTitleLineWidth = 384, kTitleLineHeight = 48;

Image MakeLogoPicture();
Image MakeTitlePicture();
Image MakeTitleLinePicture();
// "Droalogo.vrd", "Title.vrd" and "TitleC.VRD" in the folder.
bool WriteStartupPictures(const std::string& folder, std::string* error = nullptr);

}  // namespace vkkit
