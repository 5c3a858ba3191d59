// The fuzz target over the subtitle list readers: the input is a whole
// list file, its kind detected, every line read (8-bit or UTF-16) and fed
// to the line functions and the record's field parsers; then the reader of
// its kind reads its header, its first record and its records, the folder
// of its names being the target's own (format 3 writes its RTF files
// there). Detecting the same file twice must give the same kind.
#include "FuzzSupport.h"

#include "RuleLines.h"
#include "SubPic.h"
#include "SubtitleTextFile.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put("list.sst", data, size));
  CSubtitleTextFile first(path.c_str(), false);
  CSubtitleTextFile second(path.c_str(), false);
  if (first.GetKind() != second.GetKind()) abort();

  if (std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(path.c_str())) {
    reader->GetTemplate().SetDirectory(qmfuzz::Wide(qmfuzz::Folder()).c_str());
    reader->ReadHeader();
    reader->CheckFirstRecord();
    reader->Reread();
    if (reader->GetRecordList() && reader->GetRecordList()->GetSize() != reader->GetRecordCount()) abort();
  }

  CSubtitleLineFile file;
  if (file.Open(path.c_str()) == CSubtitleLineFile::kModeClosed) return 0;
  file.Seek(0, SEEK_SET);
  MSubPic record;
  while (const char16_t* line = file.ReadLine()) {
    const char16_t* p = RuleLines::SkipBlanks(line);
    RuleLines::CountWords(p);
    RuleLines::GetQuoted(p);
    RuleLines::CopyToken(p, 0);
    RuleLines::CopyToken(p, 1);
    if (const char16_t* next = RuleLines::NextToken(p)) RuleLines::CopyToken(next, 1);
    record.ParseColor(p);
    record.ParseContrast(p);
    record.ParseDisplayArea(p);
    record.ParsePixelArea(p);
    record.ParseDisplayStart(p);
    record.ParseDirectoryLine(p);
    record.IsPathInsideDirectory();
  }
  return 0;
}
