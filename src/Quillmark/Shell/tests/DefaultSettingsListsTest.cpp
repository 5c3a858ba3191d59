// The Default Settings dialog's lists: list positions and stored values
// both ways (the aspect list's pan-scan entry out of value order, the
// subtitle choices from 1), and the font name and size searches, which
// take the exact entry first; a size without its own entry finds none.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "DefaultSettingsLists.h"

namespace {

struct DefaultListCase {
  EDefaultSettingsList list;
  int32_t position;
  int32_t value;
  std::u16string_view text;
};

TEST(DefaultSettingsLists, PositionsAndValuesMapBothWays) {
  const DefaultListCase cases[] = {
      {EDefaultSettingsList::kResolution, 1, 1, u"PAL"},
      {EDefaultSettingsList::kDropType, 0, 0, u"Non-drop Frame"},
      {EDefaultSettingsList::kEncodeType, 1, 1, u"MPEG 1"},
      {EDefaultSettingsList::kStillSize, 7, 7, u"352 x 288"},
      {EDefaultSettingsList::kAspectRatio, 1, 2, u"4 : 3 (Pan-scan)"},
      {EDefaultSettingsList::kAspectRatio, 2, 1, u"16 : 9"},
      {EDefaultSettingsList::kFontSize, 17, 120, u"120"},
      {EDefaultSettingsList::kAlignment, 2, 3, u"Center"},
      {EDefaultSettingsList::kLocation, 0, 1, u"Top"},
      {EDefaultSettingsList::kRender, 1, 2, u"Full Screen"},
  };
  for (const DefaultListCase& c : cases) {
    const SDefaultSettingsList& list = GetDefaultSettingsList(c.list);
    SCOPED_TRACE(int(c.list));
    EXPECT_EQ(list.ValueAt(c.position), c.value);
    EXPECT_EQ(list.PositionOf(c.value), c.position);
    EXPECT_EQ(list.texts[size_t(c.position)], c.text);
    EXPECT_EQ(list.texts.size(), list.values.size());
  }
  const SDefaultSettingsList& render = GetDefaultSettingsList(EDefaultSettingsList::kRender);
  EXPECT_EQ(render.PositionOf(3), -1);
  EXPECT_EQ(render.ValueAt(2), -1);
  EXPECT_EQ(render.ValueAt(-1), -1);
  EXPECT_EQ(GetDefaultSettingsList(EDefaultSettingsList::kStillSize).PositionOf(8), -1);
}

TEST(DefaultSettingsLists, FontSearchesTakeTheExactEntryFirst) {
  EXPECT_EQ(FindFontSizePosition(20), 8);
  EXPECT_EQ(FindFontSizePosition(2), -1);  // not "20"
  EXPECT_EQ(FindFontSizePosition(13), -1);
  EXPECT_EQ(FindFontSizePosition(0), -1);

  const std::array<std::u16string_view, 4> fonts = {u"DejaVu Sans Mono (Western)", u"DejaVu Sans (Western)",
                                                    u"DejaVu Sans", u"Liberation Serif"};
  EXPECT_EQ(FindFontNamePosition(fonts, u"DejaVu Sans"), 2);
  EXPECT_EQ(FindFontNamePosition(fonts, u"DejaVu Sans (Western)"), 1);
  EXPECT_EQ(FindFontNamePosition(fonts, u"Deja"), 0);
  EXPECT_EQ(FindFontNamePosition(fonts, u"Times New Roman (Western)"), -1);
  EXPECT_EQ(FindFontNamePosition(fonts, u""), -1);
}

}  // namespace
