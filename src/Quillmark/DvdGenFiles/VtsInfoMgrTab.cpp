// The title set's management table (see VtsInfoMgrTab.h).
#include "VtsInfoMgrTab.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "AC3File.h"
#include "ByteFields.h"
#include "File.h"
#include "FileSpec.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "LayoutVideoAttr.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "VobSet.h"

namespace {

// The most streams the table has room for.
constexpr int kMaxAudioStreams = 8;
constexpr int kMaxSubpictureStreams = 32;

// Audio data types.
enum { kAudioAc3 = 0, kAudioMpeg1 = 1, kAudioMpeg2 = 2, kAudioPcm = 3, kAudioDts = 4 };

void Warning(const std::string& text) { CMessageAction::Warning(nullptr, GenWide(text).c_str()); }

// The video's analyser with its attributes read at once: 0 or the
// opening status.
int OpenVtsVideo(MpegVideoData& mpeg, const std::string& path) {
  MFileSpecWin spec(GenWide(path));
  mpeg.SetNumberOfInfoToShowDetail(1);
  return mpeg.SetFile(spec);
}

std::string VideoFailed(const std::string& path, int status, const char* step) {
  return GenFormat("Mpeg Video Data Set Failed, file<%s>, st<%d> (C_VtsInfoMgrTab::%s()", path.c_str(),
                   status, step);
}

// Sets the bits of mask in byte to value (already shifted).
void SetBits(unsigned char& byte, unsigned mask, unsigned value) {
  // Clears the masked bits and then puts in the value, dropping value bits outside the mask. Byte
  // 0xFF with mask 0x30 and value 0x10 becomes 0xDF, so neighbouring fields in the same byte keep
  // their contents.
  byte = static_cast<unsigned char>((byte & ~mask) | (value & mask));
}

// The channel bits (count - 1) of an audio attribute; false for a count
// the attribute cannot hold.
bool SetChannels(unsigned char* attr, int channels, const std::string& path) {
  // Checked first because the three-bit field would wrap silently: 9 channels would be stored as
  // 0, which means one channel, and 0 channels as 7, which means eight.
  if (channels < 1 || channels > 8) {
    GenError(GenFormat("Audio<%s> has an unsupported channel count<%d>", path.c_str(), channels));
    return false;
  }
  SetBits(attr[1], 0x07, static_cast<unsigned>(channels - 1));
  return true;
}

// The code extension of a sub-picture stream as the attribute carries it.
int SubpictureCodeExtension(int extension) {
  // Values 0 to 3, 5 to 7 and 9 pass unchanged, and 14 to 16 move down by one, so 15 becomes 14.
  // Everything else, such as 4, 8 or 10 to 13, becomes 0.
  switch (extension) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
      return extension;
    case 14:
    case 15:
    case 16:
      return extension - 1;
    default:
      return 0;
  }
}

// The two letters of a language code into bytes 2-3 of an attribute.
void SetLanguageCode(unsigned char* attr, const std::string& code) {
  // A missing letter is stored as 0, so an empty code clears both bytes; characters after the
  // second are ignored.
  attr[2] = code.size() > 0 ? static_cast<unsigned char>(code[0]) : 0;
  attr[3] = code.size() > 1 ? static_cast<unsigned char>(code[1]) : 0;
}

}  // namespace

C_VtsInfoMgrTab::C_VtsInfoMgrTab() {
  SetShort(mImage + kVern, 0x0011);
  // 0x7FF is 2047, the offset of the last byte in a 2048-byte sector.
  SetLong(mImage + kVtsiMatEa, 0x7FF);
  SetShort(mImage + kVtsmAstNs, 0);
  SetShort(mImage + kVtsmSpstNs, 0);
  SetShort(mImage + kVtsSpstNs, 0);
}

C_VtsInfoMgrTab::~C_VtsInfoMgrTab() = default;

// An offset whose four bytes would not fit into the image is ignored without a message; the last
// one accepted is kSize - 4. The cast keeps the bit pattern of values above the signed range.
void C_VtsInfoMgrTab::SetField32(int offset, uint32_t value) {
  if (offset >= 0 && offset + 4 <= kSize) SetLong(mImage + offset, static_cast<int32_t>(value));
}

