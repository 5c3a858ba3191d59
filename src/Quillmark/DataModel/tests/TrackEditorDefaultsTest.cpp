// The track editor's defaults: the button defaults of a new project's three
// colour sets and what a stored project keeps, the copies into a set and
// between defaults, the rows; the stream language settings: their lists,
// the language rule, the language row's table index, the trash of removed
// entries, and stored settings read back after reopening and through the
// script.
#include "dmAssetTest.h"
#include "dmButtonColorSets.h"
#include "dmEngineThreadTest.h"
#include "dmHeardChange.h"
#include "dmLanguageEntries.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"

#include "OButtonColor.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoTE.h"
#include "OTrackLanguage.h"

#include "OTrashCan.h"
#include "ooIterator.h"
#include "ooList.h"

#include "DvdTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs five independent tests on the defaults object of a project database, changing it through
// its own methods and reading the result back as plain values. Every test reaches that object
// through Defaults(), which looks it up in the fixture's current database, so it must be called
// again after Reopen() or NewFile() rather than kept across them. Colour sets are compared with
// dmReadColorSet, language lists as pairs of name and display mode, and property rows or change
// messages through recording helpers. Tests that prove storage note ids or expected lists first,
// reopen the file, and then compare.
class TrackEditorDefaults : public dmAssetTest {
 protected:
  ODefaultInfoTE* Defaults() { return ODefaultInfoTE::GetDefaultInfoTE(database.Get()); }
};

using tedEntry = dmLanguageEntry;
// Gives each setting in a list as its UTF-8 language name and display mode, in list order, so a
// whole list compares in one step: a Korean entry with mode 5 reads {"Korean", 5}.
constexpr auto& tedEntries = dmLanguageEntries;

// The start value -2 is neither a table index nor the -1 that a name outside the table reads as,
// so a call that writes nothing cannot pass for either answer.
int32_t tedLanguageRow(OLanguageSetting* setting) {
  int32_t value = -2;
  setting->GetPropertyValue(nullptr, kOLanguageSettingLanguageId, &value);
  return value;
}

// The return value tells whether the setting took the index; the tests rely on false for a refused
// one.
bool tedSetLanguageRow(OLanguageSetting* setting, int32_t index) {
  return setting->SetPropertyValue(nullptr, kOLanguageSettingLanguageId, &index);
}

// Selection colour 1 + n ..., so each set of three differs from the others
// and from the defaults.
void tedMark(OButtonColor* set, int32_t n) {
  // For n = 1 the selection indexes are 2 to 5 with contrasts 13 to 10, and the action indexes are
  // 1, 3, 5, 7 with contrasts 4 to 7. With n from 0 to 2 all values stay within 0 to 15.
  for (int32_t i = 0; i < 4; ++i) {
    set->GetSelectionColor()->SetIndex(i, 1 + n + i);
    set->GetSelectionContrast()->SetContrast(i, 14 - n - i);
    set->GetActionColor()->SetIndex(i, 2 * i + n);
    set->GetActionContrast()->SetContrast(i, 3 + n + i);
  }
}

TEST_F(TrackEditorDefaults, ANewProjectsSetsHoldTheButtonDefaultsThroughReopening) {
  // Ids are noted because object pointers can't be compared across reopening; an equal id shows
  // that the stored set came back rather than a new one with the same defaults.
  std::vector<int32_t> ids;
  for (uint16_t n = 0; n < 3; ++n) {
    OButtonColor* set = Defaults()->GetButtonColor(n);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(dmReadColorSet(set), kdmButtonDefaults) << n;
    EXPECT_EQ(set->GetParent(), Defaults());
    ids.push_back(set->GetObjectID());
  }
  // Three sets exist, 0 to 2, so the first number past them gives null instead of making a fourth.
  EXPECT_EQ(Defaults()->GetButtonColor(3), nullptr);
  EXPECT_EQ(dmReadColorSet(ODefaultInfoTE::CreateButtonColor()), kdmButtonDefaults);

  // A stored object that lacks a set makes it with the set's own defaults.
  dmForgetOwnedPart(Defaults(), kODefaultInfoTEButtonColorId + 1);
  OButtonColor* remade = Defaults()->GetButtonColor(1);
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(dmReadColorSet(remade), kdmButtonDefaults);
  // The remade set is a different object from the one noted in the loop, so its id must replace
  // the old one before the comparison after reopening.
  ids[1] = remade->GetObjectID();

  ASSERT_NE(Reopen(), nullptr);
  for (uint16_t n = 0; n < 3; ++n) {
    OButtonColor* set = Defaults()->GetButtonColor(n);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetObjectID(), ids[n]) << n;
    EXPECT_EQ(dmReadColorSet(set), kdmButtonDefaults) << n;
  }
}

