/*
 * Loads, tiles, recolours and saves pictures for the developer tools, reporting problems through
 * the UI sink. RunDevFlagRecolour ties most of it together: it looks for existing outputs and asks
 * once, then loads each flag source and, colour by colour, copies it, recolours the copy and
 * writes it under the flag's own subfolder. The path functions it uses build their names through
 * JoinPicturePath, and SayPicture and AskPicture carry the messages.
 */
#include "devtools/DevPictureTools.h"

#include "framework/DIB.h"
#include "runtime/DerivedPictures.h"
#include "runtime/UiSink.h"

#include <cstdio>
#include <cstring>

const char kDevPictureOverwrite[] = "這個檔案已經存在，要覆蓋嗎？";
const char kDevPictureUnreadable[] = "無法讀取這個圖片檔案。";
const char kDevPictureEmpty[] = "這個圖片沒有內容。";
const char kDevPictureNot8Bit[] = "只能處理256色的圖片。";
const char kDevPictureBadSize[] = "圖片的寬度和高度必須在1到2000之間。";
const char kDevPictureFolder[] = "請選擇一張旗幟圖片（如Hata_fuk.bmp），在它所在的資料夾中讀寫。";

namespace {

const char* const kDevFlagSourceNames[kDevFlagSources] = {
    "Hata_fuk", "Hata_gun", "Hata_hyo", "Hata_ipp", "Hata_sou",
    "unit_gundan_s", "unit_gundan_m", "unit_gundan_l", "shiro_flag", "mk_flag",
};
const unsigned char kDevFlagColourTable[kDevFlagColours] = {
    202, 89,  51,  128, 18,  235, 153, 94,  48,  130, 159, 112, 144, 206, 85,  60,  96,  129, 99,  193, 61,  161,
    194, 88,  20,  21,  22,  38,  158, 133, 179, 197, 205, 176, 180, 208, 97,  147, 113, 163, 55,  184, 201, 217,
    44,  40,  90,  123, 80,  189, 126, 63,  111, 174, 45,  207, 52,  91,  56,  46,  92,  175, 118, 124, 23,
};
const unsigned kPictureYesNo = 0x04, kPictureIdYes = 6;

void SayPicture(const char* message, const char* path = nullptr)
{
    CString text;
    if (path && *path) {
        text = path;
        text += "\n";
    }
    text += message;
    GetUiSink().ShowMessage(text, 0x30);
}

// Only a Yes counts as agreement; any other answer from the sink is a no.
bool AskPicture(const char* message, const char* path)
{
    CString text = path ? path : "";
    text += "\n";
    text += message;
    return GetUiSink().ShowMessage(text, kPictureYesNo) == static_cast<int>(kPictureIdYes);
}

// The folder's own separator, so a path given with slashes stays one.
CString JoinPicturePath(const char* folder, const char* name)
{
    CString path = folder ? folder : "";
    const int n = path.GetLength();
    // A separator is added only when the folder lacks one at its end. C:/flags gets a slash, while
    // C:\flags, a mixed path or a bare folder name gets a backslash; an empty folder leaves the
    // name alone.
    if (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        path += std::strchr(path, '\\') || !std::strchr(path, '/') ? "\\" : "/";
    path += name;
    return path;
}

}  // namespace

int LoadDevPicture(CDIB& picture, const char* path)
{
    if (!path || !*path || !picture.LoadFile(path)) {
        SayPicture(kDevPictureUnreadable, path);
        return 0;
    }
    if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0 || !picture.GetBits()) {
        SayPicture(kDevPictureEmpty, path);
        return 0;
    }
    return 1;
}

int TileDevPicture(CDIB& source, int width, int height, CTileDIB& out)
{
    if (width < 1 || width > kDevTileMaxSide || height < 1 || height > kDevTileMaxSide) {
        SayPicture(kDevPictureBadSize);
        return 0;
    }
    // A source of no width or height would never cover the picture.
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || !source.GetInfo()) {
        SayPicture(kDevPictureEmpty);
        return 0;
    }
    return out.FillTiled(width, height, &source) ? 1 : 0;
}