// An offset out of range reads as 0, which the caller cannot tell from a stored 0.
uint32_t C_VtsInfoMgrTab::GetField32(int offset) const {
  if (offset < 0 || offset + 4 > kSize) return 0;
  return static_cast<uint32_t>(GetLong(mImage + offset));
}

// The caller must pass an offset with both bytes inside the image; there is no range test as in
// GetField32(). The cast to 16 unsigned bits keeps values from 0x8000 up from being sign-extended.
unsigned C_VtsInfoMgrTab::GetField16(int offset) const {
  return static_cast<uint16_t>(GetShort(mImage + offset));
}

// C_VtsInfo::LayoutIt() must have stored the addresses in the image before this runs. A short
// write counts as a failure, and the value returned on success is that of LayoutPutPad(), not
// kSize. The image is dumped to the log only once it has been written and padded.
int C_VtsInfoMgrTab::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(), GenFormat("Video Title Set Information Management Table: size=%d\n", kSize));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kSize);
  if (status != kSize) {
    GenError(GenFormat("Write failed. (VTSI_MAT, st=%d)", status));
    return -1;
  }
  const int pad = LayoutPutPad(file, kSize);
  if (pad < 0) return pad;
  Dump();
  return pad;
}

void C_VtsInfoMgrTab::Dump() {
  CLayoutLog* log = GetLayoutLog();
  if (!log) return;
  struct Address {
    const char* name;
    int offset;
  };
  const Address addresses[] = {
      {"VTS_PTT_SRPT_SA", kVtsPttSrptSa}, {"VTS_PGCIT_SA", kVtsPgcitSa},
      {"VTSM_PGCI_UT_SA", kVtsmPgciUtSa}, {"VTS_TMAPT", kVtsTmaptSa},
      {"VTSM_C_ADT_SA", kVtsmCAdtSa},     {"VTSM_VOBU_ADMAP_SA", kVtsmVobuAdmapSa},
      {"VTS_C_ADT_SA", kVtsCAdtSa},       {"VTS_VOBU_ADMMAP_SA", kVtsVobuAdmapSa},
      {"VTSM_VOBS_SA", kVtsmVobsSa},      {"VTSTT_VOBS_SA", kVtsttVobsSa},
  };
  for (const Address& a : addresses)
    WriteLayoutLog(log, GenFormat("    %s: %u\n", a.name, GetField32(a.offset)));
  for (const Address& a : {Address{"VTSI_EA", kVtsiEa}, Address{"VTS_EA", kVtsEa}}) {
    WriteLayoutLog(log,
                   GenFormat("    %s: %u (0x%08x)\n", a.name, GetField32(a.offset), GetField32(a.offset)));
  }
  WriteLayoutLog(log, GenFormat("\tVTRN: 0x%04x\n", GetField16(kVern)));
  WriteLayoutLog(log, GenFormat("\tVTS_CAT: 0x%08x\n", GetField32(kVtsCat)));
  WriteLayoutLog(log, GenFormat("\tVTSM_V_ATR: 0x%04x\n", GetField16(kVtsmVAtr)));
  WriteLayoutLog(log, GenFormat("\tVTSM_AST_Ns: %u, VTSM_AST_ATR: %s\n", GetField16(kVtsmAstNs),
                                GenHexBytes(mImage + kVtsmAstAtr, 8).c_str()));
  WriteLayoutLog(log, GenFormat("\tVTSM_SPST_Ns: %u, VTSM_SPST_ATR: %s\n", GetField16(kVtsmSpstNs),
                                GenHexBytes(mImage + kVtsmSpstAtr, 6).c_str()));
  WriteLayoutLog(log, GenFormat("\tVTS_V_ATR: 0x%04x\n", GetField16(kVtsVAtr)));
  WriteLayoutLog(log, GenFormat("\tVTS_AST_Ns: %u\n", GetField16(kVtsAstNs)));
  for (int i = 0; i < 8; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_AST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsAstAtr + 8 * i, 8).c_str()));
  }
  // Multi-channel entries are 24 bytes apart. This loop prints the first 8 bytes of each, and the
  // next loop prints the other 16 as four 32-bit words; for i = 1 those begin 24 + 8 = 32 bytes
  // into the table.
  for (int i = 0; i < 8; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_MU_AST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsMuAstAtr + 24 * i, 8).c_str()));
  }
  for (int i = 0; i < 8; ++i) {
    const int at = kVtsMuAstAtr + 24 * i + 8;
    WriteLayoutLog(log, GenFormat("\tVTS_MU_AST_ATR%02d: %08x %08x %08x %08x\n", i + 1, GetField32(at),
                                  GetField32(at + 4), GetField32(at + 8), GetField32(at + 12)));
  }
  WriteLayoutLog(log, GenFormat("\tVTS_SPST_Ns: %u\n", GetField16(kVtsSpstNs)));
  for (int i = 0; i < 32; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_SPST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsSpstAtr + 6 * i, 6).c_str()));
  }
}

