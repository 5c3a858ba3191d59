// The label rows of the audio and sub-picture rows on the offscreen
// platform: their controls' ids, places, visibility and enabled states
// for a stream's settings, and the language list.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include <memory>

#include "DrawButton.h"
#include "DvdTables.h"
#include "FacetteUiTestSupport.h"
#include "ObjectQt.h"
#include "StreamRows.h"
#include "StreamShowViews.h"
#include "dmTestProject.h"
#include "dmTrackTest.h"

#include "OTrackDataStream.h"
#include "OTrackPlay.h"

namespace {

// Builds label rows for an audio and a sub-picture stream and checks their controls before a
// stream is set, after it is set, and after changes made from either side. The fixture supplies a
// picture track, and its template creates the label view and the stream row joined to it. Tests
// first look at the view without a stream, then call SetStream and show(), because the contents
// and visibility of the controls depend on the stream. Edits are then followed both ways: a change
// on the stream must reach the controls, and a click or list choice must reach the stream.
CTimecode ShowTc(int s) { return CTimecode(0, 0, s, 0, kFrameType30); }

int32_t ControlId(const QWidget* control) { return control->property("controlId").toInt(); }

class ShowViews : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    row = Keep(dmAddPictureTrack<dmPictureTrack>(tracks, u"Pictures"));
  }
  // The track's picture takes the aspect ratio (0 4:3, 1 and 2 wide).
  void PictureOfAspect(int32_t aspect) {
    // The aspect ratio belongs to the video, so it reaches the sub-picture buttons only through a
    // play of that video in the track's picture.
    OVideo* video = Video(kResolutionNTSC, kNonDrop, aspect, ShowTc(0), ShowTc(10));
    video->SetPlaceHolder(true, false);
    Play(row->picture, kOPlayReferenceClassId, ShowTc(0), video, ShowTc(0), ShowTc(10));
  }
  // The fixture owns the view, and a second call destroys the one made before, so pointers to an
  // earlier view or its controls must not be used afterwards.
  template <class Show, class Row>
  Show* Make() {
    auto* show = CreateShowView<Show>(nullptr);
    owned.reset(show);
    show->resize(600, 60);
    show->SetTimeLine(CreateStreamRow<Row>(show));
    return show;
  }

  dmPictureTrack* row = nullptr;
  std::unique_ptr<CDataStreamShowView> owned;
};

TEST_F(ShowViews, AudioControlsFollowTheStream) {
  OAudioStream* audio = Keep(dmAddAudioStream(row, 1));
  auto* show = Make<CAudioStreamShowView, CAudioStreamView>();
  CDrawButton* sync = show->GetSyncButton();
  QComboBox* language = show->GetLanguageBox();
  EXPECT_EQ(ControlId(sync), 54024);
  EXPECT_EQ(sync->geometry(), QRect(0, 22, 20, 20));
  EXPECT_TRUE(sync->IsCheckBox());
  EXPECT_EQ(ControlId(language), 54027);
  EXPECT_EQ(language->geometry().topLeft(), QPoint(21, 22));
  EXPECT_EQ(language->width(), 98);
  // Without a stream: an empty label, both controls hidden.
  EXPECT_TRUE(show->GetLabelText().IsEmpty());
  // isHidden() reads the control's own hidden flag. isVisible() would prove nothing here, since it
  // is false for every child until the view itself is shown.
  EXPECT_TRUE(sync->isHidden());
  EXPECT_TRUE(language->isHidden());

  show->SetStream(audio);
  show->show();
  EXPECT_EQ(show->GetLabelText().ToUtf8(), "Audio 1");
  EXPECT_FALSE(sync->isHidden());
  EXPECT_EQ(language->currentText().toStdU16String(), audio->GetLanguage().c_str());
  // Synchronization on: enabled with or without plays.
  EXPECT_EQ(sync->GetCheck(), 1);
  EXPECT_TRUE(sync->isEnabled());
  // Off with plays: disabled; the stream's notification re-reads it.
  ASSERT_NE(Keep(dmAddPlay(audio, kOAudioPlayClassId, ShowTc(0))), nullptr);
  ASSERT_NE(audio->GetFirstPlay(), nullptr);
  // SetStream is not called again, so the two checks below pass only if the view follows the
  // stream's change by itself.
  ASSERT_TRUE(audio->SetSynchronization(0));
  EXPECT_EQ(sync->GetCheck(), 0);
  EXPECT_FALSE(sync->isEnabled());
  facettetest::Grab(show, "track_audio_show_view");

  // Choosing a language in the list writes it to the stream.
  language->setCurrentIndex(language->findText(QStringLiteral("German")));
  // The list is sorted, so the entry is picked by its text and not by a table index.
  EXPECT_EQ(audio->GetLanguage().ToUtf8(), "German");
}

