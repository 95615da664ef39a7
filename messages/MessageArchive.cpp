/*
 * Opens a packed message file and serves its entries as message blocks by number. GetUnpackedSize
 * tells how large a buffer an entry needs, and Unpack checks that size again before filling the
 * buffer. Failures, CException included, come out as a null source or -1.
 */
#include "messages/MessageInterpreter.h"

#include "platform/core/Exception.h"
#include "runtime/PackFile.h"

namespace {

// The game's message file: a compressed archive, entry n = block n.
class CLzBlockSource : public CMessageBlockSource {
public:
    bool Open(const char* fileName) { return m_file.Open(fileName, kGameFileRead) && m_file.IsLoaded(); }

    int32_t GetUnpackedSize(uint32_t n) override
    {
        if (n >= static_cast<uint32_t>(m_file.GetEntryCount()))
            return -1;
        const uint32_t size = m_file.GetEntrySize(static_cast<int32_t>(n));
        // A larger size would not fit the signed result, where negative means failure.
        return size > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(size);
    }

    int32_t Unpack(uint32_t n, uint8_t* dst, uint32_t cap) override
    {
        const int32_t size = GetUnpackedSize(n);
        if (size < 0 || static_cast<uint32_t>(size) > cap)
            return -1;
        if (size == 0)
            return 0;
        try {
            const uint32_t got = m_file.ReadEntry(static_cast<int32_t>(n), dst, cap);
            // A short read counts as a failure, not as a smaller block.
            return got == static_cast<uint32_t>(size) ? size : -1;
        } catch (CException* e) {
            // MFC exceptions caught by pointer must be released with Delete.
            e->Delete();
            return -1;
        }
    }

private:
    CLzPackFile m_file;
};

}  // namespace

std::unique_ptr<CMessageBlockSource> OpenMessageArchive(const char* fileName)
{
    std::unique_ptr<CLzBlockSource> source(new CLzBlockSource);
    try {
        if (!fileName || !source->Open(fileName))
            return nullptr;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return std::unique_ptr<CMessageBlockSource>(source.release());
}
