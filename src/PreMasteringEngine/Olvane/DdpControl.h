// The DDP set assembly: turns a finished disc build into the description
// files of a DDP 2.00, DDP 2.10 or DDV 1.00 premaster and the dump list
// the tape output works through.
//
// A set is a tape image: a volume label, then one labelled tape file after
// the other (identifier and map stream records, the DDV text file, the VOB
// location table, the lead-in control data, the disc image), each framed
// by header labels, file marks and end-of-file labels, and a closing file
// mark. CddpControl holds the set while it is built: it builds the record
// list for the level, fills the map stream entries, the labels and the
// identifier from the disc information, takes out the tape files the disc
// does not carry, and writes every record file and the dump list.
// FormatDDPSet runs the whole job; one run at a time per process.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class CddpType;
class DiscInfo;
class MDDPFormatArg;

// Builds and writes the whole set: 0, or a negative status (the messages
// have been sent).
int32_t FormatDDPSet(MDDPFormatArg* arg);

// A new record of a kind code (CddpType::kFileMark ... kVobTable); null
// for an unknown code.
CddpType* CreateDdpRecord(int32_t kind, const MDDPFormatArg& arg);
void DestroyDdpRecord(CddpType* record);

class CddpControl {
 public:
  // The profile section and key that decide whether the image's data
  // stream length is rounded up to 16 sectors ("OFF" in any case: no).
  static constexpr const char16_t* kProfileSection = u"Layout Editor";
  static constexpr const char16_t* kDslFixKey = u"DdpDslMultiple16Fix";

  explicit CddpControl(MDDPFormatArg* arg);
  CddpControl(const CddpControl&) = delete;
  CddpControl& operator=(const CddpControl&) = delete;
  ~CddpControl();

  // Reads the disc information file: 0, or its negative status.
  int32_t ReadDiscInfo(const MString& path);
  // The profile default, the level, whether the set carries the VOB
  // location table, the record list and the image file: 0, or -1.
  int32_t Initialize();

  // The map stream entry (and data record) of each tape file: 0, or a
  // negative status. SetVOBTblFile decides there that a table without any
  // entry is not carried, so the labels are counted without it.
  int32_t SetT5TXTFile(const MString& path);
  int32_t SetVOBTblFile(const MString& path);
  int32_t SetLeadinFile(const MString& path);
  int32_t SetImageFiles(const MString& path);

  // The labels, the identifier, the text file and the VOB location table:
  // 0, or the first failing step's status.
  int32_t SetValues();
  int32_t SetLabelDate();
  int32_t SetValues_ddpid(DiscInfo* discInfo);
  int32_t SetValues_t5txt(DiscInfo* discInfo);
  int32_t SetValues_vobtbl(DiscInfo* discInfo);
  int32_t SetValues_leadin(DiscInfo* discInfo);
  int32_t SetValues_image(DiscInfo* discInfo);

  bool HasLeadin() const;
  // Takes the lead-in and VOB location table tape files out when the set
  // does not carry them: 0, or -1 when a later-level set has no table
  // record.
  int32_t RemoveUnusedFiles();
  // The ordinal-th record of a kind in list order (0 the first), or null.
  CddpType* FindRecord(int32_t kind, int32_t ordinal) const;
  // Unlinks and destroys that record (nothing when there is none): 0.
  int32_t RemoveRecord(int32_t kind, int32_t ordinal);
  // Writes every record file (numbered from 100 x the layer number + 1 in
  // list order) and then the dump list at path: 0, or the first negative
  // status (the dump list is then not written).
  int32_t WriteDumpList(const MString& folder, const MString& path);

  CddpType* GetRecords() const { return m_records; }
  int32_t GetRecordCount() const;
  int32_t GetDdpType() const { return m_ddpType; }
  int32_t GetVobTableOff() const { return m_vobTableOff; }
  const char* GetDate() const { return m_date; }
  DiscInfo* GetDiscInfo() const { return m_discInfo.get(); }

 private:
  struct SLabels;
  struct SLabelValues;
  bool IsLaterLevel() const { return m_ddpType == 1 || m_ddpType == 2; }
  bool IsOppositeSecondLayer() const;
  int32_t StorageMode() const;
  void AppendRecord(CddpType* record);
  void DestroyRecords();
  int32_t FindLabels(int32_t file, const char* prefix, SLabels& labels) const;
  void SetLabelValues(const SLabels& labels, const SLabelValues& values) const;
  int32_t RemoveTapeFile(int32_t file, int32_t firstMark, int32_t dataKind, int32_t mapEntry);

  CddpType* m_records = nullptr;
  char m_date[32] = {};
  int32_t m_ddpType = 0;
  int32_t m_vobTableOff = 0;
  std::unique_ptr<DiscInfo> m_discInfo;
  bool m_forceLeadin = false;
  MDDPFormatArg* m_arg = nullptr;
};