// One video shape and the button states it leads to; panScanEnabled matters only where shown is
// true.
struct tModeCase {
  const char* name;
  int32_t aspect;
  bool shown;
  bool panScanEnabled;
};

TEST_F(ShowViews, SubPictureModeButtonsByTheTracksVideo) {
  const tModeCase cases[] = {
      {"4:3: no buttons", 0, false, false},
      {"16:9 letterbox only: P disabled", 1, true, false},
      {"16:9 pan-scan: all enabled", 2, true, true},
  };
  for (const tModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh track, so the video of the previous case cannot decide which buttons
    // appear.
    row = Keep(dmAddPictureTrack<dmPictureTrack>(tracks, u"Pictures"));
    PictureOfAspect(c.aspect);
    OSubPicStream* stream = Keep(dmAddSubPicStream(row, 2));
    auto* show = Make<CSubPicStreamShowView, CSubPicStreamView>();
    // The ids do not run in screen order: from left to right at x 20, 40 and 60 they are 54024,
    // 54026 and 54025.
    const std::pair<int32_t, QRect> places[] = {
        {54024, QRect(20, 18, 20, 20)}, {54026, QRect(40, 18, 20, 20)}, {54025, QRect(60, 18, 20, 20)}};
    for (const auto& [id, rect] : places) {
      CDrawButton* button = show->GetModeButton(id);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(ControlId(button), id);
      EXPECT_EQ(button->geometry(), rect);
      EXPECT_TRUE(button->isHidden());
    }
    EXPECT_EQ(show->GetLanguageBox()->geometry().topLeft(), QPoint(21, 38));
    show->SetStream(stream);
    show->show();
    EXPECT_EQ(show->GetLabelText().ToUtf8(), "Subpicture 2");
    for (const auto& [id, rect] : places) EXPECT_EQ(show->GetModeButton(id)->isVisible(), c.shown) << id;
    if (!c.shown) continue;
    // The expected value is asked of the stream, while the pan-scan expectation comes from the
    // case table.
    EXPECT_EQ(show->GetModeButton(54026)->isEnabled(), stream->IsLetterboxPermitted());
    EXPECT_EQ(show->GetModeButton(54025)->isEnabled(), c.panScanEnabled);
    // W pressed (a release toggles the check): bit 1 written and shown.
    show->GetModeButton(54024)->SetCheck(1);
    show->GetModeButton(54024)->click();
    EXPECT_EQ(stream->GetDisplayMode() & 1, 1);
    EXPECT_EQ(show->GetModeButton(54024)->GetCheck(), 1);
    facettetest::Grab(show, "track_subpicture_show_view");
    // All three released: Normal is refused on wide video, and the buttons
    // are read back from the stream.
    const int32_t before = stream->GetDisplayMode();
    for (const auto& [id, rect] : places) show->GetModeButton(id)->SetCheck(0);
    // The capture has to exist before the click that causes the refusal, and being local to the
    // loop it starts empty for each case.
    dmMessageCapture refusal;
    show->GetModeButton(54024)->click();
    ASSERT_EQ(refusal.messages.size(), 1u);
    EXPECT_EQ(refusal.messages[0].text, "Cannot set display mode to Normal because video(still) is 16x9");
    EXPECT_EQ(stream->GetDisplayMode(), before);
    EXPECT_EQ(show->GetModeButton(54024)->GetCheck(), before & 1);
    EXPECT_EQ(show->GetModeButton(54026)->GetCheck(), (before & 2) ? 1 : 0);
    // Buttons 54024, 54026 and 54025 stand for bits 1, 2 and 4. A mode of 3 gives checks 1, 1, 0,
    // and a mode of 5 gives 1, 0, 1 on pan-scan video. Without pan-scan the last button stays
    // unchecked even if bit 4 is set.
    EXPECT_EQ(show->GetModeButton(54025)->GetCheck(), c.panScanEnabled && (before & 4) ? 1 : 0);
  }
}

TEST_F(ShowViews, TheLanguageListHoldsTheTableSorted) {
  auto* show = Make<CSubPicStreamShowView, CSubPicStreamView>();
  QComboBox* box = show->GetLanguageBox();
  ASSERT_EQ(box->count(), UDvdLanguage::GetLanguageCount());
  // The first check ties the list to the table, and this one fixes the table's own size, so a lost
  // or added language is noticed.
  ASSERT_EQ(box->count(), 137);
  // Equal neighbours pass, since only a descending pair breaks the order.
  for (int i = 1; i < box->count(); ++i)
    EXPECT_LE(box->itemText(i - 1).compare(box->itemText(i), Qt::CaseInsensitive), 0) << i;
  for (int i = 0; i < UDvdLanguage::GetLanguageCount(); ++i)
    EXPECT_GE(box->findText(ToQString(UDvdLanguage::GetLanguageName(i))), 0) << i;
}

}  // namespace
