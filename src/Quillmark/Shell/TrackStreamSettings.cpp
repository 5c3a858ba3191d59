// The track stream settings: scratch languages, their rules and the command.
#include "TrackStreamSettings.h"

#include "ShellServices.h"

#include "DvdTables.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackLanguage.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObj.h"
#include "ooObjectClipboard.h"

#include "OScene.h"

namespace {

// Runs give(setting) for the settings of the walk in order.
template <class Give>
void ForEachLanguageSetting(ooIterator* walk, Give give) {
  // The walk takes ownership of the iterator its caller made, so the iterator is deleted on every
  // way out, also when give throws. Callers can therefore pass a fresh New...Iterator() result
  // directly and must not keep it.
  std::unique_ptr<ooIterator> owned(walk);
  for (ooObj* at = ooIterator::SafeCurrent(walk); at; at = ooIterator::SafeNext(walk))
    if (auto* setting = dynamic_cast<OLanguageSetting*>(at)) give(*setting);
}

bool IsNotSpecified(const MString& language) { return UDvdLanguage::IsNotSpecified(language.c_str()); }

}  // namespace

// ---- scratch objects -----------------------------------------------------------

CTrackLanguage::CTrackLanguage() : mLanguage(UDvdLanguage::GetLanguageName(u"zz")) {}

bool CTrackLanguage::IsInstanceOf(int32_t classId) { return classId == kTrackLanguageTag; }

// The entries have to go while the base list still exists, so this is done here and not left to
// the base destructor. The qualified call spells out that no override of a derived class can run
// at this point.
CTrackLanguageList::~CTrackLanguageList() { CTrackLanguageList::deleteList(); }

CTrackLanguage* CTrackLanguageList::GetLanguageAt(int32_t position) {
  CPropertyObject* item = nullptr;
  // Positions start at 1, so 0 and GetCount() + 1 are both refused before anything is fetched.
  if (position < 1 || position > GetCount() || !FetchItemAt(position, &item)) return nullptr;
  return dynamic_cast<CTrackLanguage*>(item);
}

CTrackLanguage* CTrackLanguageList::AddLanguage() {
  // An audio list stops at 8 entries and a sub-picture list at 32. Callers must test for null; the
  // build functions do so and simply leave out what no longer fits.
  if (GetCount() >= GetCapacity()) return nullptr;
  auto* language = new CTrackLanguage;
  // CTrackSettingAccess finds a language's parent and position through this back pointer, so an
  // entry must not be in a list without it.
  language->SetList(this);
  addToList(language, GetCount() + 1);
  return language;
}

void CTrackLanguageList::deleteList() {
  CPropertyObject* item = nullptr;
  // Going backwards keeps the positions still to be visited valid: with three entries, 3, 2 and 1
  // are removed, and no removal shifts an entry that is still to come.
  for (int32_t i = GetCount(); i >= 1; --i) {
    if (!FetchItemAt(i, &item)) continue;
    RemoveItemsAt(1, i);
    // Listeners are told after the entry has left the list but before it is deleted, so the
    // pointer in the message can still be used during the call. It must not be kept afterwards.
    Notify(kMessageListItemRemoved, 0, reinterpret_cast<intptr_t>(item));
    delete item;
  }
}

bool CTrackLanguageList::IsInstanceOf(int32_t classId) { return classId == kTrackLanguageListTag; }

// Each list carries its own copy of the kind, so a change has to go through here to keep the three
// values equal.
void CTrackSetting::SetKind(int32_t kind) {
  mKind = kind;
  mAudio.SetKind(kind);
  mSubPic.SetKind(kind);
}

// The kind is left as it was, which is why both BuildTrackSetting functions set it themselves
// after filling the lists.
void CTrackSetting::Clear() {
  mAudio.deleteList();
  mSubPic.deleteList();
}

CPropertyObject* CTrackSettingAccess::GetParent(CPropertyObject* object) {
  // The class tag is tested first because the static_cast makes no check of its own; null and
  // other objects give a null parent.
  auto* language =
      object && object->IsInstanceOf(kTrackLanguageTag) ? static_cast<CTrackLanguage*>(object) : nullptr;
  return language ? language->GetList() : nullptr;
}

