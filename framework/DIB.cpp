/*
 * Holds a bitmap as a header with its colour table, a block of pixels and an optional remap table.
 * The pixels come from a file, from the caller's memory, from a fill or from a loader function,
 * and each of these ways first installs a header that the later steps measure by. Row direction is
 * kept in m_bTopDown while the header's height stays positive, and m_bOwnsBits tells whether the
 * pixel block is freed here. File reading goes through the virtual ReadBits, so derived kinds can
 * load less than the whole picture. Writing and copying bracket their use of the pixels with
 * LoadBits and UnloadBits.
 */
#include "framework/DIB.h"

#include "framework/GamePalette.h"
#include "framework/PictureHost.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CDIB, CObject, 1)

namespace {
// The largest picture held whole in memory. Anything bigger is a damaged
// header (the game's biggest whole picture is a screen); buffered pictures
// hold only a window and are not limited by this.
constexpr unsigned long long MAX_IMAGE_BYTES = 64ull << 20;

// Buffers handed out by the bit readers are plain malloc blocks, freed with free.
void* AllocZeroed(unsigned long long n)
{
    // Callers take null as a failed picture, whether the size was zero, too large or simply not
    // available.
    if (n == 0 || n > MAX_IMAGE_BYTES)
        return nullptr;
    // The zeroing matters: ReadBits can fill less than the block, and Attach can leave it without
    // any source pixels.
    return std::calloc(1, static_cast<size_t>(n));
}
}  // namespace

CDIB::CDIB()
    : m_pInfo(nullptr), m_pBits(nullptr), m_bOwnsBits(0), m_nRefs(0), m_pRemap(nullptr),
      m_bTopDown(0),
#if VK_WIN32
      m_pDrawDC(nullptr), m_hSection(nullptr), m_hOldBitmap(nullptr),
#endif
      m_wDestWeight(0), m_wSrcWeight(255), m_nLoaderArg(-1), m_pfnLoader(nullptr)
{
}

CDIB::~CDIB()
{
#if VK_WIN32
    ReleaseDrawDC();
#endif
    FreeOwnedBits();
    std::free(m_pInfo);
    std::free(m_pRemap);
}

int CDIB::ColourCountOf(const BITMAPINFOHEADER* h)
{
    if (!h)
        return 0;
    int bpp = h->biBitCount;
    // The older core header has its bit count at another place, so the value read above is not
    // used for it.
    if (h->biSize == sizeof(BITMAPCOREHEADER)) {
        const BITMAPCOREHEADER* c = reinterpret_cast<const BITMAPCOREHEADER*>(h);
        return c->bcBitCount <= 8 ? 1 << c->bcBitCount : 0;
    }
    // Above 8 bits the full count is beyond 256 unless a used count cuts it.
    unsigned long long count = bpp <= 8 ? 1ull << bpp : 1ull << 16;
    // Examples: 8 bits with 16 used colours gives 16, 24 bits with none stated gives 65536 and so
    // 0, and 24 bits with 10 stated gives 10.
    if (h->biClrUsed != 0 && h->biClrUsed < count)
        count = h->biClrUsed;
    return count > 256 ? 0 : static_cast<int>(count);
}

int CDIB::GetColourCount() const { return m_pInfo ? ColourCountOf(&m_pInfo->bmiHeader) : 0; }

// Always writes a depth of 8 bits; AttachRaw changes it afterwards. A negative height means
// top-down rows and is stored as positive. If memory runs out, the old header stays.
int CDIB::NewHeader(int colours, int w, int h)
{
    // Each colour takes 4 bytes, so 256 colours make 40 + 1024 = 1064 bytes.
    size_t size = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(std::calloc(1, size));
    if (!info)
        return 0;
    m_bTopDown = h < 0;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h < 0 ? -h : h;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    std::free(m_pInfo);
    m_pInfo = info;
    return 1;
}

// Borrowed pixels are only forgotten, never freed. Clearing both fields makes a second call
// harmless.
void CDIB::FreeOwnedBits()
{
    if (m_bOwnsBits)
        std::free(m_pBits);
    m_pBits = nullptr;
    m_bOwnsBits = 0;
}

