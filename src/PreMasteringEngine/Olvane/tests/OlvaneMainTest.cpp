// The premastering entry, loaded by absolute path and fetched by name as
// the program does: the sequence of each device kind and operation mask
// on the emulated DLT drive and recorder (status, messages in order, the
// steps that ran as the command log and the files show), whole premasters
// of DDP 2.00, DDP 2.10 and MID sets to tape and of an image to a DVD-R,
// and the one copy of the premaster-common library that the converter,
// the premastering library and the process share.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "DvdrTestSupport.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OlvaneApp.h"
#include "OutsideJudge.h"
#include "PremasterArgs.h"
#include "ScsiCommands.h"
#include "ScsiEmulatedTape.h"
#include "SharedLibrary.h"
#include "TapeTestSupport.h"

namespace {

using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::WriteAll;

// Each step has its own bit, so a call names its steps by joining them: kLeadin | kDdp | kTransfer
// is 0x10101. kDdp and kMid choose the kind of set that is written.
constexpr uint32_t kLeadin = 0x1, kDdp = 0x100, kMid = 0x200, kTransfer = 0x10000, kCompare = 0x1000000;

// The entry of libOlvane.so, loaded by absolute path.
int (*Entry())(MOlvaneArg*) {
  // The static local loads the library on the first call and keeps it loaded until the process
  // ends, so function pointers handed out earlier stay valid. The cast is not checked by the
  // compiler: the signature here must be kept in step with the library's entry by hand.
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("OLVANE_LIBRARY")).c_str());
  return reinterpret_cast<int (*)(MOlvaneArg*)>(library.LoadFunction("Olvane_main"));
}

// A record the caller marks as not valid.
class RefusedArg : public MOlvaneArg {
 public:
  // Overrides the virtual check that the library calls, so a record can be refused although its
  // fields are filled in normally.
  bool IsValid() const override { return false; }
};

// Defaults describe a single-layer disc of 600 sectors with a track and DVD-Video files. The layer
// and track range fields take effect through Premaster::WriteDiscInfo; the Premaster constructor
// writes its disc information without them.
struct PremasterDisc {
  int32_t sectors = 600;
  int32_t sectorSize = 2048;
  bool withTrack = true;
  bool trackFile = true;
  bool videoFiles = true;
  int32_t adaptation = 0;
  // Layers of a dual-layer disc (layer type 1).
  int32_t layerType = 0;
  int32_t layerNumber = 0;
  int32_t layer0Size = 0;
  int32_t trackStart = 0;
  int32_t trackEnd = 0;
};