// Fills the menu fields from menuSet and the title fields from titleSet; a null set has its stream
// counts set to 0 instead. The two attribute records are kept as pointers and must stay alive
// while UploadVideoAttr() can still write the TV system through them. Either record may be null.
int C_VtsInfoMgrTab::UploadFromDB(C_VobSet* menuSet, C_VobSet* titleSet, VideoSpaceHandle vts,
                                  CLayoutVideoAttr* menuTvSystem, CLayoutVideoAttr* titleTvSystem) {
  ScenarioView* view = GetView();
  if (!view) {
    GenError("The project could not be reached.(C_VtsInfoMgrTab::UploadFromDB())");
    return -1;
  }
  mMenuTvSystem = menuTvSystem;
  mTitleTvSystem = titleTvSystem;
  const int application = view->GetApplicationType(vts);
  // The application type sits in the low four bits of the last VTS_CAT byte. A type other than 0
  // or 1 leaves them unchanged.
  unsigned char& category = mImage[kVtsCat + 3];
  if (application == 0) SetBits(category, 0x0F, 0);
  if (application == 1) SetBits(category, 0x0F, 1);

  int st = 0;
  if (menuSet) {
    st = UploadFromDB_VTSM_V_ATR(vts);
    if (st < 0) return st;
    // A menu is given at most one audio stream: a set that reports three still yields 1.
    const int audio = menuSet->audioStreams > 0 ? 1 : 0;
    SetShort(mImage + kVtsmAstNs, static_cast<int16_t>(audio));
    if (audio == 1) {
      st = UploadFromDB_MenuAudioAttr(vts);
      if (st < 0) return st;
    }
    // The sub-picture count is 1 whenever a menu VOB set exists, whatever its subPictureStreams
    // says.
    SetShort(mImage + kVtsmSpstNs, 1);
  } else {
    SetShort(mImage + kVtsmAstNs, 0);
    SetShort(mImage + kVtsmAstAtr, 0);
    SetShort(mImage + kVtsmSpstNs, 0);
    SetShort(mImage + kVtsmVAtr, 0);
  }
  if (titleSet) {
    st = UploadFromDB_VTS_V_ATR(vts);
    if (st < 0) return st;
    st = UploadFromDB_TitleAudioAttr(vts);
    if (st < 0) return st;
    return UploadFromDB_TitleSubpictureAttr(vts);
  }
  SetShort(mImage + kVtsAstNs, 0);
  SetShort(mImage + kVtsAstAtr, 0);
  SetShort(mImage + kVtsSpstNs, 0);
  return 0;
}

// The first menu track supplies the attributes for the whole menu domain. Without tracks a null
// handle is passed, for which UploadVideoAttr() returns 0 and changes nothing.
int C_VtsInfoMgrTab::UploadFromDB_VTSM_V_ATR(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const std::vector<TrackHandle> tracks = view->GetMenuTracks(vts);
  return UploadVideoAttr(vts, tracks.empty() ? TrackHandle{} : tracks.front(), kVtsmVAtr, false);
}

// As for the menu, the first title track stands for every title of the set.
int C_VtsInfoMgrTab::UploadFromDB_VTS_V_ATR(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const std::vector<TrackHandle> tracks = view->GetTitleTracks(vts);
  return UploadVideoAttr(vts, tracks.empty() ? TrackHandle{} : tracks.front(), kVtsVAtr, true);
}

