// The video manager's management table (see VmgInfoMgrTab.h).
#include "VmgInfoMgrTab.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "ByteFields.h"
#include "File.h"
#include "FileSpec.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "LayoutVideoAttr.h"
#include "MpegVideoData.h"
#include "PGCBox.h"
#include "TextCodec.h"
#include "VobSet.h"

namespace {

constexpr char kVmgIdText[] = "DVDVIDEO-VMG";

// Copies at most n characters of text and zero-fills the rest of the field.
void BoundedCopy(unsigned char* field, int n, const std::string& text) {
  // The field is cleared first, so that a shorter text replacing a longer one leaves no old
  // characters. A text of n or more characters fills the field with no closing zero.
  std::memset(field, 0, static_cast<size_t>(n));
  std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(n)));
}

// A field of n bytes as text, stopping at the first zero byte.
std::string FieldText(const unsigned char* field, int n) {
  // Takes the whole field before looking for a zero, since a full field has none and reading it as
  // a C string would run on into the next field.
  std::string text(reinterpret_cast<const char*>(field), static_cast<size_t>(n));
  const size_t zero = text.find('\0');
  return zero == std::string::npos ? text : text.substr(0, zero);
}

// UTF-8 text narrowed to 8-bit characters (Windows-1252).
std::string Narrow(const std::string& utf8) {
  return TextCodec::ToEightBit(TextCodec::FromUtf8(utf8), false);
}

// Opens the video for its attributes: 0, or a negative status after an
// error naming the file.
int OpenVideo(MpegVideoData& video, const std::string& path) {
  MFileSpecWin spec(GenWide(path));
  video.SetNumberOfInfoToShowDetail(1);
  const int status = video.SetFile(spec);
  // Positive results are folded into 0, so callers need to test only for a negative.
  if (status >= 0) return 0;
  GenError(GenFormat(
      "The menu video<%s> could not be read as MPEG video. (C_VmgInfoMgrTab::UploadFromDB_VideoAttr())",
      path.c_str()));
  return status;
}

}  // namespace

C_VmgInfoMgrTab::C_VmgInfoMgrTab() {
  std::memcpy(mImage + kVmgId, kVmgIdText, 12);
  SetShort(mImage + kVern, 0x0011);
  SetShort(mImage + kVtsNs, 1);
  // 0x3FF is the last byte before 0x400, where SetFirstPlayAddress puts a first-play chain; it
  // stands as the end address as long as there is no chain.
  SetLong(mImage + kVmgiMatEa, 0x3FF);
  SetShort(mImage + kVmgmSpstNs, 1);
}

C_VmgInfoMgrTab::~C_VmgInfoMgrTab() = default;

// Only remembers the value; ApplyAdaptation writes it during UploadFromDB, so it has to be set
// before the upload.
int C_VmgInfoMgrTab::SetAdaptation(int value) {
  mAdaptation = value;
  return 0;
}

void C_VmgInfoMgrTab::ApplyAdaptation() {
  unsigned char& bits = mImage[kAdpId + 1];
  // Both low bits are cleared first, so a value other than 1 gives 00 and a repeated call leaves
  // nothing behind.
  bits &= static_cast<unsigned char>(~0x03);
  if (mAdaptation == 1) bits |= 0x01;
}

// A code of 1 sets the bit at its own index, 0 clears it, and another value leaves it as it was.
// Codes 1,0,1,0,0,0,0,0 on an empty mask give 0x05.
void C_VmgInfoMgrTab::SetRegionCodes(const int (&codes)[8]) {
  unsigned char& mask = mImage[kRegionMask];
  for (int r = 0; r < 8; ++r) {
    if (codes[r] == 1) mask |= static_cast<unsigned char>(1u << r);
    if (codes[r] == 0) mask &= static_cast<unsigned char>(~(1u << r));
  }
}