// One premaster: the image, its disc information and copy-management
// list, a work folder for the set, an emulated DLT drive at 0:5:0 and an
// emulated recorder at 1:3:0, and the record naming them.
struct Premaster {
  // Leaves the device, device kind, operation mask and premaster type unset, so a test calls Tape
  // or Recorder before Run. One edge case relies on the unset kind.
  explicit Premaster(const PremasterDisc& d = PremasterDisc())
      : disc(d), rig(), tapeDevice(tapetest::DltDevice()) {
    namespace fs = std::filesystem;
    // The lead-in, dump list and trace log are written below this folder, so it has to exist
    // before the entry runs.
    fs::create_directories(Work());
    image = rig.folder.File("disc.img");
    WriteAll(image, filetest::Pattern(static_cast<size_t>(disc.sectors) * disc.sectorSize, 31));
    DiscInfo info;
    // Must agree with the sector size given to AddTrack: 2054-byte sectors go with status 1,
    // 2048-byte sectors with 0.
    info.SetScrambleStatus(disc.sectorSize == 2054 ? 1 : 0);
    info.SetAdaptation(disc.adaptation);
    info.SetText(DiscInfo::kScenario, u"Premaster\tOne");
    if (disc.withTrack)
      info.AddTrack(disc.trackFile ? MString::FromUtf8(image) : MString(), disc.sectors, disc.sectorSize, 0,
                    0);
    EXPECT_EQ(info.WriteTo(Wide(DiscInfoPath())), 0);
    FsList list;
    // The two optional values go into bytes 0 and 2 of the entry's copy field. In the entries
    // below, the VOB alone sets them, to 1 and 2.
    auto add = [&](const char* path, int32_t start, int32_t count, uint8_t cpm = 0, uint8_t cgms = 0) {
      FsListEntry entry;
      entry.cgms[0] = cpm;
      entry.cgms[2] = cgms;
      entry.type = 'f';
      entry.srcPath = MString::FromUtf8(path);
      entry.startValue = start;
      entry.sectorCount = count;
      entry.blockSize = disc.sectorSize;
      list.Append(entry);
    };
    add("/dvd/DATA/README.TXT", 20, 2);
    if (disc.videoFiles) {
      // The two video files adjoin: 100 to 109, then 110 to 159. VideoZoneRange expects 100 and
      // 159 from these numbers, so change them together. README.TXT at sector 20 lies outside that
      // range.
      add("/dvd/VIDEO_TS/VIDEO_TS.IFO", 100, 10);
      add("/dvd/VIDEO_TS/VTS_01_1.VOB", 110, 50, 1, 2);
    }
    EXPECT_EQ(list.WriteCgmsInfo(Wide(CgmsPath())), 0);
    // The device set owns the drive through the unique_ptr. The pointer kept here owns nothing and
    // is there for tests that inject tape errors; it is valid as long as rig lives.
    tape = static_cast<CScsiEmulatedTape*>(&rig.set.AddDevice(
        {0, 5, 0}, std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"),
                                                       rig.folder.File("medium.tap"))));
    arg.SetStopFlagPtr(&rig.stop);
    arg.SetCanKillPtr(&rig.canKill);
    arg.SetWorkFolder(Wide(Work() + "/").c_str());
    arg.SetDiscImagePath(Wide(image).c_str());
    arg.SetDiscInfoPath(Wide(DiscInfoPath()).c_str());
    arg.SetDumpListPath(Wide(Work() + "/dumplist.lst").c_str());
    arg.SetLeadinPath(Wide(Work() + "/leadin.dvd").c_str());
    arg.SetCgmsInfoPath(Wide(CgmsPath()).c_str());
  }
  // Writes the disc information again from the current disc values, this time with the layer
  // fields and the track's start and end. A change to disc has no effect on a file already written
  // until this runs again.
  void WriteDiscInfo(const std::string& path) const {
    DiscInfo info;
    info.SetScrambleStatus(disc.sectorSize == 2054 ? 1 : 0);
    info.SetAdaptation(disc.adaptation);
    info.SetLayerType(disc.layerType);
    info.SetLayerNumber(disc.layerNumber);
    info.SetLayer0Size(disc.layer0Size);
    info.SetTrackPath(1);
    info.SetText(DiscInfo::kScenario, u"Premaster\tOne");
    if (disc.withTrack)
      info.AddTrack(disc.trackFile ? MString::FromUtf8(image) : MString(), disc.sectors, disc.sectorSize,
                    disc.trackStart, disc.trackEnd);
    EXPECT_EQ(info.WriteTo(Wide(path)), 0);
  }
  // Names the files of one layer of a dual-layer premaster ("_0", "_1").
  void Layer(int layer) {
    // Set disc.layerNumber, trackStart and trackEnd before this call, as its last step writes them
    // to the layer's disc information. The image, copy-management list and work folder stay shared
    // by both layers.
    const std::string n = "_" + std::to_string(layer);
    arg.SetDiscInfoPath(Wide(rig.folder.File("discinfo" + n + ".ifo")).c_str());
    arg.SetDumpListPath(Wide(Work() + "/dumplist" + n + ".lst").c_str());
    arg.SetLeadinPath(Wide(Work() + "/leadin" + n + ".dvd").c_str());
    // Reads the path back from the record, so the file written is the very one the entry will
    // open.
    WriteDiscInfo(MString(arg.GetDiscInfoPath()).ToUtf8());
  }
  static MString Wide(const std::string& path) { return MString::FromUtf8(path); }
  std::string Work() const { return rig.folder.File("work"); }
  std::string DiscInfoPath() const { return rig.folder.File("discinfo.ifo"); }
  std::string CgmsPath() const { return rig.folder.File("cgmsinfo.lst"); }
  std::string Leadin() const { return Work() + "/leadin.dvd"; }
  std::string DumpList() const { return Work() + "/dumplist.lst"; }
  // Sets the kind to 0 each time, so a test that wants another kind has to change it after this
  // call. The paths set by the constructor stay as they are.
  void Tape(uint32_t mask, int32_t type) {
    arg.SetDevice(&tapeDevice);
    arg.SetDeviceKind(0);
    arg.SetOperationMask(mask);
    arg.SetPremasterType(type);
  }
  // With readOnlyTarget the third flag word is 0x20 and the medium is expected to equal the image
  // byte for byte. With 0 the disc type differs from the image's, and the DVD-Video marks are
  // changed on the way to the medium.
  void Recorder(uint32_t mask, bool readOnlyTarget = true) {
    arg.SetDevice(&rig.device);
    arg.SetDeviceKind(1);
    arg.SetOperationMask(mask);
    const uint32_t flags[4] = {0, 0, readOnlyTarget ? 0x20u : 0u, 0};
    arg.SetDeviceFlags(flags);
  }
  int Run() { return Entry()(&arg); }
  // Opcodes sent to the drive or the recorder.
  std::vector<uint8_t> Sent(uint8_t target) const {
    // The first byte of a SCSI command block is its opcode. The codes come in the order of the
    // log, so back() is the last command that target received: 5 is the tape drive, 3 the
    // recorder.
    std::vector<uint8_t> codes;
    for (const auto& e : rig.set.GetLog())
      if (e.address.targetId == target) codes.push_back(e.cdb[0]);
    return codes;
  }
  bool TapeWritten() const {
    // 0x0A is the SCSI WRITE(6) command, which a tape drive takes for data blocks.
    for (uint8_t code : Sent(5))
      if (code == 0x0A) return true;
    return false;
  }
  // A dump list of the image alone, as a set would end.
  void HandMadeList() {
    // Lets a test run the transfer or compare without the lead-in and set steps before it. The
    // size is read from the image file now, so write the image first. The default image is 600 x
    // 2048 = 1,228,800 bytes, which is 37.5 blocks of 32768, so the last block is not full.
    CDumpListWriter writer(u"#DDP", u"0200");
    CDumpListEntry entry;
    entry.SetType(u"DATA");
    entry.SetPath(Wide(image).c_str());
    entry.SetSize(filetest::SizeOf(image));
    entry.SetBlockSize(32768);
    writer.Add(entry);
    writer.AddMarker(u"FM");
    writer.AddMarker(u"FM");
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its next line.
    ASSERT_TRUE(writer.Write(Wide(DumpList())));
  }

  PremasterDisc disc;
  dvdrtest::RecorderRig rig;
  CScsiEmulatedTape* tape = nullptr;
  // The record is given the address of this member. It is declared before arg and so is destroyed
  // after it.
  SScsiDeviceInfo tapeDevice;
  std::string image;
  MOlvaneArg arg;
};

