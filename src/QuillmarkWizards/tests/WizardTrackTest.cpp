// Tests of the wizard track model: which files each setter takes (media
// made by ffmpeg and gm, confirmed by ffprobe), the track types the media
// allow, the order of the notifications, adding and removing tracks, and
// moving tracks within and between lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "WizardMedia.h"
#include "WizardTrack.h"
#include "WizardTrackAccess.h"

namespace {

using wizardmedia::GetMedia;

// The fixture paths are UTF-8, while the file specification is built from an MString, hence the
// conversion.
MFileSpecWin SpecOf(const std::string& path) { return MFileSpecWin(MString::FromUtf8(path)); }

std::string PathOf(MFileSpecWin& spec) { return spec.GetFilePath().ToUtf8(); }

// Records the ids a broadcaster notifies, in order.
class TrackNotificationLog : public LListener {
 public:
  // The parameter is read as an SNotification only for kMessageNotification, because the
  // static_cast checks nothing; other messages are passed over.
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageNotification) ids.push_back(static_cast<SNotification*>(parameter)->message);
    return true;
  }
  // The list keeps growing until a test clears it, so clear it before each step that is checked
  // alone.
  std::vector<int32_t> ids;
};

// Counts the broadcasters that end while it listens to them.
class TrackEndCounter : public LListener {
 public:
  // A track announces its own end with this message, so the count tells how many watched tracks
  // were really destroyed.
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageBroadcasterDied) ++ended;
    return true;
  }
  int ended = 0;
};

class WizardTrackFiles : public testing::Test {
 protected:
  // A copy of a fixture under another name, to stand as a track's current
  // file.
  MFileSpecWin Copy(const std::string& from, const std::string& name) {
    filetest::WriteAll(mFolder.File(name), filetest::ReadAll(from));
    return MFileSpecWin(mFolder.Wide(name));
  }
  // The file gets exactly these bytes, so a name such as empty.m2v can promise a kind that the
  // content does not have.
  MFileSpecWin Write(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(mFolder.Wide(name));
  }

  filetest::TempFolder mFolder;
};

// Each case starts with a track that already holds three files, then offers one file to all three
// setters. A setter that refuses must return false and leave its earlier file in place.
TEST_F(WizardTrackFiles, EachSetterTakesOnlyItsKindsAndKeepsTheCurrentFileOtherwise) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = GetMedia();
  struct Case {
    const char* what;
    MFileSpecWin file;
    // The detected kind is asserted before the setters run, which keeps detection apart from
    // acceptance: Targa and MPEG audio are recognised and still refused by each setter.
    file_type_t detected;
    bool video, audio, subPicture;
  };
  // The three flags are independent. A BMP or TIFF still serves as picture and as sub-picture,
  // whereas MPEG video serves only as video.
  const std::vector<Case> cases = {
      {"MPEG-2 video", SpecOf(m.m2v.path), kFileTypeMpeg2Video, true, false, false},
      {"MPEG-1 video", SpecOf(m.m1v.path), kFileTypeMpeg1Video, true, false, false},
      {"MPEG-1 program stream, which the import cannot read", SpecOf(m.mpg.path), kFileTypeMpegProgram, false,
       false, false},
      {"BMP", SpecOf(m.bmp.path), kFileTypeBmp, true, false, true},
      {"TIFF", SpecOf(m.tif.path), kFileTypeTiff, true, false, true},
      {"Targa, a still kind the wizard does not take", SpecOf(m.tga.path), kFileTypeTarga, false, false,
       false},
      {"PNG, no still kind of the image library", SpecOf(m.png.path), kFileTypeUnknown, false, false, false},
      {"WAV", SpecOf(m.wav.path), kFileTypeWav, false, true, false},
      {"AC-3", SpecOf(m.ac3.path), kFileTypeAc3, false, true, false},
      {"MPEG audio, not in the audio group", SpecOf(m.mp2.path), kFileTypeMpegAudio, false, false, false},
      {"text", Write("notes.txt", "not a picture\n"), kFileTypeUnknown, false, false, false},
      {"empty file", Write("empty.m2v", ""), kFileTypeUnknown, false, false, false},
      {"missing file", MFileSpecWin(mFolder.Wide("missing.m2v")), kFileTypeUnknown, false, false, false},
      {"no file at all", MFileSpecWin(), kFileTypeUnknown, false, false, false},
  };
  // The earlier files are copies under other names because offering a stored file again returns
  // false. With the BMP fixture itself already stored, the BMP row would look like a refusal.
  const MFileSpecWin priorVideo = Copy(m.bmp.path, "prior-video.bmp");
  const MFileSpecWin priorAudio = Copy(m.wav.path, "prior-audio.wav");
  const MFileSpecWin priorSubPic = Copy(m.bmp.path, "prior-subpic.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.detected, UQuillmarkFileType::GetFileType(c.file));
    CWizardTrack track;
    ASSERT_TRUE(track.SetVideoFileSpec(priorVideo));
    ASSERT_TRUE(track.SetAudioFileSpec(priorAudio));
    ASSERT_TRUE(track.SetSubPicFileSpec(priorSubPic));

    filetest::MessageLog told;
    EXPECT_EQ(c.video, track.SetVideoFileSpec(c.file)) << ::testing::PrintToString(told.messages);
    EXPECT_TRUE(track.GetVideoFileSpec() == (c.video ? c.file : priorVideo));
    // The type must go with the file that is kept: the new kind after an accepted file, BMP from
    // the earlier one after a refusal.
    EXPECT_EQ(c.video ? c.detected : kFileTypeBmp, track.GetVideoFileType());
    EXPECT_EQ(c.audio, track.SetAudioFileSpec(c.file));
    EXPECT_TRUE(track.GetAudioFileSpec() == (c.audio ? c.file : priorAudio));
    EXPECT_EQ(c.subPicture, track.SetSubPicFileSpec(c.file));
    EXPECT_TRUE(track.GetSubPicFileSpec() == (c.subPicture ? c.file : priorSubPic));
    // Offering the stored file again changes nothing.
    EXPECT_FALSE(track.SetVideoFileSpec(track.GetVideoFileSpec()));
  }
}

