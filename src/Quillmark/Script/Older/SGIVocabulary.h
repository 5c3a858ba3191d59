// The keyword vocabularies of the older workstation script: each member
// that takes a word out of a fixed set (an enumerated word) has a constant
// table of (number, keyword) pairs, with lookups both ways. The keywords
// are the format's own, misspellings included ("Lettebox",
// "NotSpecifiled", "NoVender", "FileMode" for film mode).
#pragma once

#include <cstdint>
#include <span>

struct SSGIKeyword {
  int32_t number;
  const char16_t* keyword;
};

class CSGIVocabulary {
 public:
  // The number of a word that is not in the vocabulary.
  static constexpr int32_t kUnknown = -50;

  constexpr CSGIVocabulary(const char* name, std::span<const SSGIKeyword> entries)
      : mName(name), mEntries(entries) {}

  // The keyword of the first entry, in table order, with this number; null
  // when there is none.
  const char16_t* ToKeyword(int32_t number) const;
  // The number of the first entry whose keyword equals word ignoring the
  // case of a..z; kUnknown when there is none.
  int32_t FromKeyword(const char16_t* word) const;

  const char* GetName() const { return mName; }
  std::span<const SSGIKeyword> GetEntries() const { return mEntries; }

 private:
  const char* mName;
  std::span<const SSGIKeyword> mEntries;
};

// The vocabularies, each with the members that read it.
namespace SGIVocabulary {

extern const CSGIVocabulary kDiscSide;                 // volume manager: DiscSide
extern const CSGIVocabulary kOrdinal;                  // data file: Copyright
extern const CSGIVocabulary kVideoStandard;            // DefaultResolution, Resolution
extern const CSGIVocabulary kStillEncoding;            // still: EncodeType
extern const CSGIVocabulary kFrameRate;                // still: FrameRate
extern const CSGIVocabulary kVideoSize;                // still: VideoSize
extern const CSGIVocabulary kAspectRatio;              // AspectRatio, Menu/TitleAspectRatio
extern const CSGIVocabulary kConversionRuleFlag;       // the flag words of conversion rules
extern const CSGIVocabulary kScrollType;               // scroll command: ScrollType
extern const CSGIVocabulary kWipeType;                 // wipe command: WipeType
extern const CSGIVocabulary kAudioFileType;            // audio file: AudioType
extern const CSGIVocabulary kApplicationType;          // title set: ApplicationType
extern const CSGIVocabulary kDisplayMode;              // title set: Menu/TitleDisplayMode
extern const CSGIVocabulary kLetterbox;                // SourcePictureLetterboxed, Menu/TitleLetterBoxed
extern const CSGIVocabulary kDynamicRangeControl;      // MenuDRC, TitleDRC
extern const CSGIVocabulary kFilmCameraMode;           // title set: TitleFileCameraMode
extern const CSGIVocabulary kMultichannelExtension;    // MultiChannelExtension, MutilChannelExtension
extern const CSGIVocabulary kAudioLanguageType;        // audio stream: AudioType
extern const CSGIVocabulary kAudioApplicationMode;     // audio stream: AudioApplicationMode
extern const CSGIVocabulary kAudioCodeExtension;       // audio stream: AudioLanguageCodeExtension
extern const CSGIVocabulary kSubpictureType;           // sub-picture stream: SubpictureType
extern const CSGIVocabulary kSubpictureCodeExtension;  // SubpictureLanguageCodeExtension
extern const CSGIVocabulary kAngleSeamlessType;        // angle scene: SeamlessType
extern const CSGIVocabulary kMenuId;                   // program chain: MenuMode
extern const CSGIVocabulary kButtonMode;               // button: ButtonMode
extern const CSGIVocabulary kButtonDisplayType;        // button: DisplayType
extern const CSGIVocabulary kPlaybackMode;             // program chain: PlaybackMode
extern const CSGIVocabulary kUserOperation;            // title, program chain: UOP<n>
extern const CSGIVocabulary kAccessRestriction;        // cell: AccessRestriction
extern const CSGIVocabulary kCellType;                 // cell: CellType
extern const CSGIVocabulary kISRCGroup;                // sub-picture set: ISRCSelectedGroup
extern const CSGIVocabulary kAPS;                      // APS
extern const CSGIVocabulary kCPS;                      // CPS
extern const CSGIVocabulary kCPM;                      // CPM
extern const CSGIVocabulary kCGMS;                     // CGMS
extern const CSGIVocabulary kKeyVendor;                // volume manager: Vender
extern const CSGIVocabulary kLayerType;                // volume manager: LayerType
extern const CSGIVocabulary kTrackPath;                // volume manager: TrackPath
extern const CSGIVocabulary kDiscSize;                 // volume manager: DiscSize
extern const CSGIVocabulary kTextSwitch;               // volume manager: TextSwitch
extern const CSGIVocabulary kDropType;                 // data file: DropType
extern const CSGIVocabulary kAvailabilityPolicy;       // title: Audio/SubpictureAvailablePolicy
extern const CSGIVocabulary kCellSeamlessType;         // cell: SeamlessType
extern const CSGIVocabulary kVideoManagerDisplayMode;  // volume manager: DisplayMode
extern const CSGIVocabulary kSubpictureCodingMode;     // volume manager: SubpictureCodeingMode
extern const CSGIVocabulary kBCAFlag;                  // volume manager: BCAFlag
extern const CSGIVocabulary kRegionPlay;               // volume manager: Region<n>
extern const CSGIVocabulary kSubPicSetMode;            // sub-picture set: SubPicSetMode
extern const CSGIVocabulary kJacketSwitch;             // volume manager: Jacket
extern const CSGIVocabulary kEncryptKeyMode;           // volume manager: EncryptKey
extern const CSGIVocabulary kPGCBlockType;             // program-chain block: BlockType

// Every vocabulary above, in this order.
std::span<const CSGIVocabulary* const> All();

}  // namespace SGIVocabulary
