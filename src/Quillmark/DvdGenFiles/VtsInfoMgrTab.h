// C_VtsInfoMgrTab: the management table that opens a title set's IFO
// (VTSI_MAT), one 2048-byte record holding the set's end addresses, the
// start addresses of its other tables and VOB sets, and the attributes of
// its menus and titles. The layout fills the addresses and the attribute
// upload the attributes, through the record image; Write writes it and
// dumps it to the layout log.
#pragma once

#include <cstdint>
#include <string>

#include "DvdGenFilesCommon.h"
#include "ScenarioView.h"

class C_VobSet;
class CLayoutVideoAttr;
class MFile;

class C_VtsInfoMgrTab : public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 2048;
  // Byte offsets of the record's fields.
  enum : int {
    kVtsId = 0x000,
    kVtsEa = 0x00C,
    kVtsiEa = 0x01C,
    kVern = 0x020,
    kVtsCat = 0x022,
    kVtsiMatEa = 0x080,
    kVtsmVobsSa = 0x0C0,
    kVtsttVobsSa = 0x0C4,
    kVtsPttSrptSa = 0x0C8,
    kVtsPgcitSa = 0x0CC,
    kVtsmPgciUtSa = 0x0D0,
    kVtsTmaptSa = 0x0D4,
    kVtsmCAdtSa = 0x0D8,
    kVtsmVobuAdmapSa = 0x0DC,
    kVtsCAdtSa = 0x0E0,
    kVtsVobuAdmapSa = 0x0E4,
    kVtsmVAtr = 0x100,
    kVtsmAstNs = 0x102,
    kVtsmAstAtr = 0x104,
    kVtsmSpstNs = 0x154,
    kVtsmSpstAtr = 0x156,
    kVtsVAtr = 0x200,
    kVtsAstNs = 0x202,
    kVtsAstAtr = 0x204,
    kVtsSpstNs = 0x254,
    kVtsSpstAtr = 0x256,
    kVtsMuAstAtr = 0x318,
  };

  // All zero but VERN 0x0011 and VTSI_MAT_EA 0x7FF.
  C_VtsInfoMgrTab();
  ~C_VtsInfoMgrTab() override;

  int GetSize() const { return kSize; }
  // The record, then the layout-log dump: 0, or -1 when the record was
  // not written whole (a failed padding step's status).
  int Write(MFile& file);

  // Sets a 4-byte big-endian field (an address) at a byte offset.
  void SetField32(int offset, uint32_t value);
  uint32_t GetField32(int offset) const;
  unsigned char* GetImage() { return mImage; }
  const unsigned char* GetImage() const { return mImage; }

  // Two values the attribute upload keeps for its own later use.
  int32_t uploadValue1 = 0;
  int32_t uploadValue2 = 0;

  // The attributes of the title set's menus and titles from the project
  // and from the first menu and title tracks' MPEG video and AC-3 files:
  // the application type, the video attributes (their television systems
  // also go to the menu and title records), the audio and sub-picture
  // stream counts and attributes. 0 or the first negative status.
  int UploadFromDB(C_VobSet* menuSet, C_VobSet* titleSet, VideoSpaceHandle vts,
                   CLayoutVideoAttr* menuTvSystem, CLayoutVideoAttr* titleTvSystem);
  // The steps of the upload, each 0 or a negative status.
  int UploadFromDB_VTSM_V_ATR(VideoSpaceHandle vts);
  int UploadFromDB_VTS_V_ATR(VideoSpaceHandle vts);
  // Bits 5-3 of the attribute's second byte from the file's picture size.
  int SetSourcePictureResolution(unsigned char* attr, const std::string& path);
  // Bits 3-2 of the attribute's first byte from the file's aspect ratio
  // (an MPEG-1 title is always 4:3).
  int SetAspectRatioMenu(unsigned char* attr, const std::string& path);
  int SetAspectRatioTitle(unsigned char* attr, const std::string& path);
  int UploadFromDB_MenuAudioAttr(VideoSpaceHandle vts);
  int UploadFromDB_TitleAudioAttr(VideoSpaceHandle vts);
  // Bits 6-4 of the audio attribute's application byte from the AC-3
  // file's channel assignment; the file must be a karaoke stream.
  int SetAppInfoForKaraoke(unsigned char* attr, const std::string& path);
  int UploadFromDB_TitleSubpictureAttr(VideoSpaceHandle vts);

 private:
  // The video attribute at offset from the track's video data; title
  // selects the title forms of the steps and messages.
  int UploadVideoAttr(VideoSpaceHandle vts, TrackHandle track, int offset, bool title);
  int SetAspectRatio(unsigned char* attr, const std::string& path, bool title);
  // The audio attribute of one audio data by its type.
  int AudioAttr(unsigned char* attr, const ScenarioView::SAudioData& data, bool title);
  int AiffAttr(unsigned char* attr, const ScenarioView::SAudioData& data, bool title);

  unsigned GetField16(int offset) const;
  void Dump();

  unsigned char mImage[kSize] = {};
  // The title set's television-system records (not owned).
  CLayoutVideoAttr* mMenuTvSystem = nullptr;
  CLayoutVideoAttr* mTitleTvSystem = nullptr;
};