int C_VtsInfoMgrTab::UploadVideoAttr(VideoSpaceHandle vts, TrackHandle track, int offset, bool title) {
  ScenarioView& view = *GetView();
  ScenarioView::STrackVideoData video;
  if (!track || !view.GetTrackVideoData(track, &video)) return 0;
  unsigned char* attr = mImage + offset;
  const std::string& path = video.path;
  int st = SetSourcePictureResolution(attr, path);
  if (st < 0) return st;
  // The aspect ratio must be stored before the display mode is chosen, because that step reads
  // bits 0x0C back.
  st = title ? SetAspectRatioTitle(attr, path) : SetAspectRatioMenu(attr, path);
  if (st < 0) return st;

  // Coding mode: a still's from its file, other tracks' from their setting.
  int coding = -1;
  if (view.IsStillTrack(track)) {
    MpegVideoData mpeg;
    st = OpenVtsVideo(mpeg, path);
    if (st < 0) {
      if (title) {
        WriteLayoutLogError(GetLayoutLog(), VideoFailed(path, st, "UploadFromDB_VTS_V_ATR"));
      } else {
        GenError(VideoFailed(path, st, "UploadFromDB_VTSM_V_ATR"));
      }
      return st;
    }
    const int type = mpeg.GetEncodingType();
    coding = type == MpegVideoData::kMpeg1 ? 0 : type == MpegVideoData::kMpeg2 ? 1 : -1;
  } else {
    // The track setting counts the other way round from the attribute: 1 becomes code 0, the code
    // for MPEG-1, and 0 becomes code 1. Other values give -1, which leaves the coding bits
    // unchanged.
    coding = video.encoding == 1 ? 0 : video.encoding == 0 ? 1 : -1;
  }
  if (coding >= 0) SetBits(attr[0], 0xC0, static_cast<unsigned>(coding) << 6);

  // The TV system comes from the project's default, not from the file. A value other than 0 or 1
  // ends the upload, and 1 is stored as 0x10.
  const int resolution = view.GetDefaultResolution();
  if (resolution != 0 && resolution != 1) {
    if (title) {
      WriteLayoutLogError(GetLayoutLog(), GenFormat("Illegal Resolution<%d>, videoPath<%s>, VTS<%s> "
                                                    "(C_VtsInfoMgrTab::UploadFromDB_VTS_V_ATR()) \n",
                                                    resolution, path.c_str(), view.GetName(vts).c_str()));
    } else {
      GenError(
          GenFormat("Illegal Resolution<%d>, videoPath<%s> (C_VtsInfoMgrTab::UploadFromDB_VTSM_V_ATR()) \n",
                    resolution, path.c_str()));
    }
    return -1;
  }
  SetBits(attr[0], 0x30, static_cast<unsigned>(resolution) << 4);
  // Passes the TV system on through the caller's record; C_VtsInfo hands the same record to the
  // tables it uploads next.
  if (CLayoutVideoAttr* record = title ? mTitleTvSystem : mMenuTvSystem) record->tvSystem = resolution;

  // Aspect bits of 0 mean 4:3: both display mode bits are set and the letterbox flag follows the
  // title set's setting. For any other ratio the track chooses the mode, 0 to 2, and the letterbox
  // flag is cleared.
  if ((attr[0] & 0x0C) == 0) {
    SetBits(attr[0], 0x03, 0x03);
    const int letterbox = view.GetLetterbox(vts);
    if (letterbox == 1) SetBits(attr[1], 0x04, 0x04);
    if (letterbox == 0) SetBits(attr[1], 0x04, 0);
  } else {
    const int mode = view.GetTrackDisplayMode(track);
    if (mode >= 0 && mode <= 2) SetBits(attr[0], 0x03, static_cast<unsigned>(mode));
    SetBits(attr[1], 0x04, 0);
  }

  const int domain = title ? kDomainVtsTitle : kDomainVtsMenu;
  SetBits(attr[1], 0x80, view.SpaceHasLine21Field(vts, domain, 1) ? 0x80 : 0);
  SetBits(attr[1], 0x40, view.SpaceHasLine21Field(vts, domain, 2) ? 0x40 : 0);

  if (title) {
    // With TV system 0 the film bit is cleared without asking for the setting. Only title
    // attributes carry this bit; menus leave it alone.
    const int film = resolution == 0 ? 0 : view.GetFilmMode(vts);
    if (film == 0 || film == 1) SetBits(attr[1], 0x01, static_cast<unsigned>(film));
  }
  return 0;
}