void C_VmgInfoMgrTab::SetVolumeInfo(int volumes, int volumeNumber, int side) {
  SetShort(mImage + kVolumes, static_cast<int16_t>(volumes));
  SetShort(mImage + kVolumeNumber, static_cast<int16_t>(volumeNumber));
  mImage[kSide] = side >= 0 && side <= 2 ? static_cast<unsigned char>(side) : 0;
}

void C_VmgInfoMgrTab::SetVtsCount(int count) { SetShort(mImage + kVtsNs, static_cast<int16_t>(count)); }

void C_VmgInfoMgrTab::SetProviderId(const std::string& text) {
  BoundedCopy(mImage + kPvrId, kPvrIdSize, text);
}

void C_VmgInfoMgrTab::SetPosCode(const std::string& text) { BoundedCopy(mImage + kPosCd, kPosCdSize, text); }

void C_VmgInfoMgrTab::SetCopyManagement(int32_t cpm, int32_t cpSec, int32_t cgms) {
  // These three stay in members and are not put into the record here; C_VmgInfo reads them back
  // through its own getters.
  mCpm = cpm;
  mCpSec = cpSec;
  mCgms = cgms;
}

// The key is accepted only when the first 12 characters, or the whole of a shorter text, form one
// decimal number. "123456" gives 123456, while "12ab", an empty text or a leading blank gives 0.
// What follows the twelfth character is ignored.
void C_VmgInfoMgrTab::SetDiscKeyText(const std::string& text) {
  const std::string digits = text.substr(0, 12);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  mDiscKey = error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void C_VmgInfoMgrTab::SetFirstPlay(std::unique_ptr<CIfoTable> chain) { mFirstPlay = std::move(chain); }

int C_VmgInfoMgrTab::GetSize() const { return kRecordSize + (mFirstPlay ? mFirstPlay->GetSize() : 0); }

// The addresses set here count bytes from the start of this table. The chain lays itself out
// first, then the end address becomes the size minus one: a 0x400-byte record with a 236-byte
// chain gives 1259. Without a chain the constructor's end address stays.
int C_VmgInfoMgrTab::SetFirstPlayAddress() {
  if (mFirstPlay) {
    const int status = mFirstPlay->SetAddress();
    if (status < 0) return status;
    SetLong(mImage + kVmgiMatEa, GetSize() - 1);
    // Write emits the chain directly behind the record, so 0x400 has to match kRecordSize.
    SetLong(mImage + kFpPgciSa, 0x400);
  }
  return 0;
}

void C_VmgInfoMgrTab::SetField16(int offset, uint16_t value) {
  // An offset whose bytes would reach outside the record is dropped without a message, so a wrong
  // offset shows up as a field left unchanged.
  if (offset >= 0 && offset + 2 <= kRecordSize) SetShort(mImage + offset, static_cast<int16_t>(value));
}

void C_VmgInfoMgrTab::SetField32(int offset, uint32_t value) {
  if (offset >= 0 && offset + 4 <= kRecordSize) SetLong(mImage + offset, static_cast<int32_t>(value));
}

uint32_t C_VmgInfoMgrTab::GetField16(int offset) const {
  if (offset < 0 || offset + 2 > kRecordSize) return 0;
  // The cast to uint16_t keeps the upper 16 bits of the result zero, even for a field such as
  // 0x8000.
  return static_cast<uint16_t>(GetShort(mImage + offset));
}

uint32_t C_VmgInfoMgrTab::GetField32(int offset) const {
  if (offset < 0 || offset + 4 > kRecordSize) return 0;
  return static_cast<uint32_t>(GetLong(mImage + offset));
}

int C_VmgInfoMgrTab::Write(MFile& file) {
  const int size = GetSize();
  WriteLayoutLog(GetLayoutLog(), GenFormat("Video Manager Information Management Table: size=%d\n", size));
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kRecordSize);
  if (status != kRecordSize) {
    GenError(GenFormat("Write failed. (VMGI_MAT, st=%d)\n", status));
    // A short write has a non-negative count, so it is turned into -1 for callers that test the
    // sign.
    return status < 0 ? status : -1;
  }
  int total = status;
  if (mFirstPlay) {
    status = mFirstPlay->Write(file);
    if (status < 0) {
      GenError(GenFormat("Write failed. (VMGI_MAT:FP_PGCI, st=%d)\n", status));
      return status;
    }
    total += status;
  }
  // The record and the chain are padded as one block, because the chain starts right behind the
  // record and not on a sector of its own.
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  Dump();
  return total + pad;
}

