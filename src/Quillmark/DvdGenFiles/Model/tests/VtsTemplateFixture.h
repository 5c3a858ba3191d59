// A fixture for the disc build's multiplexer lists and templates: a project
// of two title sets (dmCommandTargetTest's menus and titles), video tracks
// with scenes, sub-picture stream 1 and highlights with buttons, menus of
// program chain cells linked to those highlights with their commands, and
// the copy-management records of the video spaces.
#pragma once

#include "dmCommandTargets.h"
#include "dmLimitedStream.h"
#include "dmMenuSpaceTest.h"
#include "dmTrackBuilders.h"

#include "MenuBuilders.h"

#include "CVTSNavTemplate.h"
#include "OEncryptionInfo.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OSubPic.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoMgr.h"

#include "ooList.h"

#include "FileTestSupport.h"
#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class VtsTemplateFixture : public dmCommandTargetTest {
 protected:
  void SetUp() override {
    dmCommandTargetTest::SetUp();
    dmCaptionTrack::Register();
    database->AddClass(CZuzMetaClassBase::FindByID(kdmCaptionTrackClassId));
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }
  void TearDown() override {
    kept.clear();
    dmCommandTargetTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  OVTS* TitleSet(int32_t n) { return dynamic_cast<OVTS*>(built.titleSets[size_t(n)].Get()); }
  // A new program chain of one cell in the domain (a language or a title).
  OPGC* Chain(int32_t domain, const std::u16string& name) {
    auto* held = dynamic_cast<ODomain*>(domain < 0 ? built.titles[size_t(-domain - 1)].Get()
                                                   : built.languages[size_t(domain)].Get());
    return dmBuildPGC(held, name, {{1}});
  }
  OVideoMgr* Manager() { return OScenario::GetScenario(database.Get(), false)->GetVideoMgr(); }

  // An NTSC video asset of the frames whose File is the path.
  OVideo* Clip(const std::string& path, int32_t frames) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ODataGroup::GetRoot(database.Get())->AddData(video);
    CDuration record = dmSpan(At(0), At(frames));
    record.SetResolution(kResolutionNTSC);
    record.SetDropType(kNonDrop);
    video->SetDurationRecord(record);
    dmPokeText(video, kODataFileFileId, MString::FromUtf8(path).view());
    return video;
  }
  // A video track playing the clip whole from 00:00:00:00, with scenes at
  // the frames, sub-picture stream 1 and a highlight stream.
  OVideoTrack* Track(const std::u16string& name, OVideo* clip, int32_t frames, std::vector<int32_t> scenes) {
    OVideoTrack* track = Keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, name));
    OPlayReference* play = Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, At(0), clip));
    dmPokeMember(play, kOPlayStartTimeId, At(0));
    dmPokeMember(play, kOPlayDurationId, At(frames));
    for (int32_t at : scenes) Keep(dmAddScene(track, At(at), name + u"-scene"));
    Keep(dmAddSubPicStream(track, 1));
    dmReachHighlightStream(track);
    return track;
  }
  // A highlight of the buttons and groups on the track.
  OHighlightPlay* Highlight(OVideoTrack* track, int32_t start, int32_t length, int32_t buttons,
                            uint16_t total) {
    return menubuild::Highlight(track, At(start), At(length), buttons, total,
                                [this](ooObj* made) { Keep(made); });
  }
  // A play of sub-picture stream 1 without a display stop under the
  // highlight: it stays open.
  void OpenPicture(OVideoTrack* track, int32_t start, int32_t frames) {
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    ODataGroup::GetRoot(database.Get())->AddData(picture);
    picture->GetDisplayStart();
    picture->SetDisplayStopTime(At(0));
    OPlayReference* play =
        Keep(dmAddPlay(track->GetSubPicStream(1), kOSubPicPlayClassId, At(start), picture));
    dmPokeMember(play, kOPlayDurationId, At(frames));
  }
  // Cell 1 of the chain plays the scene; the menu of the cell's Menu List
  // that uses the highlight (the one the cell made, else a new one) holds
  // the commands (Link to button k + 1 for command k).
  OMenu* MenuOf(OPGC* chain, OScene* scene, OHighlightPlay* highlight, int32_t commands) {
    C_NVCommandList list;
    for (int32_t k = 0; k < commands; ++k) list.AddList(Command(k));
    return menubuild::MenuOf(chain, scene, highlight, list);
  }
  static C_NVCommand Command(int32_t k) {
    C_NVCommand command;
    command.Set_CMD_LINK(LinkPGCN, 1, k + 1);
    return command;
  }
  // The video space's copy-management record with the APS: the video
  // manager's own, a title set's entry of the title list (entries added up
  // to its index).
  OCmi* Record(OVideoSpace* space, int32_t aps) {
    OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
    OCmi* record = nullptr;
    if (space == Manager()) {
      record = encryption->GetVideoManagerCMI();
    } else {
      auto* titleSet = dynamic_cast<OVTS*>(space);
      ooOrderedList* list = encryption->GetTitleCMIList();
      while (list->GetCount() <= titleSet->GetVTSIndex()) {
        auto* made = Keep(dynamic_cast<OCmi*>(ooObj::CreateHeld(kOCmiClassId)));
        list->Add(made, true);
      }
      record = dynamic_cast<OCmi*>(list->GetObjectAt(titleSet->GetVTSIndex()));
    }
    // Stored as a project file holds it ("APS", member 0x5AC05143).
    EXPECT_TRUE(dmPokeMember(record, 0x5AC05143, aps));
    EXPECT_EQ(record->GetAPS(), aps);
    return record;
  }

  // The PCI file of a template made in the folder; empty when none was
  // written.
  std::string Make(CVTSNavTemplate& made, const CTimecode& time, OScene* scene, OHighlightPlay* highlight) {
    const std::string pci = files.File("t.pci"), dsi = files.File("t.dsi");
    std::remove(pci.c_str());
    made.Create(MString::FromUtf8(pci).c_str(), MString::FromUtf8(dsi).c_str(), time, scene, highlight);
    return filetest::Exists(pci) ? filetest::ReadAll(pci) : std::string();
  }
  std::string Make(int32_t kind, OVideoSpace* space, const CTimecode& time, OScene* scene,
                   OHighlightPlay* highlight) {
    CVTSNavTemplate made;
    made.SetDomainKind(kind);
    made.SetVideoSpace(space);
    return Make(made, time, scene, highlight);
  }

  OTrackGroup* folder = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
  filetest::TempFolder files;
};