// The messages of the sequence itself.
const char* const kSequenceTexts[] = {"Argument check failed",    "Leadin creation failed",
                                      "LeadIn could not be made", "Unknown Tape Format Mode",
                                      "DDP format failed",        "Tape transfer failed",
                                      "Tape compare failed",      "Premaster info read failed",
                                      "DVDR write failed",        "DVDR transfer failed"};

// Used to show that a run ended before the sequence reported anything itself; messages from lower
// layers do not count.
bool SaysAnySequenceText(const MessageLog& log) {
  for (const char* text : kSequenceTexts)
    if (tapetest::Said(log, text)) return true;
  return false;
}

TEST(OlvaneMain, EdgeCases) {
  ASSERT_NE(Entry(), nullptr);
  // Each row changes a fresh Premaster, runs the entry once and checks the status, then the
  // messages and traces left behind. Result 0 does not mean that work was done: two rows expect 0
  // with no message and no device command.
  struct Case {
    const char* name;
    std::function<void(Premaster&)> setUp;
    int result;
    std::function<void(Premaster&, const MessageLog&)> check;
  } cases[] = {
      {"missing disc information",
       [](Premaster& p) {
         p.Tape(kLeadin | kDdp | kTransfer, 0);
         p.arg.SetDiscInfoPath(u"/nonexistent/discinfo.ifo");
       },
       -1,
       [](Premaster& p, const MessageLog& log) {
         // The run fails, but none of the sequence's own texts appears and no command reaches a
         // device, so the failure comes before the first step.
         EXPECT_FALSE(SaysAnySequenceText(log));
         EXPECT_TRUE(p.rig.set.GetLog().empty());
       }},
      {"device kind not set", [](Premaster& p) { p.arg.SetOperationMask(kLeadin | kDdp | kTransfer); }, 0,
       [](Premaster& p, const MessageLog& log) {
         // The requested lead-in is not made either: without a device kind no step runs at all,
         // and the call still counts as a success.
         EXPECT_TRUE(log.messages.empty());
         EXPECT_TRUE(p.rig.set.GetLog().empty());
         EXPECT_FALSE(Exists(p.Leadin()));
       }},
      {"device kind 2",
       [](Premaster& p) {
         p.Tape(kLeadin | kDdp | kTransfer, 0);
         // Has to come after Tape, which sets the kind to 0. Unlike the unset kind, an unknown one
         // fails, though just as silently.
         p.arg.SetDeviceKind(2);
       },
       -1,
       [](Premaster& p, const MessageLog& log) {
         EXPECT_TRUE(log.messages.empty());
         EXPECT_TRUE(p.rig.set.GetLog().empty());
       }},
      {"lead-in of an unknown format: transfer and compare still run",
       [](Premaster& p) {
         p.Tape(kLeadin | kTransfer | kCompare, 5);
         // No set step is asked for, so the transfer needs a dump list made by hand.
         p.HandMadeList();
       },
       0,
       [](Premaster& p, const MessageLog& log) {
         // The unknown format is reported first, yet it neither stops the sequence nor changes the
         // result from 0. Compare the row with a lead-in that cannot be made, where the run ends.
         EXPECT_EQ(log.messages.front(), "E:Unknown Tape Format Mode");
         EXPECT_FALSE(Exists(p.Leadin()));
         EXPECT_TRUE(p.TapeWritten());
         EXPECT_TRUE(tapetest::Said(log, "I:Comparing disc image"));
       }},
      {"format of premaster type 100", [](Premaster& p) { p.Tape(kDdp, 100); }, -1,
       [](Premaster& p, const MessageLog& log) {
         // An unknown premaster type at the format step gives -1 without a message, so the status
         // is the caller's sole sign of it.
         EXPECT_TRUE(log.messages.empty());
         EXPECT_FALSE(Exists(p.DumpList()));
       }},
      {"DVD-R without the transfer bit", [](Premaster& p) { p.Recorder(kLeadin | kDdp | kCompare); }, 0,
       [](Premaster& p, const MessageLog& log) {
         EXPECT_TRUE(log.messages.empty());
         EXPECT_TRUE(p.rig.set.GetLog().empty());
         // Lead-in, set and compare bits have no effect for a recorder: without kTransfer the call
         // succeeds and leaves nothing behind.
         EXPECT_FALSE(Exists(p.Leadin()));
       }},
      {"DVD-R of a disc information without tracks",
       [](Premaster& p) {
         p.Recorder(kTransfer);
         // Overwrites the constructor's disc information with an empty one. The file stays
         // readable, so the run gets as far as the transfer and fails there for want of a track.
         DiscInfo info;
         ASSERT_EQ(info.WriteTo(Premaster::Wide(p.DiscInfoPath())), 0);
       },
       -1,
       [](Premaster&, const MessageLog& log) {
         EXPECT_EQ(log.messages,
                   (std::vector<std::string>{"E:Track info could not be read.(MOlvaneApp::ToDVDR()",
                                             "E:DVDR transfer failed"}));
       }},
      {"MID set without its lead-in file", [](Premaster& p) { p.Tape(kMid | kTransfer, 20); }, -1,
       [](Premaster& p, const MessageLog& log) {
         // rfind with position 0 tests for a prefix. It pins the message up to the minus sign and
         // leaves the status number open.
         EXPECT_EQ(log.messages.back().rfind("E:MID Format failed <st:-", 0), 0u) << log.messages.back();
         EXPECT_TRUE(p.rig.set.GetLog().empty());
       }},
      {"lead-in that cannot be made",
       [](Premaster& p) {
         p.Tape(kLeadin | kDdp | kTransfer, 0);
         p.arg.SetLeadinPath(u"/nonexistent/folder/leadin.dvd");
       },
       -1,
       [](Premaster& p, const MessageLog& log) {
         ASSERT_GE(log.messages.size(), 2u);
         // The order matters: the step that failed reports first, then the sequence that called
         // it. The missing dump list and the empty command log show that neither the set nor the
         // transfer was tried afterwards.
         EXPECT_EQ(log.messages[log.messages.size() - 2], "E:Leadin creation failed");
         EXPECT_EQ(log.messages.back(), "E:LeadIn could not be made");
         EXPECT_FALSE(Exists(p.DumpList()));
         EXPECT_TRUE(p.rig.set.GetLog().empty());
       }},
      {"DDP set that fails", [](Premaster& p) { p.Tape(kDdp | kTransfer, 0); }, -1,
       [](Premaster& p, const MessageLog& log) {
         // The mask leaves out the lead-in and the fresh work folder holds none. The set step
         // fails, and the transfer bit is no longer acted on.
         EXPECT_EQ(log.messages.back(), "E:DDP format failed");
         EXPECT_TRUE(p.rig.set.GetLog().empty());
       }},
      {"tape write error",
       [](Premaster& p) {
         p.Tape(kTransfer | kCompare, 0);
         p.HandMadeList();
         // Fails the very first block, so the transfer breaks off at once. The compare bit is set
         // as well, and the check below shows that a failed transfer keeps the compare from
         // starting.
         p.tape->SetWriteErrorAtBlock(0);
       },
       -1,
       [](Premaster&, const MessageLog& log) {
         EXPECT_EQ(log.messages.back(), "E:Tape transfer failed");
         EXPECT_TRUE(tapetest::Said(log, "E:DumpToMediaTape failed(TAPE_TOOL_MODE_DUMP)"));
         EXPECT_FALSE(tapetest::Said(log, "Comparing disc image"));
       }},
      {"failing recorder",
       [](Premaster& p) {
         p.Recorder(kTransfer);
         // Answers 0x2A, the SCSI WRITE(10) command, with a check condition. Sense key 0x03 with
         // code 0x0C/0x00 is a medium error on writing.
         p.rig.set.AddFault({0x2A, 1, -1, CScsiEmulation::EFault::kCheckCondition, 0x03, 0x0C, 0x00});
       },
       -1,
       [](Premaster& p, const MessageLog& log) {
         ASSERT_GE(log.messages.size(), 2u);
         EXPECT_EQ(log.messages[log.messages.size() - 2], "E:DVDR write failed");
         EXPECT_EQ(log.messages.back(), "E:DVDR transfer failed");
         // The failed write is the last command in the log, so nothing more is sent to the
         // recorder after the error.
         EXPECT_EQ(p.Sent(3).back(), 0x2A);
       }},
  };
  // A new Premaster for each row keeps files, injected faults and the command log of one row out
  // of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Premaster p;
    c.setUp(p);
    MessageLog log;
    EXPECT_EQ(p.Run(), c.result) << ::testing::PrintToString(log.messages);
    if (c.check) c.check(p, log);
  }
  {
    SCOPED_TRACE("record not valid");
    Premaster p;
    // Apart from its answer to IsValid the record asks for an ordinary lead-in and DDP set, so the
    // refusal alone accounts for the -1.
    RefusedArg refused;
    refused.SetDiscInfoPath(p.arg.GetDiscInfoPath());
    refused.SetDeviceKind(0);
    refused.SetOperationMask(kLeadin | kDdp);
    refused.SetPremasterType(0);
    MessageLog log;
    EXPECT_EQ(Entry()(&refused), -1);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"E:Argument check failed"}));
    EXPECT_FALSE(Exists(p.Leadin()));
  }
  {
    SCOPED_TRACE("DVD-R of a track without a file");
    Premaster p;
    p.Recorder(kTransfer);
    DiscInfo info;
    info.AddTrack(MString(), 10, 2048, 0, 0);
    // Calls the application class directly, because ToDVDR then takes the track from the info
    // passed in and not from the file on disk, which names a real image. SetArgument must come
    // first to give it the record.
    MOlvaneApp app;
    ASSERT_TRUE(app.SetArgument(&p.arg));
    MessageLog log;
    EXPECT_FALSE(app.ToDVDR(info));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"E:ToDVDR filepath could not be set."}));
    EXPECT_TRUE(p.rig.set.GetLog().empty());
  }
  {
    SCOPED_TRACE("premaster information unreadable at the DVD-R transfer");
    Premaster p;
    p.Recorder(kTransfer);
    p.arg.SetDiscInfoPath(u"/nonexistent/discinfo.ifo");
    // Through the entry, an unreadable disc information ends the run earlier and without this
    // text, as the first edge case shows. Calling DoDVDROperations directly reaches its own check.
    MOlvaneApp app;
    ASSERT_TRUE(app.SetArgument(&p.arg));
    MessageLog log;
    EXPECT_FALSE(app.DoDVDROperations());
    EXPECT_EQ(log.messages.back(), "E:Premaster info read failed");
  }
}

