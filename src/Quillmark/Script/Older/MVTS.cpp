// The title-set block of the older script: its keywords and sub-blocks,
// and its part of the check, the conversion and the links.
#include <functional>
#include <vector>

#include "AudioAppInfo.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OVTS.h"
#include "SGIContainers.h"
#include "SGIMemberReaders.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"

namespace {

// A title-set keyword whose value is a word of a vocabulary.
struct SSGIVTSWord {
  // The text matched against the script's key, so its spelling is part of the script format and
  // must not be tidied up.
  const char16_t* keyword;
  const CSGIVocabulary& vocabulary;
  // A pointer to the setter rather than a call, so one loop can serve every row; the caller
  // applies it to its own attribute record.
  void (CVTSAttr::*set)(int32_t);
};

// Menu and title keywords share a vocabulary where their words are the same and differ in the
// setter. The last keyword is spelled with "File" although its setter is for the film camera mode.
const SSGIVTSWord kSGIVTSWords[] = {
    {u"ApplicationType", SGIVocabulary::kApplicationType, &CVTSAttr::SetApplicationType},
    {u"MenuAspectRatio", SGIVocabulary::kAspectRatio, &CVTSAttr::SetMenuAspectRatio},
    {u"MenuDisplayMode", SGIVocabulary::kDisplayMode, &CVTSAttr::SetMenuDisplayMode},
    {u"MenuLetterBoxed", SGIVocabulary::kLetterbox, &CVTSAttr::SetMenuLetterBoxed},
    {u"MenuDRC", SGIVocabulary::kDynamicRangeControl, &CVTSAttr::SetMenuDRC},
    {u"TitleAspectRatio", SGIVocabulary::kAspectRatio, &CVTSAttr::SetTitleAspectRatio},
    {u"TitleDisplayMode", SGIVocabulary::kDisplayMode, &CVTSAttr::SetTitleDisplayMode},
    {u"TitleLetterBoxed", SGIVocabulary::kLetterbox, &CVTSAttr::SetTitleLetterBoxed},
    {u"TitleFileCameraMode", SGIVocabulary::kFilmCameraMode, &CVTSAttr::SetTitleFilmCameraMode},
};

// The line-21 switches take "True" or "False".
struct SSGIVTSSwitch {
  const char16_t* keyword;
  // Takes an integer, so the boolean that was read is passed on as 1 or 0.
  void (CVTSAttr::*set)(int32_t);
};

const SSGIVTSSwitch kSGIVTSSwitches[] = {
    {u"MenuLine21Switch1", &CVTSAttr::SetMenuLine21Switch1},
    {u"MenuLine21Switch2", &CVTSAttr::SetMenuLine21Switch2},
    {u"TitleLine21Switch1", &CVTSAttr::SetTitleLine21Switch1},
    {u"TitleLine21Switch2", &CVTSAttr::SetTitleLine21Switch2},
};

// Rows of the same shape as kSGIVTSWords, so MVTS::ReadMember applies both tables with one setter
// lambda; it asks this one after the stream sub-blocks.
const SSGIVTSWord kSGIVTSCopyWords[] = {
    {u"CPM", SGIVocabulary::kCPM, &CVTSAttr::SetCPM},
    {u"CPS", SGIVocabulary::kCPS, &CVTSAttr::SetCPS},
    {u"CGMS", SGIVocabulary::kCGMS, &CVTSAttr::SetCGMS},
    {u"APS", SGIVocabulary::kAPS, &CVTSAttr::SetAPS},
};

// A stream keyword whose value is a word of a vocabulary.
struct SSGIStreamWord {
  const char16_t* keyword;
  const CSGIVocabulary& vocabulary;
  // The first argument is the stream number and the second the value. Both are int32_t, so
  // swapping them would still compile.
  void (CVTSAttr::*set)(int32_t, int32_t);
};

// The misspelt form is asked first.
const SSGIStreamWord kSGIAudioWords[] = {
    {u"MutilChannelExtension", SGIVocabulary::kMultichannelExtension, &CVTSAttr::SetMultiChannelExtension},
    {u"MultiChannelExtension", SGIVocabulary::kMultichannelExtension, &CVTSAttr::SetMultiChannelExtension},
    {u"AudioType", SGIVocabulary::kAudioLanguageType, &CVTSAttr::SetAudioType},
    {u"AudioApplicationMode", SGIVocabulary::kAudioApplicationMode, &CVTSAttr::SetAudioApplicationMode},
    {u"TitleDRC", SGIVocabulary::kDynamicRangeControl, &CVTSAttr::SetTitleDRC},
};

// A table of one row, so that subpicture words go through the same reader as the audio words.
const SSGIStreamWord kSGISubpictureWords[] = {
    {u"SubpictureType", SGIVocabulary::kSubpictureType, &CVTSAttr::SetSubpictType},
};

// -1 when no entry of the table is the key; else the word read and set.
template <typename Entry, size_t N, typename Set>
int32_t ReadSGIWordOf(const Entry (&table)[N], const MString& key, CSGIScriptFile& file, Set set) {
  // The first matching row decides and the later ones are not tried. The setter is left to the
  // caller because title-set setters take a value alone, while stream setters also need the stream
  // number.
  for (const Entry& entry : table) {
    if (!IsSGIKeyword(key, entry.keyword)) continue;
    int32_t value = 0;
    // Returns before set is called, so a word that cannot be read leaves the attribute as it was.
    if (ReadSGIEnumWord(file, entry.vocabulary, value) != 1) return 0;
    set(entry, value);
    return 1;
  }
  // Nothing has been read from the file at this point, so the caller can go on to test the same
  // key against its other keywords.
  return -1;
}

// A stream's sub-block, whose name is the stream number: member gets the
// number with each key.
using SGIStreamMember = std::function<int32_t(int32_t stream, const MString& key, CSGIScriptFile& file)>;

// The lambda holds name by reference and converts it again for each key, so ReadSGISubBlock has to
// fill name before it hands over the first key. A block named "2" calls member with stream 2 for
// each of its keys.
int32_t ReadSGIStreamBlock(CSGIScriptFile& file, const SGIStreamMember& member) {
  MString name;
  return ReadSGISubBlock(file, &name, [&](const MString& key, CSGIScriptFile& in) {
    return member(UStringUtils::atoi(name.c_str()), key, in);
  });
}

}  // namespace