// Reads the picture size from the file and stores its code in bits 0x38 of attr[1]. Sizes outside
// the four accepted groups are logged and refused with -1.
int C_VtsInfoMgrTab::SetSourcePictureResolution(unsigned char* attr, const std::string& path) {
  MpegVideoData mpeg;
  const int st = OpenVtsVideo(mpeg, path);
  if (st < 0) {
    WriteLayoutLogError(GetLayoutLog(), VideoFailed(path, st, "SetSourcePictureResolution"));
    return st;
  }
  const int width = mpeg.GetHorizontalSize();
  const int height = mpeg.GetVerticalSize();
  // The 480-line and 576-line sizes share a code, since the TV system has its own field. A 352x480
  // picture gets code 2, stored as 0x10, while 352x240 and 352x288 get code 3, stored as 0x18.
  const bool full = height == 480 || height == 576;
  int code = -1;
  if (width == 720 && full) code = 0;
  if (width == 704 && full) code = 1;
  if (width == 352 && full) code = 2;
  if (width == 352 && (height == 240 || height == 288)) code = 3;
  if (code < 0) {
    WriteLayoutLogError(GetLayoutLog(), GenFormat("Illegal Source Resolution(%d, %d), File<%s> \n", width,
                                                  height, path.c_str()));
    return -1;
  }
  SetBits(attr[1], 0x38, static_cast<unsigned>(code) << 3);
  return 0;
}

namespace {

// The aspect-ratio bits of the file's type; false for a type without them.
bool AspectBits(unsigned char* attr, int type) {
  if (type == 0) SetBits(attr[0], 0x0C, 0);
  // Types 1 and 2 share one attribute value, so the table no longer tells them apart.
  if (type == 1 || type == 2) SetBits(attr[0], 0x0C, 0x0C);
  return type >= 0 && type <= 2;
}

}  // namespace

int C_VtsInfoMgrTab::SetAspectRatioMenu(unsigned char* attr, const std::string& path) {
  return SetAspectRatio(attr, path, false);
}

int C_VtsInfoMgrTab::SetAspectRatioTitle(unsigned char* attr, const std::string& path) {
  return SetAspectRatio(attr, path, true);
}

// Shared by the menu and title variants, which differ in the step name used in messages and in the
// MPEG-1 rule for titles. An illegal type is both shown as an error and logged, and gives -1.
int C_VtsInfoMgrTab::SetAspectRatio(unsigned char* attr, const std::string& path, bool title) {
  const char* step = title ? "SetAspectRatioTitle" : "SetAspectRatioMenu";
  MpegVideoData mpeg;
  const int st = OpenVtsVideo(mpeg, path);
  if (st < 0) {
    WriteLayoutLogError(GetLayoutLog(), VideoFailed(path, st, step));
    return st;
  }
  // A title in MPEG-1 is always 4:3.
  const int type = title && mpeg.GetEncodingType() == MpegVideoData::kMpeg1 ? 0 : mpeg.GetAspectRatioType();
  if (AspectBits(attr, type)) return 0;
  const std::string text = GenFormat("Illegal aspect ratio type<%d>(%s), file<%s> (C_VtsInfoMgrTab::%s())",
                                     type, AspectRatioName(type), path.c_str(), step);
  GenError(text);
  WriteLayoutLogError(GetLayoutLog(), text);
  return -1;
}