TEST(OlvaneMain, FlippedByteFailsTheCompare) {
  Premaster p;
  // Only the transfer runs first, to put the unchanged image on tape. The compare comes in a
  // second call on the same drive, so the image can be changed in between.
  p.Tape(kTransfer, 0);
  p.HandMadeList();
  ASSERT_EQ(p.Run(), 0);
  std::string image = ReadAll(p.image);
  // Flips the lowest bit of one byte and keeps the file size, so the compare must find a
  // difference in content, not in length. Offset 5000 lies in the first 32768-byte block.
  image[5000] = static_cast<char>(image[5000] ^ 1);
  WriteAll(p.image, image);
  // Replaces the mask alone; device, kind and premaster type stay as Tape set them.
  p.arg.SetOperationMask(kCompare);
  MessageLog log;
  EXPECT_EQ(p.Run(), -1);
  EXPECT_EQ(log.messages.back(), "E:Tape compare failed");
  EXPECT_TRUE(tapetest::Said(log, "E:Difference found in file " + p.image));
}

TEST(OlvaneMain, VideoZoneRange) {
  struct Case {
    bool videoFiles;
    int32_t first;
    int32_t last;
  } cases[] = {{true, 100, 159}, {false, 0, 0}};
  for (const Case& c : cases) {
    PremasterDisc d;
    d.videoFiles = c.videoFiles;
    Premaster p(d);
    // Start values of -1 show that 0 was written and not simply left over.
    int32_t first = -1, last = -1;
    EXPECT_TRUE(MOlvaneApp::GetVideoZoneRange(Premaster::Wide(p.CgmsPath()), first, last));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  // The writer gets 0 and 0 for a list without DVD-Video files.
  PremasterDisc d;
  d.videoFiles = false;
  Premaster p(d);
  p.Recorder(kTransfer);
  // Turns on the trace that the run writes to premaster.log in the work folder, so it has to be
  // set before Run.
  dvdrtest::ScopedEnv traced("TORVAN_PREMASTER_LOG", "1");
  MessageLog log;
  const int result = p.Run();
  ASSERT_EQ(result, 0) << ::testing::PrintToString(log.messages);
  const std::string trace = ReadAll(p.Work() + "/premaster.log");
  EXPECT_NE(
      trace.find("Start Sector Addr of DVD Video Files: <0> \nEnd Sector Addr of DVD Video Files: <0> \n"),
      std::string::npos)
      << trace;
}

// One process: the converter and the premastering library loaded by
// absolute path, and this test linking the common library, all resolve
// a symbol of the common library to the one file.
TEST(OlvaneMain, OneCopyOfThePremasterCommonLibrary) {
  CSharedLibrary morphane(MString::FromUtf8(qm::test::BuiltPath("MORPHANE_LIBRARY")).c_str());
  CSharedLibrary olvane(MString::FromUtf8(qm::test::BuiltPath("OLVANE_LIBRARY")).c_str());
  // The mangled name of CheckASPI() under the Itanium C++ ABI: 9 is the length of the name, v
  // stands for no parameters. A change of name or parameters in the function needs a new string
  // here, or the lookup no longer finds it.
  const char* symbol = "_Z9CheckASPIv";
  void* fromMorphane = morphane.LoadFunction(symbol);
  void* fromOlvane = olvane.LoadFunction(symbol);
  // Taken through this test's own link to the common library, as the reference for the two
  // looked-up addresses. Two loaded copies of the library would give different addresses and
  // separate global state.
  void* direct = reinterpret_cast<void*>(&CheckASPI);
  ASSERT_NE(fromMorphane, nullptr);
  ASSERT_NE(fromOlvane, nullptr);
  EXPECT_EQ(fromMorphane, direct);
  EXPECT_EQ(fromOlvane, direct);
  std::vector<std::string> files;
  for (void* address : {fromMorphane, fromOlvane, direct}) {
    Dl_info info{};
    ASSERT_NE(::dladdr(address, &info), 0);
    // dladdr gives the path as the loader knew it. canonical resolves links and relative parts, so
    // the same file reached by different paths compares equal.
    files.push_back(std::filesystem::canonical(info.dli_fname).string());
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[1], files[2]);
  EXPECT_NE(files[0].find("libPremasterCommon.so"), std::string::npos) << files[0];
}

// Whole premasters through the entry: the lead-in, the set, the tape
// (every tape file judged by dd, truncate, cat and cmp) and the compare.
TEST(OlvaneMain, WholePremasterToTape) {
  for (const char* tool : {"/usr/bin/dd", "/usr/bin/cat", "/usr/bin/cmp", "/usr/bin/truncate"})
    QM_REQUIRE_JUDGE(Exists(tool), tool);
  // Besides the sizes, each row needs a type and sector size that go together. The expected
  // lead-in sizes are plain numbers to be changed with the format: 32768 is 16 x 2048 and 32864 is
  // 16 x 2054, while DDP 2.10 has its own 32780.
  struct Case {
    const char* name;
    int32_t type;
    int32_t sectorSize;
    int64_t leadinSize;
    const char* setWord;  // an entry the set's dump list holds
  } cases[] = {
      {"DDP 2.10 of 2054-byte sectors", 1, 2054, 32780, "VOBTBL"},
      {"DDP 2.00 of 2048-byte sectors", 0, 2048, 32768, "DISC1"},
      {"MID of 2054-byte sectors", 20, 2054, 32864, "PADDING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PremasterDisc d;
    d.sectorSize = c.sectorSize;
    Premaster p(d);
    // Type 20 takes the MID bit and the others the DDP bit. All four steps run in one call, so
    // each works on the files that the step before it left in the work folder.
    p.Tape(kLeadin | (c.type == 20 ? kMid : kDdp) | kTransfer | kCompare, c.type);
    MessageLog log;
    ASSERT_EQ(p.Run(), 0) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(filetest::SizeOf(p.Leadin()), c.leadinSize);
    CDumpList list;
    ASSERT_TRUE(list.Read(Premaster::Wide(p.DumpList())));
    bool found = false;
    for (CDumpListEntry* e = list.GetFirst(); e; e = e->GetNext())
      found = found || MString(e->GetType()).ToUtf8() == c.setWord;
    EXPECT_TRUE(found) << c.setWord;
    const int fileMarks =
        tapetest::JudgeMedium(p.DumpList(), p.rig.folder.File("medium.tap"), p.rig.folder.Path(),
                              c.sectorSize, c.type == 1 || c.type == 2);
    // One file mark ends a MID tape, two a DDP tape.
    const std::vector<std::string> files = tapetest::TapeFiles(ReadAll(p.rig.folder.File("medium.tap")));
    // Guards the look at the second-last element further down, which would be out of range for a
    // shorter list.
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(files.back().empty());
    if (c.type == 20) {
      EXPECT_EQ(fileMarks, 1);
    } else {
      EXPECT_TRUE(files[files.size() - 2].empty());
    }
    // Status 0 alone would not show that the compare ran, so its message is checked as well.
    EXPECT_TRUE(tapetest::Said(log, "I:Comparing disc image"));
  }
}

TEST(OlvaneMain, WholePremasterToDvdr) {
  QM_REQUIRE_JUDGE(Exists("/usr/bin/cmp"), "cmp");
  Premaster p;
  // The default target keeps the disc type, which is why cmp may demand an identical medium.
  p.Recorder(kTransfer);
  MessageLog log;
  ASSERT_EQ(p.Run(), 0) << ::testing::PrintToString(log.messages);
  int status = -1;
  filetest::RunAndCapture({"/usr/bin/cmp", p.image, p.rig.recorder->GetMediumPath()}, &status);
  EXPECT_EQ(status, 0);
  // An equal medium does not show that the recording was finished; this checks that the recorder
  // was also told to close it.
  EXPECT_TRUE(p.rig.recorder->IsClosed());
}

// A dual-layer opposite-path disc premastered with one call per layer,
// each layer with its own disc information, dump list and lead-in names;
// layer 1 numbers its records from 101 and, on 2048-byte sectors, has no
// lead-in file.
TEST(OlvaneMain, DualLayerOneCallPerLayer) {
  for (const char* tool : {"/usr/bin/dd", "/usr/bin/cat", "/usr/bin/cmp", "/usr/bin/truncate"})
    QM_REQUIRE_JUDGE(Exists(tool), tool);
  // 2000 sectors in all: layer 0 takes the first 1008 and leaves 992 for layer 1. The image is
  // written once at full length, and each call gets its part through the track range.
  PremasterDisc d;
  d.sectors = 2000;
  d.layerType = 1;
  d.layer0Size = 1008;
  d.trackEnd = 1008;
  Premaster p(d);
  p.Tape(kLeadin | kDdp | kTransfer | kCompare, 0);
  for (int layer = 0; layer < 2; ++layer) {
    SCOPED_TRACE(layer);
    // These three values must be in place before p.Layer writes the disc information. Layer 0 gets
    // the range 0 to 1008, layer 1 starts at 1008 with an end of 0.
    p.disc.layerNumber = layer;
    p.disc.trackStart = layer == 0 ? 0 : 1008;
    p.disc.trackEnd = layer == 0 ? 1008 : 0;
    p.Layer(layer);
    MessageLog log;
    ASSERT_EQ(p.Run(), 0) << ::testing::PrintToString(log.messages);
    const std::string n = "_" + std::to_string(layer);
    EXPECT_EQ(Exists(p.Work() + "/leadin" + n + ".dvd"), layer == 0);
    EXPECT_TRUE(Exists(p.Work() + "/dumplist" + n + ".lst"));
    // Must be absent after layer 0 and present after layer 1. The work folder is shared and not
    // cleared, so the check depends on the layers running in this order.
    EXPECT_EQ(Exists(p.Work() + "/ddp_101.dat"), layer == 1);
    // Both calls use the same emulated tape, so the medium is judged here, against this layer's
    // own dump list, before the next layer is written.
    tapetest::JudgeMedium(p.Work() + "/dumplist" + n + ".lst", p.rig.folder.File("medium.tap"),
                          p.rig.folder.Path(), 2048, false);
  }
}

}  // namespace
