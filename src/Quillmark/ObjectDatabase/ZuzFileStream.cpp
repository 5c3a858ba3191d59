// The file stream over POSIX files with 64-bit offsets.
#include "ZuzFileStream.h"

#include "ZuzCodePage.h"
#include "ZuzError.h"
#include "ZuzTextEnv.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

CZuzFileStream::~CZuzFileStream()
{
    try {
        Close();
    } catch (const CZuzException&) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }
}

uint32_t CZuzFileStream::ReadFileLength()
{
    struct stat info;
    if (fstat(m_descriptor, &info) != 0)
        ZuzThrowSystemError(errno, kZuzMsgGetLengthFailed);
    // Marks are 32-bit: a longer file is no database file of this engine.
    if (info.st_size > off_t(UINT32_MAX))
        ZuzThrowSystemError(EFBIG, kZuzMsgGetLengthFailed);
    return uint32_t(info.st_size);
}

void CZuzFileStream::Open(uint32_t access)
{
    Close();
    SetReadOnly(!(access & kZuzAccessWrite));
    m_descriptor = CZuzTextEnv::GetCurrent().OpenFile(GetPath() ? GetPath() : u"", access);
    uint32_t length;
    try {
        length = ReadFileLength();
    } catch (const CZuzException&) {
        ::close(m_descriptor);
        m_descriptor = -1;
        throw;
    }
    m_length = length;
    SetCommittedLength(length);
}

void CZuzFileStream::CreateFile()
{
    CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
    const char16_t* path = GetPath() ? GetPath() : u"";
    if (environment.FileExistsByName(path))
        environment.DeleteFileByName(path);
    environment.CreateNewFile(path);
}

void CZuzFileStream::Close()
{
    if (!IsOpen())
        return;
    CZuzContainerStream::Close();
    // The descriptor is gone after close() whatever it answers.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 && errno != EINTR)
        ZuzThrowSystemError(errno, kZuzMsgCloseFailed);
}

void CZuzFileStream::Flush(bool toDisk)
{
    CZuzContainerStream::Flush(toDisk);
    if (toDisk && IsOpen() && fsync(m_descriptor) != 0)
        ZuzThrowSystemError(errno, kZuzMsgFlushFailed);
}

uint32_t CZuzFileStream::GetPhysicalLength()
{
    return IsOpen() ? ReadFileLength() : kClosedLength;
}

void CZuzFileStream::ResizeStorage(uint32_t length)
{
    if (!IsOpen())
        ZuzThrowSystemError(EBADF, kZuzMsgSetLengthFailed);
    int result;
    do
        result = ftruncate(m_descriptor, off_t(length));
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ZuzThrowSystemError(errno, kZuzMsgSetLengthFailed);
}

namespace {

// Moves all `length` bytes with pread or pwrite, going on after partial
// transfers; a transfer that stops short raises the message.
template <typename Buffer, typename Call>
void TransferAll(int descriptor, Buffer* bytes, uint64_t offset, uint32_t length, Call call,
                 const char* message)
{
    if (descriptor < 0)
        ZuzThrowSystemError(EBADF, message);
    errno = 0;
    while (length > 0) {
        const ssize_t count = call(descriptor, bytes, length, off_t(offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            ZuzThrowSystemError(count < 0 ? errno : 0, message);
        bytes += count;
        offset += uint64_t(count);
        length -= uint32_t(count);
    }
}

} // namespace

void CZuzFileStream::ReadAt(void* destination, uint64_t offset, uint32_t length)
{
    TransferAll(m_descriptor, static_cast<uint8_t*>(destination), offset, length, ::pread,
                kZuzMsgReadFailed);
}

void CZuzFileStream::WriteAt(const void* source, uint64_t offset, uint32_t length)
{
    TransferAll(m_descriptor, static_cast<const uint8_t*>(source), offset, length, ::pwrite,
                kZuzMsgWriteFailed);
}

// ---- paths ------------------------------------------------------------------

const char16_t* CZuzFileStream::GetPath() { return m_hasPath ? m_path.c_str() : nullptr; }

std::u16string CZuzFileStream::GetFileName()
{
    const size_t separator = m_path.find_last_of(u"/\\");
    return separator == std::u16string::npos ? m_path : m_path.substr(separator + 1);
}

std::string CZuzFileStream::GetFileNameNarrow() { return ZuzUtf16ToCodePage(GetFileName()); }

std::u16string CZuzFileStream::GetPathName() { return m_path; }

std::string CZuzFileStream::GetPathNameNarrow() { return ZuzUtf16ToCodePage(m_path); }

void CZuzFileStream::SetPath(const char16_t* path)
{
    m_hasPath = path != nullptr;
    m_path = path ? path : u"";
}

void CZuzFileStream::SetNativePath(const char16_t* path)
{
    m_hasPath = path != nullptr;
    m_path = path ? ZuzCodePageToUtf16(ZuzUtf16ToCodePage(path)) : u"";
}

void CZuzFileStream::SetPathNarrow(const char* path)
{
    m_hasPath = path != nullptr;
    m_path = path ? ZuzCodePageToUtf16(path) : u"";
}

bool CZuzFileStream::FileExists()
{
    return CZuzTextEnv::GetCurrent().FileExistsByName(GetPath() ? GetPath() : u"");
}

void CZuzFileStream::DeleteFile()
{
    CZuzTextEnv::GetCurrent().DeleteFileByName(GetPath() ? GetPath() : u"");
}