// A clip the import would refuse is refused where the wizard takes it,
// with the import's own reason; nothing is stored.
TEST_F(WizardTrackFiles, AClipTheImportRefusesIsRefusedWithTheImportsReason) {
  WIZARD_REQUIRE_MEDIA();
  struct Case {
    const char* what;
    std::string path;
    // This is a piece of the expected message, not the whole text.
    const char* reason;
  };
  // The second clip is real MPEG-2 video, but 176x144 at 15 frames a second, so it is refused for
  // its format and not for its kind.
  const Case cases[] = {
      {"a program stream", GetMedia().mpg.path, "This is not MPEG video file."},
      {"MPEG-2 of no DVD size, shape or rate",
       audiotest::LavfiFile("testsrc=size=176x144:rate=15",
                            {"-t", "1", "-c:v", "mpeg2video", "-f", "mpeg2video"}, ".m2v"),
       "is wrong."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty path must be ruled out first, because searching a message for an empty string
    // succeeds at position 0 and the path check below would prove nothing.
    ASSERT_FALSE(c.path.empty());
    CWizardTrack track;
    filetest::MessageLog told;
    EXPECT_FALSE(track.SetVideoFileSpec(SpecOf(c.path)));
    EXPECT_TRUE(track.GetVideoFileSpec() == MFileSpecWin());
    // Exactly one message is expected, so the refusal is neither silent nor reported twice.
    ASSERT_EQ(told.messages.size(), 1u) << ::testing::PrintToString(told.messages);
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(told.messages[0].rfind("E:", 0), 0u) << told.messages[0];
    EXPECT_NE(told.messages[0].find(c.path), std::string::npos) << told.messages[0];
    EXPECT_NE(told.messages[0].find(c.reason), std::string::npos) << told.messages[0];
  }
}

// The media a track is given before its type is asked for.
enum class Media { kNone, kStill, kStillSubPic, kStillAudio, kStillSubPicAudio, kMpeg1, kProgram, kMpeg2 };

// The assertions return from this helper only, so the caller goes on after a failure. The still
// kinds leave the switch by its default branch and get the picture first, then the sub-picture,
// then the audio.
void GiveMedia(CWizardTrack& track, Media media) {
  const wizardmedia::Media& m = GetMedia();
  switch (media) {
    case Media::kNone:
      return;
    case Media::kMpeg1:
      ASSERT_TRUE(track.SetVideoFileSpec(SpecOf(m.m1v.path)));
      return;
    case Media::kProgram:
      // The import cannot read a program stream: the track keeps no file.
      ASSERT_FALSE(track.SetVideoFileSpec(SpecOf(m.mpg.path)));
      return;
    case Media::kMpeg2:
      ASSERT_TRUE(track.SetVideoFileSpec(SpecOf(m.m2v.path)));
      return;
    default:
      break;
  }
  ASSERT_TRUE(track.SetVideoFileSpec(SpecOf(m.bmp.path)));
  if (media == Media::kStillSubPic || media == Media::kStillSubPicAudio) {
    ASSERT_TRUE(track.SetSubPicFileSpec(SpecOf(m.tif.path)));
  }
  if (media == Media::kStillAudio || media == Media::kStillSubPicAudio) {
    ASSERT_TRUE(track.SetAudioFileSpec(SpecOf(m.ac3.path)));
  }
}

// The types are single bits, still menu 1, slide show 2, still show 4 and video 8, and the capable
// set is their sum: a still alone with menus forbidden gives 6, a slide show or a still show.
TEST(WizardTrackTypes, CapableAndValidTypesFollowTheMediaAndTheMenuFlag) {
  WIZARD_REQUIRE_MEDIA();
  struct Case {
    const char* what;
    Media media;
    bool allowMenu;
    int32_t capable;
    // The type a track takes when asked for 1, 2, 4 and 8.
    track_type_t taken[4];
  };
  const track_type_t M = kTrackStillMenu, S = kTrackSlideShow, W = kTrackStillShow, V = kTrackVideo;
  // With a file, a type outside the capable set gives way to the lowest one in it. For the set 6,
  // asking for a still menu or a video gives a slide show; for the set 3, asking for a still show
  // gives a still menu.
  const Case cases[] = {
      {"no file, menus allowed", Media::kNone, true, 15, {M, S, W, V}},
      {"no file, menus forbidden", Media::kNone, false, 14, {M, S, W, V}},
      {"still alone, menus allowed", Media::kStill, true, 7, {M, S, W, M}},
      {"still alone, menus forbidden", Media::kStill, false, 6, {S, S, W, S}},
      {"still with sub-picture, menus allowed", Media::kStillSubPic, true, 3, {M, S, M, M}},
      {"still with sub-picture, menus forbidden", Media::kStillSubPic, false, 2, {S, S, S, S}},
      {"still with audio", Media::kStillAudio, true, 2, {S, S, S, S}},
      {"still with sub-picture and audio", Media::kStillSubPicAudio, true, 2, {S, S, S, S}},
      {"MPEG-1 video", Media::kMpeg1, true, 8, {V, V, V, V}},
      {"program stream, refused", Media::kProgram, false, 14, {M, S, W, V}},
      {"MPEG-2 video", Media::kMpeg2, true, 8, {V, V, V, V}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWizardTrack track;
    // The flag is set before the media, because taking a file can already change the type and that
    // choice depends on the flag.
    track.SetAllowMenu(c.allowMenu);
    GiveMedia(track, c.media);
    EXPECT_EQ(c.capable, track.GetCapableTrackType());
    const track_type_t asked[4] = {M, S, W, V};
    for (int i = 0; i < 4; ++i) {
      // The four requests go to the same track in turn, so each result must not depend on the type
      // left by the one before. The return value is not checked, as it is false when the type
      // stays the same.
      track.SetTrackType(asked[i]);
      EXPECT_EQ(c.taken[i], track.GetTrackType()) << "asked for " << asked[i];
      // With a file the type always lies in the capable set; without one
      // any type stands (a list that forbids menus still takes a still
      // menu asked for directly).
      if (c.media != Media::kNone && c.media != Media::kProgram) {
        // A type is one bit, so a result other than zero means that the set contains it.
        EXPECT_NE(0, track.GetCapableTrackType() & track.GetTrackType());
      }
    }
  }
}

TEST(WizardTrackTypes, NewTracksAndFileChangesFollowTheRules) {
  WIZARD_REQUIRE_MEDIA();
  CWizardTrack root;
  CWizardTrack* fresh = root.AddTrack();
  EXPECT_EQ(kTrackVideo, fresh->GetTrackType());
  EXPECT_TRUE(fresh->GetAllowMenu());
  EXPECT_EQ(kFileTypeUnknown, fresh->GetVideoFileType());

  // A loop list's root forbids menus, and so do the tracks made in it.
  CWizardTrack loopRoot;
  // Flag and standard are set before AddTrack, since a new track takes both from its parent when
  // it is made.
  loopRoot.SetAllowMenu(false);
  loopRoot.SetResolution(kResolutionPAL);
  CWizardTrack* looped = loopRoot.AddTrack();
  EXPECT_FALSE(looped->GetAllowMenu());
  EXPECT_EQ(kResolutionPAL, looped->GetResolution());
  EXPECT_EQ(&loopRoot, looped->GetParentTrack());
  EXPECT_EQ(14, looped->GetCapableTrackType());

  // Audio on a still menu makes a slide show; a still alone becomes a
  // still menu where menus are allowed.
  CWizardTrack* still = root.AddTrack();
  ASSERT_TRUE(still->SetVideoFileSpec(SpecOf(GetMedia().bmp.path)));
  // The new track was a video track. A still alone allows only 1, 2 and 4, so the type moves to
  // the lowest, the still menu.
  EXPECT_EQ(kTrackStillMenu, still->GetTrackType());
  ASSERT_TRUE(still->SetAudioFileSpec(SpecOf(GetMedia().wav.path)));
  // With audio the capable set shrinks to 2, which leaves only the slide show.
  EXPECT_EQ(kTrackSlideShow, still->GetTrackType());
  // Video turns any track into a video track.
  ASSERT_TRUE(still->SetVideoFileSpec(SpecOf(GetMedia().m2v.path)));
  EXPECT_EQ(kTrackVideo, still->GetTrackType());
  EXPECT_EQ(kFileTypeMpeg2Video, still->GetVideoFileType());
}

TEST(WizardTrackNotifications, SettersNotifyTypeChangesFirstAndNothingWhenRefused) {
  WIZARD_REQUIRE_MEDIA();
  const int32_t type = kWizardTrackTypeChanged, name = kWizardTrackNameChanged,
                video = kWizardTrackVideoChanged;
  CWizardTrack track;
  TrackNotificationLog log;
  track.AddListener(&log);

  // Video (8) to a still alone: the hook makes it a still menu first.
  EXPECT_TRUE(track.SetVideoFileSpec(SpecOf(GetMedia().bmp.path)));
  // The first three ids belong to the change of type and the last two to the new file, which is
  // why the name is announced twice.
  EXPECT_EQ((std::vector<int32_t>{type, name, kWizardTrackPictureChanged, video, name}), log.ids);
  EXPECT_EQ(kTrackStillMenu, track.GetTrackType());

  // Another still keeps the type.
  log.ids.clear();
  EXPECT_TRUE(track.SetVideoFileSpec(SpecOf(GetMedia().tif.path)));
  EXPECT_EQ((std::vector<int32_t>{video, name}), log.ids);

  // A refused file sends nothing.
  log.ids.clear();
  EXPECT_FALSE(track.SetVideoFileSpec(SpecOf(GetMedia().png.path)));
  EXPECT_FALSE(track.SetAudioFileSpec(SpecOf(GetMedia().bmp.path)));
  EXPECT_FALSE(track.SetSubPicFileSpec(SpecOf(GetMedia().wav.path)));
  // Asking for the type the track already has counts as no change: the call returns false and
  // sends nothing.
  EXPECT_FALSE(track.SetTrackType(kTrackStillMenu));
  EXPECT_TRUE(log.ids.empty());

  // Audio: the slide show first, then 'audi'; the sub-picture: 'subp'.
  EXPECT_TRUE(track.SetAudioFileSpec(SpecOf(GetMedia().wav.path)));
  // The still menu cannot carry audio, so the three ids of the type change come before the one for
  // the audio. No second name follows, as it does with a video file.
  EXPECT_EQ((std::vector<int32_t>{type, name, kWizardTrackPictureChanged, kWizardTrackAudioChanged}),
            log.ids);
  log.ids.clear();
  EXPECT_TRUE(track.SetSubPicFileSpec(SpecOf(GetMedia().bmp.path)));
  // The track is already a slide show, the one type a still with audio allows, so the sub-picture
  // changes no type and sends a single id.
  EXPECT_EQ((std::vector<int32_t>{kWizardTrackSubPicChanged}), log.ids);
  // The log is declared after the track and so is destroyed before it; it is taken off here so
  // that the track is not left with a listener that has ended.
  track.RemoveListener(&log);
}

TEST_F(WizardTrackFiles, AddTrackWithARefusedFileReportsItAndAddsNothing) {
  WIZARD_REQUIRE_MEDIA();
  const MFileSpecWin text = Write("titles.txt", "Chapter 1\n");
  CWizardTrack root;
  root.SetResolution(kResolutionPAL);
  // The log is in place before the first AddTrack and stays through the second, so the final count
  // of one also shows that the accepted clip reported nothing.
  filetest::MessageLog messages;
  EXPECT_EQ(nullptr, root.AddTrack(text.GetFilePath().c_str()));
  EXPECT_EQ(0, root.GetCount());
  ASSERT_EQ(1u, messages.messages.size());
  EXPECT_EQ("E:Unable to add " + mFolder.File("titles.txt") + " as a track. Please check the file type.",
            messages.messages[0]);

  CWizardTrack* clip = root.AddTrack(MString::FromUtf8(GetMedia().m2v.path).c_str());
  ASSERT_NE(nullptr, clip);
  EXPECT_EQ(1, root.GetCount());
  EXPECT_EQ(clip, root.GetTrackAt(1));
  EXPECT_EQ(GetMedia().m2v.path, PathOf(clip->GetVideoFileSpec()));
  EXPECT_EQ(kTrackVideo, clip->GetTrackType());
  // A track made from a file takes its parent's standard just as an empty one does.
  EXPECT_EQ(kResolutionPAL, clip->GetResolution());
  EXPECT_EQ(1u, messages.messages.size());
}

TEST(WizardTrackTree, RemoveTrackFreesTheWholeSubtree) {
  CWizardTrack root;
  CWizardTrack* keep = root.AddTrack();
  CWizardTrack* child = root.AddTrack();
  CWizardTrack* grandchild = child->AddTrack();
  CWizardTrack* lower = grandchild->AddTrack();
  CWizardTrack* sibling = grandchild->AddTrack();
  TrackEndCounter ends;
  // Only the branch to be removed is watched, four tracks in all; the track that must stay is not
  // among them.
  for (CWizardTrack* t : {child, grandchild, lower, sibling}) t->AddListener(&ends);

  // A track that is no child of this one is left alone.
  CWizardTrack* notMine = grandchild;
  // The grandchild lies below the root but is not its direct child, so the call does nothing.
  // RemoveTrack can change the pointer it is given, hence the separate variable.
  root.RemoveTrack(notMine);
  EXPECT_EQ(grandchild, notMine);
  EXPECT_EQ(0, ends.ended);

  // The call frees the child with the three tracks below it and sets the variable to null. The
  // other pointers into the branch are dangling from here on and must not be used.
  root.RemoveTrack(child);
  EXPECT_EQ(nullptr, child);
  EXPECT_EQ(4, ends.ended);
  ASSERT_EQ(1, root.GetCount());
  EXPECT_EQ(keep, root.GetTrackAt(1));
}

// The tree is root with a and c, b under a, and e under b. IsParentOf looks through any depth, so
// root counts as a parent of e, but a track is not its own parent.
TEST(WizardTrackTree, MakeParentOfRefusesLoopsAndRootsAndChangesNothing) {
  CWizardTrack root;
  CWizardTrack* a = root.AddTrack();
  CWizardTrack* b = a->AddTrack();
  CWizardTrack* e = b->AddTrack();
  CWizardTrack* c = root.AddTrack();
  EXPECT_TRUE(root.IsParentOf(e));
  EXPECT_TRUE(a->IsParentOf(b));
  EXPECT_FALSE(b->IsParentOf(a));
  EXPECT_FALSE(c->IsParentOf(b));
  EXPECT_FALSE(root.IsParentOf(nullptr));
  EXPECT_FALSE(root.IsParentOf(&root));

  struct Refusal {
    const char* what;
    CWizardTrack* newParent;
    CWizardTrack* track;
  };
  // In the first three rows the new parent is the track itself or lies below it, so the move would
  // close a loop and cut the branch off from the root.
  const Refusal refusals[] = {
      {"the track itself", a, a},
      {"the track's parent under its child", b, a},
      {"the grandparent under its grandchild", e, a},
      {"a root", c, &root},
      {"null", c, nullptr},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(r.newParent->MakeParentOf(r.track));
    // The counts and parents are checked after each refusal, which also ensures that the next row
    // starts from the same tree.
    EXPECT_EQ(2, root.GetCount());
    EXPECT_EQ(1, a->GetCount());
    EXPECT_EQ(1, b->GetCount());
    EXPECT_EQ(0, c->GetCount());
    EXPECT_EQ(a, b->GetParentTrack());
    EXPECT_EQ(nullptr, root.GetParentTrack());
  }

  // The track b leaves a and takes e along, so c now has b and e below it.
  EXPECT_TRUE(c->MakeParentOf(b));
  EXPECT_EQ(0, a->GetCount());
  EXPECT_EQ(b, c->GetTrackAt(1));
  EXPECT_EQ(c, b->GetParentTrack());
  // A whole branch moves with its track.
  EXPECT_TRUE(a->MakeParentOf(c));
  // Moving c under a is allowed because a no longer has anything above c. The root keeps only a,
  // and the chain below it is c, b, e.
  EXPECT_EQ(1, root.GetCount());
  EXPECT_TRUE(a->IsParentOf(e));
}

TEST(WizardTrackTree, MoveInFrontTakesTheOtherTracksPosition) {
  CWizardTrack root;
  CWizardTrack* a = root.AddTrack();
  CWizardTrack* b = root.AddTrack();
  CWizardTrack* c = root.AddTrack();
  CWizardTrack* below = a->AddTrack();
  // The root is captured by reference, so each call reads the order as it is at that moment.
  const auto order = [&root] {
    std::vector<CWizardTrack*> tracks;
    for (int32_t i = 1; i <= root.GetCount(); ++i) tracks.push_back(root.GetTrackAt(i));
    return tracks;
  };
  EXPECT_TRUE(root.MoveInFront(c, a));
  EXPECT_EQ((std::vector<CWizardTrack*>{c, a, b}), order());
  // Moving towards the end, c first leaves position 1, and the remaining a and b close up. It then
  // goes in before b, at position 2 and not 3.
  EXPECT_TRUE(root.MoveInFront(c, b));
  EXPECT_EQ((std::vector<CWizardTrack*>{a, c, b}), order());
  EXPECT_FALSE(root.MoveInFront(nullptr, a));
  EXPECT_FALSE(root.MoveInFront(a, nullptr));
  // This track is a child of a and not of the root, and only the root's own children can be
  // reordered.
  EXPECT_FALSE(root.MoveInFront(below, a));
  EXPECT_EQ((std::vector<CWizardTrack*>{a, c, b}), order());
}

TEST(WizardTrackTexts, AccessAndTypeTexts) {
  WIZARD_REQUIRE_MEDIA();
  CWizardTrack root;
  CWizardTrack* track = root.AddTrack();
  CWizardTrackAccess access;
  // A null track gives an empty text, while a track without a file gives a visible placeholder.
  EXPECT_EQ(u"", access.GetObjectText(nullptr, 0).view());
  EXPECT_EQ(u"Not Specified", access.GetObjectText(track, 0).view());
  ASSERT_TRUE(track->SetVideoFileSpec(SpecOf(GetMedia().m2v.path)));
  const std::string& path = GetMedia().m2v.path;
  // Only the part after the last slash is shown, so the expected text is cut from the full path in
  // the same way.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), access.GetObjectText(track, 0).ToUtf8());
  EXPECT_EQ(&root, access.GetParent(track));
  EXPECT_EQ(nullptr, access.GetParent(&root));
  EXPECT_EQ(nullptr, access.GetParent(nullptr));

  // Wrapping the returned text in a string view compares the characters; comparing the bare
  // pointers would compare addresses.
  EXPECT_EQ(u"Still Menu", std::u16string_view(GetTrackTypeText(kTrackStillMenu)));
  EXPECT_EQ(u"Slide Show", std::u16string_view(GetTrackTypeText(kTrackSlideShow)));
  EXPECT_EQ(u"Still Show", std::u16string_view(GetTrackTypeText(kTrackStillShow)));
  EXPECT_EQ(u"Video", std::u16string_view(GetTrackTypeText(kTrackVideo)));
}

}  // namespace
