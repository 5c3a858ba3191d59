// Tests of the track editor panel: the file entries and their commits, the
// Subpicture row, the type list, files dropped on the panel, and the
// preview judged against ffmpeg's decode of the same clip.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowserField.h"
#include "DecoderTestSupport.h"
#include "FileTestSupport.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "WizardMedia.h"
#include "WizardTrackView.h"
#include "WizardUiTestSupport.h"

namespace {

using wizardui::Spec;
using wizardui::Wide;

// A panel on its own, shown offscreen at its size on the page.
struct PanelHost {
  PanelHost() {
    panel.Create(QRect(0, 0, 410, 401), static_cast<QWidget*>(nullptr));
    panel.show();
  }
  CWizardTrackView panel;
};

// Types the text into the row's entry and presses Enter.
void TypeInto(CWizardTrackView& panel, CWizardTrackView::ERow row, const std::string& text) {
  CFileBrowserField* field = panel.GetFileField(row);
  field->setText(QString::fromStdString(text));
  QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
}

std::string Shown(CWizardTrackView& panel, CWizardTrackView::ERow row) {
  return panel.GetFileField(row)->text().toStdString();
}

std::vector<std::string> TypeChoices(CWizardTrackView& panel) {
  std::vector<std::string> texts;
  for (int i = 0; i < panel.GetTypeList()->count(); ++i)
    texts.push_back(panel.GetTypeList()->itemText(i).toStdString());
  return texts;
}

TEST(WizardTrackPanel, EntriesCommitToTheTrackAndShowTheStoredFileWhenRefused) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  filetest::TempFolder folder;
  const std::string text = folder.File("notes.txt");
  filetest::WriteAll(text, "not a picture\n");
  CWizardTrack root;
  CWizardTrack* track = root.AddTrack();
  PanelHost host;
  CWizardTrackView& panel = host.panel;
  panel.SetTrack(track);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ("", Shown(panel, CWizardTrackView::kRowVideo));

  TypeInto(panel, CWizardTrackView::kRowVideo, m.bmp.path);
  EXPECT_EQ(Spec(m.bmp.path), track->GetVideoFileSpec());
  EXPECT_EQ(m.bmp.path, Shown(panel, CWizardTrackView::kRowVideo));
  // A refused file typed into Video leaves the previous file shown.
  TypeInto(panel, CWizardTrackView::kRowVideo, text);
  EXPECT_EQ(Spec(m.bmp.path), track->GetVideoFileSpec());
  EXPECT_EQ(m.bmp.path, Shown(panel, CWizardTrackView::kRowVideo));
  TypeInto(panel, CWizardTrackView::kRowVideo, "");
  EXPECT_EQ(m.bmp.path, Shown(panel, CWizardTrackView::kRowVideo));

  // Each entry reaches its own setter.
  TypeInto(panel, CWizardTrackView::kRowSubPicture, m.tif.path);
  EXPECT_EQ(Spec(m.tif.path), track->GetSubPicFileSpec());
  TypeInto(panel, CWizardTrackView::kRowAudio, m.png.path);
  EXPECT_TRUE(track->GetAudioFileSpec().IsNull());
  EXPECT_EQ("", Shown(panel, CWizardTrackView::kRowAudio));
  TypeInto(panel, CWizardTrackView::kRowAudio, m.wav.path);
  EXPECT_EQ(Spec(m.wav.path), track->GetAudioFileSpec());

  // A change the model makes itself is shown too.
  track->SetVideoFileSpec(Spec(m.tif.path));
  EXPECT_EQ(m.tif.path, Shown(panel, CWizardTrackView::kRowVideo));

  // Files dropped on the panel: the first becomes the video file.
  ASSERT_TRUE(wizardui::DropFilesOn(&panel, {m.bmp.path, m.tif.path}, QPoint(200, 100)));
  EXPECT_EQ(Spec(m.bmp.path), track->GetVideoFileSpec());
  EXPECT_EQ(m.bmp.path, Shown(panel, CWizardTrackView::kRowVideo));

