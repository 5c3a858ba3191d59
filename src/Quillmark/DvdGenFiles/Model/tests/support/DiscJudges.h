// The outside judges of a built disc (a DVD root folder or an image):
// libdvdread reads every IFO through a logger; lsdvd lists titles,
// chapters and streams; libdvdnav plays a title to its end, and walks the
// disc from its first-play chain pressing every button of every menu it
// reaches. Each answer is plain data for the tests to compare.
#pragma once

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>

#include "CellTimes.h"
#include "FileTestSupport.h"
#include "NavPackJudge.h"
#include "DvdnavPlay.h"
#include "ReaderLog.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace discjudge {

constexpr char kLsdvd[] = "/usr/bin/lsdvd";
constexpr char kMpv[] = "/usr/bin/mpv";
constexpr char kIsoinfo[] = "/usr/bin/isoinfo";
constexpr char kUdfinfo[] = "/usr/bin/udfinfo";

struct IfoReport {
  int titleSets = -1;  // the video manager's count; -1 when it did not open
  std::vector<std::string> complaints;
};

// Whether libdvdread's line only tells how it opened the disc (no CSS
// library, a folder or image that is no device).
inline bool OpeningNote(const std::string& line) {
  return line.find("Encrypted DVD support unavailable") != std::string::npos ||
         line.find("Couldn't find device name") != std::string::npos;
}

// Opens the video manager and every title set's IFO; every other line
// that libdvdread logs is a complaint, as is an IFO that does not open.
inline IfoReport ReadIfos(const std::string& dvd) {
  IfoReport report;
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, dvd.c_str());
  if (!reader) {
    report.complaints.push_back("DVDOpen2 failed");
    return report;
  }
  if (ifo_handle_t* vmg = ifoOpen(reader, 0)) {
    report.titleSets = vmg->vmgi_mat ? vmg->vmgi_mat->vmg_nr_of_title_sets : -1;
    ifoClose(vmg);
  } else {
    report.complaints.push_back("VIDEO_TS.IFO did not open");
  }
  for (int n = 1; n <= report.titleSets; ++n) {
    ifo_handle_t* ifo = ifoOpen(reader, n);
    if (!ifo) report.complaints.push_back("VTS_" + std::to_string(n) + " did not open");
    if (ifo) ifoClose(ifo);
  }
  DVDClose(reader);
  for (const std::string& line : log.lines)
    if (!OpeningNote(line)) report.complaints.push_back(line);
  return report;
}

// The text between <tag> and </tag> from the place; "" without it.
inline std::string Element(const std::string& xml, const std::string& tag, size_t from = 0,
                           size_t before = std::string::npos) {
  const size_t start = xml.find("<" + tag + ">", from);
  if (start == std::string::npos || start >= before) return "";
  const size_t body = start + tag.size() + 2;
  const size_t end = xml.find("</" + tag + ">", body);
  return end == std::string::npos ? "" : xml.substr(body, end - body);
}

struct ListedTitle {
  double length = 0;
  int chapters = 0;
  int angles = 0;
  std::vector<double> chapterLengths;
  std::vector<std::string> audio;           // formats
  std::vector<std::string> audioLanguages;  // language codes
  std::vector<std::string> subpLanguages;   // language codes
  std::vector<uint32_t> palette;            // the title chain's colours, 0x00YYCrCb
};

struct Listing {
  std::string xml;
  std::vector<ListedTitle> titles;
};

// lsdvd -x -Ox of the disc, its titles read out of the XML.
inline Listing List(const std::string& dvd) {
  Listing listing;
  listing.xml = filetest::RunAndCapture({kLsdvd, "-x", "-Ox", dvd});
  size_t at = listing.xml.find("<track>");
  while (at != std::string::npos) {
    const size_t next = listing.xml.find("<track>", at + 1);
    ListedTitle title;
    const std::string& xml = listing.xml;
    title.length = std::strtod(Element(xml, "length", at, next).c_str(), nullptr);
    title.angles = std::atoi(Element(xml, "angles", at, next).c_str());
    for (size_t a = xml.find("<audio>", at); a != std::string::npos && a < next;
         a = xml.find("<audio>", a + 1)) {
      title.audio.push_back(Element(xml, "format", a, next));
      title.audioLanguages.push_back(Element(xml, "langcode", a, next));
    }
    for (size_t s = xml.find("<subp>", at); s != std::string::npos && s < next; s = xml.find("<subp>", s + 1))
      title.subpLanguages.push_back(Element(xml, "langcode", s, next));
    const size_t palette = xml.find("<palette>", at);
    const bool hasPalette = palette < next;
    const size_t paletteEnd = hasPalette ? xml.find("</palette>", palette) : std::string::npos;
    for (size_t p = hasPalette ? xml.find("<color>", palette) : paletteEnd; p < paletteEnd;
         p = xml.find("<color>", p + 1))
      title.palette.push_back(
          static_cast<uint32_t>(std::strtoul(Element(xml, "color", p, paletteEnd).c_str(), nullptr, 16)));
    for (size_t c = xml.find("<chapter>", at); c != std::string::npos && c < next;
         c = xml.find("<chapter>", c + 1)) {
      ++title.chapters;
      title.chapterLengths.push_back(std::strtod(Element(xml, "length", c, next).c_str(), nullptr));
    }
    listing.titles.push_back(title);
    at = next;
  }
  return listing;
}

