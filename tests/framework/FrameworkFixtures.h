#pragma once
// Small pictures and recorders shared by the framework tests.
#include "framework/DIB.h"
#include "framework/VisualObject.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// An 8-bit picture of w x h filled with `fill`, colour table entry i = (i, i, i)
// unless a palette-like table is given. Caller owns the result.
template <class T = CDIB>
T* MakePicture(int w, int h, int fill, bool topDown = false)
{
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = w;
    info.h.biHeight = h;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        info.c[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    T* p = new T;
    p->CreateFromInfo(reinterpret_cast<BITMAPINFO*>(&info), w, topDown ? -h : h,
                      DIB_INDEX_FLAG | static_cast<DWORD>(fill));
    return p;
}

inline int PixelAt(const CDIB* p, int x, int y)
{
    const BYTE* a = p->PixelAddress(x, y);
    return a ? *a : -1;
}

inline void SetPixelAt(CDIB* p, int x, int y, int v)
{
    BYTE* a = p->PixelAddress(x, y);
    if (a)
        *a = static_cast<BYTE>(v);
}

inline void FillRect(CDIB* p, int l, int t, int r, int b, int v)
{
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            SetPixelAt(p, x, y, v);
}

// Rows of a picture as text, one character per pixel ('.' for 0, else a letter
// or digit), for failure messages that show what was drawn.
inline std::string Rows(const CDIB* p, int l, int t, int r, int b)
{
    std::string s;
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            int v = PixelAt(p, x, y);
            s += v < 0 ? '?' : v == 0 ? '.' : static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10) % 26);
        }
        s += '\n';
    }
    return s;
}

struct RecordedNotify {
    CVisualObject* object;
    int code;
    UINT id;
    RECT first;
    bool hasSecond;
    RECT second;
};

class RecordingNotify : public CVisualObjectNotify {
public:
    std::vector<RecordedNotify> calls;
    void OnNotify(CVisualObject* object, int code, UINT id, const RECT* first,
                  const RECT* second) override
    {
        RecordedNotify n = {object, code, id, first ? *first : RECT(), second != nullptr,
                            second ? *second : RECT()};
        calls.push_back(n);
    }
};

inline std::string RectText(const RECT& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%ld,%ld,%ld,%ld)", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
    return buf;
}

inline RECT MakeRect(long l, long t, long r, long b)
{
    RECT x = {l, t, r, b};
    return x;
}

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A file name in the system's temporary folder, removed when the object goes.
class TempFile {
public:
    explicit TempFile(const char* stem);
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* path() const { return m_path.c_str(); }
    void Write(const std::vector<BYTE>& bytes) const;
    std::vector<BYTE> Read() const;

private:
    std::string m_path;
};

inline TempFile::TempFile(const char* stem)
{
    static std::atomic<int> counter{0};
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    char name[96];
    std::snprintf(name, sizeof name, "vkfw-%s-%d-%d.tmp", stem, static_cast<int>(std::rand() % 100000),
                  counter++);
    m_path = (dir / name).string();
}

inline void TempFile::Write(const std::vector<BYTE>& bytes) const
{
    FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!f)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<BYTE> TempFile::Read() const
{
    std::vector<BYTE> out;
    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f)
        return out;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(static_cast<BYTE>(c));
    std::fclose(f);
    return out;
}
