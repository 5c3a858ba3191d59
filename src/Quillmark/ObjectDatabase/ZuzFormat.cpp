// File-format descriptions and the engine's own format manager.
#include "ZuzFormat.h"

CZuzFormat::CZuzFormat(uint32_t baseMark, uint32_t version, bool versionFlag, bool flag2,
                       bool flag3, bool flag4, int32_t width3, int16_t nodeEntryCount,
                       uint32_t markSize, int32_t width1, int32_t width2)
    : m_baseMark(baseMark), m_version(version), m_versionFlag(versionFlag), m_flag2(flag2),
      m_flag3(flag3), m_flag4(flag4), m_width3(width3), m_nodeEntryCount(nodeEntryCount),
      m_markSize(markSize), m_width1(width1), m_width2(width2)
{
}

CZuzFormatMgr::CZuzFormatMgr(int32_t level, int32_t newFileMark)
    : m_level(level), m_newFileMark(newFileMark)
{
}

CZuzFormatMgr::~CZuzFormatMgr() = default;

CZuzFormat* CZuzFormatMgr::GetFormat(CZuzStream*, bool, uint32_t version, uint32_t baseMark)
{
    int slot;
    int16_t nodeEntryCount = 8;
    switch (version) {
    case kZuzFormatVersion400:
        slot = 0;
        nodeEntryCount = 6;
        break;
    case kZuzFormatVersion500: slot = 1; break;
    case kZuzFormatVersion501: slot = 2; break;
    case kZuzFormatVersion600: slot = 3; break;
    default: return nullptr;
    }
    if (!m_slots[slot])
        m_slots[slot] = std::make_shared<CZuzFormat>(baseMark, version, true, true, true, true, 16,
                                                     nodeEntryCount, 4, 4, 4);
    return m_slots[slot].get();
}

int32_t CZuzFormatMgr::GetNewFileMark(CZuzDatabaseBase*) { return m_newFileMark; }

void CZuzFormatMgr::CopyFormatSettings(const CZuzFormatMgr& other)
{
    m_newFileMark = other.m_newFileMark;
    for (int i = 0; i < 4; ++i)
        m_slots[i] = other.m_slots[i];
}
