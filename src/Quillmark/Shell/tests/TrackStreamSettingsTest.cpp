// The track stream settings without their dialog: the checks of a
// setting, the lists' capacity, the source track of a selection, applying a
// setting to a track's streams and storing it as the project's defaults
// through the command run over a scripted dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "OTrackLanguage.h"
#include "ShellServices.h"
#include "TrackStreamSettings.h"
#include "TrackSettingsFixture.h"

namespace {

// A setting of the kind with the audio names and the sub-picture names
// and modes.
void FillTssSetting(CTrackSetting& setting, int32_t kind, const std::vector<std::u16string>& audio,
                    const std::vector<std::pair<std::u16string, uint8_t>>& subPic) {
  // A caller may pass a setting that the command has already built, so the old entries go first;
  // the new names then take positions 1, 2 and on in the order given.
  setting.Clear();
  // AddLanguage returns null once a list is full, so callers must keep to 8 audio names here and
  // 32 sub-picture names below.
  for (const std::u16string& name : audio) setting.GetAudioList().AddLanguage()->SetLanguage(MString(name));
  for (const auto& [name, mode] : subPic) {
    CTrackLanguage* language = setting.GetSubPicList().AddLanguage();
    language->SetLanguage(MString(name));
    language->SetDisplayMode(mode);
  }
  setting.SetKind(kind);
}

// "name/mode" of each sub-picture language and the audio names, in order.
std::vector<std::string> TssNames(CTrackLanguageList& list) {
  std::vector<std::string> names;
  // Positions in a language list run from 1 up to and including GetCount().
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    CTrackLanguage* language = list.GetLanguageAt(i);
    std::string text = language->GetLanguage().ToUtf8();
    // Only sub-picture entries carry the mode: "French" with mode 2 gives "French/2", while an
    // audio entry stays "Japanese".
    if (!list.IsAudio()) text += "/" + std::to_string(language->GetDisplayMode());
    names.push_back(text);
  }
  return names;
}

// The check returns the text of one fault, or an empty text when there is none. Audio is judged
// before sub-pictures, and the streams are named by their positions from 1, the lower one first.
TEST(TrackStreamSettingRules, ChecksReportTheFirstFault) {
  struct SCase {
    const char* what;
    std::vector<std::u16string> audio;
    std::vector<std::pair<std::u16string, uint8_t>> subPic;
    const char* error;
  };
  // Audio clashes on the name alone, sub-pictures on the name and a shared bit of the display
  // mode: 3 & 1 is 1, so those two French streams clash, while 1 & 2 is 0 and lets the other pair
  // pass. "Not Specified" is exempt in both lists, even with equal modes.
  const SCase cases[] = {
      {"unnamed audio never clash", {u"Not Specified", u"Not Specified"}, {}, ""},
      {"named audio clash",
       {u"English", u"English"},
       {},
       "Error. Audio stream 1 and 2 have the same language."},
      {"the pair in order",
       {u"French", u"English", u"German", u"English"},
       {},
       "Error. Audio stream 2 and 4 have the same language."},
      {"modes apart", {}, {{u"French", 1}, {u"French", 2}}, ""},
      {"modes sharing a bit",
       {},
       {{u"French", 3}, {u"French", 1}},
       "Error. Subpicture stream 1 and 2 have the same language and display mode."},
      {"unnamed sub-pictures never clash", {}, {{u"Not Specified", 3}, {u"Not Specified", 3}}, ""},
      {"audio first",
       {u"English", u"English"},
       {{u"French", 3}, {u"French", 1}},
       "Error. Audio stream 1 and 2 have the same language."},
  };
  for (const SCase& test : cases) {
    CTrackSetting setting;
    FillTssSetting(setting, kTrackShape16By9, test.audio, test.subPic);
    EXPECT_EQ(CheckTrackSetting(&setting).ToUtf8(), test.error) << test.what;
  }
  // A null setting is a valid argument and gets its own message.
  EXPECT_EQ(CheckTrackSetting(nullptr).ToUtf8(), "Error. No setting is selected.");
}