void C_VmgInfoMgrTab::Dump() {
  CLayoutLog* log = GetLayoutLog();
  if (!log) return;
  for (const auto& [name, offset] : {std::pair{"VMG_EA", kVmgEa}, std::pair{"VMGI_EA", kVmgiEa}}) {
    WriteLayoutLog(log, GenFormat("    %s: %u (0x%08x)\n", name, GetField32(offset), GetField32(offset)));
  }
  const std::pair<const char*, int> addresses[] = {
      {"VMGI_MAT_EA", kVmgiMatEa},        {"FP_PGCI_SA", kFpPgciSa},
      {"VMGM_VOBS_SA", kVmgmVobsSa},      {"TT_SRPT_SA", kTtSrptSa},
      {"VMGM_PGCI_UT_SA", kVmgmPgciUtSa}, {"PTL_MAIT_SA", kPtlMaitSa},
      {"VTS_ATRT_SA", kVtsAtrtSa},        {"TXTDT_MG_SA", kTxtdtMgSa},
      {"VMGM_C_ADT_SA", kVmgmCAdtSa},     {"VMGM_VOBU_ADMAP_SA", kVmgmVobuAdmapSa},
  };
  for (const auto& [name, offset] : addresses)
    WriteLayoutLog(log, GenFormat("    %s: %u\n", name, GetField32(offset)));
  WriteLayoutLog(log, GenFormat("\tVMG_ID: %s\n", FieldText(mImage + kVmgId, 12).c_str()));
  WriteLayoutLog(log, GenFormat("\tVERN: 0x%04x\n", GetField16(kVern)));
  WriteLayoutLog(log, GenFormat("\tVMG_CAT: 0x%08x\n", GetField32(kVmgCat)));
  WriteLayoutLog(log,
                 GenFormat("\tVLMS_ID: 0x%08x 0x%08x\n", GetField32(kVolumes), GetField32(kVolumes + 4)));
  WriteLayoutLog(log, GenFormat("\tADP_ID: 0x%04x\n", GetField16(kAdpId)));
  WriteLayoutLog(log, GenFormat("\tVTS_Ns: %u\n", GetField16(kVtsNs)));
  WriteLayoutLog(log, GenFormat("\tPVR_ID: %s\n", FieldText(mImage + kPvrId, kPvrIdSize).c_str()));
  WriteLayoutLog(log, GenFormat("\tPOS_CD: %s\n", FieldText(mImage + kPosCd, kPosCdSize).c_str()));
  WriteLayoutLog(log, GenFormat("\tVMGM_V_ATR: 0x%04x\n", GetField16(kVmgmVAtr)));
  WriteLayoutLog(log, GenFormat("\tVMGM_AST_Ns: %u, VMGM_AST_ATR: %s\n", GetField16(kVmgmAstNs),
                                GenHexBytes(mImage + kVmgmAstAtr, 8).c_str()));
  WriteLayoutLog(
      log, GenFormat("\tVMGM_SPST_Ns: %u, VMGM_SPST_ATR: %04x %04x %04x\n", GetField16(kVmgmSpstNs),
                     GetField16(kVmgmSpstAtr), GetField16(kVmgmSpstAtr + 2), GetField16(kVmgmSpstAtr + 4)));
}