// Fills the attribute of a PCM stream. An unsupported sampling rate or channel count fails with
// -1, while an unsupported quantization is only reported and leaves its bits as they were.
int C_VtsInfoMgrTab::AiffAttr(unsigned char* attr, const ScenarioView::SAudioData& data, bool title) {
  SetBits(attr[0], 0xE0, 0x80);
  const int bits = data.quantization;
  if (bits == 16 || bits == 20 || bits == 24) {
    // Maps 16, 20 and 24 bits to codes 0, 1 and 2; the division binds before the shift, so 24
    // gives 8 / 4 = 2 and is stored as 0x80.
    SetBits(attr[1], 0xC0, static_cast<unsigned>(bits - 16) / 4 << 6);
  } else if (title) {
    GenError(
        GenFormat("PCM: Quantization not supported<%d> (C_VmgInfoMgrTab :: UploadFromDB_AiffAttr)", bits));
  } else {
    Warning(
        GenFormat(" PCM: Quantization not supported <%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)", bits));
  }
  const int rate = data.samplingRate;
  if (rate == 48000) {
    SetBits(attr[1], 0x30, 0);
  } else if (rate == 96000 || (title && rate == 96)) {
    SetBits(attr[1], 0x30, 0x10);
  } else {
    GenError(
        title
            ? GenFormat("PCM: Sampling Rate not supported<%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)", rate)
            : GenFormat(" PCM: not support Sampling Rate<%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)",
                        rate));
    return -1;
  }
  // Menus are limited to one or two channels, while titles may have up to the eight that
  // SetChannels() accepts.
  if (!title && data.channels != 1 && data.channels != 2) {
    GenError(
        GenFormat("PCM: Unsupported channels<%d> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)", data.channels));
    return -1;
  }
  return SetChannels(attr, data.channels, data.path) ? 0 : -1;
}

// The type selects the coding bits 0xE0 of attr[0]; attr[1] then holds quantization or dynamic
// range, sampling rate and channel count. An unknown type returns -1 without a message, so the
// callers check the type first and report it themselves.
int C_VtsInfoMgrTab::AudioAttr(unsigned char* attr, const ScenarioView::SAudioData& data, bool title) {
  switch (data.type) {
    case kAudioAc3:
      SetBits(attr[0], 0xE0, 0x00);
      // Mask 0xF0 covers both the quantization and the sampling rate bits, so this one call also
      // clears the rate.
      SetBits(attr[1], 0xF0, 0xC0);
      return SetChannels(attr, data.channels, data.path) ? 0 : -1;
    case kAudioMpeg1:
    case kAudioMpeg2:
      SetBits(attr[0], 0xE0, data.type == kAudioMpeg1 ? 0x40 : 0x60);
      // For MPEG audio the two bits that hold the quantization of PCM tell whether dynamic range
      // control is present.
      SetBits(attr[1], 0xC0, data.dynamicRange != 0 ? 0x40 : 0x00);
      if (title) SetBits(attr[1], 0x30, 0);
      return SetChannels(attr, data.channels, data.path) ? 0 : -1;
    case kAudioPcm:
      return AiffAttr(attr, data, title);
    case kAudioDts:
      SetBits(attr[0], 0xE0, 0xC0);
      SetBits(attr[1], 0xF0, 0xC0);
      // The low-frequency channel is counted on top of data.channels: 5 channels with it make 6,
      // stored as 5. The other audio types take data.channels as it is.
      return SetChannels(attr, data.channels + (data.lowFrequency ? 1 : 0), data.path) ? 0 : -1;
    default:
      return -1;
  }
}

// A menu without audio data is no error: the method returns 0 and leaves the attribute as it was.
int C_VtsInfoMgrTab::UploadFromDB_MenuAudioAttr(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  ScenarioView::SAudioData data;
  if (!view->GetMenuAudioData(vts, &data)) return 0;
  // The upper bound is PCM, so DTS, which titles accept, is refused for a menu.
  if (data.type < kAudioAc3 || data.type > kAudioPcm) {
    GenError(GenFormat("Unsupported audioType: <%d>", data.type));
    return -1;
  }
  const int st = AudioAttr(mImage + kVtsmAstAtr, data, false);
  if (st < 0) {
    GenError("VTS:UploadFromDB_MenuAudioAttr failed");
    return st;
  }
  return 0;
}