TEST(TrackStreamSettingRules, ListsKeepTheirCapacityAndTheSettingItsKind) {
  CTrackSetting setting;
  // The kind is set once on the setting and both lists report it; it is done before any language
  // is added.
  setting.SetKind(kTrackShapePanScan);
  EXPECT_EQ(setting.GetAudioList().GetKind(), kTrackShapePanScan);
  EXPECT_EQ(setting.GetSubPicList().GetKind(), kTrackShapePanScan);
  EXPECT_TRUE(setting.GetAudioList().IsAudio());
  EXPECT_FALSE(setting.GetSubPicList().IsAudio());

  // The ninth audio language is refused with null and the count stays at 8; the sub-picture list
  // does the same after 32.
  for (int32_t i = 0; i < 8; ++i) ASSERT_NE(setting.GetAudioList().AddLanguage(), nullptr);
  EXPECT_EQ(setting.GetAudioList().AddLanguage(), nullptr);
  EXPECT_EQ(setting.GetAudioList().GetCount(), 8);
  for (int32_t i = 0; i < 32; ++i) ASSERT_NE(setting.GetSubPicList().AddLanguage(), nullptr);
  EXPECT_EQ(setting.GetSubPicList().AddLanguage(), nullptr);

  // Position 32 is the last entry, as positions start at 1. A new entry has mode 0 although this
  // list is of the pan-scan kind, whose new mode is 5 below, so AddLanguage does not apply that
  // mode by itself.
  CTrackLanguage* language = setting.GetSubPicList().GetLanguageAt(32);
  EXPECT_EQ(language->GetLanguage().ToUtf8(), "Not Specified");
  EXPECT_EQ(language->GetDisplayMode(), 0);
  EXPECT_EQ(language->GetList(), &setting.GetSubPicList());
  EXPECT_TRUE(language->IsInstanceOf(kTrackLanguageTag));
  EXPECT_FALSE(language->IsInstanceOf(kTrackLanguageListTag));
  EXPECT_TRUE(setting.GetSubPicList().IsInstanceOf(kTrackLanguageListTag));

  // The modes are sums of bits: 3 is 1 + 2 and 5 is 1 + 4.
  EXPECT_EQ(GetNewSubPicDisplayMode(kTrackShape4By3), 0);
  EXPECT_EQ(GetNewSubPicDisplayMode(kTrackShape16By9), 3);
  EXPECT_EQ(GetNewSubPicDisplayMode(kTrackShapePanScan), 5);
}

TEST(TrackStreamSettingRules, LanguageEntriesAreFoundByTheirWholeNameFirst) {
  const std::vector<MString> names = GetTrackLanguageNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front().ToUtf8(), "Afar");          // "aa"
  EXPECT_EQ(names.back().ToUtf8(), "Not Specified");  // "zz"
  EXPECT_EQ(std::count(names.begin(), names.end(), MString(u"Malay")), 1);

  // A name that begins another is not taken for it.
  const std::vector<MString> entries = {MString(u"Malayalam"), MString(u"Malay"), MString(u"Korean")};
  // The result is an index from 0, or -1 when nothing fits. "Malayalam" at 0 also begins with
  // "Malay", but the equal entry at 1 wins, so equality has to be tried on all entries before
  // prefixes. The comparison ignores case, as the next check shows.
  EXPECT_EQ(FindLanguageEntry(entries, MString(u"Malay")), 1);
  EXPECT_EQ(FindLanguageEntry(entries, MString(u"malayalam")), 0);
  EXPECT_EQ(FindLanguageEntry(entries, MString(u"Kor")), 2) << "a prefix when nothing equals it";
  EXPECT_EQ(FindLanguageEntry(entries, MString(u"Greek")), -1);

  // The stream lists' texts: the position in the list.
  CTrackSetting setting;
  setting.GetAudioList().AddLanguage();
  CTrackLanguage* second = setting.GetAudioList().AddLanguage();
  CTrackSettingAccess access;
  // The text is the position, so the second language added reads "2". A setting is not a list
  // entry and gives "Error".
  EXPECT_EQ(access.GetObjectText(second, 0).ToUtf8(), "2");
  EXPECT_EQ(access.GetObjectText(&setting, 0).ToUtf8(), "Error");
  EXPECT_EQ(access.GetParent(second), &setting.GetAudioList());
}

// A scripted dialog: on DoModal it runs the script, then answers.
class TssScriptedDialog : public CTrackSettingsDialogFace {
 public:
  // The dialog only borrows the settings, which belong to the command; the parameter hides the
  // member of the same name, hence this->.
  void SetSettings(STrackSettings* settings) override { this->settings = settings; }
  // The script runs before the answer is returned, so its edits are already in the settings when
  // the command acts on an accepted dialog.
  bool DoModal() override {
    if (script) script(*this);
    return accept;
  }
  // There are four settings, 0 to 3. The pointer is tested first, so asking before SetSettings, or
  // with a source out of range, gives null.
  CTrackSetting* GetCurrentSetting() override {
    return settings && source >= 0 && source < 4 ? &settings->settings[source] : nullptr;
  }
  int32_t GetSourceIndex() override { return source; }

  STrackSettings* settings = nullptr;
  int32_t source = 0;
  bool accept = false;
  std::function<void(TssScriptedDialog&)> script;
};