// Each set is marked differently first, so a copy taken from the wrong set, or a copy that did
// nothing, would show in the values.
TEST_F(TrackEditorDefaults, CopiesTakeTheColourSetsOnly) {
  ODefaultInfoTE* project = Defaults();
  for (uint16_t n = 0; n < 3; ++n) tedMark(project->GetButtonColor(n), n);

  // Into a set: set 1 through the four setters; nothing from 3 on.
  TZuzSwizzler<OButtonColor> target(OButtonColor::Create());
  // An out-of-range set number must leave the target silent as well as unchanged, so both the
  // messages sent and the values are checked.
  const dmHeardChange none = dmHearChange(target.Get(), [&] {
    project->CopyButtonColorTo(3, target.Get());
    return true;
  });
  EXPECT_TRUE(none.sent.empty());
  EXPECT_EQ(dmReadColorSet(target.Get()), kdmButtonDefaults);
  const dmHeardChange copied = dmHearChange(target.Get(), [&] {
    project->CopyButtonColorTo(1, target.Get());
    return true;
  });
  // The vector comparison fixes the order too: selection colour, selection contrast, action
  // colour, action contrast, one message each.
  EXPECT_EQ(
      copied.sent,
      (std::vector<int32_t>{int32_t(kOButtonColorSelectionColorId), int32_t(kOButtonColorSelectionContrastId),
                            int32_t(kOButtonColorActionColorId), int32_t(kOButtonColorActionContrastId)}));
  EXPECT_EQ(dmReadColorSet(target.Get()), dmReadColorSet(project->GetButtonColor(1)));

  // Between defaults: the sets, not the language settings.
  TZuzSwizzler<ODefaultInfoTE> dialog(ODefaultInfoTE::Create());
  // The two sides get different languages, so a copy that replaced or appended streams would
  // change the dialog's single French entry.
  dialog->Get4By3LanguageSettings()->AddAudioStream(u"French");
  project->Get4By3LanguageSettings()->AddAudioStream(u"English");
  dialog->CopyFrom(project);
  for (uint16_t n = 0; n < 3; ++n) {
    // Different pointers with equal values show that the dialog keeps its own sets and later edits
    // there don't reach the project.
    EXPECT_NE(dialog->GetButtonColor(n), project->GetButtonColor(n));
    EXPECT_EQ(dmReadColorSet(dialog->GetButtonColor(n)), dmReadColorSet(project->GetButtonColor(n))) << n;
  }
  EXPECT_EQ(tedEntries(dialog->Get4By3LanguageSettings()->GetAudioStreams()),
            (std::vector<tedEntry>{{"French", 0}}));

  // The editor defaults' container copies both halves.
  TZuzSwizzler<ODefaultInfo> settings(ODefaultInfo::Create());
  settings->CopyFrom(ODefaultInfo::GetRoot(database.Get()));
  for (uint16_t n = 0; n < 3; ++n)
    EXPECT_EQ(dmReadColorSet(settings->GetDefaultInfoTE()->GetButtonColor(n)),
              dmReadColorSet(project->GetButtonColor(n)))
        << n;
}