// The order matters: the adaptation goes in after the disc settings, the audio and video
// attributes depend on the menu VOB set, and the first-play chain comes last because it is given
// the same record whose TV system the video step fills in.
int C_VmgInfoMgrTab::UploadFromDB(C_VobSet* menuVobSet, CLayoutVideoAttr* record) {
  mVideoAttr = record;
  ScenarioView* view = GetView();
  if (!view) return -1;
  const VideoSpaceHandle vmg = view->GetVideoManager();
  SetVtsCount(static_cast<int>(view->GetTitleSets().size()));
  int status = UploadFromDB_CopyManagement(*view, vmg);
  if (status < 0) return status;
  status = UploadFromDB_DiscInfo(*view);
  if (status < 0) return status;
  ApplyAdaptation();
  if (!menuVobSet) {
    // With no menus the counts go to 0, which also undoes the sub-picture count of 1 from the
    // constructor.
    SetShort(mImage + kVmgmAstNs, 0);
    SetShort(mImage + kVmgmSpstNs, 0);
    SetShort(mImage + kVmgmVAtr, 0);
  } else {
    status = UploadFromDB_VideoAttr(*view, vmg);
    if (status < 0) return status;
    // The record describes a single menu audio stream, so a set with 3 streams is stored as 1. A
    // count of 0 skips the audio attributes.
    const int audio = menuVobSet->audioStreams > 0 ? 1 : menuVobSet->audioStreams;
    SetShort(mImage + kVmgmAstNs, static_cast<int16_t>(audio));
    if (audio != 0) {
      status = UploadFromDB_AudioAttr(*view, vmg);
      if (status < 0) return status;
    }
    SetShort(mImage + kVmgmSpstNs, 1);
  }
  const PgcHandle firstPlay = view->GetFirstPlayPgc();
  if (!firstPlay) return 0;
  auto chain = std::make_unique<C_PGCBox>(1, 0, 4);
  chain->CopyCommon(*this);
  status = chain->UploadFromDB(firstPlay, nullptr, record);
  mFirstPlay = std::move(chain);
  // The chain reports what it refuses; a count it returns is no failure.
  return status < 0 ? status : 0;
}

int C_VmgInfoMgrTab::UploadFromDB_CopyManagement(ScenarioView& view, VideoSpaceHandle vmg) {
  ScenarioView::SCopyManagementData cmi;
  if (view.GetCopyManagement(vmg, &cmi)) SetCopyManagement(cmi.cpm, cmi.cpSec, cmi.cgms);
  SetDiscKeyText(Narrow(view.GetDiscKeyName()));
  return 0;
}

int C_VmgInfoMgrTab::UploadFromDB_DiscInfo(ScenarioView& view) {
  const ScenarioView::SDiscSettings disc = view.GetDiscSettings();
  SetRegionCodes(disc.regionalCodes);
  SetVolumeInfo(disc.volumes, disc.volumeNumber, disc.side);
  SetPosCode(Narrow(disc.posCode));
  SetProviderId(Narrow(disc.providerId));
  return 0;
}

// Turns the picture size into a code in the second VMGM_V_ATR byte: 720x480 gives 0, 704x576 gives
// 1, 352x480 gives 2 and 352x288 gives 3. The code is shifted up by three bits, so 352x288 is
// stored as 0x18.
int C_VmgInfoMgrTab::SetResolution(const std::string& videoPath) {
  MpegVideoData video;
  const int status = OpenVideo(video, videoPath);
  if (status < 0) return status;
  const int width = video.GetHorizontalSize();
  const int height = video.GetVerticalSize();
  const bool full = height == 480 || height == 576;
  int bits = -1;
  if (width == 720 && full) bits = 0;
  if (width == 704 && full) bits = 1;
  if (width == 352 && full) bits = 2;
  if (width == 352 && (height == 240 || height == 288)) bits = 3;
  unsigned char& attr = mImage[kVmgmVAtr + 1];
  attr &= static_cast<unsigned char>(~0x38);
  if (bits < 0) {
    GenError(GenFormat("Illegal Source Resolution(%d, %d), File<%s> \n", width, height, videoPath.c_str()));
    return status;
  }
  attr |= static_cast<unsigned char>(bits << 3);
  return status;
}

