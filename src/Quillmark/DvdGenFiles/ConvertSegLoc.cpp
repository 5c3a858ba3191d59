// The segment locations of the written IFOs (see ConvertSegLoc.h).
#include "ConvertSegLoc.h"

#include <cstdint>
#include <cstring>

#include "ByteFields.h"
#include "File.h"
#include "GenFsList.h"
#include "GenFormat.h"
#include "VmgInfoMgrTab.h"
#include "VtsInfoMgrTab.h"

namespace {

// The first sector of an IFO whose identifier is id; false (with an
// error naming the file) when it cannot be read or is not such an IFO.
bool ReadFirstSector(const std::string& path, const char* id, unsigned char (&sector)[2048]) {
  MFileUniv file;
  // A failed open skips the read, and a file shorter than one sector counts as a failure too.
  bool good =
      file.FOpen(GenWide(path), MFile::kReadBinary) >= 0 &&
      file.FRead(reinterpret_cast<char*>(sector), sizeof sector) == static_cast<int32_t>(sizeof sector);
  file.FClose();
  if (!good) {
    GenError(GenFormat("Read failed. (File: %s)", path.c_str()));
    return false;
  }
  // Compares exactly the twelve characters of the identifier, without its terminating zero.
  if (std::memcmp(sector, id, 12) != 0) {
    GenError(GenFormat("Not a %s file. (File: %s)", id, path.c_str()));
    return false;
  }
  return true;
}

// Lowers only ASCII letters, so the answer does not depend on the locale: "VTS_01_0.IFO" passes
// and "VTS_01_0.BUP" does not.
bool IsIfo(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".ifo";
}

int32_t Field(const unsigned char* sector, int offset) { return GetLong(sector + offset); }

int BadAddresses(const std::string& path) {
  GenError(GenFormat("The addresses of the IFO do not follow one another. (File: %s)", path.c_str()));
  return -1;
}

}  // namespace

CConvertSegLoc::CConvertSegLoc() = default;

CConvertSegLoc::~CConvertSegLoc() = default;

// A failure clears the whole list, including segments from an earlier call, so WriteTo cannot
// write half a layout. Successful calls append.
int CConvertSegLoc::Convert(const std::vector<std::string>& sourcePaths) {
  if (sourcePaths.empty()) return 0;
  const int status = AddTitleSets(sourcePaths);
  if (status < 0) mList.Clear();
  return status;
}

int CConvertSegLoc::AddTitleSets(const std::vector<std::string>& sourcePaths) {
  unsigned char sector[2048];
  // The first path is taken as the video manager whatever its extension; only its identifier is
  // checked.
  if (!ReadFirstSector(sourcePaths.front(), "DVDVIDEO-VMG", sector)) return -1;
  const int32_t vmgEa = Field(sector, C_VmgInfoMgrTab::kVmgEa);
  // INT32_MAX is refused because adding 1 for the first title set would overflow.
  if (vmgEa < 0 || vmgEa == INT32_MAX) return BadAddresses(sourcePaths.front());
  int32_t base = vmgEa + 1;
  // The order of the paths is the order on the disc, since base moves on by one title set per IFO;
  // other files in the list are passed over.
  for (size_t i = 1; i < sourcePaths.size(); ++i) {
    if (!IsIfo(sourcePaths[i])) continue;
    if (!ReadFirstSector(sourcePaths[i], "DVDVIDEO-VTS", sector)) return -1;
    const int32_t vtsiEa = Field(sector, C_VtsInfoMgrTab::kVtsiEa);
    const int32_t vtsEa = Field(sector, C_VtsInfoMgrTab::kVtsEa);
    const int32_t menuVobs = Field(sector, C_VtsInfoMgrTab::kVtsmVobsSa);
    const int32_t titleVobs = Field(sector, C_VtsInfoMgrTab::kVtsttVobsSa);
    // A cell address table start of 0 means that the title set has no such VOBS, and its segment
    // is left out.
    const bool menus = Field(sector, C_VtsInfoMgrTab::kVtsmCAdtSa) > 0;
    const bool titles = Field(sector, C_VtsInfoMgrTab::kVtsCAdtSa) > 0;
    // The IFO, the menus and the titles follow one another, and the title
    // set ends before the sector numbers run out.
    const bool ordered = vtsiEa >= 0 && titleVobs > vtsiEa &&
                         (!menus || (menuVobs > vtsiEa && menuVobs <= titleVobs)) &&
                         static_cast<int64_t>(vtsEa) >= static_cast<int64_t>(titleVobs) + vtsiEa &&
                         static_cast<int64_t>(base) + vtsEa < INT32_MAX;
    if (!ordered) return BadAddresses(sourcePaths[i]);
    // With base 100, vtsiEa 9, menuVobs 10, titleVobs 30 and vtsEa 139, the IFO takes 10 sectors
    // from 100, the menus 20 from 110 and the titles 139 - 30 - 9 = 100 from 130. The last 10
    // sectors, as many as the IFO has, get no segment, and the next title set starts at 240.
    mList.Add(base, vtsiEa + 1);
    if (menus) mList.Add(base + menuVobs, titleVobs - menuVobs);
    if (titles) mList.Add(base + titleVobs, vtsEa - titleVobs - vtsiEa);
    base += vtsEa + 1;
  }
  return 0;
}

int CConvertSegLoc::WriteTo(const std::string& path) { return mList.Write(GenWide(path)); }

// An empty path list succeeds without touching the output file, and so does a failed conversion
// leave it untouched, because WriteTo runs only after Convert has succeeded.
int WriteSegmentLocations(const C_FsList& list, const std::string& path) {
  if (list.sourcePaths.empty()) return 0;
  CConvertSegLoc convert;
  const int status = convert.Convert(list.sourcePaths);
  if (status < 0) return status;
  return convert.WriteTo(path);
}