TEST_F(TrackEditorDefaults, RowsShowEveryPartAndMakeAMissingLanguageSettingsObject) {
  ODefaultInfoTE* defaults = Defaults();
  // The part is dropped before the rows are asked for, so that AddPropertyEntry itself has to make
  // it.
  dmForgetOwnedPart(defaults, kODefaultInfoTE16By9LanguageId);
  // The base class rows are recorded separately and used as the start of the expected list, so the
  // test doesn't depend on what they are.
  dmRowRecorder base;
  defaults->ooObj::AddPropertyEntry(&base);
  dmRowRecorder rows;
  defaults->AddPropertyEntry(&rows);
  // The getter runs after the rows were recorded; finding this same pointer in the recorded row
  // below proves that listing the rows made the object and the getter merely returned it.
  OTrackLanguage* made = defaults->Get16By9LanguageSettings();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetParent(), defaults);
  EXPECT_EQ(made->GetAudioStreams()->GetCount(), 0);
  EXPECT_EQ(made->GetSubPicStreams()->GetCount(), 0);
  std::vector<dmRowRecorder::Row> expected = base.rows;
  // The three sets use consecutive property ids, counted up from the first.
  for (uint16_t n = 0; n < 3; ++n)
    expected.push_back({defaults->GetButtonColor(n), kODefaultInfoTEButtonColorId + n, PropertyKind("obj ")});
  expected.push_back(
      {defaults->Get4By3LanguageSettings(), kODefaultInfoTE4By3LanguageId, PropertyKind("obj ")});
  expected.push_back({made, kODefaultInfoTE16By9LanguageId, PropertyKind("obj ")});
  expected.push_back({defaults->Get4By3PanscanLanguageSettings(), kODefaultInfoTE4By3PanscanLanguageId,
                      PropertyKind("obj ")});
  EXPECT_EQ(rows.rows, expected);

  OTrackLanguage* languages = defaults->Get4By3LanguageSettings();
  dmRowRecorder listRows;
  languages->AddPropertyEntry(&listRows);
  // Guards the end() - 2 below, which would point before the start of a shorter list. Only the
  // last two rows are compared, as inherited rows may come before them.
  ASSERT_GE(listRows.rows.size(), 2u);
  EXPECT_EQ(std::vector<dmRowRecorder::Row>(listRows.rows.end() - 2, listRows.rows.end()),
            (std::vector<dmRowRecorder::Row>{
                {languages->GetAudioStreams(), kOTrackLanguageAudioStreamsId, PropertyKind("list")},
                {languages->GetSubPicStreams(), kOTrackLanguageSubPicStreamsId, PropertyKind("list")}}));

  OLanguageSetting* setting = languages->AddAudioStream(u"English");
  dmRowRecorder settingRows;
  setting->AddPropertyEntry(&settingRows);
  ASSERT_GE(settingRows.rows.size(), 2u);
  EXPECT_EQ(
      std::vector<dmRowRecorder::Row>(settingRows.rows.end() - 2, settingRows.rows.end()),
      (std::vector<dmRowRecorder::Row>{{setting, kOLanguageSettingLanguageId, PropertyKind("enum")},
                                       {setting, kOLanguageSettingDisplayModeId, PropertyKind("enum")}}));
  for (uint32_t id : {kOLanguageSettingLanguageId, kOLanguageSettingDisplayModeId}) {
    EXPECT_TRUE(setting->CanModify(nullptr, id));
    EXPECT_TRUE(setting->CanShow(nullptr, id));
  }
  dmRowRecorder modes;
  // The tag tells AddEnum which property's choices to list; the same setting answers for both of
  // its rows.
  modes.SetTag(kOLanguageSettingDisplayModeId);
  setting->AddEnum(&modes);
  // The values combine as bits: Wide is 1, Letter 2 and Pan 4, so Wide/Letter is 3 and Wide/Pan is
  // 5. Single modes are listed before combinations, which is why 4 stands ahead of 3.
  EXPECT_EQ(modes.choices, (std::vector<int32_t>{0, 1, 2, 4, 3, 5, 6, 7}));
  EXPECT_EQ(modes.texts, (std::vector<std::string>{"Normal", "Wide", "Letter", "Pan", "Wide/Letter",
                                                   "Wide/Pan", "Letter/Pan", "Wide/Letter/Pan"}));
  dmRowRecorder names;
  names.SetTag(kOLanguageSettingLanguageId);
  setting->AddEnum(&names);
  // A wrong count ends the test here, since the loop indexes both vectors up to 136.
  ASSERT_EQ(names.choices.size(), 137u);
  for (int32_t i = 0; i < 137; ++i) {
    // Each choice value is the table index itself, the same number the language row reads and
    // writes.
    EXPECT_EQ(names.choices[size_t(i)], i);
    EXPECT_EQ(names.texts[size_t(i)], MString(UDvdLanguage::GetLanguageName(i)).ToUtf8()) << i;
  }
  EXPECT_EQ(names.texts.front(), "Not Specified");
}

