// Renders each character of a UTF-16LE list with the Ming font into a mono
// bitmap and prints its size, Big5 code and rows: the source of
// tools/kit/KitGlyphs.cpp. Build with the i686 cross compiler (-static -lgdi32)
// and run under Wine with LANG=zh_TW.UTF-8.
#include <windows.h>
#include <cstdio>
#include <vector>
int main(int argc, char** argv)
{
    FILE* in = std::fopen(argv[1], "rb");
    std::vector<wchar_t> chars;
    wchar_t c;
    while (std::fread(&c, 2, 1, in) == 1) chars.push_back(c);
    std::fclose(in);
    HDC dc = CreateCompatibleDC(nullptr);
    for (int size : {12, 16}) {
        HFONT font = CreateFontW(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, CHINESEBIG5_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"AR PL UMing TW");
        struct { BITMAPINFOHEADER h; RGBQUAD c[2]; } bi = {};
        bi.h.biSize = sizeof bi.h; bi.h.biWidth = 32; bi.h.biHeight = -32; bi.h.biPlanes = 1; bi.h.biBitCount = 1;
        bi.c[1].rgbRed = bi.c[1].rgbGreen = bi.c[1].rgbBlue = 255;
        void* bits; HBITMAP bm = CreateDIBSection(dc, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, bm); SelectObject(dc, font);
        SetTextColor(dc, RGB(255,255,255)); SetBkColor(dc, RGB(0,0,0)); SetBkMode(dc, OPAQUE);
        for (wchar_t ch : chars) {
            RECT r = {0,0,32,32}; FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
            TextOutW(dc, 0, 0, &ch, 1);
            GdiFlush();
            char mb[4] = {}; BOOL used;
            int n = WideCharToMultiByte(950, 0, &ch, 1, mb, 4, nullptr, &used);
            unsigned code = n == 2 ? ((unsigned char)mb[0] << 8 | (unsigned char)mb[1]) : 0;
            std::printf("%d 0x%04X", size, code);
            for (int y = 0; y < size; ++y) {
                const unsigned char* row = (const unsigned char*)bits + y * 4;
                unsigned v = ((unsigned)row[0] << 24 | (unsigned)row[1] << 16 | (unsigned)row[2] << 8 | (unsigned)row[3]) >> (32 - size);
                std::printf(" %04X", v);
            }
            std::printf("\n");
        }
    }
    return 0;
}
