// The navigation stream: template loading, the image rewrites and the NAV
// pack.
#include "NavStream.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "ByteFields.h"
#include "File.h"
#include "MessageAction.h"
#include "MuxStream.h"
#include "NavSchedulerValues.h"
#include "PciDsiData.h"
#include "VobuNode.h"

namespace {

// Byte offsets into image, the single buffer that holds the PCI bytes followed directly by the DSI
// bytes.
constexpr int kHliSs = 96;
constexpr int kHliSPtm = 98;
constexpr int kHliEPtm = 102;
constexpr int kBtnSlEPtm = 106;
constexpr int kFoslBtnn = 116;
constexpr int kFoacBtnn = 117;
constexpr int kVobuCat = 4;
constexpr int kRecordableByte = 1005;

}  // namespace

// Fills in the headers that every NAV pack repeats. MakeNavPack later changes only the audio
// bound, so the other fields must be right from here on.
NavStream::NavStream(int32_t number) : ElementStream(number) {
  stream_class = kNavigation;
  stream_type = kNavigation;
  payload_bytes = kImageBytes;

  SystemHeaderFields& s = system_header;
  s.system_header_start_code = 0x000001BB;
  // Six bytes follow the length field before the stream entries, and each of the four entries
  // takes three: 6 + 4 * 3 = 18.
  s.header_length = 18;
  s.marker_1 = s.marker_2 = s.marker_3 = 1;
  // Counted in units of 50 bytes per second: 25200 * 50 = 1260000 bytes, or 10.08 Mbit, per
  // second.
  s.rate_bound = 25200;
  s.fixed_flag = 0;
  s.csps_flag = 0;
  s.system_audio_lock_flag = 1;
  s.system_video_lock_flag = 1;
  s.video_bound = 1;
  s.packet_rate_restriction = 0x7F;  // restriction 0, reserved bits set
  const uint32_t ids[4] = {0xB9, 0xB8, 0xBD, 0xBF};
  // Scale 0 counts the bound in 128 bytes and scale 1 in 1024, so 232 means 237568 bytes and 32
  // means 4096.
  const uint32_t scales[4] = {1, 0, 1, 1};
  const uint32_t bounds[4] = {232, 32, 58, 2};
  for (int n = 0; n < 4; ++n) {
    s.streams[n].stream_id = ids[n];
    s.streams[n].fixed_bits = 3;
    s.streams[n].buffer_bound_scale = scales[n];
    s.streams[n].buffer_size_bound = bounds[n];
  }
  // The packet length counts the substream byte that precedes the data, hence the + 1 in both
  // headers.
  pci_header = {0x000001, 0xBF, kPciBytes + 1, 0x00};
  dsi_header = {0x000001, 0xBF, kDsiBytes + 1, 0x01};
}

NavStream::~NavStream() = default;

// The old path goes first, so after a failure no path is set. The file itself is not read until
// Open.
int NavStream::SetPciFile(const char16_t* path) {
  pci_file.reset();
  if (!path) return 8;
  pci_file.reset(new (std::nothrow) MString(path));
  return pci_file ? 0 : 1;
}

int NavStream::SetDsiFile(const char16_t* path) {
  dsi_file.reset();
  if (!path) return 8;
  dsi_file.reset(new (std::nothrow) MString(path));
  return dsi_file ? 0 : 1;
}

// A missing path counts as a failed open (8), and a file shorter than size gives shortResult.
// Bytes beyond size are ignored, so a longer file passes.
int NavStream::LoadTemplate(const MString* path, const char16_t* openText, const char16_t* readText,
                            uint8_t* into, int32_t size, int shortResult) {
  const char16_t* name = path ? path->c_str() : u"";
  MFileUniv file;
  if (!path || file.FOpen(*path, MFile::kReadBinary) != 0) {
    message_text.Format(openText, name);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 8;
  }
  const int32_t got = file.FRead(reinterpret_cast<char*>(into), size);
  file.FClose();
  if (got < size) {
    message_text.Format(readText, name);
    CMessageAction::Error(nullptr, message_text.c_str());
    return shortResult;
  }
  return 0;
}