// One step on the 4:3 settings' audio list and what the list holds after.
struct tedStep {
  // Printed when the step fails; empty where the step only prepares the next one.
  const char* what;
  std::function<bool(OTrackLanguage*)> act;
  // What act must return: whether an entry was added or removed.
  bool answer;
  // The whole list, not just the change, so an entry lost or moved elsewhere is noticed as well.
  std::vector<tedEntry> after;
};

TEST_F(TrackEditorDefaults, LanguageSettingsFollowTheirRules) {
  EXPECT_EQ(OTrackLanguage::Get4By3LanguageSettings(nullptr), nullptr);
  EXPECT_EQ(OTrackLanguage::Get16By9LanguageSettings(nullptr), nullptr);
  EXPECT_EQ(OTrackLanguage::Get4By3PanscanLanguageSettings(nullptr), nullptr);
  OTrackLanguage* languages = OTrackLanguage::Get4By3LanguageSettings(database.Get());
  ASSERT_NE(languages, nullptr);
  EXPECT_EQ(languages, Defaults()->Get4By3LanguageSettings());
  EXPECT_EQ(OTrackLanguage::Get16By9LanguageSettings(database.Get()), Defaults()->Get16By9LanguageSettings());
  EXPECT_EQ(OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get()),
            Defaults()->Get4By3PanscanLanguageSettings());

  // A setting made outside any list starts as "Not Specified", which is table index 0, with
  // display mode 0.
  TZuzSwizzler<OLanguageSetting> fresh(OLanguageSetting::Create());
  EXPECT_EQ(fresh->GetLanguage(), MString(u"Not Specified"));
  EXPECT_EQ(tedLanguageRow(fresh.Get()), 0);
  EXPECT_EQ(fresh->GetDisplayMode(), 0);

  const auto add = [](const char16_t* name) {
    // Capturing the bare pointer is enough, because the names are string literals and outlive the
    // steps that hold these lambdas.
    return [name](OTrackLanguage* l) { return l->AddAudioStream(name) != nullptr; };
  };
  const auto remove = [](const char16_t* name) {
    return [name](OTrackLanguage* l) { return l->RemoveAudioStream(name); };
  };
  // The steps share one list and run in order, so each expected list builds on the one before;
  // moving a step changes all that follow.
  const std::vector<tedStep> steps = {
      {"adding Not Specified keeps it", add(u"Not Specified"), true, {{"Not Specified", 0}}},
      {"one language twice", add(u"English"), true, {{"Not Specified", 0}, {"English", 0}}},
      {"", add(u"French"), true, {{"Not Specified", 0}, {"English", 0}, {"French", 0}}},
      {"", add(u"English"), true, {{"Not Specified", 0}, {"English", 0}, {"French", 0}, {"English", 0}}},
      {"the first English goes",
       remove(u"English"),
       true,
       {{"Not Specified", 0}, {"French", 0}, {"English", 0}}},
      {"an absent language", remove(u"German"), false, {{"Not Specified", 0}, {"French", 0}, {"English", 0}}},
      {"a longer name is another",
       remove(u"Frenchy"),
       false,
       {{"Not Specified", 0}, {"French", 0}, {"English", 0}}},
      {"cleared",
       [](OTrackLanguage* l) {
         l->ClearAudioStreams();
         return true;
       },
       true,
       {}},
      {"stream 1 anew", add(u"Japanese"), true, {{"Japanese", 0}}},
  };
  for (const tedStep& step : steps) {
    EXPECT_EQ(step.act(languages), step.answer) << step.what;
    EXPECT_EQ(tedEntries(languages->GetAudioStreams()), step.after) << step.what;
  }
  // The caller owns the new iterator. The entry it points at belongs to the list and is used for
  // the rest of the test.
  std::unique_ptr<ooIterator> walk(languages->NewAudioStreamIterator());
  auto* first = dynamic_cast<OLanguageSetting*>(ooIterator::SafeCurrent(walk.get()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLanguage(), MString(u"Japanese"));
  // The audio steps above must not have touched the sub-picture list of the same object.
  EXPECT_EQ(tedEntries(languages->GetSubPicStreams()), std::vector<tedEntry>{});

  // The language row: a table index in and out; "Not Specified" and
  // indexes outside the table leave the language; a name outside the
  // table reads -1.
  const int32_t german = UDvdLanguage::GetLanguageIndex(u"German");
  // Index 0 would mean "Not Specified", which the row refuses, so German has to be found at a
  // later index for the next checks to mean anything.
  ASSERT_GT(german, 0);
  EXPECT_TRUE(tedSetLanguageRow(first, german));
  EXPECT_EQ(first->GetLanguage(), MString(u"German"));
  // The language count is the first index past the table. Every refusal must also leave German in
  // place.
  for (int32_t index : {0, -1, UDvdLanguage::GetLanguageCount()}) {
    EXPECT_FALSE(tedSetLanguageRow(first, index)) << index;
    EXPECT_EQ(tedLanguageRow(first), german) << index;
  }
  // The setter refuses this name although adding an entry under it works, as the first step
  // showed.
  EXPECT_FALSE(first->SetLanguage(u"Not Specified"));
  // The setter takes names the table lacks; only the row, which needs an index, can't express them
  // and reads -1.
  EXPECT_TRUE(first->SetLanguage(u"Klingon"));
  EXPECT_EQ(tedLanguageRow(first), -1);
  const dmHeardChange mode = dmHearChange(first, [&] {
    int32_t value = 6;
    return first->SetPropertyValue(nullptr, kOLanguageSettingDisplayModeId, &value);
  });
  EXPECT_TRUE(mode.answer);
  EXPECT_EQ(mode.sent, std::vector<int32_t>{int32_t(kOLanguageSettingDisplayModeId)});
  // Mode 6 is already set, so setting it again reports no change.
  EXPECT_FALSE(first->SetDisplayMode(6));
}