// Sizes the block from the current header, which must be installed first. The old pixels are gone
// even when the new allocation fails.
int CDIB::AllocBits()
{
    FreeOwnedBits();
    if (!m_pInfo)
        return 0;
    unsigned long long n = static_cast<unsigned long long>(GetInfoStride())
        * static_cast<unsigned long long>(m_pInfo->bmiHeader.biHeight);
    void* bits = AllocZeroed(n);
    if (!bits)
        return 0;
    m_pBits = bits;
    m_bOwnsBits = 1;
    return 1;
}

// The table must have 256 entries. It is copied, so the caller keeps its own; null removes the
// remapping.
void CDIB::SetRemapTable(const DWORD* table)
{
    std::free(m_pRemap);
    m_pRemap = nullptr;
    if (table) {
        m_pRemap = static_cast<DWORD*>(std::malloc(256 * sizeof(DWORD)));
        if (m_pRemap)
            std::memcpy(m_pRemap, table, 256 * sizeof(DWORD));
    }
}

// Writes 256 entries, so the header must have been made with room for 256 colours. Without a
// palette the colour table stays as it was.
void CDIB::SetColoursFromPalette(const CGamePalette* pal)
{
    if (!pal || !m_pInfo)
        return;
    PALETTEENTRY entries[256] = {};
    pal->GetEntries(0, 256, entries);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& q = m_pInfo->bmiColors[i];
        q.rgbBlue = entries[i].peBlue;
        q.rgbGreen = entries[i].peGreen;
        q.rgbRed = entries[i].peRed;
        q.rgbReserved = 0;
    }
}

void CDIB::Serialize(CArchive& ar)
{
    // The picture is read and written through the archive's file directly, so the archive's own
    // buffer has to be settled first or the bytes would be out of order.
    ar.Flush();
    // A picture that cannot be read or written fails the whole archive.
    const int done = ar.IsStoring() ? WriteToFile(ar.GetFile()) : ReadFromFile(ar.GetFile());
    if (!done)
        AfxThrowFileException(CFileException::invalidFile, -1, ar.GetFile()->GetFilePath());
}

// The count starts at 0, so the first holder must call this as well.
int CDIB::Retain() { return ++m_nRefs; }

// The last release deletes the object, so it must have been created with new. The count is
// returned from a local because the member no longer exists by then.
int CDIB::Release()
{
    int n = --m_nRefs;
    if (n == 0)
        delete this;
    return n;
}

BYTE* CDIB::PixelAddress(int x, int y) const
{
    if (!m_pInfo || !m_pBits)
        return nullptr;
    int w = m_pInfo->bmiHeader.biWidth;
    int h = m_pInfo->bmiHeader.biHeight;
    if (x < 0 || y < 0 || x >= w || y >= h)
        return nullptr;
    // In a bottom-up picture of height 100, row 0 is the last memory row, 99.
    int row = m_bTopDown ? y : h - 1 - y;
    // Below 8 bits this is the byte that contains the pixel: at 4 bits, x = 5 gives byte 20 / 8 =
    // 2.
    return static_cast<BYTE*>(m_pBits) + static_cast<size_t>(row) * GetInfoStride()
        + static_cast<size_t>(x) * m_pInfo->bmiHeader.biBitCount / 8;
}

int CDIB::GetWidth() const { return GetInfoWidth(); }
int CDIB::GetHeight() const { return GetInfoHeight(); }

// The header's size, read directly: every repaint asks each picture for its
// rectangle. The kinds that cut a picture (phased sprites, buffered pictures)
// have rectangles of their own.
void CDIB::GetRect(RECT* out) const
{
    out->left = 0;
    out->top = 0;
    out->right = GetInfoWidth();
    out->bottom = GetInfoHeight();
}

// There is no window to move when the whole picture is in memory, so scrolling and resizing simply
// succeed.
int CDIB::ScrollBuffer(int, int) { return 1; }
int CDIB::ResizeBuffer(const SIZE*) { return 1; }