// Loads both templates into image, rewrites them there and only then parses them, so pci_dsi holds
// the values after the rewrites. A change to a path, an override or a mode takes effect in the
// image at the next Open.
int NavStream::Open() {
  if (!image) {
    image.reset(new (std::nothrow) uint8_t[kImageBytes]);
    if (!image) return 1;
    std::memset(image.get(), 0, kImageBytes);
  }
  int result = LoadTemplate(pci_file.get(), u"Cannot Open Pci File (%s)", u"Cannot read Pci File (%s)",
                            image.get(), kPciBytes, 10);
  if (result != 0) return result;
  result = LoadTemplate(dsi_file.get(), u"Cannot Open Dsi File (%s)", u"Cannot read Dsi File (%s)",
                        image.get() + kPciBytes, kDsiBytes, 11);
  if (result != 0) return result;
  video_start_mode = nav_scheduler ? nav_scheduler->GetStartMode(1) : 0;
  if ((result = RewriteHliPtm()) != 0) return result;
  if ((result = RewriteForceBottonN()) != 0) return result;
  if ((result = RewriteForRecordableDvd()) != 0) return result;
  if (!pci_dsi) {
    // The object stays local until Init succeeds, so a failure leaves pci_dsi null and a later
    // Open tries again. Close keeps the object, and the next Open refills it.
    auto data = std::unique_ptr<PciDsiData>(new (std::nothrow) PciDsiData);
    if (!data || data->Init() != 0) return 1;
    pci_dsi = std::move(data);
  }
  pci_dsi->PciBufToInfo(image.get());
  pci_dsi->DsiBufToInfo(image.get() + kPciBytes);
  return 0;
}

int NavStream::Close() {
  image.reset();
  return ElementStream::Close();
}

int NavStream::FillPayload(int32_t) { return pci_dsi && pci_dsi->ReadFiles() == -1 ? 12 : 0; }

// One path of the two is enough to go on. With neither, the caller's name is left in message_text
// to accompany its result 4.
bool NavStream::NoPaths(const char16_t* function) {
  if (pci_file || dsi_file) return false;
  message_text = MString(function);
  return true;
}

// A negative argument keeps the value set before, while 0 is a real override. The values reach the
// image through RewriteHliPtm.
int NavStream::SetHliOverrides(int32_t startFrames, int32_t endFrames, int32_t selectEndFrames) {
  if (startFrames >= 0) hli_start_frames = startFrames;
  if (endFrames >= 0) hli_end_frames = endFrames;
  if (selectEndFrames >= 0) select_end_frames = selectEndFrames;
  return 0;
}

// Writes each override as frames times frame_ticks; at 3003 ticks, frame 100 becomes 300300. With
// no override at all it returns early and the template's own times are not checked.
int NavStream::RewriteHliPtm() {
  if (NoPaths(u"RewriteHliPtm()")) return 4;
  if (hli_start_frames == -1 && hli_end_frames == -1 && select_end_frames == -1) return 0;
  // A stream that was never opened has no image to rewrite.
  if (!image) return 1;
  const uint32_t ticks = static_cast<uint32_t>(frame_ticks);
  const int32_t overrides[3] = {hli_start_frames, hli_end_frames, select_end_frames};
  const int at[3] = {kHliSPtm, kHliEPtm, kBtnSlEPtm};
  for (int n = 0; n < 3; ++n)
    if (overrides[n] >= 0) SetMB32(image.get() + at[n], static_cast<uint32_t>(overrides[n]) * ticks);
  // Read back from the image, so the check also covers a template time paired with an overridden
  // one.
  const uint32_t start = static_cast<uint32_t>(GetMB32(image.get() + kHliSPtm));
  const uint32_t selectEnd = static_cast<uint32_t>(GetMB32(image.get() + kBtnSlEPtm));
  // The two highest values are exempt from the order rule. Otherwise the selection must end
  // strictly after the start, so equal times fail with 53.
  if (selectEnd != 0xFFFFFFFF && selectEnd != 0xFFFFFFFE && !(start < selectEnd)) {
    message_text = MString(u"(Can't set HLI_SL_E_PTM before HLI_S_PTM.)");
    CMessageAction::Error(nullptr, message_text.c_str());
    return 53;
  }
  return 0;
}

