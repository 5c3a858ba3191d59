// Test support for video spaces and their menu languages: a project of
// the video manager and one title set (each with one menu language named
// "Menu"), tracks whose line 21 captions a test sets, tracks with an audio
// stream playing an asset, parental countries with levels as a stored
// project holds them, and the "Add Language..." command with its name.
#pragma once

#include "PgcBuilders.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OTrackPlay.h"
#include "OVideoSpace.h"
#include "dmListReads.h"

#include "ooList.h"

#include "ScriptedAnswerer.h"
#include "Timecode.h"
#include "ZuzMetaClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kdmCaptionTrackClassId = 9741;

// A track whose line 21 answers the test sets (not stored).
class dmCaptionTrack : public OTrack {
 public:
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new dmCaptionTrack()); }
  static inline ooClassRegistration sClass{kdmCaptionTrackClassId, kOTrackClassId, "dmCaptionTrack",
                                           "Test Caption Track", &dmCaptionTrack::New};
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
    sClass.Begin();
    return dmFinishMetaClass<OTrack>(sClass, nullptr, members, classId);
  }
  static void Register() {
    if (!CZuzMetaClassBase::IsRegistered(kdmCaptionTrackClassId))
      sClass.table = InitMetaClass(nullptr, kdmCaptionTrackClassId);
  }
  uint32_t GetClassID() const override { return kdmCaptionTrackClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kdmCaptionTrackClassId || OTrack::IsInstanceOf(classId);
  }
  bool HasLine21(bool fieldOne, bool) override { return fieldOne ? field1 : field2; }

  bool field1 = false;
  bool field2 = false;
};

class dmMenuSpaceTest : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    dmCaptionTrack::Register();
    database->AddClass(CZuzMetaClassBase::FindByID(kdmCaptionTrackClassId));
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }
  void TearDown() override {
    kept.clear();
    dmProgramChainTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  OVideoSpace* Manager() { return dynamic_cast<OVideoSpace*>(managerMenus->GetVideoSpace()); }
  OVideoSpace* TitleSet() { return dynamic_cast<OVideoSpace*>(built.titleSets[0].Get()); }

  dmCaptionTrack* CaptionTrack(const std::u16string& name, bool field1, bool field2) {
    auto* track = Keep(dmAddTrack<dmCaptionTrack>(folder, kdmCaptionTrackClassId, name));
    track->field1 = field1;
    track->field2 = field2;
    return track;
  }

  // A plain track with audio stream 1 in the language, playing the asset,
  // and one scene at the start.
  OTrack* AudioTrack(const std::u16string& name, const std::u16string& language, ooObj* audio) {
    OTrack* track = Keep(dmAddTrack(folder, kOTrackClassId, name));
    OAudioStream* stream = Keep(dmAddAudioStream(track, 1));
    stream->SetLanguage(MString(language));
    Keep(dmAddPlay(stream, kOAudioPlayClassId, Start(), audio));
    Keep(dmAddScene(track, Start(), name + u"-scene"));
    return track;
  }
  // An audio asset of the class, in the database.
  ooObj* Audio(int32_t classId) {
    ooObj* audio = Keep(ooObj::CreateHeld(classId));
    ooObj::InsertIntoDatabase(database.Get(), audio);
    return audio;
  }
  // A program chain of the domain with one cell playing the track's
  // first scene.
  OPGC* ChainPlaying(ODomain* domain, const std::u16string& name, OTrack* track) {
    OPGC* chain = dmAppendPGC(domain->GetPGCList(), name);
    OProgram* program = dmAppendProgram(chain, name + u"-pg");
    dmAppendCell(program->GetCellList(), name + u"-cell", track->GetSceneList()->GetObjectAt(0));
    return chain;
  }

  // A country of the scenario with its eight levels.
  OParentalCountry* Country(const std::u16string& name) {
    auto* country = Keep(dynamic_cast<OParentalCountry*>(ooObj::CreateHeld(kOParentalCountryClassId)));
    ODVD::GetDVD(database.Get())->GetScenario(false)->GetParentalList()->Add(country, true);
    country->CreateLevels();
    country->SetCountryName(name);
    return country;
  }

  // "Add Language..." with the name.
  static bool AddLanguage(OVideoSpace* space, const std::u16string& name) {
    ScriptedAnswerer answers;
    answers.Answer(name.c_str());
    MString command(u"Add Language...");
    return space->DoCommand(command, 0);
  }
  // The language at the 0-based index (a title set's children are its
  // titles).
  static OLanguage* LanguageAt(OVideoSpace* space, int32_t index) {
    return dmAt<OLanguage>(space->GetLanguageList(), index);
  }

  static CTimecode Start() { return CTimecode(0, 0, 0, 0, kFrameType30); }
  // The texts of the captured messages, in order.
  static std::vector<std::string> TextsOf(const dmMessageCapture& capture) {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages) texts.push_back(message.text);
    return texts;
  }

  OTrackGroup* folder = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};