// Each cell of the title set's first chain as its navigation packs time
// it, in frames. Empty when libdvdread could not read them.
inline std::vector<int> NavCellFrames(const std::string& dvd, int titleSet, int fps) {
  std::vector<gentest::CellTime> times;
  std::vector<int> frames;
  if (!gentest::ReadCellTimes(dvd, titleSet, fps, &times)) return frames;
  for (const gentest::CellTime& t : times) frames.push_back(t.navFrames);
  return frames;
}

struct Played {
  bool stopped = false;
  int blocks = 0;
  std::vector<std::string> errors;
  std::vector<int> angles;  // the angle at each navigation packet when it changed
};

// libdvdnav plays title n from its start until it stops.
inline Played PlayTitle(const std::string& dvd, int title) {
  Played played;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) {
    played.errors.push_back("dvdnav_open");
    return played;
  }
  if (dvdnav_title_play(nav, title) != DVDNAV_STATUS_OK) played.errors.push_back(dvdnav_err_to_string(nav));
  played.stopped = gentest::PlayUntilStop(nav, [&](int event, uint8_t*, int) {
    if (event == DVDNAV_BLOCK_OK || event == DVDNAV_NAV_PACKET) ++played.blocks;
  });
  dvdnav_close(nav);
  return played;
}

// libdvdread's PCI and DSI of every navigation pack of a VOB file that
// starts its VOB set: the faults (an address that points at no navigation
// pack, a pack's own address wrong) and every failed check it printed;
// the number of navigation packs.
inline std::vector<std::string> NavPackFaults(const std::string& vob, size_t* packs = nullptr) {
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  std::vector<std::string> faults = judged.faults;
  for (const navjudge::NavPack& pack : judged.packs)
    for (const std::string& failed : navjudge::CheckFailures(pack.complaints))
      faults.push_back("pack " + std::to_string(pack.pack) + ": " + failed);
  if (packs) *packs = judged.packs.size();
  return faults;
}

// Every file of the folder (no subfolders) by name with its bytes.
inline std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") files[name] = filetest::ReadAll(folder + "/" + name);
    }
    ::closedir(dir);
  }
  return files;
}

struct MpvRun {
  int status = -1;
  std::string log;
  // What mpv and the libraries it loads wrote to its standard and error
  // output (libdvdread prints its failed checks there).
  std::string output;
  // Lines mpv logged as errors or fatal ("[e]", "[f]").
  std::vector<std::string> errors;
};

// mpv plays title n (from 0) of the image without video or audio output,
// the frame count bounding the run (its navigation goes on past the
// title's end).
inline MpvRun PlayWithMpv(const std::string& image, const std::string& logPath, int title, int frames) {
  MpvRun run;
  run.output =
      filetest::RunAndCapture({kMpv, "--no-config", "--dvd-device=" + image, "dvd://" + std::to_string(title),
                               "--vo=null", "--ao=null", "--ao-null-untimed", "--untimed",
                               "--frames=" + std::to_string(frames), "--log-file=" + logPath},
                              &run.status, true);
  run.log = filetest::ReadAll(logPath);
  size_t from = 0;
  while (from < run.log.size()) {
    size_t end = run.log.find('\n', from);
    if (end == std::string::npos) end = run.log.size();
    const std::string line = run.log.substr(from, end - from);
    if (line.find("][e][") != std::string::npos || line.find("][f][") != std::string::npos)
      run.errors.push_back(line);
    from = end + 1;
  }
  return run;
}