int NavStream::RewriteForceBottonN() {
  if (NoPaths(u"RewriteForceBottonN()")) return 4;
  if (!image || forced_button_mode == 0) return 0;
  // Mode 1 clears the number at kFoacBtnn, mode 3 the one at kFoslBtnn, and mode 2 both. The mask
  // keeps the top two bits, so 0xC5 becomes 0xC0.
  if (forced_button_mode == 1 || forced_button_mode == 2) image[kFoacBtnn] &= 0xC0;
  if (forced_button_mode == 2 || forced_button_mode == 3) image[kFoslBtnn] &= 0xC0;
  return 0;
}

int NavStream::RewriteForRecordableDvd() {
  if (NoPaths(u"RewriteForRecordableDvd()")) return 4;
  if (image && recordable_mode == 1) {
    image[kVobuCat] = 0;
    image[kRecordableByte] = 1;
  }
  return 0;
}

// Applies the template once for a run of calls with the same VOBU, told apart by address. The
// first VOBU gets 0 in place of newHighlight.
void NavStream::ApplyToVobu(VobuNode* vobu, int newHighlight) {
  if (!vobu) return;
  if (vobu != last_vobu) {
    vobu->ApplyNavTemplate(image.get(), applied_once ? 0 : newHighlight);
    applied_once = true;
    last_vobu = vobu;
  }
  first_pack = false;
}

// Loads the templates if needed, reads the highlight status and closes again. The image is
// released even if it was open before the call, so Open must run again before the next pack.
int NavStream::PeekHliStatus(int& error) {
  error = 0;
  if (!pci_file && !dsi_file) return 0;
  if (!image) {
    const int opened = Open();
    if (opened != 0) {
      error = opened;
      return -1;
    }
  }
  const int status = GetMB16(image.get() + kHliSs);
  Close();
  return status;
}

// A writer that has been set takes precedence; otherwise one is made at first use and kept.
HeaderWriterSet& NavStream::Writer() {
  if (header_writer) return *header_writer;
  if (!own_header_writer) own_header_writer = std::make_unique<HeaderWriterSet>();
  return *own_header_writer;
}

// scr is a copy here, so a caller that needs the raised SCR must call MakeNavPack, which hands it
// back through its reference.
int NavStream::MakePack(double scr, int flag) { return MakeNavPack(scr, flag); }

int NavStream::MakeNavPack(double& scr, int flag) {
  // Without a loaded template there is nothing to pack.
  if (!image) {
    message_text = MString(u"MakePack()");
    return 4;
  }
  // Applies to motion video only, and only ever raises the SCR: with a lead of 12000, an scr of
  // 9000 becomes 12000 and one of 15000 stays.
  if (video_start_mode == 0 && nav_scheduler && nav_scheduler->GetAdjustScr()) {
    // One frame in 90 kHz ticks: 90000 / 25 = 3600, or 3003 at 29.97 frames per second.
    frame_duration = pal ? 3600 : 3003;
    const double lead = nav_scheduler->GetVideoLead();
    if (lead > scr) scr = lead;
  }
  std::memset(pack, 0, sizeof pack);
  pack_cursor = pack;
  // The system header is written wherever this call leaves pack_cursor, so the cursor must be
  // reset before it.
  ElementStream::MakePack(scr, flag);
  HeaderWriterSet& writer = Writer();
  system_header.audio_bound =
      static_cast<uint32_t>(nav_scheduler ? nav_scheduler->GetAudioStreamCount() : 0) & 0x3F;
  writer.WriteSystemHeader(pack_cursor, system_header);
  pack_cursor += HeaderWriterSet::kSystemHeaderSize;
  writer.WritePrivate2Header(pack_cursor, pci_header);
  pack_cursor += HeaderWriterSet::kPrivate2HeaderSize;
  std::memcpy(pack_cursor, image.get(), kPciBytes);
  pack_cursor += kPciBytes;
  writer.WritePrivate2Header(pack_cursor, dsi_header);
  pack_cursor += HeaderWriterSet::kPrivate2HeaderSize;
  std::memcpy(pack_cursor, image.get() + kPciBytes, kDsiBytes);
  pack_cursor += kDsiBytes;
  const long written = pack_cursor - pack;
  if (written != kPackSize) std::fprintf(stderr, "Error : NAV Pack length (%ld)\n", written);
  // A missing output stream and each failure of WritePack come back alike as 15.
  if (!mux_stream || mux_stream->WritePack(pack, kPackSize) != 0) return 15;
  return 0;
}
