// Tests of the file dialogs' rules without a display: the filter table and
// the standard media filters, the name filters and their numbers, the file
// name a dialog starts with, the extension a saved name takes, and the
// last chosen path carried to the next dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileDialog.h"

namespace {

std::string DialogUtf8(const MString& text) { return text.ToUtf8(); }

// A dialog whose user answers from the test.
class ScriptedDialog : public MFileDialog {
 public:
  // Notes the path the dialog opens with before the answer replaces it, so a test sees what the
  // base class prepared. With an empty answer neither the path nor the selected filter is touched,
  // and false reports the cancel.
  bool ExecuteSelf() override {
    startedWith = DialogUtf8(mPath.GetFilePath());
    if (!answer.empty()) {
      mPath.SetFilePath(MString::FromUtf8(answer));
      SetSelectedFilter(filter);
    }
    return !answer.empty();
  }
  MFileSpecWin GetDirectory(const MFileSpecWin& path) override { return FolderOf(path); }

  std::string answer;  // empty: the user cancels
  // Counted from 1 like the filter table, and applied only together with a non-empty answer.
  int32_t filter = 1;
  std::string startedWith;
};

// Holds bare pointers and owns no text, so the strings behind a row must outlive it. Literals do;
// converted texts need the keep vector of Table.
struct Row {
  const char* description;
  const char* pattern;
};

// The joined pattern lists audio, then image, then video, while the groups in the table below come
// as video, audio, image. The two orders are separate rules.
const char* const kAll =
    "*.ac3;*.aif;*.aiff;*.dts;*.mpa;*.wav;*.bmp;*.dib;*.gif;*.jfif;*.jif;*.jpeg;*.jpg;*.pcd;"
    "*.pct;*.pic;*.pict;*.psd;*.8pbs;*.sgi;*.bw;*.rgb;*.rgba;*.tga;*.tpic;*.tif;*.tiff;*.yuv;"
    "*.mpeg;*.mpg;*.mpv;*.mps";

// Filter numbers count from 1, so the row at index 3 here is filter 4. Two leading spaces mark a
// single format beneath its "All ..." group; the tests rely on that indent to tell the two apart.
const std::vector<Row> kEveryFilter = {
    {"All files (*.*)", "*.*"},
    {"All Data Files", kAll},
    {"All Video Files", "*.mpeg;*.mpg;*.mpv;*.mps"},
    {"  Mpeg1, Mpeg2 Video (mpeg,mpg,mpv)", "*.mpeg;*.mpg;*.mpv"},
    {"  Mpeg1, Mpeg2 Still (mps)", "*.mps"},
    {"All Audio Files", "*.ac3;*.aif;*.aiff;*.dts;*.mpa;*.wav"},
    {"  Dolby Digital Audio (ac3)", "*.ac3"},
    {"  AIFF [PCM,DTS] Audio (aif,aiff)", "*.aif;*.aiff"},
    {"  Digital Theater Sound (dts)", "*.dts"},
    {"  Mpeg1, Mpeg2 Audio (mpa)", "*.mpa"},
    {"  Windows Wave [PCM] Audio (wav)", "*.wav"},
    {"All Image Files",
     "*.bmp;*.dib;*.gif;*.jfif;*.jif;*.jpeg;*.jpg;*.pcd;*.pct;*.pic;*.pict;*.psd;*.8pbs;*.sgi;"
     "*.bw;*.rgb;*.rgba;*.tga;*.tpic;*.tif;*.tiff;*.yuv"},
    {"  Windows,OS2 Bitmap (bmp,dib)", "*.bmp;*.dib"},
    {"  CompuServe Bitmap (gif)", "*.gif"},
    {"  JPEG Image (jfif,jif,jpeg,jpg)", "*.jfif;*.jif;*.jpeg;*.jpg"},
    {"  Kodak Photo CD Image (pcd)", "*.pcd"},
    {"  Macintosh PICT Image (pct,pic,pict)", "*.pct;*.pic;*.pict"},
    {"  Adobe Photoshop Image (psd,8pbs)", "*.psd;*.8pbs"},
    {"  Silicon Graphics Image (sgi,bw,rgb,rgba)", "*.sgi;*.bw;*.rgb;*.rgba"},
    {"  Truevision Targa Image (tga,tpic)", "*.tga;*.tpic"},
    {"  TIFF Bitmap (tif,tiff)", "*.tif;*.tiff"},
    {"  YUV [NTSC,PAL] 4:2:0 Image (yuv)", "*.yuv"},
};

// Rows point into keep, so the caller must leave keep alive and unchanged while using them. The
// pointers are taken in a second pass because push_back may reallocate the vector and move the
// strings. Filter n sits at keep[2n-2] and keep[2n-1].
std::vector<Row> Table(const MFileDialog& dialog, std::vector<std::string>& keep) {
  keep.clear();
  for (int32_t n = 1; n <= dialog.GetFilterCount(); ++n) {
    keep.push_back(DialogUtf8(dialog.GetFilter(n)->description));
    keep.push_back(DialogUtf8(dialog.GetFilter(n)->pattern));
  }
  std::vector<Row> rows;
  for (size_t i = 0; i < keep.size(); i += 2) rows.push_back({keep[i].c_str(), keep[i + 1].c_str()});
  return rows;
}

void ExpectRows(const std::vector<Row>& got, const std::vector<Row>& want) {
  // The fatal check leaves this helper when the sizes differ, so the loop cannot index past the
  // shorter list. It does not end the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_STREQ(got[i].description, want[i].description) << i;
    EXPECT_STREQ(got[i].pattern, want[i].pattern) << i;
  }
}