// The four containers receive this while the title set is still under construction, so their
// constructors must not depend on its other members. The root pointer is also kept for
// CheckContainers, which dereferences it: it must not be null and must still be valid then.
MVTS::MVTS(MVolManager* root)
    : MElement(0),
      mTitleData(std::make_unique<MData>(root, this, 3)),
      mTitleAction(std::make_unique<MTitleAction>(root, this, 4)),
      mMenuData(std::make_unique<MData>(root, this, 5)),
      mMenuAction(std::make_unique<MMenuAction>(root, this, 6)),
      mRoot(root) {}

MVTS::~MVTS() = default;

// Returns 1 for a member that was read, 0 for a known key whose value failed, and -1 for a key
// that is not known here. The base class is asked first, and its 0 ends the search just as its 1
// does.
int32_t MVTS::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"TitleTrackList"))
    return file.ReadNameList(mTitleData->GetTrackNames()) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"MenuTrackList")) return file.ReadNameList(mMenuData->GetTrackNames()) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"TitleList")) return file.ReadNameList(mTitleAction->GetTitleNames()) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"LanguageList"))
    return file.ReadNameList(mMenuAction->GetLanguageNames()) == 1 ? 1 : 0;
  // Shared by the two word tables below; the stream tables need a lambda of their own that also
  // carries the stream number.
  const auto set = [this](const SSGIVTSWord& entry, int32_t value) { (mAttributes.*entry.set)(value); };
  for (const SSGIVTSSwitch& entry : kSGIVTSSwitches) {
    if (!IsSGIKeyword(key, entry.keyword)) continue;
    bool flag = false;
    if (file.ReadBoolean(flag) != 1) return 0;
    (mAttributes.*entry.set)(flag ? 1 : 0);
    return 1;
  }
  // Only -1 lets the search go on. A 0 has to be returned as well, because part of the value may
  // already have been consumed and the key must not be tried again.
  if (const int32_t read = ReadSGIWordOf(kSGIVTSWords, key, file, set); read >= 0) return read;
  if (IsSGIKeyword(key, u"AudioStream")) return ReadAudioStream(file);
  if (IsSGIKeyword(key, u"SubpictureStream")) return ReadSubpictureStream(file);
  if (const int32_t read = ReadSGIWordOf(kSGIVTSCopyWords, key, file, set); read >= 0) return read;
  if (IsSGIKeyword(key, u"Parental")) return ReadParental(file);
  // Unlike "Parental", which adds a record to a list, this block is read into a single member,
  // from which Convert later takes the title set's own level.
  if (IsSGIKeyword(key, u"VTSParental")) return mVTSParental.ReadBlock(file);
  // Both forms are read in the same way, so the key is tested a second time below to choose the
  // setter.
  if (IsSGIKeyword(key, u"TitleKey") || IsSGIKeyword(key, u"EncryptedTitleKey")) {
    MString text;
    if (ReadSGIKeyText(file, text) != 1) return 0;
    // A title key the record refuses leaves the one it holds.
    if (IsSGIKeyword(key, u"TitleKey"))
      mAttributes.SetTitleKey(text.c_str());
    else
      mAttributes.SetEncryptedTitleKey(text.c_str());
    // Success means that the text was read, whatever the attribute record made of it.
    return 1;
  }
  return -1;
}

