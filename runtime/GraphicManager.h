#pragma once
// The single source of pictures. Every picture has a graphic id (0-3333) and
// lives in one of 25 picture archives; the manager opens them and the game
// palette at start-up, keeps recently used pictures in a cache inside one
// memory pool of 2 to 6 MB, and makes picture objects whose bits it hands out
// on demand through a loader callback.
//
// A pointer from GetGraphicBits stays valid only until the next fetch of
// another picture: a fetch may move or evict any cached block. Pictures made
// here ask for their bits just before drawing and drop them after.
//
// The C-style functions work on the current manager, a program-wide one
// unless a test installs its own (SetGraphicManager).

#include "framework/DIB.h"
#include "runtime/MemoryBuffer.h"

#include <cstdint>
#include <memory>

class CGamePalette;
class CPackFile;

class CGraphicManager {
public:
    struct ArchiveRow {
        const char* file;  // none ends the table
        int first;
        int last;
    };
    struct CacheEntry {
        int32_t width;
        int32_t height;
        int32_t id;  // -1 = empty
        uint8_t* data;
    };
    static constexpr int kCacheSize = 512;
    static constexpr int kMaxInUse = 460;
    static constexpr uint32_t kMinFreeBytes = 0x8000;
    static constexpr uint32_t kPoolMax = 6291456;
    static constexpr uint32_t kPoolMin = 2097152;
    static constexpr uint32_t kPoolStep = 16384;

    // The game's 25 archives, in the order they are opened and searched.
    static const ArchiveRow* DefaultArchiveTable();

    CGraphicManager();
    ~CGraphicManager();
    CGraphicManager(const CGraphicManager&) = delete;
    CGraphicManager& operator=(const CGraphicManager&) = delete;

    // Another table for the next Init (tests); nullptr puts the game's back.
    void SetArchiveTable(const ArchiveRow* table);

    bool Init();
    void Shutdown();
    bool IsReady() const { return m_archives != nullptr; }
    bool HasFailed() const { return m_failed != 0; }
    void FlushCache();
    bool Fetch(int id);
    void* GetBits(int id);
    SIZE GetSize(int id) const;
    bool GetRect(int id, RECT* rect) const;
    CGamePalette* GetPalette() const { return m_palette.get(); }

    // What the cache holds (tests and the developer tools).
    int GetCacheCount() const { return m_count; }
    const CacheEntry& GetCacheEntry(int i) const { return m_entries[i]; }
    uint32_t GetFreeBytes() const { return m_freeBytes; }
    uint32_t GetPoolSize() const { return m_poolSize; }
    const uint8_t* GetPoolStart() { return m_pool.GetPointer(0); }

private:
    static bool InUse(const CacheEntry& e);
    static uint32_t DataSize(const CacheEntry& e);
    bool OpenArchives();
    bool AllocatePool();
    void EmptyCache();
    void RecomputeFree();
    bool MakeRoom(uint32_t n, int id);
    void Evict(int i);
    void MoveToFront(int i);
    bool FindArchive(int id, int& archive, uint32_t& entry) const;

    CacheEntry m_entries[kCacheSize];
    int m_count = 0;
    CMemoryBuffer m_pool;
    uint32_t m_freeBytes = 0;
    uint32_t m_poolSize = 0;
    int m_failed = 0;
    std::unique_ptr<CGamePalette> m_palette;
    const ArchiveRow* m_table;
    CPackFile* m_archives = nullptr;
    int m_archiveCount = 0;
    int m_highestId = -1;
};

// The manager the functions below work on; never null.
CGraphicManager& GetGraphicManager();
// Installs a manager (not owned) and returns the previous one; nullptr puts
// the program-wide one back.
CGraphicManager* SetGraphicManager(CGraphicManager* manager);

bool InitGraphicManager();
void ShutdownGraphicManager();
bool IsGraphicManagerReady();
void FlushGraphicCache();
bool FetchGraphic(int id);
// The loader callback of every picture made here.
void* GetGraphicBits(int id);
SIZE GetGraphicSize(int id);
bool GetGraphicRect(int id, RECT* rect);
CGamePalette* GetGraphicPalette();
bool IsValidGraphicId(int id);

// ---- picture factories
// A factory's last step: the new picture with one reference for the caller
// when it was made, else deleted and none.
template <class T>
T* GivePicture(T* p, bool ok)
{
    if (!ok) {
        delete p;
        return nullptr;
    }
    p->Retain();
    return p;
}

// Each returns the new picture with one reference for the caller, or none.
// Sprites get the transparent key index 0. "With palette" fills the colour
// table from the manager's palette; otherwise it is left to the caller.
class CPhasedSprite;
class CPhasedSprite2;
class CTileDIB;

CDIB* CreateGraphicDIB(int id, bool withPalette = true);
CSprite* CreateGraphicSprite(int id, bool withPalette = true);
CPhasedSprite* CreatePhasedSprite(int id, int rows, int columns, bool withPalette = true);
// Phases are the listed pictures, all of the size of the first; none when
// count is below 1.
CPhasedSprite2* CreatePhasedSprite2(const int* ids, int count);
CTileDIB* CreateTiledDIB(int width, int height, int id);
// Filled with the palette index nearest to the colour.
CDIB* CreateSolidDIB(int width, int height, COLORREF colour);
// Half of the pixels, in a checkerboard, take the colour; the others stay at
// the transparent index 0.
CSprite* CreateSolidSprite(int width, int height, COLORREF colour);
// The text-picture factories live with the message pictures, in messages/MessagePictureFactory.h.