  panel.SetTrack(nullptr);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ("", Shown(panel, CWizardTrackView::kRowVideo));
  TypeInto(panel, CWizardTrackView::kRowVideo, m.tif.path);  // no track: nothing happens
  EXPECT_EQ(Spec(m.bmp.path), track->GetVideoFileSpec());
}

TEST(WizardTrackPanel, TheSubpictureRowShowsOnlyWhileTheTrackAllowsMenus) {
  PanelHost host;
  for (bool allowMenu : {false, true}) {
    CWizardTrack root;
    root.SetAllowMenu(allowMenu);
    for (CWizardTrack* track : {root.AddTrack(), root.AddTrack()->AddTrack()}) {
      host.panel.SetTrack(track);
      EXPECT_EQ(allowMenu, host.panel.GetLabel(CWizardTrackView::kRowSubPicture)->isVisible());
      EXPECT_EQ(allowMenu, host.panel.GetFileField(CWizardTrackView::kRowSubPicture)->isVisible());
      EXPECT_TRUE(host.panel.GetLabel(CWizardTrackView::kRowAudio)->isVisible());
    }
    host.panel.SetTrack(nullptr);
  }
}

TEST(WizardTrackPanel, TheTypeListOffersTheCapableTypesAndSetsTheChosenOne) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  CWizardTrack root;
  CWizardTrack* track = root.AddTrack();
  PanelHost host;
  CWizardTrackView& panel = host.panel;
  panel.SetTrack(track);
  EXPECT_EQ((std::vector<std::string>{"Still Menu", "Slide Show", "Still Show", "Video"}),
            TypeChoices(panel));
  EXPECT_EQ("Video", panel.GetTypeList()->currentText().toStdString());
  track->SetVideoFileSpec(Spec(m.bmp.path));
  EXPECT_EQ((std::vector<std::string>{"Still Menu", "Slide Show", "Still Show"}), TypeChoices(panel));
  EXPECT_EQ("Still Menu", panel.GetTypeList()->currentText().toStdString());
  // A choice sets the type by its text.
  QComboBox* list = panel.GetTypeList();
  list->setCurrentIndex(2);
  emit list->activated(2);
  EXPECT_EQ(kTrackStillShow, track->GetTrackType());
  // The type stays a slide show with an audio file; the list offers only
  // that, although the type itself did not change.
  track->SetTrackType(kTrackSlideShow);
  track->SetAudioFileSpec(Spec(m.wav.path));
  EXPECT_EQ((std::vector<std::string>{"Slide Show"}), TypeChoices(panel));
  track->SetVideoFileSpec(Spec(m.m2v.path));
  EXPECT_EQ((std::vector<std::string>{"Video"}), TypeChoices(panel));
  EXPECT_EQ(kTrackVideo, track->GetTrackType());
}

// The pixels of a drawn region as RGB rows, top row first.
decodertest::Picture RegionOf(const QImage& image, const QRect& rect) {
  decodertest::Picture out;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      out.insert(out.end(), {uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))});
    }
  }
  return out;
}

decodertest::Picture PixelsOf(const CImage& image) {
  std::unique_ptr<QImage> bitmap(image.GetBitmap());
  if (!bitmap) return {};
  const QImage rgb = bitmap->convertToFormat(QImage::Format_RGB32);
  return RegionOf(rgb, rgb.rect());
}

// ffmpeg's first frame of the clip as RGB, at full size or point-sampled
// to the size by GraphicsMagick ("-sample", as the panel stretches).
decodertest::Picture FfmpegFrame(const std::string& path, int width, int height) {
  filetest::TempFolder folder;
  const std::string frame = folder.File("frame.ppm");
  filetest::RunAndCapture({mpegprobe::kFfmpeg, "-v", "error", "-i", path, "-frames:v", "1", "-f", "image2",
                           "-c:v", "ppm", frame});
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "!";
  const std::string raw =
      filetest::RunAndCapture({wizardmedia::kGm, "convert", frame, "-sample", size, "-depth", "8", "rgb:-"});
  return decodertest::Picture(raw.begin(), raw.end());
}