TEST_F(TrackEditorDefaults, ARemovedSettingLeavesTheFileWithTheTrash) {
  OTrackLanguage* languages = Defaults()->Get16By9LanguageSettings();
  const int32_t removedId = languages->AddSubpictureStream(u"Dutch")->GetObjectID();
  const int32_t keptId = languages->AddSubpictureStream(u"Greek")->GetObjectID();
  // Both entries must be in the file before one is removed; otherwise its absence later would
  // prove nothing about deleting stored objects.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_TRUE(languages->RemoveSubpictureStream(u"Dutch"));
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);
  // One call may purge just a part, so it is repeated until it reports nothing more to do.
  while (trash->PurgeSome()) {}
  ASSERT_NE(Reopen(), nullptr);
  EXPECT_EQ(ooObj::FindObject(database.Get(), kOLanguageSettingClassId, removedId, false), nullptr);
  // Finding the kept entry by the same kind of lookup shows that the null above comes from the
  // removal and not from the search.
  EXPECT_NE(ooObj::FindObject(database.Get(), kOLanguageSettingClassId, keptId, false), nullptr);
  EXPECT_EQ(tedEntries(Defaults()->Get16By9LanguageSettings()->GetSubPicStreams()),
            (std::vector<tedEntry>{{"Greek", 0}}));
}