MString CTrackSettingAccess::GetObjectText(CPropertyObject* object, uint32_t) {
  auto* language =
      object && object->IsInstanceOf(kTrackLanguageTag) ? static_cast<CTrackLanguage*>(object) : nullptr;
  if (!language) return MString(u"Error");
  // FetchIndexOf takes the address of an item pointer of the base type, so the language is copied
  // into such a variable first. A language without a list gets position 0 and shows as "0".
  CPropertyObject* item = language;
  const int32_t position = language->GetList() ? language->GetList()->FetchIndexOf(&item) : 0;
  MString text;
  text.Format(u"%d", int(position));
  return text;
}

// ---- rules ------------------------------------------------------------------------

OTrackLanguage* GetTrackLanguageDefaults(CZuzDatabaseBase* database, int32_t kind) {
  switch (kind) {
    case kTrackShape4By3:
      return OTrackLanguage::Get4By3LanguageSettings(database);
    case kTrackShape16By9:
      return OTrackLanguage::Get16By9LanguageSettings(database);
    case kTrackShapePanScan:
      return OTrackLanguage::Get4By3PanscanLanguageSettings(database);
    default:
      return nullptr;
  }
}

// With null defaults the setting ends up empty but still carries the kind. Languages beyond a
// list's capacity are dropped: of ten audio defaults the first eight are kept.
void BuildTrackSetting(CTrackSetting& setting, OTrackLanguage* defaults, int32_t kind) {
  setting.Clear();
  if (defaults) {
    ForEachLanguageSetting(defaults->NewAudioStreamIterator(), [&](OLanguageSetting& from) {
      if (CTrackLanguage* language = setting.GetAudioList().AddLanguage())
        language->SetLanguage(from.GetLanguage());
    });
    ForEachLanguageSetting(defaults->NewSubpictureStreamIterator(), [&](OLanguageSetting& from) {
      if (CTrackLanguage* language = setting.GetSubPicList().AddLanguage()) {
        language->SetLanguage(from.GetLanguage());
        language->SetDisplayMode(from.GetDisplayMode());
      }
    });
  }
  setting.SetKind(kind);
}

// The class decides whether a parent is searched at all, so a selected object of some other class
// does not count as a source even if it lies under a track.
OTrack* GetSourceTrackOf(ooObj* object) {
  if (!object) return nullptr;
  if (object->IsInstanceOf(kOTrackClassId)) return dynamic_cast<OTrack*>(object);
  if (object->IsInstanceOf(kOTrackDataStreamClassId) || object->IsInstanceOf(kOTrackPlayClassId) ||
      object->IsInstanceOf(kOSceneClassId))
    return dynamic_cast<OTrack*>(object->FindParentOfClass(kOTrackClassId));
  return nullptr;
}

OTrack* FindSourceTrack(const std::vector<ooObj*>& objects) {
  OTrack* source = nullptr;
  int32_t aspectRatio = 0;
  // Objects without a track are skipped and do not spoil the result. Tracks with aspect ratios 1,
  // 1 give the first one; 1, 1, 0 give null, because no single kind would fit all of them.
  for (ooObj* object : objects) {
    OTrack* track = GetSourceTrackOf(object);
    if (!track) continue;
    if (!source) {
      source = track;
      aspectRatio = track->GetAspectRatio();
    } else if (track->GetAspectRatio() != aspectRatio) {
      return nullptr;
    }
  }
  return source;
}

void BuildTrackSetting(CTrackSetting& setting, OTrack* track) {
  // The track must not be null here, unlike the defaults in the other overload; EditTrackSettings
  // tests it before the call.
  setting.Clear();
  for (int16_t number = 1; number <= track->GetAudioStreamCount(); ++number)
    if (OAudioStream* stream = track->GetAudioStream(number))
      if (CTrackLanguage* language = setting.GetAudioList().AddLanguage())
        language->SetLanguage(stream->GetLanguage());
  for (int16_t number = 1; number <= track->GetSubPicStreamCount(); ++number)
    if (OSubPicStream* stream = track->GetSubPicStream(number))
      if (CTrackLanguage* language = setting.GetSubPicList().AddLanguage()) {
        language->SetLanguage(stream->GetLanguage());
        language->SetDisplayMode(uint8_t(stream->GetDisplayMode()));
      }
  // The aspect ratio is used directly as the kind, so both must share one numbering (0 for 4:3, 1
  // for 16:9, 2 for pan-scan). StoreTrackSetting later picks the defaults to replace by this
  // value.
  setting.SetKind(track->GetAspectRatio());
}

// The bits add up to 1 | 2 = 3 for 16:9 and 1 | 4 = 5 for pan-scan. Any other kind,
// kTrackShapeNone included, gets 0 like 4:3.
uint8_t GetNewSubPicDisplayMode(int32_t kind) {
  switch (kind) {
    case kTrackShape16By9:
      return kDisplayModeWide | kDisplayModeLetterbox;
    case kTrackShapePanScan:
      return kDisplayModeWide | kDisplayModePanScan;
    default:
      return 0;
  }
}

