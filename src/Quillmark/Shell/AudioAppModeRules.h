// The rules of "Audio Application Mode" without its window: for every
// audio stream of one title set, a scratch record of the language code
// extension, the application mode (not specified, karaoke, surround), the
// karaoke application information and channel contents and the surround
// flag, loaded from the title set and its streams' first audio assets;
// the dialog's controls as a CControlTable the rules keep (shown stream,
// mode view, karaoke refusals, the channel rows of each assignment); and
// OK, which writes every record back into the title set. Cancel stores
// nothing.
#pragma once

#include <array>
#include <cstdint>

#include "AudioAppInfo.h"
#include "ControlTable.h"
#include "MString.h"
#include "ZuzSwizzler.h"

class OVTS;

// The controls' ids.
enum : int32_t {
  kAudioAppStream = 1058,
  kAudioAppAudioType = 1059,
  kAudioAppLanguage = 1209,
  kAudioAppExtensionLabel = 1211,
  kAudioAppExtension = 1210,
  kAudioAppCoding = 1057,
  kAudioAppMode = 1053,
  kAudioAppAssignment = 1102,
  kAudioAppVersionLabel = 1334,
  kAudioAppVersion = 1335,
  kAudioAppTypeLabel = 1307,
  kAudioAppType = 1306,
  kAudioAppMcIntro = 1214,
  kAudioAppDolbySurround = 1161,
};

// The application modes and coding kinds.
inline constexpr int32_t kAudioAppModeNone = 0;
inline constexpr int32_t kAudioAppModeKaraoke = 1;
inline constexpr int32_t kAudioAppModeSurround = 2;
inline constexpr int32_t kAudioCodingAc3 = 0;
inline constexpr int32_t kAudioCodingNone = 5;
// The channel contents: ACH0, ACH1, then four for each of ACH2 to ACH4.
inline constexpr int32_t kAudioAppContents = 14;
inline constexpr int32_t kAudioAppChannels = 5;

// One stream's settings as the dialog edits them.
struct SAudioAppRecord {
  int32_t audioType = 0;  // 0 "Not Specified", 1 "Language"
  MString languageName;
  int32_t extension = 0;
  int32_t mode = kAudioAppModeNone;
  int32_t codingKind = kAudioCodingNone;
  // AC-3: 0 to 5 for 2/0, 3/0, 2/1, 3/1, 2/2, 3/2; else the asset's
  // channel value.
  int32_t channelLayout = 0;
  int32_t version = 0;
  int32_t type = 0;  // 0 solo, 1 duet
  bool mcIntro = false;
  bool dolbySurround = false;
  std::array<bool, kAudioAppContents> contents{};
  bool karaokeAllowed = false;
};

// The row label, then the content labels and "Exists" boxes of each
// channel row (ACH0 and ACH1 have one content, the others four; unused
// places 0).
struct SAudioAppChannelRow {
  int32_t label;
  int32_t contentLabels[4];
  int32_t boxes[4];
};
extern const SAudioAppChannelRow kAudioAppChannelRows[kAudioAppChannels];

class CAudioAppModeRules {
 public:
  static constexpr int32_t kMostStreams = 8;

  // Holds the title set; the stream count is its title's with the most
  // audio streams, at most eight. Every record starts cleared.
  explicit CAudioAppModeRules(OVTS* titleSet);

  // Reads every stream's record, its stored application byte and
  // multichannel record; false when a stream was not found, with the
  // problem text (a line a stream).
  bool Load();
  const MString& GetProblems() const { return mProblems; }

  // The controls' first state: the stream chooser lists the streams that
  // carry audio, item 0 is selected and stream 0 shown.
  void SetUpControls();
  // Shows the record of stream n in the controls.
  void ShowStream(int32_t stream);
  // The mode combo's selection: the matching controls shown, a karaoke
  // choice the stream does not allow refused (a message box, the mode
  // taken back), the controls set from the record, the channel rows.
  void ShowModeView();
  // Copies the controls into the record of stream n.
  void ReadControls(int32_t stream);

  // Handlers of the controls' changes (the table holds the new state).
  void OnStreamChosen();
  void OnModeChanged();
  void OnAudioTypeChanged();
  // The controls read, then every stream's record stored in the title set.
  void OnOK();

  CControlTable& Controls() { return mControls; }
  int32_t GetStreamCount() const { return mStreamCount; }
  int32_t GetCurrentStream() const { return mCurrentStream; }
  int32_t GetCurrentMode() const { return mCurrentMode; }
  SAudioAppRecord& GetRecord(int32_t stream) { return mRecords[size_t(stream)]; }
  OVTS* GetTitleSet() const;

  // The coding text of a kind ("Unknown" beyond DTS).
  static MString CodingText(int32_t kind);

 private:
  void LoadStream(int32_t stream);
  void SetChannelRows(const SAudioAppRecord& record);
  void SetControlsFromRecord(const SAudioAppRecord& record);
  void ShowLanguageControls(int32_t audioType);
  void Store(int32_t stream);

  TZuzSwizzler<OVTS> mTitleSet;
  int32_t mStreamCount = 0;
  int32_t mCurrentStream = 0;
  int32_t mCurrentMode = kAudioAppModeNone;
  std::array<SAudioAppRecord, kMostStreams> mRecords{};
  std::array<uint8_t, kMostStreams> mStoredBytes{};
  std::array<CMultiChannelAudioAttr, kMostStreams> mStoredExtensions{};
  MString mProblems;
  CControlTable mControls;
};
