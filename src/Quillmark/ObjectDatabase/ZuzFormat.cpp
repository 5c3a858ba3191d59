// File-format descriptions and the engine's own format manager.
#include "ZuzFormat.h"

#include "ZuzStream.h"
#include "ZuzTypes.h"

namespace {

// Not owned: the setter only stores the pointer, so the installed object must outlive its use. It
// is looked up at each request, so a change takes effect at the next one, while descriptions
// already made stay cached in their manager.
IZuzApplicationFormats* gApplicationFormats = nullptr;

}  // namespace

IZuzApplicationFormats::~IZuzApplicationFormats() = default;

void ZuzSetApplicationFormats(IZuzApplicationFormats* formats) { gApplicationFormats = formats; }

IZuzApplicationFormats* ZuzGetApplicationFormats() { return gApplicationFormats; }

CZuzFormat::CZuzFormat(uint32_t baseMark, uint32_t version, bool versionFlag, bool flag2, bool flag3,
                       bool flag4, int32_t width3, int16_t nodeEntryCount, uint32_t markSize, int32_t width1,
                       int32_t width2)
    : m_baseMark(baseMark),
      m_version(version),
      m_versionFlag(versionFlag),
      m_flag2(flag2),
      m_flag3(flag3),
      m_flag4(flag4),
      m_width3(width3),
      m_nodeEntryCount(nodeEntryCount),
      m_markSize(markSize),
      m_width1(width1),
      m_width2(width2) {}

void CZuzFormat::ReadTrailer(CZuzStream& stream) {
  // The version must be set before this call, because it decides how many bytes flags 2 and 4
  // take: 0x501 reads them as 4-byte values, 0x600 as booleans. A wrong version would shift what
  // is read after flag 2.
  const bool wideFlags = m_version < kZuzFormatVersion600;
  m_headerSize = stream.ReadUShort(kZuzNullTag);
  m_versionFlag = stream.ReadBoolean(kZuzNullTag);
  m_nodeEntryCount = int16_t(stream.ReadUShort(kZuzNullTag));
  m_width1 = stream.ReadUShort(kZuzNullTag);
  m_width2 = stream.ReadUShort(kZuzNullTag);
  m_width3 = stream.ReadUShort(kZuzNullTag);
  m_flag2 = wideFlags ? stream.ReadLong(kZuzNullTag) != 0 : stream.ReadBoolean(kZuzNullTag);
  m_flag3 = stream.ReadBoolean(kZuzNullTag);
  m_flag4 = wideFlags ? stream.ReadLong(kZuzNullTag) != 0 : stream.ReadBoolean(kZuzNullTag);
}

// Fields go out in the order ReadTrailer takes them, so the two must change together. The casts
// keep the low 16 bits: a width of 65536 would be stored as 0.
void CZuzFormat::WriteTrailer(CZuzStream& stream) {
  stream.WriteUShort(uint16_t(m_headerSize), kZuzNullTag);
  stream.WriteBoolean(m_versionFlag, kZuzNullTag);
  stream.WriteUShort(uint16_t(m_nodeEntryCount), kZuzNullTag);
  stream.WriteUShort(uint16_t(m_width1), kZuzNullTag);
  stream.WriteUShort(uint16_t(m_width2), kZuzNullTag);
  stream.WriteUShort(uint16_t(m_width3), kZuzNullTag);
  stream.WriteBoolean(m_flag2, kZuzNullTag);
  stream.WriteBoolean(m_flag3, kZuzNullTag);
  stream.WriteBoolean(m_flag4, kZuzNullTag);
}

int32_t CZuzFormat::Compare(const CZuzFormat& other) const {
  if (m_version == other.m_version && m_baseMark == other.m_baseMark) return 2;
  // Both parts must be no higher: 0x500 with mark 3 against 0x600 with mark 4 gives 1, but 0x500
  // with mark 4 against 0x600 with mark 3 gives 6.
  if (m_version <= other.m_version && m_baseMark <= other.m_baseMark) return 1;
  return 6;
}

int32_t CZuzFormat::CompareObjects(const CZuzFormat&) const { return 2; }

CZuzFormatMgr::CZuzFormatMgr(int32_t level, int32_t newFileMark)
    : m_level(level), m_newFileMark(newFileMark) {}

CZuzFormatMgr::~CZuzFormatMgr() = default;

CZuzFormat* CZuzFormatMgr::GetFormat(CZuzStream*, bool, uint32_t version, uint32_t baseMark) {
  if (IZuzApplicationFormats* application = gApplicationFormats)
    return GetApplicationFormat(*application, version, baseMark);
  int slot;
  int16_t nodeEntryCount = 8;
  switch (version) {
    case kZuzFormatVersion400:
      slot = 0;
      nodeEntryCount = 6;
      break;
    case kZuzFormatVersion500:
      slot = 1;
      break;
    case kZuzFormatVersion501:
      slot = 2;
      break;
    case kZuzFormatVersion600:
      slot = 3;
      break;
    default:
      return nullptr;
  }
  // The slot is chosen by version alone, so the first request's base mark stays, and a later
  // request with another mark gets the same description.
  if (!m_slots[slot])
    m_slots[slot] =
        std::make_shared<CZuzFormat>(baseMark, version, true, true, true, true, 16, nodeEntryCount, 4, 4, 4);
  return m_slots[slot].get();
}

CZuzFormat* CZuzFormatMgr::GetApplicationFormat(IZuzApplicationFormats& application, uint32_t version,
                                                uint32_t baseMark) {
  const int32_t dataVersion = application.GetDataFormatVersion();
  uint32_t family;
  // With data version 4, marks 3 and 4 both become family 4, while 1, 2 and 5 are refused. The
  // 64-bit comparison keeps a mark of 0xFFFFFFFF large instead of letting it turn into -1.
  if (baseMark == 0)
    family = 0;
  else if (baseMark >= 3 && int64_t(baseMark) <= dataVersion)
    family = uint32_t(dataVersion);
  else {
    application.ShowMessage(kZuzLaterVersionMessage);
    return nullptr;
  }
  // The lookup inserts an empty entry for a new pair, and the reference lets the next line fill it
  // in place.
  std::shared_ptr<CZuzFormat>& slot = m_applicationFormats[{family, version}];
  if (!slot) slot = std::make_shared<CZuzFormat>(family, version, true, true, true, true, 16, 8, 4, 4, 4);
  return slot.get();
}

int32_t CZuzFormatMgr::GetNewFileMark(CZuzDatabaseBase*) {
  if (IZuzApplicationFormats* application = gApplicationFormats)
    return int32_t(application->GetDataFormatVersion());
  return m_newFileMark;
}

void CZuzFormatMgr::CopyFormatSettings(const CZuzFormatMgr& other) {
  m_newFileMark = other.m_newFileMark;
  // Only pointers are copied, so a trailer read into a description through one manager shows in
  // the other. Slots still empty are filled separately later.
  for (int i = 0; i < 4; ++i) m_slots[i] = other.m_slots[i];
  m_applicationFormats = other.m_applicationFormats;
}