MString CheckTrackSetting(CTrackSetting* setting) {
  MString error;
  if (!setting) return MString(u"Error. No setting is selected.");
  CTrackLanguageList& audio = setting->GetAudioList();
  for (int32_t i = 1; i <= audio.GetCount(); ++i) {
    CTrackLanguage* first = audio.GetLanguageAt(i);
    // "Not Specified" may occur any number of times. Testing only the first of a pair is enough,
    // since the second has to be equal to it to count.
    if (!first || IsNotSpecified(first->GetLanguage())) continue;
    // Starting at i + 1 looks at each pair once and puts the lower stream number first in the
    // message.
    for (int32_t j = i + 1; j <= audio.GetCount(); ++j) {
      CTrackLanguage* second = audio.GetLanguageAt(j);
      if (second && second->GetLanguage() == first->GetLanguage()) {
        error.Format(u"Error. Audio stream %d and %d have the same language.", i, j);
        return error;
      }
    }
  }
  CTrackLanguageList& subPic = setting->GetSubPicList();
  for (int32_t i = 1; i <= subPic.GetCount(); ++i) {
    CTrackLanguage* first = subPic.GetLanguageAt(i);
    if (!first || IsNotSpecified(first->GetLanguage())) continue;
    for (int32_t j = i + 1; j <= subPic.GetCount(); ++j) {
      CTrackLanguage* second = subPic.GetLanguageAt(j);
      // Streams of one language may coexist if their modes share no bit: 2 and 4 pass, while 3 and
      // 5 clash because 3 & 5 = 1. Mode 0 shares no bit with any mode, so it never clashes.
      if (second && second->GetLanguage() == first->GetLanguage() &&
          (second->GetDisplayMode() & first->GetDisplayMode()) != 0) {
        error.Format(u"Error. Subpicture stream %d and %d have the same language and display mode.", i, j);
        return error;
      }
    }
  }
  return error;
}

bool StoreTrackSetting(CZuzDatabaseBase* database, CTrackSetting& setting) {
  OTrackLanguage* defaults = GetTrackLanguageDefaults(database, setting.GetKind());
  // The kind is resolved before anything is cleared, so a failure here leaves the stored defaults
  // untouched.
  if (!defaults) return false;
  // The old streams go first because the Add calls below only append; the stored order then
  // follows the list positions.
  defaults->ClearAudioStreams();
  CTrackLanguageList& audio = setting.GetAudioList();
  for (int32_t i = 1; i <= audio.GetCount(); ++i)
    if (CTrackLanguage* language = audio.GetLanguageAt(i))
      defaults->AddAudioStream(language->GetLanguage().view());
  defaults->ClearSubpictureStreams();
  CTrackLanguageList& subPic = setting.GetSubPicList();
  for (int32_t i = 1; i <= subPic.GetCount(); ++i)
    if (CTrackLanguage* language = subPic.GetLanguageAt(i))
      if (OLanguageSetting* stored = defaults->AddSubpictureStream(language->GetLanguage().view()))
        stored->SetDisplayMode(language->GetDisplayMode());
  return true;
}

void ApplyTrackSetting(OTrack* track, CTrackSetting& setting) {
  if (!track) return;
  CTrackLanguageList& audio = setting.GetAudioList();
  for (int16_t i = 1; i <= audio.GetCount(); ++i) {
    CTrackLanguage* language = audio.GetLanguageAt(i);
    OAudioStream* stream = track->GetAudioStream(i);
    // Position i in the list stands for stream number i. With two audio streams on the track and
    // three languages in the setting, streams 1 and 2 are changed and a third is created and
    // numbered 3. If creation fails, that position is passed over.
    if (!stream && (stream = track->CreateAudioStream())) stream->SetStreamNumber(i);
    if (stream && language) stream->SetLanguage(language->GetLanguage(), false, true);
  }
  CTrackLanguageList& subPic = setting.GetSubPicList();
  for (int16_t i = 1; i <= subPic.GetCount(); ++i) {
    CTrackLanguage* language = subPic.GetLanguageAt(i);
    OSubPicStream* stream = track->GetSubPicStream(i);
    if (!stream && (stream = track->CreateSubPicStream())) stream->SetStreamNumber(i);
    if (!stream || !language) continue;
    stream->SetLanguage(language->GetLanguage(), false, true);
    stream->SetDisplayMode(language->GetDisplayMode(), false, true);
  }
}