DWORD CDIB::GetImageSize() const
{
    return m_pInfo ? static_cast<DWORD>(GetInfoStride()) * m_pInfo->bmiHeader.biHeight : 0;
}

int CDIB::GetStride() const { return GetInfoStride(); }
int CDIB::GetPhase() const { return 0x7FFF; }
int CDIB::SetPhase(int) { return 0x7FFF; }
int CDIB::GetPhaseCount() const { return 0; }

// The header is always copied. The pixels are copied on request and otherwise borrowed, in which
// case the caller must keep them alive while this picture uses them.
int CDIB::Attach(const BITMAPINFO* header, void* bits, BOOL copy)
{
    if (!header)
        return 0;
    int colours = ColourCountOf(&header->bmiHeader);
    size_t size = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(std::malloc(size));
    if (!info)
        return 0;
    std::memcpy(info, header, size);
    // The sign of the height moves into the flag, since sizes and strides are computed from a
    // positive height.
    m_bTopDown = info->bmiHeader.biHeight < 0;
    if (info->bmiHeader.biHeight < 0)
        info->bmiHeader.biHeight = -info->bmiHeader.biHeight;
    std::free(m_pInfo);
    m_pInfo = info;
    FreeOwnedBits();
    if (copy) {
        // Must follow the header's installation, because the size is taken from it. With null bits
        // the new block stays zeroed, which CopyFrom relies on.
        if (!AllocBits())
            return 0;
        if (bits)
            std::memcpy(m_pBits, bits, GetImageSize());
    } else {
        m_pBits = bits;
    }
    m_pfnLoader = nullptr;
    OnChange();
    return 1;
}

// The pixels are borrowed and taken as top-down whatever the sign of h. A caller with bottom-up
// rows has to change the direction afterwards, as CMapDIB does.
int CDIB::AttachRaw(int w, int h, void* bits, int bitsPerPixel)
{
    if (!NewHeader(bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0, w, h < 0 ? h : -h))
        return 0;
    FreeOwnedBits();
    m_pBits = bits;
    m_pfnLoader = nullptr;
    // Set after NewHeader, which has just written 8.
    m_pInfo->bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    OnChange();
    return 1;
}

// Takes depth and colour table from the template, but size and row direction from w and h.
int CDIB::CreateFromInfo(const BITMAPINFO* tmpl, int w, int h, COLORREF fill)
{
    if (!tmpl)
        return 0;
    int colours = ColourCountOf(&tmpl->bmiHeader);
    size_t size = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(std::malloc(size));
    if (!info)
        return 0;
    std::memcpy(info, tmpl, size);
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h < 0 ? -h : h;
    info->bmiHeader.biCompression = BI_RGB;
    // Recomputed, since the template's value belongs to its own size.
    info->bmiHeader.biSizeImage = static_cast<DWORD>(StrideOf(info->bmiHeader.biBitCount, w))
        * info->bmiHeader.biHeight;
    std::free(m_pInfo);
    m_pInfo = info;
    m_bTopDown = h < 0;
    if (!AllocBits())
        return 0;
    // In pictures with a colour table the fill is an index, not a colour. A value without the flag
    // gets it added and keeps its low 16 bits, of which Fill uses the lowest byte at 8 bits.
    if (GetBitCount() <= 8 && (fill & 0xFF000000) != DIB_INDEX_FLAG)
        fill = DIB_INDEX_FLAG | (fill & 0xFFFF);
    Fill(fill);
    m_pfnLoader = nullptr;
    OnChange();
    return 1;
}

int CDIB::CreateFilled(const CGamePalette* pal, int w, int h, COLORREF fill)
{
    if (!NewHeader(256, w, h))
        return 0;
    SetColoursFromPalette(pal);
    if (!AllocBits())
        return 0;
    if ((fill & 0xFF000000) != DIB_INDEX_FLAG)
        fill = DIB_INDEX_FLAG | (fill & 0xFFFF);
    Fill(fill);
    // A remap table left from an earlier picture must not be applied to this one.
    SetRemapTable(nullptr);
    m_pfnLoader = nullptr;
    OnChange();
    return 1;
}