TEST(MFileDialog, StandardFiltersForEveryChoiceOfKinds) {
  std::vector<std::string> keep;
  ScriptedDialog all;
  EXPECT_TRUE(all.AddFilters(true, true, true));
  ExpectRows(Table(all, keep), kEveryFilter);

  struct Case {
    bool audio, image, video;
    const char* combined;
    std::vector<const char*> groups;  // first entries of the groups, in order
  };
  // Audio alone ends its joined pattern with a semicolon, while a list ending in video has none.
  // With no kinds chosen the "All Data Files" entry still exists, with an empty pattern.
  const Case cases[] = {
      {false, false, false, "", {}},
      {true, false, false, "*.ac3;*.aif;*.aiff;*.dts;*.mpa;*.wav;", {"All Audio Files"}},
      {false, false, true, "*.mpeg;*.mpg;*.mpv;*.mps", {"All Video Files"}},
      {true,
       false,
       true,
       "*.ac3;*.aif;*.aiff;*.dts;*.mpa;*.wav;*.mpeg;*.mpg;*.mpv;*.mps",
       {"All Video Files", "All Audio Files"}},
  };
  for (const Case& c : cases) {
    ScriptedDialog dialog;
    dialog.AddFilters(c.audio, c.image, c.video);
    EXPECT_EQ(DialogUtf8(dialog.GetFilter(1)->description), "All files (*.*)");
    EXPECT_EQ(DialogUtf8(dialog.GetFilter(2)->description), "All Data Files");
    EXPECT_EQ(DialogUtf8(dialog.GetFilter(2)->pattern), c.combined);
    std::vector<std::string> groups;
    // Filters 1 and 2 are fixed for each choice of kinds and checked above, so the groups start at
    // 3.
    for (int32_t n = 3; n <= dialog.GetFilterCount(); ++n) {
      const std::string d = DialogUtf8(dialog.GetFilter(n)->description);
      // rfind with position 0 tests only the start of the text: no two-space indent means the
      // entry opens a group.
      if (d.rfind("  ", 0) != 0) groups.push_back(d);
    }
    EXPECT_EQ(groups, std::vector<std::string>(c.groups.begin(), c.groups.end())) << c.combined;
  }
}

TEST(MFileDialog, TheTableHoldsThirtyTwoFilters) {
  ScriptedDialog dialog;
  // The same description goes in 32 times and each copy takes its own slot, so duplicates are
  // neither merged nor refused.
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(dialog.AddFilter(u"Kind", u"*.k"));
  }
  EXPECT_FALSE(dialog.AddFilter(u"One more", u"*.m"));
  EXPECT_EQ(dialog.GetFilterCount(), 32);
  // A refused filter leaves no trace: the count stays at 32 and its description cannot be found.
  // Numbers outside 1 to 32 give null instead of reading beyond the table.
  EXPECT_EQ(dialog.FindFileFilterByDescription(u"One more"), nullptr);
  EXPECT_EQ(dialog.GetFilter(33), nullptr);
  EXPECT_EQ(dialog.GetFilter(0), nullptr);
}