// Plays on from where the play stands (stills and waits skipped) to the
// first navigation packet with buttons in the video manager's menus, or
// with `titleSetMenu` in a title set's; its PCI, null when the disc
// stopped or the blocks ran out first.
inline pci_t* PlayToMenuButtons(dvdnav_t* nav, bool titleSetMenu) {
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 20000; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    pci_t* pci = event == DVDNAV_NAV_PACKET ? dvdnav_get_current_nav_pci(nav) : nullptr;
    const bool inMenu = titleSetMenu ? dvdnav_is_domain_vtsm(nav) : dvdnav_is_domain_vmgm(nav);
    if (pci && inMenu && pci->hli.hl_gi.btn_ns > 0) return pci;
  }
  return nullptr;
}

// One play of the disc from its start (its first-play chain) by
// libdvdnav, skipping stills and waits: at each menu it reaches (a
// navigation packet with buttons in a menu domain, after a cell change)
// the next choice of the path is taken: 0 lets the menu play on (its
// post-commands run when it ends), n presses button n. Past the path, the
// play ends at the next menu: its button count; 0 when the disc stopped
// or the blocks ran out first, -1 when libdvdnav did not open it.
inline int PlayMenuPath(const std::string& dvd, const std::vector<int>& path, int* presses) {
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return -1;
  uint8_t block[DVD_VIDEO_LB_LEN];
  size_t next = 0;
  bool moved = true;  // a cell began since the last choice
  int reached = 0;
  for (int step = 0; step < 20000; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event == DVDNAV_CELL_CHANGE) moved = true;
    if (event != DVDNAV_NAV_PACKET || !moved || !(dvdnav_is_domain_vmgm(nav) || dvdnav_is_domain_vtsm(nav)))
      continue;
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    if (!pci || pci->hli.hl_gi.btn_ns == 0) continue;
    if (next == path.size()) {
      reached = pci->hli.hl_gi.btn_ns;
      break;
    }
    moved = false;
    const int choice = path[next++];
    if (choice > 0 && dvdnav_button_select_and_activate(nav, pci, choice) == DVDNAV_STATUS_OK) ++*presses;
  }
  dvdnav_close(nav);
  return reached;
}

struct ButtonWalk {
  // Empty when libdvdnav never stopped; else the signal, the path that
  // stopped it and the end of what it printed.
  std::string failure;
  int plays = 0;    // plays from the disc's start
  int presses = 0;  // buttons pressed
};

// libdvdnav walks the disc: every path of choices (PlayMenuPath) up to
// three menus deep, breadth first, at most `most` plays. The walk runs in
// a child process, so that an assertion that stops libdvdnav is reported
// instead of ending the test program.
inline ButtonWalk WalkEveryButton(const std::string& dvd, int most = 64) {
  ButtonWalk walk;
  int out[2];
  if (::pipe(out) != 0) {
    walk.failure = "no pipe";
    return walk;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    std::deque<std::vector<int>> paths = {{}};
    int plays = 0, presses = 0;
    while (!paths.empty() && plays < most) {
      const std::vector<int> path = paths.front();
      paths.pop_front();
      std::string line = "path:";
      for (const int choice : path) line += " " + std::to_string(choice);
      line += "\n";
      if (::write(1, line.data(), line.size()) < 0) ::_exit(3);
      const int buttons = PlayMenuPath(dvd, path, &presses);
      if (buttons < 0) ::_exit(2);
      ++plays;
      for (int choice = 0; buttons > 0 && path.size() < 3 && choice <= buttons; ++choice) {
        paths.push_back(path);
        paths.back().push_back(choice);
      }
    }
    const std::string done = "walked: " + std::to_string(plays) + " " + std::to_string(presses) + "\n";
    if (::write(1, done.data(), done.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(n));
  ::close(out[0]);
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    walk.failure = "the walk did not run";
    return walk;
  }
  const size_t walked = output.rfind("walked: ");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && walked != std::string::npos) {
    std::sscanf(output.c_str() + walked, "walked: %d %d", &walk.plays, &walk.presses);
    return walk;
  }
  const size_t path = output.rfind("path:");
  const std::string tail = path == std::string::npos ? output : output.substr(path);
  walk.failure = (WIFSIGNALED(status) ? "libdvdnav stopped on signal " + std::to_string(WTERMSIG(status))
                                      : "the walk ended with status " + std::to_string(status)) +
                 " at " + tail.substr(0, 2000);
  return walk;
}

}  // namespace discjudge