// Each test selects objects, runs the command through RunTss and then reads the streams or the
// stored defaults. The dialog is reached only through the factory in ShellServices, which RunTss
// installs anew for each run.
class TrackStreamSettings : public ShellTrackSettingsTest {
 protected:
  // Runs the command over a dialog set up by the caller; the settings it
  // was handed are copied out as text before they go.
  void RunTss(std::function<void(TssScriptedDialog&)> script, bool accept, int32_t source,
              std::vector<std::string>* seen = nullptr) {
    ShellServices().makeTrackSettingsDialog = [&] {
      auto dialog = std::make_unique<TssScriptedDialog>();
      dialog->accept = accept;
      dialog->source = source;
      dialog->script = [&, script](TssScriptedDialog& self) {
        // The script goes first so that the copy below shows the settings as the script left them,
        // including any that were rebuilt during it.
        if (script) script(self);
        if (!seen) return;
        // The copy has five lines: this state, then one per setting, so settings[i] is found at
        // seen[i + 1]. A line reads "kind: audio names | sub-picture names/modes".
        seen->push_back(self.settings->selectedBuilt ? "built" : "not built");
        for (CTrackSetting& setting : self.settings->settings) {
          std::string line = std::to_string(setting.GetKind()) + ":";
          for (const std::string& name : TssNames(setting.GetAudioList())) line += " " + name;
          line += " |";
          for (const std::string& name : TssNames(setting.GetSubPicList())) line += " " + name;
          seen->push_back(line);
        }
      };
      return dialog;
    };
    CSelectionOperations operations(database.Get());
    operations.EditTrackSettings();
  }
  static std::vector<std::string> TssAudioOf(OTrack* track) {
    std::vector<std::string> names;
    // Streams are numbered from 1, so the loop includes the count itself.
    for (int16_t n = 1; n <= track->GetAudioStreamCount(); ++n)
      names.push_back(track->GetAudioStream(n)->GetLanguage().ToUtf8());
    return names;
  }
  static std::vector<std::string> TssSubPicOf(OTrack* track) {
    std::vector<std::string> names;
    for (int16_t n = 1; n <= track->GetSubPicStreamCount(); ++n) {
      OSubPicStream* stream = track->GetSubPicStream(n);
      names.push_back(stream->GetLanguage().ToUtf8() + "/" + std::to_string(stream->GetDisplayMode()));
    }
    return names;
  }
};

TEST_F(TrackStreamSettings, TheSourceIsTheFirstSelectedTrackWhileAllShareItsShape) {
  dmPictureTrack* wide = PictureTrack(u"Wide", kTrackShape16By9);
  dmPictureTrack* wide2 = PictureTrack(u"Wide 2", kTrackShape16By9);
  dmPictureTrack* narrow = PictureTrack(u"Narrow", kTrackShape4By3);
  OAudioStream* audio = dmAddAudioStream(wide, 1);
  audio->SetLanguage(MString(u"Japanese"));
  dmAddAudioStream(wide, 2)->SetLanguage(MString(u"English"));
  OSubPicStream* subPic = dmAddSubPicStream(wide, 1);
  subPic->SetLanguage(MString(u"French"));
  subPic->SetDisplayMode(2);
  OScene* scene = dmAddScene(wide2, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene");

  EXPECT_EQ(FindSourceTrack({}), nullptr);
  EXPECT_EQ(FindSourceTrack({root}), nullptr);
  // An audio stream and a scene both lead to their track. The tracks share the 16:9 shape, so the
  // first object decides: wide here, and wide2 when the scene comes first.
  EXPECT_EQ(FindSourceTrack({audio, scene}), wide);
  EXPECT_EQ(FindSourceTrack({scene, wide}), wide2);
  EXPECT_EQ(FindSourceTrack({wide, narrow}), nullptr);
  // The first two tracks agree, but the third is 4:3; one differing track anywhere in the
  // selection leaves no source.
  EXPECT_EQ(FindSourceTrack({subPic, wide2, narrow}), nullptr);

  std::vector<std::string> seen;
  SelectObjects({root, subPic, scene});
  // The root leads to no track and is passed over, so the sub-picture's track, wide, becomes the
  // source. Its streams appear in settings[3], the line seen[4].
  RunTss(nullptr, false, 0, &seen);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "built");
  EXPECT_EQ(seen[4], "1: Japanese English | French/2");

  seen.clear();
  SelectObjects({wide, narrow});
  RunTss(nullptr, false, 0, &seen);
  ASSERT_EQ(seen.size(), 5u);
  // The fourth setting still exists, which is why there are five lines again; only the flag tells
  // that no source track filled it.
  EXPECT_EQ(seen[0], "not built");
}