TEST(MFileDialog, FiltersAreFoundByTheirExactDescription) {
  ScriptedDialog dialog;
  dialog.AddFilters(true, true, true);
  const SFileFilter* data = dialog.FindFileFilterByDescription(u"All Data Files");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(DialogUtf8(data->pattern), kAll);
  EXPECT_EQ(dialog.FindFileFilterByDescription(u"all data files"), nullptr);
  dialog.AddFilter(u"All Data Files", u"*.x");
  // When two filters share a description, the lookup returns the one added later.
  EXPECT_EQ(DialogUtf8(dialog.FindFileFilterByDescription(u"All Data Files")->pattern), "*.x");
}

TEST(MFileDialog, NameFiltersCarryTheRealPatternsAndMapBack) {
  ScriptedDialog dialog;
  dialog.AddFilters(true, false, true);
  // Empty pieces between semicolons are dropped, so ";*.a;;*.b;" becomes "(*.a *.b)". The
  // semicolon in the description is plain text and stays.
  dialog.AddFilter(u"Odd;", u";*.a;;*.b;");
  // With video and audio chosen, number 3 is the "All Video Files" group, which makes 4 its first
  // single format. The odd filter was added last, so its number is the filter count.
  const std::vector<std::pair<int32_t, const char*>> expected = {
      {1, "All files (*.*) (*.*)"},
      {2, "All Data Files (*.ac3 *.aif *.aiff *.dts *.mpa *.wav *.mpeg *.mpg *.mpv *.mps)"},
      {4, "  Mpeg1, Mpeg2 Video (mpeg,mpg,mpv) (*.mpeg *.mpg *.mpv)"},
      {dialog.GetFilterCount(), "Odd; (*.a *.b)"},
  };
  for (const auto& [number, text] : expected) {
    EXPECT_EQ(DialogUtf8(dialog.GetNameFilter(number)), text);
  }
  for (int32_t n = 1; n <= dialog.GetFilterCount(); ++n) {
    EXPECT_EQ(dialog.FindNameFilter(dialog.GetNameFilter(n)), n);
  }
  // The description alone is no match. The full name filter repeats the pattern, "All files (*.*)
  // (*.*)", and 0 means not found.
  EXPECT_EQ(dialog.FindNameFilter(u"All files (*.*)"), 0);
  // Differences in white space are forgiven: the indent is gone, one gap is doubled and a space
  // trails, yet filter 4 is found.
  EXPECT_EQ(dialog.FindNameFilter(u"Mpeg1, Mpeg2 Video (mpeg,mpg,mpv) (*.mpeg  *.mpg *.mpv) "), 4);
  EXPECT_EQ(dialog.GetNameFilter(99), MString());

  ScriptedDialog none;
  none.AddFilters(false, false, false);
  EXPECT_EQ(DialogUtf8(none.GetNameFilter(2)), "All Data Files ()");
}

TEST(MFileDialog, InitialFileNames) {
  struct Case {
    const char* path;
    bool filters;
    const char* expected;
  };
  // A path ending in a separator, or an empty one, gets the first filter's pattern as its name,
  // and "*.*" stands in when there are no filters. A path that already names a file is kept as it
  // is.
  const Case cases[] = {
      {"", true, "*.*"},
      {"", false, "*.*"},
      {"/media/", true, "/media/*.*"},
      {"/media/clip.mpg", true, "/media/clip.mpg"},
      {"D:", true, "D:"},  // no drive letters here: a plain name
  };
  for (const Case& c : cases) {
    ScriptedDialog dialog;
    if (c.filters) dialog.AddFilters(true, true, true);
    MFileSpecWin path(MString::FromUtf8(c.path));
    dialog.SetFileSpec(path);
    EXPECT_EQ(DialogUtf8(dialog.GetInitialFileName()), c.expected) << c.path;
  }
  ScriptedDialog audio;
  audio.AddFilter(u"Wave", u"*.wav;*.wave");
  // A backslash also counts as a closing separator, and the whole pattern is appended, not just
  // its first part.
  audio.SetFileSpec(MFileSpecWin(u"/snd\\"));
  EXPECT_EQ(DialogUtf8(audio.GetInitialFileName()), "/snd\\*.wav;*.wave");
}

