// The jacket pictures (see DvdGenJacket.h).
#include "DvdGenJacket.h"

#include <filesystem>
#include <fstream>

#include "FileSpec.h"
#include "GenFormat.h"
#include "MessageAction.h"
#include "MuxDriver.h"
#include "MuxResultText.h"
#include "ScenarioView.h"

namespace {

// An empty path stays empty, so a file name joined to it remains relative instead of moving to the
// root: "/disc" gives "/disc/", "" gives "".
std::string WithSeparator(const std::string& path) {
  return path.empty() || path.back() == '/' ? path : path + "/";
}

// The local form of a disc path ("\JACKET_P\." -> "/JACKET_P/.").
std::string LocalForm(std::string discPath) {
  // Each backslash becomes a slash, so the result begins with the separator that AddFolderLines
  // relies on when it puts the DVD root directly in front.
  for (char& c : discPath)
    if (c == '\\') c = '/';
  return discPath;
}

// Writes the text as one line without a line feed; 0 or -1.
int WriteLine(const std::string& path, const std::string& text) {
  // Truncating matters because MuxStill reuses the same two list names for each picture; a longer
  // line from the previous one would otherwise leave its tail.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return -1;
  out << text;
  // Flushing before the answer lets a failed write, such as on a full disk, show in the result
  // instead of being lost in the destructor.
  return out.flush() ? 0 : -1;
}

}  // namespace

// The index counts from 1, so 4 gives kNames[3], "J00___6L.MP2". Outside 1 to 6 the answer is ""
// and not null, so it can be put into a std::string.
const char* JacketOutputName(int index) {
  static const char* const kNames[6] = {"J00___5L.MP2", "J00___5M.MP2", "J00___5S.MP2",
                                        "J00___6L.MP2", "J00___6M.MP2", "J00___6S.MP2"};
  return index >= 1 && index <= 6 ? kNames[index - 1] : "";
}

int MDvdGenJacket::Init(const MDvdGenJacketArg& arg) {
  m_view = arg.view;
  m_targetDir = arg.targetDir.ToUtf8();
  m_muxDir = arg.muxDir.ToUtf8();
  m_dvdRootDir = arg.dvdRootDir.ToUtf8();
  m_muxLogPath = arg.muxLogPath.ToUtf8();
  m_fsListPath = arg.fsListPath.ToUtf8();
  m_jacketDir = WithSeparator(m_dvdRootDir) + "JACKET_P";
  std::error_code error;
  // Creates a single level, so the DVD root has to exist already.
  std::filesystem::create_directory(m_jacketDir, error);
  if (error && !std::filesystem::is_directory(m_jacketDir)) {
    GenError(GenFormat("%s could not be created.\n", m_jacketDir.c_str()));
    return -1;
  }
  return 0;
}

void MDvdGenJacket::AddFolderLines() {
  // In other modes m_sources stays empty: MakePictures then skips each slot without touching
  // m_view, and WriteFsList still writes a file, though an empty one.
  if (!m_view || m_view->GetJacketMode() != 1) return;
  for (int i = 0; i < 6; ++i) m_sources[i] = m_view->GetJacketPicture(i + 1);
  for (const char* suffix : {"", "\\.", "\\.."}) {
    const std::string disc = std::string("\\JACKET_P") + suffix;
    const std::string line = GenFormat("d    \"%s%s\"    \"%s\"    0  0000000000000000\n",
                                       m_dvdRootDir.c_str(), LocalForm(disc).c_str(), disc.c_str());
    m_list += GenWide(line).c_str();
  }
}

int MDvdGenJacket::MakePictures() {
  for (int index = 1; index <= 6; ++index) {
    const std::string& source = m_sources[index - 1];
    // An empty slot is skipped without renumbering: a project with just the third picture yields
    // J00___5S.MP2.
    if (source.empty()) continue;
    // An encoded still that already exists is reused. Otherwise the encoder gets the path by
    // pointer and may replace it, so MuxStill must use the path as it stands afterwards.
    std::string still = m_view->GetEncodedJacketPath(source, index);
    const std::string output = WithSeparator(m_jacketDir) + JacketOutputName(index);
    if (!std::filesystem::exists(still) && !m_view->EncodeJacketStill(source, index, &still)) return -1;
    const int st = MuxStill(still, output);
    if (st < 0) return st;
    const std::string line = GenFormat("f    \"%s\"    \"%s\"    0  0000000000000000\n", output.c_str(),
                                       (std::string("\\JACKET_P\\") + JacketOutputName(index)).c_str());
    m_list += GenWide(line).c_str();
  }
  return 0;
}

int MDvdGenJacket::WriteFsList() {
  std::ofstream out(m_fsListPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    GenError(GenFormat("Fail to open fslist file<%s>", m_fsListPath.c_str()));
    return -1;
  }
  std::string bytes;
  // Splitting by hand fixes the order to low byte first whatever the host's byte order: 'd'
  // (0x0064) is written as 64 00.
  for (char16_t unit : m_list) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
    GenError(GenFormat("Write Jacket FsList File<%s> failed.", m_fsListPath.c_str()));
    return -1;
  }
  return 0;
}

int MDvdGenJacket::MuxStill(const std::string& still, const std::string& output) {
  const std::string dir = WithSeparator(m_muxDir);
  const std::string muxList = dir + "JacketMuxList.lst";
  const std::string cellList = dir + "JacketCellList.lst";
  // Both lists must be complete on disk before dvd_mux reads them; WriteLine flushes and closes
  // its file before it returns.
  if (WriteLine(muxList, GenFormat("ST 1 00:00:00:00 \"%s\" 00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00 "
                                   "\"jacketstill\" 0 \"-\" \"-\"",
                                   still.c_str())) < 0 ||
      WriteLine(cellList, "CEL 1 00:00:00:00 \"default_cell\"") < 0)
    return -1;
  MMuxArg arg;
  arg.m_outputFile = GenWide(output);
  arg.m_outListFile = GenWide(dir + "outlist.lst");
  arg.m_logFile = GenWide(m_muxLogPath);
  arg.m_muxListFile = GenWide(muxList);
  arg.m_cellListFile = GenWide(cellList);
  arg.m_stillMode = 1;
  if (GetStopFlagPtr()) arg.SetStopFlagPtr(GetStopFlagPtr());
  arg.SetCanKillPtr(GetCanKillPtr());
  const int st = dvd_mux(&arg);
  // dvd_mux reports a failure with a positive status, while MakePictures stops at negative ones,
  // so a positive status is turned into -1 here.
  if (st > 0) {
    // A failed still must not be listed.
    const char16_t* text = GetMuxResultText(st);
    GenError(GenFormat("Jacket still<%s>:", still.c_str()) + (text ? MString(text).ToUtf8() : std::string()));
    return -1;
  }
  return st;
}

int MDvdGenJacket::Run(const MDvdGenJacketArg& arg) {
  int st = Init(arg);
  if (st < 0) {
    GenError(GenFormat("Init failed. st<%d>", st));
    return st;
  }
  // This call also loads m_sources, so it must come before MakePictures, and it puts the folder
  // lines ahead of the file lines.
  AddFolderLines();
  st = MakePictures();
  if (st < 0) return st;
  return WriteFsList();
}