void CDIB::Fill(COLORREF colour)
{
    if (!m_pInfo || !m_pBits)
        return;
    BYTE* bits = static_cast<BYTE*>(m_pBits);
    int bpp = GetBitCount();
    int h = m_pInfo->bmiHeader.biHeight;
    int w = m_pInfo->bmiHeader.biWidth;
    int stride = GetInfoStride();
    if (bpp == 1 || bpp == 8) {
        std::memset(bits, static_cast<int>(colour & 0xFF), GetImageSize());
    } else if (bpp == 4) {
        // Two pixels share a byte, so the index is repeated in both halves: 0xA becomes 0xAA.
        std::memset(bits, static_cast<int>((colour & 0xF) * 0x11), GetImageSize());
    } else if (bpp == 16) {
        // Five bits for each colour, red highest: red 255, green 128 and blue 0 give 31 << 10 | 16
        // << 5 = 0x7E00.
        WORD v = static_cast<WORD>(((GetRValue(colour) >> 3) << 10) | ((GetGValue(colour) >> 3) << 5)
                                   | (GetBValue(colour) >> 3));
        for (int y = 0; y < h; ++y) {
            BYTE* p = bits + static_cast<size_t>(y) * stride;
            for (int x = 0; x < w; ++x)
                std::memcpy(p + 2 * x, &v, 2);
        }
    } else if (bpp == 24) {
        for (int y = 0; y < h; ++y) {
            BYTE* p = bits + static_cast<size_t>(y) * stride;
            for (int x = 0; x < w; ++x) {
                // Pixels are stored blue, green, red.
                p[3 * x] = GetBValue(colour);
                p[3 * x + 1] = GetGValue(colour);
                p[3 * x + 2] = GetRValue(colour);
            }
        }
    }
}

// Prepares a picture without pixels: only the size, colours, loader and its argument are recorded,
// and pixels held before are released.
int CDIB::BindLoader(const CGamePalette* pal, int w, int h, int arg, PFNDIBLOADER loader)
{
    if (!NewHeader(256, w, h))
        return 0;
    SetColoursFromPalette(pal);
    // Loader pictures are top-down whatever the sign of h, so this overrides what NewHeader
    // derived from it.
    m_bTopDown = 1;
    FreeOwnedBits();
    m_nLoaderArg = arg;
    m_pfnLoader = loader;
    return 1;
}

// The colour table stays zeroed here, as no palette is given.
int CDIB::BindLoaderNoPalette(int w, int h, int arg, PFNDIBLOADER loader)
{
    if (!NewHeader(256, w, h))
        return 0;
    m_bTopDown = 1;
    FreeOwnedBits();
    m_nLoaderArg = arg;
    m_pfnLoader = loader;
    return 1;
}

int CDIB::BindLoaderFrom(const CDIB* tmpl, int w, int h, int arg, PFNDIBLOADER loader)
{
    if (!tmpl || !tmpl->m_pInfo)
        return 0;
    // Unlike the other two binders, this one keeps the template's depth and colours, and its remap
    // table too.
    int colours = tmpl->GetColourCount();
    size_t size = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours);
    BITMAPINFO* info = static_cast<BITMAPINFO*>(std::malloc(size));
    if (!info)
        return 0;
    std::memcpy(info, tmpl->m_pInfo, size);
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h < 0 ? -h : h;
    std::free(m_pInfo);
    m_pInfo = info;
    m_bTopDown = 1;
    SetRemapTable(tmpl->m_pRemap);
    FreeOwnedBits();
    m_nLoaderArg = arg;
    m_pfnLoader = loader;
    return 1;
}


// Works in place on one-byte colour indexes; the low byte of the table entry is the new index. A
// result of 0 means there is no table, and the data is unchanged.
int CDIB::RemapColours(int len, BYTE* data) const
{
    if (!m_pRemap)
        return 0;
    for (int i = 0; i < len; ++i)
        data[i] = static_cast<BYTE>(m_pRemap[data[i]] & 0xFF);
    return 1;
}

