// Fills the video manager's tables by hand, so that a test describes a
// disc's video manager in a few lines: a first-play chain of commands only, title search pointers, parental countries, title set
// attributes, and VOB sets of given sizes read from out lists.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "GenTestSupport.h"
#include "ByteFields.h"
#include "File.h"
#include "IfoTableBuilder.h"
#include "PtlMgrInfo.h"
#include "TTTabInfo.h"
#include "VTSAtr.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VobSet.h"
#include "VtsInfoMgrTab.h"

namespace gentest {

// A first-play program chain of the generator: no programs or cells, the
// given pre-commands.
inline std::unique_ptr<C_PGCBox> FirstPlayChain(const CDvdGenFilesCommon& owner, std::vector<Command> pre) {
  auto box = std::make_unique<C_PGCBox>(0, 0, 0);
  box->CopyCommon(owner);
  PgcSpec spec;
  spec.name = "FP_PGC";
  spec.pre = std::move(pre);
  FillPgc(*box, spec);
  return box;
}

// A title of the disc: its title set, the number within the set, parts
// and angles.
struct TitleSearchSpec {
  int vts = 1;
  int vtsTitle = 1;
  int ptts = 1;
  int angles = 1;
  unsigned char type = 0;
  uint16_t parental = 0;
};

inline std::unique_ptr<C_TTTabInfo> MakeTitles(const CDvdGenFilesCommon& owner,
                                               const std::vector<TitleSearchSpec>& titles) {
  auto table = std::make_unique<C_TTTabInfo>();
  table->CopyCommon(owner);
  for (const TitleSearchSpec& t : titles) {
    auto* entry = new C_TTSRP;
    entry->CopyCommon(owner);
    entry->SetVtsNumber(t.vts);
    entry->SetVtsTitleNumber(t.vtsTitle);
    entry->SetPttCount(t.ptts);
    entry->SetAngleCount(t.angles);
    entry->SetPlaybackType(t.type);
    entry->SetParentalField(t.parental);
    table->Add(entry);
  }
  table->EndUpload();
  return table;
}

// Parental countries over sets title sets: level L gives the video manager
// and every title set the parental ID bit L + 8.
inline std::unique_ptr<C_PtlMgrInfoTabInfo> MakeParental(const CDvdGenFilesCommon& owner,
                                                         const std::vector<std::string>& codes, int sets) {
  auto table = std::make_unique<C_PtlMgrInfoTabInfo>();
  table->CopyCommon(owner);
  table->SetTitleSetCount(sets);
  for (const std::string& code : codes) {
    auto* country = new C_PtlMgrInfo;
    country->CopyCommon(owner);
    country->SetCountry("Country " + code, code);
    country->SetTitleSetCount(sets);
    for (int level = 1; level <= 8; ++level)
      country->SetLevelBits(level, level + 8, std::vector<int>(sets, level + 8));
    table->Add(country);
  }
  return table;
}

// Title set attribute records over the given management tables.
inline std::unique_ptr<C_VTSAtrTab> MakeAttributes(const CDvdGenFilesCommon& owner,
                                                   const std::vector<const C_VtsInfoMgrTab*>& mats) {
  auto table = std::make_unique<C_VTSAtrTab>();
  table->CopyCommon(owner);
  for (const C_VtsInfoMgrTab* mat : mats) {
    auto* record = new C_VTSAtr;
    record->CopyCommon(owner);
    record->SetVtsiMat(mat);
    table->Add(record);
  }
  return table;
}

// A VOB set of sparse VOB files, one unit and one VOB per size, read from
// an out list; the files are made under dir with the given prefix.
inline bool ReadSizedSet(C_VobSet& set, const std::string& dir, const std::string& prefix,
                         const std::vector<int>& sizes) {
  std::string text = kHeader;
  int at = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string path = dir + "/" + prefix + std::to_string(i) + ".vob";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(sizes[i]) * 2048) == 0;
    ::close(fd);
    if (!sized) return false;
    set.AddVobFile(path);
    const int n = static_cast<int>(i) + 1;
    text += Row("VOBU", n, at, at + sizes[i] - 1, "CEL", n, 1, prefix + std::to_string(n));
    at += sizes[i];
  }
  const std::string list = dir + "/" + prefix + ".lst";
  FILE* out = std::fopen(list.c_str(), "wb");
  if (!out) return false;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  int first = 0, last = 0;
  return set.ReadOutList(list, &first, &last) == 0;
}

}  // namespace gentest
