// The MID premaster: arguments, padding, descriptor, MID info and dump list.
#include "PMIDPremaster.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "Clock.h"
#include "DiscInfo.h"
#include "DiscInfoFiles.h"
#include "DumpList.h"
#include "File.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "TextCodec.h"
#include "PremasterMessages.h"

namespace {

constexpr size_t kMaxValueBytes = 200;
// Completes a marker word to the columns of an entry line: number, quoted path, size and block
// size. "FLUSH" before it gives: FLUSH  0  "-"  0  0.
constexpr char16_t kMarkerLine[] = u"  0  \"-\"  0  0\n";

// A value of the build as 8-bit text of at most 200 bytes.
std::string EightBit(const MString& text) {
  std::string bytes = TextCodec::ToEightBit(text.view(), false);
  if (bytes.size() > kMaxValueBytes) bytes.resize(kMaxValueBytes);
  return bytes;
}

// The part of a path after its last separator.
MString FileNameOf(const MString& path) {
  // Both separators count, whatever the platform: "a/b\c.vob" gives "c.vob". A path without a
  // separator is returned whole, and one that ends in a separator gives an empty name.
  const std::u16string_view text = path.view();
  const size_t slash = text.find_last_of(u"/\\");
  return MString(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

std::string Today() {
  // The clock's seconds are turned into the local calendar day, not the UTC one.
  const std::time_t now = static_cast<std::time_t>(CClock::Get().NowSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d", &local);
  return text;
}

}  // namespace

CAppPMID::CAppPMID() : m_discInfo(std::make_unique<DiscInfo>()) {}

CAppPMID::~CAppPMID() = default;

// The target directory with its trailing separators removed and one added.
MString CAppPMID::Folder() const {
  // "/work//" becomes "/work/" and "/" stays "/". An empty folder would also become "/", the root,
  // which is why SetArg refuses an empty target before it calls this.
  std::u16string text(m_targetFolder.view());
  while (!text.empty() && (text.back() == u'/' || text.back() == u'\\')) text.pop_back();
  text += u'/';
  return MString(text);
}

int CAppPMID::SetArg(const MMIDFormatArg& arg) {
  m_targetFolder = arg.GetWorkFolder();
  m_discInfoPath = arg.GetDiscInfoPath();
  m_leadinPath = arg.GetLeadinPath();
  m_leadinEntry.SetPath(m_leadinPath.c_str());
  m_dumpListPath = arg.GetDumpListPath();
  m_midInfoPath = arg.GetMidExtraPath();
  // An empty argument leaves the member alone; the default name is filled in below, once the
  // target folder is known to be set.
  if (*arg.GetCgmsInfoPath()) m_cgmsInfoPath = arg.GetCgmsInfoPath();
  if (m_targetFolder.IsEmpty()) {
    CMessageAction::Error(this, u"Error: Please specify target directory.\n");
    return -1;
  }
  if (m_cgmsInfoPath.IsEmpty()) m_cgmsInfoPath = Folder() + MString(u"cgmsinfo.lst");
  return 0;
}

// Decides both the control data record in BuildDescription and the lead-in line in WriteDumpList,
// so the descriptor and the tape contents agree.
bool CAppPMID::CarriesControlData() const { return m_discInfo->HasLeadinArea(); }

// The order matters: the disc information comes first because each later step reads it, the
// copy-management list must be loaded before AddEvents walks it, and the end sector must be
// settled before the padding and the descriptor are computed from it.
int CAppPMID::Make() {
  if (m_discInfoPath.IsEmpty()) {
    MString text;
    text.Format(u"File not found. (File: %s)\n", m_discInfoPath);
    PremasterError(this, text);
    return -1;
  }
  const int read = m_discInfo->ReadFrom(m_discInfoPath);
  if (read < 0) return read;
  const int uploaded = UploadCGMSInfo(m_cgmsInfoPath);
  if (uploaded < 0) return uploaded;

  DiscInfo& info = *m_discInfo;
  // The first track supplies the image path below, and front() on an empty list would be
  // undefined.
  if (info.GetTracks().empty()) {
    MString text;
    text.Format(u"No TrackInfo found. (File: %s)\n", m_discInfoPath);
    PremasterError(this, text);
    return -1;
  }
  // SetPath on the disc entry appends a part, and BuildDescription appends records, so a second
  // Make on the same object would add to the first one's results.
  m_discEntry.SetPath(info.GetTracks().front().file.c_str());
  const int32_t layer = info.GetLayerNumber();
  if (m_midInfoPath.IsEmpty()) {
    // A path given in the argument is kept. Otherwise layer 1 in /work gives /work/pmidinfo.1.
    m_midInfoPath.Format(u"%spmidinfo.%d", Folder(), layer);
  }
  m_midInfoEntry.SetPath(m_midInfoPath.c_str());
  const bool dual = info.GetLayerType() == 1;
  // The dump list takes the sectors as read, so they must be copied before the end sector is
  // replaced below. A single-layer disc leaves them at 0, and its image line then carries no
  // sectors.
  if (dual) {
    m_discEntry.SetStartSector(info.GetStartSector());
    m_discEntry.SetEndSector(info.GetEndSector());
  }
  // Except on layer 0 of a dual-layer disc, the end sector becomes the total sector count. The
  // padding, the main data size of a dual layer, the event clipping and the dump list all read
  // this changed value.
  if (!(dual && layer == 0)) info.SetEndSector(static_cast<int32_t>(info.GetTotalSectors()));

  // The end sector is exclusive. The difference is widened before the multiplication, so images
  // past 2 GB do not overflow. Sectors 0 to 100 of 2048 bytes give 204800 bytes, which is 8192
  // past a block boundary and so needs padding.
  const int64_t dataBytes =
      static_cast<int64_t>(info.GetEndSector() - info.GetStartSector()) * info.GetSectorSize();
  if (m_paddingPath.IsEmpty() && dataBytes % kBlockBytes != 0) {
    const int padded = MakePadding(dataBytes);
    if (padded < 0) return padded;
  }
  return BuildDescription();
}

int CAppPMID::MakePadding(int64_t dataBytes) {
  m_paddingPath.Format(u"%smidpad_%d.dat", Folder(), m_discInfo->GetLayerNumber());
  // Bytes up to the next block boundary: 204800 gives 7 * 32768 - 204800 = 24576. An exact
  // multiple would give a whole extra block, so Make calls this only when there is a remainder.
  const int64_t count = (dataBytes / kBlockBytes + 1) * kBlockBytes - dataBytes;
  std::ofstream out(m_paddingPath.ToUtf8(), std::ios::binary | std::ios::trunc);
  if (out) {
    const std::string zeros(static_cast<size_t>(count), '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    out.close();
  }
  // Tested after the close, so one check covers a failed open, a failed write and a failed final
  // flush.
  if (!out) {
    MString text;
    text.Format(u"Error: Write open failed. (File: %s) (st:%d)", m_paddingPath, -1);
    PremasterError(this, text);
    return -1;
  }
  m_paddingEntry.SetPath(m_paddingPath.c_str());
  return 0;
}

// Any version other than 300 is read in the 200 form. Both forms share ReadCgmsLines; the number
// passed on selects the message text and whether a line that does not parse ends the reading.
int CAppPMID::UploadCGMSInfo(const MString& path) {
  // The list's own form decides how it is read; the layout writes the form
  // that matches the disc information's version.
  return FsList::GetCgmsInfoVersion(path) == 300 ? UploadCGMSInfo300(path) : UploadCGMSInfo200(path);
}

int CAppPMID::UploadCGMSInfo200(const MString& path) { return ReadCgmsLines(path, 200); }

int CAppPMID::UploadCGMSInfo300(const MString& path) { return ReadCgmsLines(path, 300); }

int CAppPMID::ReadCgmsLines(const MString& path, int form) {
  discinfofiles::TextLineReader reader;
  if (reader.Open(path) != 0) {
    MString text;
    text.Format(u"CAppPMID::UploadCGMSInfo%d: Open failed. (File: %s)", form, path);
    PremasterError(this, text);
    return -1;
  }
  std::u16string line;
  for (;;) {
    const discinfofiles::TextLineReader::Result result = reader.Next(line);
    if (result == discinfofiles::TextLineReader::kEnd) return 0;
    if (result != discinfofiles::TextLineReader::kLine) {
      MString text;
      text.Format(u"CAppPMID::UploadCGMSInfo%d: Read failed. (File: %s, line %d)", form, path,
                  reader.LineNumber());
      PremasterError(this, text);
      return -1;
    }
    // The empty test guards the index. An empty line is not skipped here but goes on to the parser
    // like any other.
    if (!line.empty() && line[0] == u'#') continue;
    FsListEntry entry;
    const int parsed = entry.ParseCgmsLine(MString(line));
    // Only the 300 form stops at a line that does not parse. In the 200 form the entry is appended
    // whatever the parser answered, and AddEvents later passes over entries with a zero
    // copy-management byte or no sectors.
    if (parsed < 0 && form == 300) {
      // The line holds keys: the message names the list and the line's
      // number only.
      MString text;
      text.Format(u"CAppPMID::UploadCGMSInfo300: line %d holds no field. (File: %s)", reader.LineNumber(),
                  path);
      PremasterError(this, text);
      return parsed;
    }
    m_cgmsList.Append(std::move(entry));
  }
}

int CAppPMID::BuildDescription() {
  // The table order is the record order of the MID info file, because each record is appended at
  // the tail and the list is written from its head. Code 28 stands three times: MID data, control
  // data and main data.
  static const int32_t kCodes[] = {10, 11, 12, 20, 21, 22, 23, 24, 25, 26, 27, 28, 28,
                                   28, 30, 31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 50};
  const DiscInfo& info = *m_discInfo;
  const bool dual = info.GetLayerType() == 1;
  const int32_t layer = info.GetLayerNumber();
  const int32_t sectorSize = info.GetSectorSize();
  const bool control = CarriesControlData();
  int indexCount = 0;
  for (const int32_t code : kCodes) {
    if (code == CPMIDElement::kIndex) {
      // The counter advances even when the control record is skipped, so the main data is the
      // third index in both cases.
      const int count = indexCount++;
      if (count == 1 && !control) continue;
      auto* index = new CPMIDIndex(code);
      if (count == 0) {
        index->SetIndex(CPMIDElement::kMidData, 2048, kMidDataSize);
      } else if (count == 1) {
        int64_t size = 0;
        const int status = m_leadinEntry.ComputeSize(size);
        if (status != 0) {
          // The record is not in the list yet, so nothing else would free it. ComputeSize has
          // already reported the missing file.
          delete index;
          return status < 0 ? status : -1;
        }
        index->SetIndex(CPMIDElement::kControlData, 2048, size);
      } else {
        // A dual-layer disc counts only this layer's sectors, a single-layer one the total. The
        // byte size uses the image's real sector size although the record states 2048: 1000
        // sectors of 2054 bytes give 2054000.
        const int64_t sectors =
            dual ? static_cast<int64_t>(info.GetEndSector() - info.GetStartSector()) : info.GetTotalSectors();
        // Without a control data record the main data is the second file, which kind 3 expresses.
        index->SetIndex(control ? 2 : 3, 2048, sectors * sectorSize);
      }
      m_description.Append(index);
      continue;
    }
    if (code == CPMIDElement::kArea) {
      auto* area = new CPMIDArea(code);
      if (dual) {
        area->SetArea(info.GetFirstPhysicalSector(layer), info.GetLayerDataEnd(layer));
      } else {
        area->SetArea(0x30000, info.GetLayerDataEnd(0));
      }
      m_description.Append(area);
      continue;
    }
    // This one code can yield several records, so AddEvents appends them itself.
    if (code == CPMIDElement::kEvent) {
      AddEvents();
      continue;
    }
    auto* element = new CPMIDElement(code);
    std::string value;
    char text[64];
    switch (code) {
      case CPMIDElement::kAuthoringDate:
        value = Today();
        break;
      case CPMIDElement::kAuthorName:
        value = EightBit(info.GetText(DiscInfo::kAuthorName));
        break;
      case CPMIDElement::kCustomerName:
        value = EightBit(info.GetText(DiscInfo::kCustomerName));
        break;
      case CPMIDElement::kDiscName:
        value = EightBit(info.GetText(DiscInfo::kDiscName));
        break;
      case CPMIDElement::kDiscNo:
        value = EightBit(info.GetText(DiscInfo::kDiscNumber));
        break;
      case CPMIDElement::kSectorType:
        // Any sector size other than 2048 is described as 2054 bytes.
        value = sectorSize == 2048 ? "2048bytes" : "2054bytes";
        break;
      case CPMIDElement::kDiscSize:
        value = info.GetMediaSize() == 1 ? "8cm" : "12cm";
        break;
      case CPMIDElement::kSideNo:
        // Only side 2 prints as 2; other values count as side 1. Side 2 of 2 gives "2/2".
        std::snprintf(text, sizeof text, info.GetMediaSide() == 2 ? "2/%d" : "1/%d", info.GetNumberOfSide());
        value = text;
        break;
      case CPMIDElement::kLayerNo:
        if (dual) {
          // Layers count from 0 in the disc information but from 1 here, so layer 1 prints as
          // "2/2".
          std::snprintf(text, sizeof text, "%d/2", layer + 1);
          value = text;
        } else {
          value = "1/1";
        }
        break;
      case CPMIDElement::kTrackPath:
        value = !dual ? "void" : info.GetTrackPath() == 0 ? "Parallel" : "Opposite";
        break;
      case CPMIDElement::kProtectionType:
        value = info.GetScrambleStatus() == 0 ? "00H" : "01H";
        break;
      case CPMIDElement::kRegionCode:
        // Lower-case hexadecimal without leading zeros: a mask of 0xFE prints as "feH".
        std::snprintf(text, sizeof text, "%xH", info.GetRegionMask());
        value = text;
        break;
      default:
        break;
    }
    // SetValue ignores an empty text, so the codes without a case above, and names the build
    // leaves empty, keep the table default set by the constructor.
    element->SetValue(value.c_str());
    m_description.Append(element);
  }
  return 0;
}

void CAppPMID::AddEvents() {
  const DiscInfo& info = *m_discInfo;
  const int64_t start = info.GetStartSector();
  const int64_t end = info.GetEndSector();
  // The physical sector at which the image's start sector lies. The records below are given as
  // this base plus the distance from the start sector.
  const int64_t base = info.GetFirstPhysicalSector(info.GetLayerType() == 1 ? info.GetLayerNumber() : 0);
  bool any = false;
  for (const FsListEntry& entry : m_cgmsList) {
    const uint8_t cpm = entry.GetCopyManagementByte();
    const int64_t first = entry.startValue;
    const int64_t last = first + entry.sectorCount - 1;
    // An entry's last sector is inclusive while the image's end is exclusive, hence the differing
    // comparisons. Unprotected, empty and wholly outside extents get no record.
    if (cpm == 0 || entry.sectorCount <= 0 || last < start || first >= end) continue;
    // An extent that crosses a border of the image is clipped to it. With sectors 0 to 1000 and an
    // entry of 20 sectors from 990, the record covers 990 to 999; on a base of 196608 that is
    // 197598 to 197607.
    const int64_t from = std::max(first, start);
    const int64_t to = std::min(last, end - 1);
    auto* event = new CPMIDEvent();
    event->SetEvent(FileNameOf(entry.srcPath).c_str(), cpm, static_cast<uint32_t>(base + from - start),
                    static_cast<uint32_t>(base + to - start));
    m_description.Append(event);
    any = true;
  }
  // The descriptor holds at least one event record; without a protected extent it is one with an
  // empty name and zeros.
  if (!any) {
    auto* event = new CPMIDEvent();
    event->SetEvent(u"", 0, 0, 0);
    m_description.Append(event);
  }
}

// The MID info file must be complete before the dump list is made, because its line takes the size
// from the file system.
int CAppPMID::WriteFiles() {
  const int info = WritePMIDInfo();
  if (info < 0) return info;
  return WriteDumpList();
}

int CAppPMID::WritePMIDInfo() {
  MFileUniv file;
  const int32_t opened = file.FOpen(m_midInfoPath, MFile::kCreateBinary);
  if (opened != 0) {
    MString text;
    text.Format(u"Error: Write open failed. (File: %s) (st:%d)", m_midInfoPath, opened);
    PremasterError(this, text);
    // A positive open result is turned into -1, since the callers treat only negative values as
    // failures.
    return opened < 0 ? opened : -1;
  }
  const int written = m_description.WriteTo(file);
  if (written < 0) {
    file.FClose();
    return written;
  }
  // Zero bytes fill the text up to a whole block: 1500 bytes written need 31268 more. The outer
  // remainder turns a full block into 0 when the text already ends on a boundary.
  const int64_t rest = (kBlockBytes - written % kBlockBytes) % kBlockBytes;
  if (rest > 0) {
    const std::string zeros(static_cast<size_t>(rest), '\0');
    const int32_t padded = file.FWrite(zeros.data(), static_cast<int32_t>(zeros.size()));
    if (padded < 0) {
      file.FClose();
      return padded;
    }
  }
  file.FClose();
  return 0;
}

int CAppPMID::WriteDumpList() {
  CDumpListWriter writer(u"#PMID", u"0180");
  MString lines;
  // Success answers the length of the appended lines, a positive number, so only a negative value
  // is an error here and below.
  int status = m_midInfoEntry.WriteDumpList(lines);
  if (status < 0) return status;
  if (CarriesControlData()) {
    // A lead-in file that is not there fails the step: the plant must not
    // get a master without its control data.
    status = m_leadinEntry.WriteDumpList(lines);
    if (status < 0) return status;
  }
  lines += u"FLUSH";
  lines += kMarkerLine;
  status = m_discEntry.WriteDumpList(lines);
  if (status < 0) return status;
  lines += u"FLUSH";
  lines += kMarkerLine;
  // The padding path is non-empty only once MakePadding has run in this object.
  if (!m_paddingPath.IsEmpty() && m_discInfo->GetEndSector() % 16 != 0) {
    status = m_paddingEntry.WriteDumpList(lines);
    if (status < 0) return status;
  }
  lines += u"FM";
  lines += kMarkerLine;
  // The lines are gathered first and handed over in one go, so an entry that fails above leaves no
  // partial dump list behind.
  writer.AddLines(lines.view());
  if (!writer.Write(m_dumpListPath)) {
    MString text;
    text.Format(u"WriteDumpList open failed. (File: %s)", m_dumpListPath);
    PremasterError(this, text);
    return -1;
  }
  return 0;
}

int MakeMIDPremaster(const MMIDFormatArg& arg) {
  // One object serves one layer. Its members carry the results from step to step: SetArg fills the
  // paths, Make the entries and records, and WriteFiles only writes them out.
  CAppPMID app;
  int status = app.SetArg(arg);
  if (status < 0) return status;
  status = app.Make();
  if (status < 0) return status;
  status = app.WriteFiles();
  return status < 0 ? status : 0;
}