int CDIB::CopyFrom(const CDIB* src)
{
    if (!src || !src->m_pInfo)
        return 0;
    // The source is const to callers, but its pixels may have to be loaded for the copy and
    // unloaded again at the end.
    CDIB* s = const_cast<CDIB*>(src);
    s->LoadBits();
    int ok;
    if (src->IsKindOf(RUNTIME_CLASS(CPhasedSprite)) && !IsKindOf(RUNTIME_CLASS(CPhasedSprite))) {
        // A single frame of the sheet becomes a picture of its own.
        ok = CreateFromInfo(src->m_pInfo, src->GetWidth(), src->GetHeight(), 0);
        if (ok) {
            // Set before the Blit, because it decides which memory row each copied line lands in.
            m_bTopDown = src->m_bTopDown;
            s->Blit(this, 0, 0, src->GetWidth(), src->GetHeight(), 0, 0, -1);
        }
    } else {
        ok = Attach(src->m_pInfo, nullptr, TRUE);
        if (ok) {
            // The copied header has a positive height and so says nothing about direction; the
            // flag has to be carried over separately.
            m_bTopDown = src->m_bTopDown;
            if (src->m_pBits)
                std::memcpy(m_pBits, src->m_pBits, GetImageSize());
            OnChange();
        }
    }
    s->UnloadBits();
    return ok;
}

// --- files -----------------------------------------------------------------

int CDIB::ReadFromFile(CFile* file)
{
    if (!file)
        return 0;
    // Kept in locals until the load has succeeded, so a failed load leaves the installed header
    // and pixels in place.
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;
    try {
        // Pixel offsets count from here and not from the start of the file, so a picture can be
        // embedded in a longer stream.
        DWORD start = file->GetPosition();
        BITMAPFILEHEADER fh;
        if (file->Read(&fh, sizeof fh) != sizeof fh)
            AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
        // The two letters BM that start a bitmap file.
        if (fh.bfType != 0x4D42)
            return 0;
        BITMAPINFOHEADER ih;
        if (file->Read(&ih, sizeof ih) != sizeof ih)
            AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
        if (ih.biSize != sizeof(BITMAPINFOHEADER))
            return 0;
        // A header that no picture can have is refused before anything is allocated.
        int bpp = ih.biBitCount;
        if (ih.biWidth <= 0 || ih.biWidth > 0xFFFF || ih.biHeight == 0 || ih.biHeight < -0xFFFF
            || ih.biHeight > 0xFFFF
            || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
            return 0;
        // Otherwise the subtraction for the pixel size below would wrap round to a huge number.
        if (fh.bfSize < fh.bfOffBits)
            return 0;
        int colours = ColourCountOf(&ih);
        size_t infoSize = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours);
        info = static_cast<BITMAPINFO*>(std::calloc(1, infoSize));
        if (!info)
            return 0;
        info->bmiHeader = ih;
        // A file is always taken as bottom-up.
        if (info->bmiHeader.biHeight < 0)
            info->bmiHeader.biHeight = -info->bmiHeader.biHeight;
        if (colours > 0 && file->Read(info->bmiColors, 4u * colours) != 4u * colours)
            AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
        DWORD pixelSize = fh.bfSize - fh.bfOffBits;
        // The pixels need not follow the colour table directly; the file header says where they
        // start.
        file->Seek(static_cast<LONG>(start + fh.bfOffBits), CFile::begin);
        // A derived kind may read just a part here. The header is passed along because m_pInfo
        // still describes the old picture.
        bits = ReadBits(file, info, pixelSize);
        if (!bits) {
            std::free(info);
            return 0;
        }
    } catch (CException* e) {
        // Short reads and other file errors end here as a plain 0. ReadBits releases its own block
        // before it throws, so only the header is left to free.
        e->Delete();
        std::free(info);
        return 0;
    }
    // The load can no longer fail, so the old picture is replaced from here on.
    std::free(m_pInfo);
    m_pInfo = info;
    FreeOwnedBits();
    m_pBits = bits;
    m_bOwnsBits = 1;
    m_bTopDown = 0;
    m_pfnLoader = nullptr;
    OnChange();
    return 1;
}