TEST(MFileDialog, SavedNamesTakeTheExtensionOfTheirFilter) {
  struct Case {
    const char* path;
    const char* pattern;
    const char* expected;
  };
  // The extension is the first part of the pattern with its leading star removed: "*.mpeg;*.mpg"
  // gives ".mpeg". A name that already has a dot is kept, even "clip.", but a dot in a folder such
  // as "a.b" does not count. "README" has no star to remove and is appended whole. Paths without a
  // file name stay unchanged.
  const Case cases[] = {
      {"clip", "*.mpeg;*.mpg;*.mpv", "clip.mpeg"},
      {"/work/clip", "*.ac3", "/work/clip.ac3"},
      {"/work/a.b/clip", "*.wav", "/work/a.b/clip.wav"},
      {"clip.m2v", "*.mpeg;*.mpg", "clip.m2v"},
      {"clip.", "*.mpeg", "clip."},
      {"clip", "*.*", "clip"},  // a wildcard is no extension
      {"clip", "*.mp?", "clip"},
      {"clip", "*", "clip"},
      {"clip", "README;x", "clipREADME"},
      {"clip", "", "clip"},
      {"/work/", "*.mpeg", "/work/"},
      {"", "*.mpeg", ""},
  };
  for (const Case& c : cases) {
    SFileFilter filter{MString::FromUtf8(c.pattern), MString::FromUtf8(c.pattern)};
    EXPECT_EQ(DialogUtf8(MFileDialog::PathWithFilterExtension(MString::FromUtf8(c.path), &filter)),
              c.expected)
        << c.path << " + " << c.pattern;
  }
  EXPECT_EQ(DialogUtf8(MFileDialog::PathWithFilterExtension(u"clip", nullptr)), "clip");
  EXPECT_EQ(DialogUtf8(MFileDialog::PathWithFilterExtension(nullptr, nullptr)), "");
}

TEST(MFileDialog, FolderOfAPath) {
  // The folder keeps its final separator, of either kind. A bare name has no separator to cut at
  // and comes back whole, so the result is not necessarily a folder.
  const std::vector<std::pair<const char16_t*, const char*>> cases = {
      {u"/media/clip.mpg", "/media/"},
      {u"clip.mpg", "clip.mpg"},
      {u"E:\\media\\clip", "E:\\media\\"},
      {u"/", "/"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(DialogUtf8(MFileDialog::FolderOf(MFileSpecWin(path)).GetFilePath()), folder);
  }
}

TEST(MFileDialog, TheNextDialogStartsInTheLastChosenFolder) {
  // The last path is shared by all dialogs of the process. Clearing it keeps the first dialog's
  // empty start independent of the tests that ran before.
  MFileDialog::GetLastPath() = MFileSpecWin();
  ScriptedDialog first;
  first.AddFilters(false, false, true);
  first.answer = "/media/e/clip.mpg";
  first.filter = 4;
  ASSERT_TRUE(first.Execute());
  EXPECT_EQ(first.startedWith, "");
  EXPECT_EQ(DialogUtf8(first.GetFileSpec().GetFilePath()), "/media/e/clip.mpg");
  EXPECT_EQ(first.GetSelectedFilter(), 4);
  EXPECT_EQ(DialogUtf8(MFileDialog::GetLastPath().GetFilePath()), "/media/e/clip.mpg");

  ScriptedDialog cancelled;
  EXPECT_FALSE(cancelled.Execute());
  // Only the folder of the last choice is carried over, not "clip.mpg". The cancel leaves the
  // shared path as it was, file name included.
  EXPECT_EQ(cancelled.startedWith, "/media/e/");
  EXPECT_EQ(cancelled.GetSelectedFilter(), 1);
  EXPECT_EQ(DialogUtf8(MFileDialog::GetLastPath().GetFilePath()), "/media/e/clip.mpg");

  ScriptedDialog preset;
  // A path set beforehand wins over the remembered folder, and the new choice then replaces the
  // remembered path.
  preset.SetFileSpec(MFileSpecWin(u"/other/name.ac3"));
  preset.answer = "/other/b.ac3";
  ASSERT_TRUE(preset.Execute());
  EXPECT_EQ(preset.startedWith, "/other/name.ac3");
  EXPECT_EQ(DialogUtf8(MFileDialog::GetLastPath().GetFilePath()), "/other/b.ac3");
}

}  // namespace