// The stream number s comes from the block's name and goes with each setter. In a block named "1",
// "TitleDRC" ends in SetTitleDRC(1, value). The results 1, 0 and -1 mean the same as in
// ReadMember.
int32_t MVTS::ReadAudioStream(CSGIScriptFile& file) {
  return ReadSGIStreamBlock(file, [this](int32_t s, const MString& key, CSGIScriptFile& in) -> int32_t {
    const auto set = [this, s](const SSGIStreamWord& entry, int32_t value) {
      (mAttributes.*entry.set)(s, value);
    };
    if (const int32_t read = ReadSGIWordOf(kSGIAudioWords, key, in, set); read >= 0) return read;
    if (IsSGIKeyword(key, u"AudioLanguageCode")) {
      MString text;
      if (in.ReadQuotedText(text) != 1) return 0;
      mAttributes.SetLangCode_Audio(s, text.c_str());
      return 1;
    }
    if (IsSGIKeyword(key, u"AudioLanguageCodeExtension")) {
      int32_t value = 0;
      if (ReadSGIEnumWord(in, SGIVocabulary::kAudioCodeExtension, value) != 1) return 0;
      mAttributes.SetAudioLangCodeExt(s, value);
      return 1;
    }
    if (IsSGIKeyword(key, u"ApplicationInfoAudio")) {
      int32_t value = 0;
      if (in.ReadInteger(value) != 1) return 0;
      mAttributes.SetApplicationInfoAudio(s, value);
      return 1;
    }
    // SetMU_AST_ATR gets a bare pointer without a length, so the count asked of ReadHexBytes is
    // what fixes the size of the data. Link uses the same constant for its buffer.
    if (IsSGIKeyword(key, u"MultiChannelAudioAttribute")) {
      std::vector<uint8_t> bytes;
      if (in.ReadHexBytes(bytes, CVTSAttr::kMultiChannelBytes) != 1) return 0;
      mAttributes.SetMU_AST_ATR(s, bytes.data());
      return 1;
    }
    return -1;
  });
}

// Works like ReadAudioStream, with its own table and language keywords; a key meant for an audio
// stream yields -1 here unless both accept it.
int32_t MVTS::ReadSubpictureStream(CSGIScriptFile& file) {
  return ReadSGIStreamBlock(file, [this](int32_t s, const MString& key, CSGIScriptFile& in) -> int32_t {
    const auto set = [this, s](const SSGIStreamWord& entry, int32_t value) {
      (mAttributes.*entry.set)(s, value);
    };
    if (const int32_t read = ReadSGIWordOf(kSGISubpictureWords, key, in, set); read >= 0) return read;
    if (IsSGIKeyword(key, u"SubpictureLanguageCode")) {
      MString text;
      if (in.ReadQuotedText(text) != 1) return 0;
      mAttributes.SetLangCode_Subpict(s, text.c_str());
      return 1;
    }
    if (IsSGIKeyword(key, u"SubpictureLanguageCodeExtension")) {
      int32_t value = 0;
      if (ReadSGIEnumWord(in, SGIVocabulary::kSubpictureCodeExtension, value) != 1) return 0;
      mAttributes.SetSubpictLangCodeExt(s, value);
      return 1;
    }
    return -1;
  });
}

// The literal 8 has to equal MParentalList::kLevelCount, because the array is passed on by
// reference with its size as part of the type.
int32_t MVTS::ReadParental(CSGIScriptFile& file) {
  return ReadSGIParentalBlock(file, [this](const MString& countryName, const int16_t(&levels)[8]) {
    AddParentalRecord(countryName, levels);
  });
}

