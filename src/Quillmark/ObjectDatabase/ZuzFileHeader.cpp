// The database header at the start of every database file, and the formats
// a database reads and writes with.
//
// Header (all numbers big-endian):
//   0   ULong   base mark (format family)
//   4   ULong   mark of the free-space root node
//   8   ULong   mark of the class-catalogue root node
//   12  ULong   class count
//   16  ID      next object ID
//   20  ULong   format version (0x0301xxxx reads as 0x301)
// from version 0x500 on:
//   24  UShort  mark size (4; above 4 two reserved ULongs follow)
//   26  ID      database ID
//   30  the trailer (CZuzFormat::WriteTrailer): UShort header size,
//       Boolean version flag, UShort node entry count, UShort widths 1, 2
//       and 3, Boolean flags 2, 3 and 4 (flags 2 and 4 take 4 bytes each in
//       versions 0x500 and 0x501)
// The header area is the header size long (256); nothing after the trailer
// is written.
#include "ZuzDatabase.h"

#include "ZuzCollection.h"
#include "ZuzContainerStream.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzLocation.h"
#include "ZuzTypes.h"

#include <optional>

namespace {

constexpr uint32_t kHeaderAreaSize = 256;
constexpr uint32_t kVersion301Word = 0x301;

CZuzFormat* RequireFormat(CZuzFormat* format) {
  if (!format) ZuzThrowError(kZuzErrFormatMismatch);
  return format;
}

}  // namespace

void CZuzDatabaseBase::ReadHeader(bool allowCreate) {
  CZuzStream* stream = GetFileStream();
  if (!stream) ZuzThrowError(kZuzErrNotDatabase);
  CZuzFormatMgr& manager = CZuzEnvironment::Get();
  std::optional<CZuzIOFocus> focus;
  bool extended = false;
  if (IsOpen() && stream->GetLength() >= kHeaderAreaSize) {
    focus.emplace(*stream, 0, kZuzIORead);
    m_baseMark = stream->ReadULong(kZuzNullTag);
    m_freeListRoot.mark = stream->ReadULong(kZuzNullTag);
    m_catalogueRoot.mark = stream->ReadULong(kZuzNullTag);
    m_classCount = int32_t(stream->ReadULong(kZuzNullTag));
    m_nextObjectID = stream->ReadID(kZuzNullTag);
    uint32_t version = stream->ReadULong(kZuzNullTag);
    if ((version >> 16) == kVersion301Word) version = kVersion301Word;
    // An existing file is checked before its base mark is: one that is no
    // database of ours is said to be so, never taken for a later
    // program's (a stream being set up may hold an empty header yet).
    if (!allowCreate && !ZuzIsKnownFormatVersion(version)) ZuzThrowError(kZuzErrNotDatabase);
    m_version = version;
    extended = version >= 0x500;
  } else if (allowCreate) {
    m_newFileMark = manager.GetNewFileMark(this);
    m_baseMark = uint32_t(m_newFileMark);
    m_freeListRoot.mark = 0;
    m_catalogueRoot.mark = 0;
    m_classCount = 0;
    m_nextObjectID = 1;
    if (!stream->GetReadFormat())
      stream->SetReadFormat(RequireFormat(manager.GetFormat(stream, false, m_version, m_baseMark)));
    SetLength(stream->GetReadFormat()->GetHeaderSize());
  } else {
    ZuzThrowError(kZuzErrNotDatabase);
  }
  m_extended = extended;

  // The marks stay; the nodes are read again on demand.
  for (CZuzNodeRef* ref : {&m_freeListRoot, &m_catalogueRoot}) {
    if (CZuzCollection* root = ref->GetRoot())
      if (root->GetParent() == this) root->SetParent(nullptr);
    ref->root.Clear();
  }
  m_headerDirty = false;

  if (extended) {
    const uint16_t markSize = stream->ReadUShort(kZuzNullTag);
    if (markSize > 4) {
      if (stream->GetLength() == 0xFFFFFFFF) ZuzThrowError(kZuzErrNotDatabase);
      stream->ReadULong(kZuzNullTag);
      stream->ReadULong(kZuzNullTag);
    }
    SetDatabaseID(uint32_t(stream->ReadID(kZuzNullTag)));
    if (CZuzFileLocation* location = GetFileLocation()) location->SetTargetID(GetDatabaseID());
  }
  if (!stream->GetReadFormat())
    stream->SetReadFormat(RequireFormat(manager.GetFormat(stream, false, m_version, m_baseMark)));
  if (extended) {
    // The trailer is checked before it reaches the description, which
    // other streams share: a damaged file must not change how later
    // files are written.
    CZuzFormat* format = stream->GetReadFormat();
    CZuzFormat trailer(*format);
    trailer.ReadTrailer(*stream);
    if (stream->GetMark() > trailer.GetHeaderSize()) ZuzThrowError(kZuzErrNotDatabase);
    // Stored IDs and tags are 4 bytes wide in every format; other
    // widths would reserve records too small for what is written.
    if (trailer.GetWidth1() != 4 || trailer.GetWidth2() != 4) ZuzThrowError(kZuzErrNotDatabase);
    *format = trailer;
  }
}

void CZuzDatabaseBase::WriteHeader(CZuzStream& stream, uint32_t mark) {
  CZuzFormat* format = stream.GetWriteFormat();
  if (!format) format = RequireFormat(&stream == GetFileStream() ? GetWriteFormat() : nullptr);
  CZuzIOFocus focus(stream, mark, kZuzIOWrite);
  stream.WriteULong(format->GetBaseMark(), kZuzNullTag);
  stream.WriteULong(m_freeListRoot.mark, kZuzNullTag);
  stream.WriteULong(m_catalogueRoot.mark, kZuzNullTag);
  stream.WriteULong(uint32_t(m_classCount), kZuzNullTag);
  stream.WriteID(m_nextObjectID.load(), kZuzNullTag);
  stream.WriteULong(format->GetVersion(), kZuzNullTag);
  if (format->GetVersion() >= 0x500) {
    stream.WriteUShort(uint16_t(format->GetMarkSize()), kZuzNullTag);
    if (format->GetMarkSize() > 4) {
      stream.WriteULong(0, kZuzNullTag);
      stream.WriteULong(0, kZuzNullTag);
    }
    stream.WriteID(int32_t(GetDatabaseID()), kZuzNullTag);
    format->WriteTrailer(stream);
  }
  if (&stream == GetFileStream()) m_headerDirty = false;
}

CZuzFormat* CZuzDatabaseBase::GetReadFormat() {
  if (CZuzStream* stream = GetFileStream())
    if (CZuzFormat* format = stream->GetReadFormat()) return format;
  if (!m_spareFormat) m_spareFormat = CZuzEnvironment::Get().GetFormat(nullptr, false, m_version, m_baseMark);
  return m_spareFormat;
}

CZuzFormat* CZuzDatabaseBase::GetWriteFormat() {
  CZuzStream* stream = GetFileStream();
  if (m_secondStream && m_secondStream->GetWriteFormat()) return m_secondStream->GetWriteFormat();
  if (stream && stream->GetWriteFormat()) return stream->GetWriteFormat();
  CZuzFormatMgr& manager = CZuzEnvironment::Get();
  if (stream) {
    CZuzStream* target = m_secondStream ? m_secondStream.get() : stream;
    CZuzFormat* format = manager.GetFormat(target, true, m_version, uint32_t(manager.GetNewFileMark(this)));
    stream->SetWriteFormat(format);
    return format;
  }
  if (m_spareFormat) return m_spareFormat;
  return manager.GetFormat(nullptr, false, m_version, m_baseMark);
}