// The stream count is that of the title with the most audio streams, and each stream's attributes
// are then asked for by number from the title set as a whole. A set without such a title stores a
// count of 0. Any stream that fails ends the upload, leaving the count and the streams before it
// in the image.
int C_VtsInfoMgrTab::UploadFromDB_TitleAudioAttr(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const TitleHandle title = view->GetTitleWithMostAudioStreams(vts);
  const int count = title ? view->GetTitleAudioStreamCount(title) : 0;
  const std::string titleName = title ? view->GetName(title) : std::string();
  // The loop writes 8 bytes per stream, and 24 more for karaoke, into tables with eight entries,
  // so a ninth stream would run past them.
  if (count < 0 || count > kMaxAudioStreams) {
    GenError(GenFormat("Title<%s> has %d audio streams; a title set holds at most %d", titleName.c_str(),
                       count, kMaxAudioStreams));
    return -1;
  }
  SetShort(mImage + kVtsAstNs, static_cast<int16_t>(count));
  for (int i = 0; i < count; ++i) {
    unsigned char* attr = mImage + kVtsAstAtr + 8 * i;
    ScenarioView::SAudioData data;
    if (!view->GetAudioData(vts, i, &data)) {
      GenError(
          GenFormat("There is no audio data in stream no<%d> in Title<%s> \n", i + 1, titleName.c_str()));
      return -1;
    }
    // Indexed by data.type, so the order must follow the audio type enum. The range check just
    // below has to stay ahead of its use.
    static const char* const kFailed[] = {"UploadFromDB_TitleAC3Attr VTSTitle failed",
                                          "UploadFromDB_TitleMpegAudioAttr MPEG1_AUDIO VTSTitle failed",
                                          "UploadFromDB_TitleMpegAudioAttr MPEG2_AUDIO VTSTitle failed",
                                          "UploadFromDB_TitleAiffAttr VTSTitle failed",
                                          "UploadFromDB_TitleDtsAudioAttr DTS_AUDIO VTSTitle failed"};
    if (data.type < kAudioAc3 || data.type > kAudioDts) {
      Warning(GenFormat("Unsupported audioType: <%d>", data.type));
      return -1;
    }
    int st = AudioAttr(attr, data, true);
    if (st < 0) {
      GenError(kFailed[data.type]);
      return st;
    }
    // Type 1 says that a language code follows; it is stored as 0x04, and the code itself is
    // filled in at the end of the loop.
    const int languageType = view->GetAudioLanguageType(vts, i);
    if (languageType == 0 || languageType == 1)
      SetBits(attr[0], 0x0C, static_cast<unsigned>(languageType) << 2);
    const int mode = view->GetAudioApplicationMode(vts, i);
    if (mode == 0) SetBits(attr[0], 0x03, 0);
    // Mode 1 is karaoke. It needs an AC-3 stream, because SetAppInfoForKaraoke() takes the channel
    // assignment from the AC-3 file itself.
    if (mode == 1) {
      SetBits(attr[0], 0x03, 0x01);
      if (data.type != kAudioAc3) {
        GenError("Quillmark currently only supports AC-3 for Karaoke Mode");
        return -1;
      }
      // This writes the whole byte, so it must come before SetAppInfoForKaraoke(), which replaces
      // only bits 0x70 with the channel assignment. In the opposite order the assignment would be
      // lost.
      attr[7] = view->EncodeAudioApplicationInfo(vts, i, 1);
      st = SetAppInfoForKaraoke(attr, data.path);
      if (st < 0) {
        GenError("SetAppInfoForKaraoke failed");
        return st;
      }
      // Marks that the stream has a multi-channel extension, whose 24 bytes are copied next into
      // the entry with the same stream number. Mode 2 clears this bit again.
      SetBits(attr[0], 0x10, 0x10);
      const std::array<uint8_t, 24> extension = view->GetAudioMultiChannelExtension(vts, i);
      std::copy(extension.begin(), extension.end(), mImage + kVtsMuAstAtr + 24 * i);
    }
    if (mode == 2) {
      SetBits(attr[0], 0x03, 0x02);
      attr[7] = view->EncodeAudioApplicationInfo(vts, i, 2);
      SetBits(attr[0], 0x10, 0);
    }
    // Without a language code the three bytes are zeroed, so that no code from an earlier upload
    // remains.
    if (languageType == 1) {
      SetLanguageCode(attr, view->GetAudioLanguageCode(vts, i));
      attr[5] = static_cast<unsigned char>(view->GetAudioLanguageCodeExtension(vts, i));
    } else {
      attr[2] = attr[3] = attr[5] = 0;
    }
  }
  return 0;
}

