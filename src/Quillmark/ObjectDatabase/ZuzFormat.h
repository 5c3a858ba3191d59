// File-format descriptions (CZuzFormat) and the format manager that hands
// them out (CZuzFormatMgr). Streams consult a read format and a write format:
// the format version decides the class numbering of key headers and the mark
// size decides how wide a stored mark is.
#pragma once

#include <cstdint>
#include <memory>

class CZuzDatabaseBase;
class CZuzStream;

inline constexpr uint32_t kZuzFormatVersion400 = 0x400;
inline constexpr uint32_t kZuzFormatVersion500 = 0x500;
inline constexpr uint32_t kZuzFormatVersion501 = 0x501;
inline constexpr uint32_t kZuzFormatVersion600 = 0x600;
// The first version with the current class numbering and member tags.
inline constexpr uint32_t kZuzFirstCurrentFormat = kZuzFormatVersion600;

class CZuzFormat {
public:
    CZuzFormat(uint32_t baseMark, uint32_t version, bool versionFlag, bool flag2, bool flag3,
               bool flag4, int32_t width3, int16_t nodeEntryCount, uint32_t markSize, int32_t width1,
               int32_t width2);
    virtual ~CZuzFormat() = default;

    uint32_t GetBaseMark() const { return m_baseMark; }
    uint32_t GetVersion() const { return m_version; }
    bool HasVersionFlag() const { return m_versionFlag; }
    bool GetFlag2() const { return m_flag2; }
    bool GetFlag3() const { return m_flag3; }
    bool GetFlag4() const { return m_flag4; }
    int32_t GetWidth1() const { return m_width1; }
    int32_t GetWidth2() const { return m_width2; }
    int32_t GetWidth3() const { return m_width3; }
    // The number of member tags a tag list holds, and the fixed word
    // compared when a file is converted; neither is stored in the file.
    int32_t GetFixedWordA() const { return m_fixedWordA; }
    int32_t GetFixedWordB() const { return m_fixedWordB; }
    int16_t GetNodeEntryCount() const { return m_nodeEntryCount; }
    uint32_t GetMarkSize() const { return m_markSize; }
    uint32_t GetHeaderSize() const { return m_headerSize; }

protected:
    uint32_t m_baseMark;
    uint32_t m_version;
    bool m_versionFlag;
    bool m_flag2;
    bool m_flag3;
    bool m_flag4;
    int32_t m_width3;
    int16_t m_nodeEntryCount;
    uint32_t m_markSize;
    int32_t m_width1;
    int32_t m_width2;
    int32_t m_fixedWordA = 4;
    int32_t m_fixedWordB = 32;
    uint32_t m_headerSize = 256;
};

class CZuzFormatMgr {
public:
    CZuzFormatMgr(int32_t level, int32_t newFileMark);
    virtual ~CZuzFormatMgr();
    CZuzFormatMgr(const CZuzFormatMgr&) = delete;
    CZuzFormatMgr& operator=(const CZuzFormatMgr&) = delete;

    // The description of a version (0x400, 0x500, 0x501, 0x600), made on
    // first request with the requested base mark; null for other versions.
    virtual CZuzFormat* GetFormat(CZuzStream* stream, bool forWriting, uint32_t version,
                                  uint32_t baseMark);
    // The base mark new files carry.
    virtual int32_t GetNewFileMark(CZuzDatabaseBase* database);

    int32_t GetLevel() const { return m_level; }
    void SetNewFileMark(int32_t mark) { m_newFileMark = mark; }

protected:
    // Takes the other manager's new-file mark and descriptions; the
    // descriptions are shared, so streams that hold one keep it.
    void CopyFormatSettings(const CZuzFormatMgr& other);

private:
    int32_t m_level;
    int32_t m_newFileMark;
    std::shared_ptr<CZuzFormat> m_slots[4];
};