int C_VmgInfoMgrTab::SetAspectRatio(const std::string& videoPath) {
  MpegVideoData video;
  const int status = OpenVideo(video, videoPath);
  if (status < 0) return status;
  const int type = video.GetAspectRatioType();
  unsigned char& attr = mImage[kVmgmVAtr];
  attr &= static_cast<unsigned char>(~0x0C);
  if (type == kAspect4x3) return 0;
  // The two accepted outcomes are 00 for 4:3 and 11 (0x0C) for wide, and the 540 display type is
  // stored as wide too. UploadFromDB_VideoAttr reads these bits back, so it must call this method
  // before it looks at them.
  if (type == kAspect16x9 || type == kAspect4x3Display540) {
    attr |= 0x0C;
    return 0;
  }
  const std::string text =
      GenFormat("Illegal aspect ratio type<%d>(%s), file<%s> (C_VmgInfoMgrTab::SetAspectRatio())", type,
                AspectRatioName(type), videoPath.c_str());
  GenError(text);
  WriteLayoutLog(GetLayoutLog(), text);
  return -1;
}

// The first menu track speaks for the whole menu; the others are not examined. With no track, or
// no video data for it, the attribute bytes and the TV system stay as they were and the upload
// goes on. A 16:9 MPEG-2 track with standard 1 and display mode 0 gives 0x40 + 0x10 + 0x0C = 0x5C
// in the first byte.
int C_VmgInfoMgrTab::UploadFromDB_VideoAttr(ScenarioView& view, VideoSpaceHandle vmg) {
  const std::vector<TrackHandle> tracks = view.GetMenuTracks(vmg);
  if (tracks.empty()) return 0;
  const TrackHandle first = tracks.front();
  ScenarioView::STrackVideoData data;
  if (!view.GetTrackVideoData(first, &data)) return 0;
  int status = SetResolution(data.path);
  if (status < 0) return status;
  status = SetAspectRatio(data.path);
  if (status < 0) return status;
  unsigned char& attr = mImage[kVmgmVAtr];
  unsigned char& attr2 = mImage[kVmgmVAtr + 1];
  // Coding: a still is analysed, any other track gives its recorded kind.
  attr &= static_cast<unsigned char>(~0xC0);
  if (view.IsStillTrack(first)) {
    MpegVideoData video;
    status = OpenVideo(video, data.path);
    if (status < 0) return status;
    const int type = video.GetEncodingType();
    if (type == MpegVideoData::kMpeg2) attr |= 0x40;
  } else if (data.encoding == 0) {
    attr |= 0x40;
  }
  const int standard = view.GetDefaultVideoStandard();
  if (standard != 0 && standard != 1) {
    GenError(GenFormat("Illegal Resolution<%d>, videoPath<%s> (C_VmgInfoMgrTab::UploadFromDB_VideoAttr())",
                       standard, data.path.c_str()));
    return -1;
  }
  attr = static_cast<unsigned char>((attr & ~0x30) | (standard << 4));
  if (mVideoAttr) mVideoAttr->tvSystem = standard;
  const bool wide = (attr & 0x0C) == 0x0C;
  if (!wide) {
    // A 4:3 picture gets both low bits set, whatever display mode the track has.
    attr |= 0x03;
  } else {
    const int mode = view.GetTrackDisplayMode(first);
    if (mode >= 0 && mode <= 2) attr = static_cast<unsigned char>((attr & ~0x03) | mode);
  }
  if (wide) {
    // The letterbox bit is kept for 4:3 pictures, so a wide one clears it without asking the
    // project.
    attr2 &= static_cast<unsigned char>(~0x04);
  } else {
    const int letterboxed = view.GetSourcePictureLetterboxed(vmg);
    if (letterboxed == 1) attr2 |= 0x04;
    if (letterboxed == 0) attr2 &= static_cast<unsigned char>(~0x04);
  }
  attr2 &= static_cast<unsigned char>(~0xC0);
  if (view.SpaceHasLine21Field(vmg, kDomainVmgMenu, 1)) attr2 |= 0x80;
  if (view.SpaceHasLine21Field(vmg, kDomainVmgMenu, 2)) attr2 |= 0x40;
  return 0;
}