std::vector<MString> GetTrackLanguageNames() {
  std::vector<MString> names;
  for (char16_t first = u'a'; first <= u'z'; ++first)
    for (char16_t second = u'a'; second <= u'z'; ++second) {
      const char16_t code[3] = {first, second, 0};
      // Of the 26 * 26 = 676 codes tried, those without a name are left out. The result is thus
      // ordered by code and not by name, and an index into it says nothing about the code.
      if (const char16_t* name = UDvdLanguage::GetLanguageName(code)) names.emplace_back(name);
    }
  return names;
}

// Equality is tried over the whole list before any prefix, so for "malay" the entries "Malayalam",
// "Malay" give 1 and not 0. Only A to Z are folded; other letters must match exactly. An empty
// name is a prefix of everything, so it selects entry 0 unless an empty entry exists.
int32_t FindLanguageEntry(const std::vector<MString>& entries, const MString& name) {
  const auto lower = [](const MString& text) {
    std::u16string folded(text.view());
    for (char16_t& c : folded)
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return folded;
  };
  const std::u16string wanted = lower(name);
  for (size_t i = 0; i < entries.size(); ++i)
    if (lower(entries[i]) == wanted) return int32_t(i);
  for (size_t i = 0; i < entries.size(); ++i)
    if (lower(entries[i]).rfind(wanted, 0) == 0) return int32_t(i);
  return -1;
}

// ---- the command ------------------------------------------------------------------

CTrackSettingsDialogFace::~CTrackSettingsDialogFace() = default;

void CSelectionOperations::EditTrackSettings() {
  if (!ShellServices().makeTrackSettingsDialog) return;
  STrackSettings settings;
  // The kind doubles as the index into the four settings, which ListenToMessage relies on when it
  // rebuilds one.
  for (int32_t kind = kTrackShape4By3; kind <= kTrackShapePanScan; ++kind)
    BuildTrackSetting(settings.settings[kind], GetTrackLanguageDefaults(mDatabase, kind), kind);
  if (OTrack* source = FindSourceTrack(ooSelectedObjects())) {
    BuildTrackSetting(settings.settings[3], source);
    settings.selectedBuilt = true;
  }
  std::unique_ptr<CTrackSettingsDialogFace> dialog = ShellServices().makeTrackSettingsDialog();
  if (!dialog) return;
  dialog->SetSettings(&settings);
  dialog->AddListener(this);
  // The settings live on this stack frame, so mSettings may point to them only while the dialog
  // runs. Store requests arrive in ListenToMessage from inside DoModal and need it there.
  mSettings = &settings;
  const bool accepted = dialog->DoModal();
  mSettings = nullptr;
  dialog->RemoveListener(this);
  // The choice is read while the dialog still exists but used after it is gone, so the dialog must
  // hand out one of the settings given to it and not one it owns.
  CTrackSetting* current = dialog->GetCurrentSetting();
  dialog.reset();
  if (!accepted || !current) return;
  for (ooObj* object : ooSelectedObjects()) {
    // This search is wider than GetSourceTrackOf: any object below a track leads to it. Without a
    // track the cast gives null and ApplyTrackSetting does nothing.
    ooObj* track = object->IsInstanceOf(kOTrackClassId) ? object : object->FindParentOfClass(kOTrackClassId);
    ApplyTrackSetting(dynamic_cast<OTrack*>(track), *current);
  }
}

bool CSelectionOperations::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageStoreTrackSetting) return LListener::ListenToMessage(message, parameter);
  // The cast is unchecked and rests on the rule that this message is sent with the dialog itself
  // as its parameter.
  auto* dialog = static_cast<CTrackSettingsDialogFace*>(parameter);
  CTrackSetting* current = dialog ? dialog->GetCurrentSetting() : nullptr;
  // The message counts as handled even when nothing could be stored.
  if (!current || !StoreTrackSetting(mDatabase, *current)) return true;
  const int32_t kind = current->GetKind();
  // Source 3 shows the selected tracks, so storing it leaves the copy of that kind's defaults in
  // the settings out of date, and it is read again. The kind is a valid index here, because
  // StoreTrackSetting only succeeds for 0 to 2.
  if (mSettings && dialog->GetSourceIndex() == 3)
    BuildTrackSetting(mSettings->settings[kind], GetTrackLanguageDefaults(mDatabase, kind), kind);
  return true;
}