TEST_F(TrackStreamSettings, ApplyingChangesTheStreamsOfTheSettingAndMakesMissingOnes) {
  dmPictureTrack* audioTrack = PictureTrack(u"Four audio", kTrackShape16By9);
  for (int16_t n = 1; n <= 4; ++n) dmAddAudioStream(audioTrack, n)->SetLanguage(MString(u"German"));
  dmPictureTrack* subPicTrack = PictureTrack(u"One sub-picture", kTrackShape16By9);
  dmAddSubPicStream(subPicTrack, 1)->SetDisplayMode(1);

  // Closed with "Apply to Selected Tracks": every selected object's track.
  SelectObjects({audioTrack, dmAddScene(subPicTrack, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene")});
  // Source 1 picks settings[1], the one the script fills; both selected tracks have its 16:9
  // shape.
  RunTss(
      [&](TssScriptedDialog& dialog) {
        FillTssSetting(dialog.settings->settings[1], kTrackShape16By9, {u"English", u"French"},
                       {{u"Japanese", 1}, {u"English", 2}, {u"Korean", 3}});
      },
      true, 1);
  // Two names meet four German streams: 1 and 2 are renamed, while 3 and 4 stay as they are, since
  // surplus streams are not removed. The three sub-picture streams are all made new here.
  EXPECT_EQ(TssAudioOf(audioTrack), (std::vector<std::string>{"English", "French", "German", "German"}));
  EXPECT_EQ(TssSubPicOf(audioTrack), (std::vector<std::string>{"Japanese/1", "English/2", "Korean/3"}));
  EXPECT_EQ(TssAudioOf(subPicTrack), (std::vector<std::string>{"English", "French"}));
  // Stream 1 existed and is changed in place; 2 and 3 are made.
  EXPECT_EQ(TssSubPicOf(subPicTrack), (std::vector<std::string>{"Japanese/1", "English/2", "Korean/3"}));

  // Cancelled: nothing changes.
  RunTss(
      [&](TssScriptedDialog& dialog) { FillTssSetting(dialog.settings->settings[1], 1, {u"Italian"}, {}); },
      false, 1);
  // The script did put Italian into the dialog's setting, but with the dialog refused it does not
  // reach the track.
  EXPECT_EQ(TssAudioOf(subPicTrack), (std::vector<std::string>{"English", "French"}));
}

TEST_F(TrackStreamSettings, SetAsDefaultStoresTheKindsDefaultsAndRebuildsThatSetting) {
  dmPictureTrack* track = PictureTrack(u"Pan-scan", kTrackShapePanScan);
  dmAddAudioStream(track, 1)->SetLanguage(MString(u"Spanish"));
  OSubPicStream* subPic = dmAddSubPicStream(track, 1);
  subPic->SetLanguage(MString(u"Dutch"));
  subPic->SetDisplayMode(4);
  OTrackLanguage* panScan = OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get());
  ASSERT_NE(panScan, nullptr);
  // The defaults start with a language the track does not have, so English before the message and
  // Spanish after it prove that the setting was rebuilt.
  panScan->AddAudioStream(u"English");

  std::vector<std::string> seen;
  SelectObjects({track});
  // Source 3, the setting built from the selected track, is what gets stored; its pan-scan kind
  // chooses the defaults to write. The dialog is then refused, so the storing happens on the
  // message and does not wait for the answer.
  RunTss(
      [&](TssScriptedDialog& dialog) {
        EXPECT_EQ(TssNames(dialog.settings->settings[2].GetAudioList()), std::vector<std::string>{"English"});
        // "Set as Default" while "Selected Tracks" is shown.
        dialog.BroadcastMessage(kMessageStoreTrackSetting, &dialog);
      },
      false, 3, &seen);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], "2: Spanish | Dutch/4") << "the pan-scan setting built again from the new defaults";

  CTrackSetting readBack;
  BuildTrackSetting(readBack, OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get()),
                    kTrackShapePanScan);
  // Read into a fresh setting from the database, this does not depend on the dialog's own copies.
  // Spanish alone shows that the old English entry was replaced, not added to.
  EXPECT_EQ(TssNames(readBack.GetAudioList()), std::vector<std::string>{"Spanish"});
  EXPECT_EQ(TssNames(readBack.GetSubPicList()), std::vector<std::string>{"Dutch/4"});
  // The other shapes' defaults are untouched.
  CTrackSetting wide;
  BuildTrackSetting(wide, OTrackLanguage::Get16By9LanguageSettings(database.Get()), kTrackShape16By9);
  EXPECT_NE(TssNames(wide.GetAudioList()), std::vector<std::string>{"Spanish"});

  // A setting of no shape stores nothing.
  CTrackSetting none;
  FillTssSetting(none, kTrackShapeNone, {u"Greek"}, {});
  // The kind picks which defaults to write, so kTrackShapeNone has no target and the call returns
  // false.
  EXPECT_FALSE(StoreTrackSetting(database.Get(), none));
}

}  // namespace