// Checks that the AC-3 file suits karaoke and copies its channel assignment into bits 0x70 of
// attr[7]; the other bits must already be in place. A file that cannot be opened returns the
// opening status, and each later failure returns -1.
int C_VtsInfoMgrTab::SetAppInfoForKaraoke(unsigned char* attr, const std::string& path) {
  if (path.empty()) {
    GenError("dataPath is not found (C_VtsInfoMgrTab::SetAppInfoForKaraoke)");
    return -1;
  }
  CAC3File ac3;
  MFileSpecWin spec(GenWide(path));
  const int opened = ac3.Open(spec);
  if (opened < 0) {
    GenError(GenFormat("AC-3 Audio<%s> could not be opened. st<%d> (C_VtsInfoMgrTab::SetAppInfoForKaraoke)",
                       path.c_str(), opened));
    return opened;
  }
  // From here on failures set st instead of returning, so that every path reaches Close().
  int st = 0;
  if (!ac3.ExtractAttributes()) {
    GenError(GenFormat("Get Attributes failure in AC-3 Audio<%s> (C_VtsInfoMgrTab::SetAppInfoForKaraoke)",
                       path.c_str()));
    st = -1;
  } else if (ac3.GetBsmod() != kAc3VoiceOver) {
    GenError(GenFormat("AC-3 Audio<%s> 's bsmod<%d> is not 0x7(C_VtsInfoMgrTab::SetAppInfoForKaraoke)",
                       path.c_str(), static_cast<int>(ac3.GetBsmod())));
    st = -1;
  } else {
    const int assignment = static_cast<int>(ac3.GetChannel());
    // Assignments 0 and 1 are refused; 2 to 7 fit the three-bit field, and 7 is stored as 0x70.
    if (assignment < 2 || assignment > 7) {
      WriteLayoutLogError(GetLayoutLog(),
                          GenFormat("GetAC3ChannelAssignment:Illegal AC-3 Channel Assign<%d>", assignment));
      GenError("GetAC3ChannelAssignment failed(C_VtsInfoMgrTab::SetAppInfoForKaraoke)");
      st = -1;
    } else {
      SetBits(attr[7], 0x70, static_cast<unsigned>(assignment) << 4);
    }
  }
  ac3.Close();
  return st;
}

// Works like the audio upload: the title with the most sub-picture streams gives the count, and
// each stream's attributes come from the title set by number. Entries are 6 bytes long, so stream
// i = 2 begins 12 bytes into the table.
int C_VtsInfoMgrTab::UploadFromDB_TitleSubpictureAttr(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const TitleHandle title = view->GetTitleWithMostSubpictureStreams(vts);
  const int count = title ? view->GetTitleSubpictureStreamCount(title) : 0;
  // Checked before the count is stored and the loop runs, because the table has room for 32
  // entries only.
  if (count < 0 || count > kMaxSubpictureStreams) {
    GenError(GenFormat("Title<%s> has %d sub-picture streams; a title set holds at most %d",
                       view->GetName(title).c_str(), count, kMaxSubpictureStreams));
    return -1;
  }
  SetShort(mImage + kVtsSpstNs, static_cast<int16_t>(count));
  for (int i = 0; i < count; ++i) {
    unsigned char* attr = mImage + kVtsSpstAtr + 6 * i;
    SetBits(attr[0], 0xE0, 0);
    const int languageType = view->GetSubpictureLanguageType(vts, i);
    // Sub-picture language types are numbered differently from the audio ones: 1 means no language
    // code and is stored as 0, and 2 means that a code follows and is stored as 1. Any other type
    // leaves the two bits alone but still clears the code bytes below.
    if (languageType == 1) SetBits(attr[0], 0x03, 0);
    if (languageType == 2) SetBits(attr[0], 0x03, 0x01);
    if (languageType == 2) {
      SetLanguageCode(attr, view->GetSubpictureLanguageCode(vts, i));
      // The extension goes through SubpictureCodeExtension(), so a value that the attribute cannot
      // carry becomes 0 instead of failing. The audio extension is stored without such a mapping.
      attr[5] = static_cast<unsigned char>(
          SubpictureCodeExtension(view->GetSubpictureLanguageCodeExtension(vts, i)));
    } else {
      attr[2] = attr[3] = attr[5] = 0;
    }
  }
  return 0;
}