int C_VmgInfoMgrTab::UploadFromDB_AudioAttr(ScenarioView& view, VideoSpaceHandle vmg) {
  ScenarioView::SAudioData audio;
  // A missing menu audio record is no failure: the attribute bytes stay as they are and the upload
  // continues.
  if (!view.GetMenuAudioData(vmg, &audio)) return 0;
  unsigned char* attr = mImage + kVmgmAstAtr;
  // A channel count the field cannot hold (an unknown AC-3 channel mode
  // gives -1) would be written as a wrong count: it is refused.
  const bool channelsFit = audio.channels >= 1 && audio.channels <= 8;
  // Three bits hold the count less one: 2 channels give 1 and 8 give 7.
  const unsigned char channelBits = static_cast<unsigned char>((audio.channels - 1) & 0x07);
  int status = 0;
  switch (audio.type) {
    case 0:
      attr[0] = 0x00;
      if (channelsFit) attr[1] = static_cast<unsigned char>(0xC0 | channelBits);
      status = channelsFit ? 0 : -1;
      break;
    case 1:
    case 2:
      attr[0] = audio.type == 1 ? 0x40 : 0x60;
      // Dynamic range adds 0x40 to the channel bits: 2 channels give 0x41 with it and 0x01
      // without.
      if (channelsFit)
        attr[1] = static_cast<unsigned char>((audio.dynamicRange > 0 ? 0x40 : 0x00) | channelBits);
      status = channelsFit ? 0 : -1;
      break;
    case 3:
      attr[0] = 0x80;
      // This type has its own channel check, for 1 or 2 channels, so channelsFit is not consulted.
      status = UploadFromDB_AiffAttr(audio);
      break;
    default:
      GenError(GenFormat("Unsupported audioType: <%d>", audio.type));
      return -1;
  }
  if (status < 0) {
    GenError("UploadFromDB_AudioAttr(VMG) failed");
    return status;
  }
  return 0;
}

// Fills the second audio attribute byte in three parts: quantization in bits 6 and 7, sampling
// rate in bits 4 and 5, and the channel count less one in the low three. 24 bits at 96000 with 2
// channels give 0x80 + 0x10 + 0x01 = 0x91.
int C_VmgInfoMgrTab::UploadFromDB_AiffAttr(const ScenarioView::SAudioData& audio) {
  unsigned char& attr = mImage[kVmgmAstAtr + 1];
  const auto set = [&attr](unsigned char mask, unsigned char bits) {
    // Replaces just the masked bits, so the three parts do not disturb each other.
    attr = static_cast<unsigned char>((attr & ~mask) | bits);
  };
  switch (audio.quantization) {
    case 16:
      set(0xC0, 0x00);
      break;
    case 20:
      set(0xC0, 0x40);
      break;
    case 24:
      set(0xC0, 0x80);
      break;
    default:
      GenError(GenFormat("Unsupported Quantization<%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)",
                         audio.quantization));
  }
  switch (audio.samplingRate) {
    case 48000:
      set(0x30, 0x00);
      break;
    case 96000:
      set(0x30, 0x10);
      break;
    default:
      GenError(GenFormat("Unsupported Samplerate<%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)",
                         audio.samplingRate));
  }
  if (audio.channels == 1 || audio.channels == 2) {
    set(0x07, static_cast<unsigned char>(audio.channels - 1));
  } else {
    GenError(
        GenFormat(" <%d> channels not supported (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)", audio.channels));
  }
  return 0;
}