TEST(WizardTrackPanel, ThePreviewIsTheFirstFrameAsFfmpegDecodesItStretchedIntoItsRectangle) {
  WIZARD_REQUIRE_MEDIA();
  CObjectFrameGrabber grabber;
  struct Case {
    bool pal;
    int height;
  };
  for (const Case& c : {Case{false, 240}, Case{true, 288}}) {
    SCOPED_TRACE(c.pal ? "PAL" : "NTSC");
    const std::string clip = wizardmedia::DvdClip(c.pal);
    ASSERT_FALSE(clip.empty());
    CWizardTrack root;
    root.SetResolution(c.pal ? kResolutionPAL : kResolutionNTSC);
    CWizardTrack* track = root.AddTrack(Wide(clip).c_str());
    ASSERT_NE(nullptr, track);
    PanelHost host;
    host.panel.SetTrack(track);
    const CImage* preview = host.panel.GetPreview();
    ASSERT_NE(nullptr, preview);
    const int fullHeight = c.pal ? 576 : 480;
    EXPECT_EQ(720u, preview->GetImageWidth());
    EXPECT_EQ(uint32_t(fullHeight), preview->GetImageHeight());
    EXPECT_GT(decodertest::Psnr(PixelsOf(*preview), FfmpegFrame(clip, 720, fullHeight)), 35.0);
    // Drawn stretched into 360 x height at (33, 0), nothing outside.
    EXPECT_EQ(QRect(33, 0, 360, c.height), host.panel.GetPreviewRect());
    const QImage drawn = host.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(
        decodertest::Psnr(RegionOf(drawn, QRect(33, 0, 360, c.height)), FfmpegFrame(clip, 360, c.height)),
        35.0);
    const QRgb background = drawn.pixel(5, 100);
    EXPECT_EQ(background, drawn.pixel(32, 100));
    EXPECT_EQ(background, drawn.pixel(393, 100));
    EXPECT_EQ(background, drawn.pixel(200, c.height));
    EXPECT_NE(background, drawn.pixel(200, c.height - 1));
  }
}

TEST(WizardTrackPanel, WithoutAPictureTheRectangleIsFramedInBlack) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  const QRgb black = facettetest::Table(kColorBlack);
  CWizardTrack root;
  CWizardTrack* audio = root.AddTrack();
  // An audio file, no picture source: the empty rectangle, framed.
  audio->SetAudioFileSpec(Spec(m.wav.path));
  PanelHost host;
  host.panel.SetTrack(audio);
  EXPECT_EQ(nullptr, host.panel.GetPreview());
  QImage drawn = host.panel.grab().toImage();
  for (QPoint p : {QPoint(33, 0), QPoint(392, 0), QPoint(33, 239), QPoint(392, 239), QPoint(200, 0)})
    EXPECT_EQ(black, drawn.pixel(p)) << p.x() << "," << p.y();
  EXPECT_NE(black, drawn.pixel(200, 120));
  // A still picture is loaded from its file.
  CWizardTrack* still = root.AddTrack(Wide(m.bmp.path).c_str());
  host.panel.SetTrack(still);
  ASSERT_NE(nullptr, host.panel.GetPreview());
  EXPECT_EQ(64u, host.panel.GetPreview()->GetImageWidth());
  // A video without a frame grabber in the process: no picture, framed.
  CWizardTrack* video = root.AddTrack(Wide(m.m2v.path).c_str());
  ASSERT_EQ(nullptr, CObjectFrameGrabber::GetInstance());
  host.panel.SetTrack(video);
  EXPECT_EQ(nullptr, host.panel.GetPreview());
  drawn = host.panel.grab().toImage();
  EXPECT_EQ(black, drawn.pixel(33, 100));
}

}  // namespace