// Appends without looking for the country, so a country given twice yields two records in script
// order.
void MVTS::AddParentalRecord(const MString& countryName,
                             const int16_t (&levels)[MParentalList::kLevelCount]) {
  mParentalRecords.push_back(MakeSGIParentalRecord(countryName, levels));
}

// The tracks of both domains are adopted before the titles and languages. The first failure stops
// the chain, and the containers after it are not adopted.
bool MVTS::CheckContainers() {
  return mTitleData->AdoptTracks(*mRoot) && mMenuData->AdoptTracks(*mRoot) &&
         mTitleAction->AdoptTitles(*mRoot) && mMenuAction->AdoptLanguages(*mRoot);
}

// Fails only when a language or title fails to convert. The parental level is optional: without a
// country, scenario, matching country object or level, the title set simply gets none and the
// result is still true.
bool MVTS::Convert(OVTS* titleSet, OScenario* scenario) {
  EnterNameMap(titleSet);
  if (!mMenuAction->ConvertLanguages(titleSet) || !mTitleAction->ConvertTitles(titleSet)) return false;
  int32_t level = -1;
  // One call yields both parts: the country as the return value, null when there is none, and its
  // level through the argument.
  const MString* country = mVTSParental.GetFirst(level);
  if (country && scenario && titleSet) {
    if (OParentalCountry* parental = scenario->FindParentalCountry(*country)) {
      if (OParentalLevel* found = parental->GetLevel(static_cast<uint16_t>(level)))
        titleSet->SetParentalLevel(found);
    }
  }
  return true;
}

// The languages and titles are linked first, even for a null title set, which then ends the pass
// with true. The values set afterwards come from a copy taken at the start, so changes to
// mAttributes during the linking would not show in them.
bool MVTS::Link(OVTS* titleSet) {
  const CVTSAttr attributes = mAttributes;
  if (!mMenuAction->LinkLanguages(titleSet) || !mTitleAction->LinkTitles(titleSet)) return false;
  if (!titleSet) return true;
  titleSet->SetApplicationType(attributes.GetApplicationType());
  titleSet->SetMenuSourcePictureLetterboxed(attributes.GetMenuLetterBoxed());
  titleSet->SetTitleSourcePictureLetterboxed(attributes.GetTitleLetterBoxed());
  titleSet->SetFilmCameraMode(attributes.GetTitleFilmCameraMode());
  // The index s goes unchanged to the attribute record and to the title set; both count from 0
  // here, unlike the stream numbers of MVideoTitle, which start at 1.
  for (int32_t s = 0; s < CVTSAttr::kAudioStreams; ++s) {
    const int32_t mode = attributes.GetAudioApplicationMode(s);
    titleSet->SetAudioApplicationMode(s, mode);
    titleSet->SetAudioLanguageCodeExtension(s, attributes.GetAudioLangCodeExt(s));
    CAudioAppInfo info;
    // The byte is unpacked together with the stream's mode, so the two must belong to the same
    // stream. The cast keeps the low eight bits: a script value of 258 would arrive as 2.
    info.Unpack(mode, static_cast<uint8_t>(attributes.GetApplicationInfoAudio(s)));
    titleSet->SetAudioApplicationInfo(s, info);
    // Cleared for each stream, so bytes that the getter does not write are zero and not left over
    // from the stream before.
    uint8_t bytes[CVTSAttr::kMultiChannelBytes] = {};
    attributes.GetMU_AST_ATR(s, bytes);
    CMultiChannelAudioAttr record;
    record.SetBytes(bytes, CVTSAttr::kMultiChannelBytes);
    titleSet->SetAudioMultiChannelExtension(s, record);
  }
  for (int32_t s = 0; s < CVTSAttr::kSubpictStreams; ++s)
    titleSet->SetSubpictureLanguageCodeExtension(s, attributes.GetSubpictLangCodeExt(s));
  return true;
}

// The titles' commands are linked only when those of the menu languages succeed. Each chain is
// looked up again by its name, so the conversion must have run before.
bool MVTS::LinkSecondPass(OVTS* titleSet) {
  return mMenuAction->LinkLanguageCommands(titleSet) && mTitleAction->LinkTitleCommands(titleSet);
}