void* CDIB::ReadBits(CFile* file, const BITMAPINFO* header, DWORD size)
{
    unsigned long long image = static_cast<unsigned long long>(
                                   StrideOf(header->bmiHeader.biBitCount, header->bmiHeader.biWidth))
        * static_cast<unsigned long long>(header->bmiHeader.biHeight);
    // A size the file cannot hold would be a short read; say so before
    // allocating what a damaged header asks for.
    DWORD pos = file->GetPosition();
    DWORD len = file->GetLength();
    // Compared by subtraction, because pos + size could overflow 32 bits.
    if (pos > len || size > len - pos)
        AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
    // The larger of the stated and the computed size. An 8-bit 100 x 100 picture stating 9000
    // bytes still gets 10000; the last 1000 stay zero, which are the top 10 rows because rows are
    // bottom-up.
    unsigned long long n = size > image ? size : image;
    void* bits = AllocZeroed(n);
    if (!bits)
        return nullptr;
    if (file->Read(bits, size) != size) {
        std::free(bits);
        AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
    }
    return bits;
}

int CDIB::LoadFile(LPCSTR path)
{
    // A null path counts as empty, and the name is then asked for. If none is given, the load ends
    // without touching the picture.
    CString name = path ? path : "";
    if (name.IsEmpty() && !AskPictureFileName(0, name))
        return 0;
    CFile file;
    if (!file.Open(name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return 0;
    int ok = ReadFromFile(&file);
    file.Close();
    return ok;
}

// Loads the pixels, and WriteBits unloads them again, so the two belong together and in this
// order.
int CDIB::WriteHeader(CFile* file)
{
    if (!m_pInfo || !file)
        return 0;
    try {
        int colours = GetColourCount();
        BITMAPFILEHEADER fh;
        fh.bfType = 0x4D42;
        // 54 is the 14 byte file header plus the 40 byte info header. An 8-bit 640 x 480 picture
        // with 256 colours gives 307200 + 1024 + 54 = 308278.
        fh.bfSize = static_cast<DWORD>(GetInfoHeight()) * GetInfoStride() + colours * 4 + 54;
        fh.bfReserved1 = 0;
        fh.bfReserved2 = 0;
        fh.bfOffBits = static_cast<DWORD>(colours * 4 + 54);
        file->Write(&fh, sizeof fh);
        LoadBits();
        BITMAPINFOHEADER ih = m_pInfo->bmiHeader;
        ih.biSize = sizeof(BITMAPINFOHEADER);
        file->Write(&ih, sizeof ih);
        if (colours > 0)
            file->Write(m_pInfo->bmiColors, 4u * colours);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

int CDIB::WriteBits(CFile* file)
{
    if (!m_pInfo || !file)
        return 0;
    int ok = 1;
    try {
        if (!m_pBits) {
            ok = 0;
        } else if (m_bTopDown) {
            int stride = GetInfoStride();
            // The header written before has a positive height, which means bottom-up rows, so a
            // top-down picture is written from its last row to its first.
            for (int row = GetInfoHeight() - 1; row >= 0; --row)
                file->Write(static_cast<BYTE*>(m_pBits) + static_cast<size_t>(row) * stride, stride);
        } else {
            file->Write(m_pBits, GetImageSize());
        }
    } catch (CException* e) {
        e->Delete();
        ok = 0;
    }
    // Also reached after a failed write, so the pixels loaded by WriteHeader are not kept.
    UnloadBits();
    return ok;
}

// The pixels are not attempted when the header could not be written.
int CDIB::WriteToFile(CFile* file) { return WriteHeader(file) && WriteBits(file); }

int CDIB::SaveAs(LPCSTR path)
{
    CString name = path ? path : "";
    // Ending without a name is not reported as a failure; messages appear only when opening or
    // writing fails.
    if (name.IsEmpty() && !AskPictureFileName(1, name))
        return 0;
    CFile file;
    if (!file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive
                             | CFile::typeBinary)) {
        ShowPictureFileFailure("Failed to open file");
        return 0;
    }
    int ok = WriteToFile(&file);
    file.Close();
    if (!ok)
        ShowPictureFileFailure("Failed to save file");
    return ok;
}