TEST_F(TrackEditorDefaults, StoredSettingsReadBackInOrderAfterReopeningAndThroughTheScript) {
  OTrackLanguage* languages = Defaults()->Get4By3PanscanLanguageSettings();
  // English comes twice, around Spanish, so merging duplicates or sorting would be caught.
  for (const char16_t* name : {u"English", u"Spanish", u"English"}) languages->AddAudioStream(name);
  languages->AddSubpictureStream(u"Korean")->SetDisplayMode(5);
  languages->AddSubpictureStream(u"Chinese")->SetDisplayMode(2);
  const std::vector<tedEntry> audio = {{"English", 0}, {"Spanish", 0}, {"English", 0}};
  const std::vector<tedEntry> subPictures = {{"Korean", 5}, {"Chinese", 2}};

  ASSERT_NE(Reopen(), nullptr);
  // Fetched anew, since the earlier pointer belonged to the database that was closed.
  languages = Defaults()->Get4By3PanscanLanguageSettings();
  EXPECT_EQ(tedEntries(languages->GetAudioStreams()), audio);
  EXPECT_EQ(tedEntries(languages->GetSubPicStreams()), subPictures);

  // The exported defaults list the entries in order, each with its two
  // rows ...
  const std::u16string script = dmScriptOf(Defaults(), true);
  // Ends right after "Language=", so each name is appended directly; the matching end text closes
  // the entry's braces.
  const std::u16string item = u"\t\t\tItem=Language Setting\r\n\t\t\t{\r\n\t\t\t\tLanguage=";
  const std::u16string end = u"\r\n\t\t\t}\r\n";
  const std::u16string expected =
      u"\t\tAudio Streams=List\r\n\t\t{\r\n" + item + u"English\r\n\t\t\t\tDisplay Mode=Normal" + end + item +
      u"Spanish\r\n\t\t\t\tDisplay Mode=Normal" + end + item + u"English\r\n\t\t\t\tDisplay Mode=Normal" +
      end + u"\t\t}\r\n\t\tSub-picture Streams=List\r\n\t\t{\r\n" + item +
      u"Korean\r\n\t\t\t\tDisplay Mode=Wide/Pan" + end + item + u"Chinese\r\n\t\t\t\tDisplay Mode=Letter" +
      end + u"\t\t}\r\n";
  // A search rather than an equality test, because the script also holds the other parts of the
  // defaults. On failure the full script is printed.
  EXPECT_NE(script.find(expected), std::u16string::npos) << MString(script.c_str()).ToUtf8();

  // ... and a fresh project that imports them holds the same settings, in
  // the same places, and keeps them.
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  // The old file is deleted after closing, so the settings found next can only have come from the
  // script.
  ASSERT_EQ(std::remove(MString(path.c_str()).ToUtf8().c_str()), 0);
  database = NewFile();
  dmBuildProject(*database, 1, 1);
  // Defaults() now gives the new project's object, which receives the script taken from the old
  // one.
  dmPasteAll({{Defaults(), script}}, true);
  // Pass 0 checks the imported objects in memory and then reopens; pass 1 repeats the same checks
  // on what was stored.
  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "reopened" : "imported");
    languages = Defaults()->Get4By3PanscanLanguageSettings();
    EXPECT_EQ(tedEntries(languages->GetAudioStreams()), audio);
    EXPECT_EQ(tedEntries(languages->GetSubPicStreams()), subPictures);
    // The script covers all three language settings objects, so the other two must stay empty if
    // the entries went to the right one.
    for (OTrackLanguage* other :
         {Defaults()->Get4By3LanguageSettings(), Defaults()->Get16By9LanguageSettings()}) {
      EXPECT_TRUE(tedEntries(other->GetAudioStreams()).empty());
      EXPECT_TRUE(tedEntries(other->GetSubPicStreams()).empty());
    }
    if (!pass) {
      ASSERT_NE(Reopen(), nullptr);
    }
  }
}

}  // namespace