// Changes the picture in place; a colour outside 0-64 paints with index 0. No entry of the colour
// table is 239 or 1, so a recoloured picture has no marked pixels left for a second colour, and
// each colour has to start from a fresh copy.
int RecolourDevPicture(CDIB& picture, int colour)
{
    if (picture.GetBitCount() != 8 || !picture.GetBits()) {
        SayPicture(kDevPictureNot8Bit);
        return 0;
    }
    const unsigned char to = static_cast<unsigned char>(DevFlagColourIndex(colour));
    auto* bits = static_cast<unsigned char*>(picture.GetBits());
    const DWORD size = picture.GetImageSize();
    for (DWORD i = 0; i < size; ++i)
        if (bits[i] == 239 || bits[i] == 1)
            bits[i] = to;
    picture.OnChange();
    return 1;
}

int DevFlagColourIndex(int colour) { return colour >= 0 && colour < kDevFlagColours ? kDevFlagColourTable[colour] : 0; }

const char* DevFlagSourceName(int source)
{
    return source >= 0 && source < kDevFlagSources ? kDevFlagSourceNames[source] : "";
}

CString DevFlagSourcePath(const char* folder, const char* name)
{
    CString file = name;
    file += ".bmp";
    return JoinPicturePath(folder, file);
}

// Hata_fuk with colour 7 gives Hata_fuk\Hata_fuk07.bmp under the folder. The subfolder is only
// named here, not created.
CString DevFlagOutputPath(const char* folder, const char* name, int colour)
{
    char file[64];
    std::snprintf(file, sizeof file, "%s%02d.bmp", name, colour);
    return JoinPicturePath(JoinPicturePath(folder, name), file);
}

// Tests by opening the file for reading, so one that cannot be opened counts as absent.
bool DevFileExists(const char* path)
{
    if (!path || !*path)
        return false;
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

int SaveDevPicture(CDIB& picture, const char* path)
{
    if (path && *path && DevFileExists(path) && !AskPicture(kDevPictureOverwrite, path))
        return 0;
    return picture.SaveAs(path);
}

int RunDevFlagRecolour(const char* folder)
{
    if (!folder || !*folder)
        return 0;
    // The scan stops at the first output found, since one is enough to need the question. Nothing
    // is written before the answer, so a no leaves the folder as it was.
    bool replacing = false;
    for (int s = 0; s < kDevFlagSources && !replacing; ++s)
        for (int c = 0; c < kDevFlagColours && !replacing; ++c)
            replacing = DevFileExists(DevFlagOutputPath(folder, DevFlagSourceName(s), c));
    if (replacing && !AskPicture(kDevPictureOverwrite, folder))
        return 0;
    int written = 0;
    for (int s = 0; s < kDevFlagSources; ++s) {
        const char* name = DevFlagSourceName(s);
        CDIB work;
        if (!LoadDevPicture(work, DevFlagSourcePath(folder, name)))
            continue;
        // Checked here although RecolourDevPicture checks too, because here the message can name
        // the file and comes before any copy is made.
        if (work.GetBitCount() != 8) {
            SayPicture(kDevPictureNot8Bit, DevFlagSourcePath(folder, name));
            continue;
        }
        for (int c = 0; c < kDevFlagColours; ++c) {
            CDIB copy;
            // A failure ends this flag's colours only; the next flag still gets its turn.
            if (!copy.CopyFrom(&work) || !RecolourDevPicture(copy, c))
                break;
            const CString out = DevFlagOutputPath(folder, name, c);
            // A missing or closed folder fails the first save, said once, not 65 times.
            if (!copy.SaveAs(out))
                break;
            ++written;
        }
    }
    return written;
}
