// The impose and button blocks of the older script and their conversion
// into a project highlight play.
#include "MImpose.h"

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "MStringList.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "NVCommandList.h"
#include "OButtonColor.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "ORGBColor.h"
#include "SGIConversionContext.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "dmListReads.h"
#include "ooIterator.h"

namespace {

// The number a sub-block header names, from first to last; 0 otherwise
// (after "syntax error").
int32_t ReadSGINumberedHeader(CSGIScriptFile& file, int32_t first, int32_t last) {
  // 0 can serve as the failure value because both callers count from 1.
  MString name;
  int32_t number = 0;
  if (file.ReadBlockName(name) == 1) {
    const std::string text = name.ToUtf8();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole name has to be a number in range: "12" passes for 1 to 36, while "12a" stops
    // before the end of the text, an empty name fails to parse and "37" is too large.
    if (error != std::errc() || end != text.data() + text.size() || number < first || number > last)
      number = 0;
  }
  if (number == 0) file.PrintSyntaxError(u"syntax error");
  return number;
}

// Script order of a colour quad: emphasis 2, emphasis 1, pattern,
// background.
void SetLevelsFromQuad(OSubPictureLevels* levels, const int (&values)[4]) {
  // A level set the project colour doesn't have is passed over.
  if (!levels) return;
  levels->SetEmphasis2(values[0]);
  levels->SetEmphasis1(values[1]);
  levels->SetPattern(values[2]);
  levels->SetBackground(values[3]);
}

void SetButtonColorFromScript(OButtonColor& project, const CButtonColor& selection,
                              const CButtonColor& action) {
  // One array serves all four passes; each Get call overwrites its four values before they are
  // handed on, so every read must stay directly ahead of its own SetLevelsFromQuad.
  int values[4] = {};
  selection.GetColor(&values[0], &values[1], &values[2], &values[3]);
  SetLevelsFromQuad(project.GetSelectionColor(), values);
  selection.GetContrast(&values[0], &values[1], &values[2], &values[3]);
  SetLevelsFromQuad(project.GetSelectionContrast(), values);
  action.GetColor(&values[0], &values[1], &values[2], &values[3]);
  SetLevelsFromQuad(project.GetActionColor(), values);
  action.GetContrast(&values[0], &values[1], &values[2], &values[3]);
  SetLevelsFromQuad(project.GetActionContrast(), values);
}

OMenu* FirstMenuUsing(OHighlightPlay* play) {
  // The iterator is owned here and freed on either return. Dependents that aren't menus are
  // skipped, and if several menus use the play, the first one in iteration order is taken.
  std::unique_ptr<ooIterator> walk(play->NewDependentsIterator(0, true, -1));
  for (ooObj* o = ooIterator::SafeCurrent(walk.get()); o; o = ooIterator::SafeNext(walk.get()))
    if (auto* menu = dynamic_cast<OMenu*>(o)) return menu;
  return nullptr;
}

}  // namespace

// ---- button entries -------------------------------------------------------------------------

int32_t MButtonInfo::ReadButtonMember(const MString& key, CSGIScriptFile& file) {
  // Group numbers count from 1 and the array from 0, so group 2 fills mAreas[1]; a result of 0
  // means that the key is something else.
  if (const int32_t group = SGINumberedKey(key, u"ButtonPosition", 1, kGroups)) {
    int32_t values[4] = {};
    if (file.ReadIntegerQuad(values) != 1) return 0;
    // The script gives left, top, right and bottom, while the rectangle stores a size: 100, 50,
    // 300, 90 is kept as width 200 and height 40, which ConvertAreas turns into 201 and 41.
    mAreas[group - 1].Set(values[0], values[1], values[2] - values[0], values[3] - values[1]);
    return 1;
  }
  if (IsSGIKeyword(key, u"ButtonAdjacent")) {
    // All values are read into locals, so a malformed line leaves the entry's links, colour group
    // and auto action unchanged.
    int32_t values[5] = {};
    bool autoAction = false;
    if (file.ReadFiveIntegersAndFlag(values, autoAction) != 1) return 0;
    mUp = values[0];
    mDown = values[1];
    mLeft = values[2];
    mRight = values[3];
    mColorGroup = values[4];
    mAutoAction = autoAction;
    return 1;
  }
  if (IsSGIKeyword(key, u"Command")) {
    MString text;
    if (file.ReadQuotedText(text) != 1) return 0;
    // The command parser reports success as 0, the reverse of the member readers, hence the
    // comparison.
    return mCommand.ConvertFromStr(text.c_str()) == 0 ? 1 : 0;
  }
  return -1;
}

bool MButtonInfo::ConvertAreas(OButton* button, int32_t groups) const {
  // The index of the last group in use, held within the array: 0 groups gives 0, 2 gives 1 and 5
  // gives 2. With 2 groups, project areas 0, 1 and 2 take script areas 0, 1 and 1.
  const int32_t last = groups < 1 ? 0 : groups > kGroups ? kGroups - 1 : groups - 1;
  for (int32_t g = 0; g < kGroups; ++g) {
    // The script gives the corners; a project area counts both of them.
    const MRect& area = mAreas[g < last ? g : last];
    button->SetHighlightAreaRect(
        g, MRect(area.GetLeft(), area.GetTop(), area.GetWidth() + 1, area.GetHeight() + 1), false);
  }
  button->SetColorIndex(static_cast<int16_t>(mColorGroup));
  button->SetAutoActionMode(mAutoAction ? 1 : 0);
  return true;
}

// All buttons of the play must exist before this runs, since each neighbour is looked up in the
// play itself.
bool MButtonInfo::LinkNeighbours(OButton* button, OHighlightPlay* play) const {
  struct Link {
    int32_t number;
    const char16_t* missing;
    bool (OButton::*set)(OButton*);
  };
  const Link links[] = {{mLeft, u"No Left Button No.%d", &OButton::SetLeftButton},
                        {mRight, u"No Right Button No.%d", &OButton::SetRightButton},
                        {mUp, u"No Up Button No.%d", &OButton::SetUpButton},
                        {mDown, u"No Down Button No.%d", &OButton::SetDownButton}};
  for (const Link& link : links) {
    // Neighbour numbers start at 1 and the play's buttons at 0. An entry without "ButtonAdjacent"
    // keeps 1 for all four directions and so points to the play's first button.
    OButton* neighbour = play->GetButton(link.number - 1);
    if (!neighbour) {
      MString text;
      text.Format(link.missing, link.number);
      CMessageAction::Warning(nullptr, text, kMessageTargetImport);
      neighbour = button;
    }
    (button->*link.set)(neighbour);
  }
  return true;
}

// ---- button sets ------------------------------------------------------------------------------

const MButtonInfo* MButton::GetButton(int32_t n) const {
  // The limit is the array's size, not the button count, so an entry the script never filled is
  // returned with its default values.
  return n >= 1 && n <= kButtons ? &mButtons[n - 1] : nullptr;
}

int32_t MButton::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The action members come first; the keywords below are tried only when the base doesn't know
  // the key.
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"Duration")) return file.ReadDuration(mDuration) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"EndTimeOfSelection")) return file.ReadTimecode(mEndOfSelection) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"ButtonMode")) return ReadSGIEnumWord(file, SGIVocabulary::kButtonMode, mGroups);
  if (IsSGIKeyword(key, u"DisplayType")) return ReadDisplayTypes(file);
  // These four keywords differ only in the field they fill, so the table pairs each one with its
  // target.
  const std::pair<const char16_t*, int32_t*> numbers[] = {{u"NumericalSelectButtonNo", &mNumericalSelect},
                                                          {u"ButtonOffsetNo", &mOffsetNumber},
                                                          {u"ForcedSelect", &mForcedSelect},
                                                          {u"ForcedActive", &mForcedActive}};
  for (const auto& [keyword, value] : numbers)
    if (IsSGIKeyword(key, keyword)) return file.ReadInteger(*value) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"ButtonColorInfo")) return ReadColorInfo(file);
  if (IsSGIKeyword(key, u"ButtonNo")) return ReadButtonNo(file);
  return -1;
}

int32_t MButton::ReadDisplayTypes(CSGIScriptFile& file) {
  MStringList words;
  // The size check must come before the loop, which writes one slot of a three-element array per
  // word.
  if (file.ReadNameList(words) != 1 || words.GetSize() > MButtonInfo::kGroups) return 0;
  // Words are translated into a local array and copied only once all are known, so an unknown word
  // changes no stored type. A shorter list leaves the remaining groups as they were.
  int32_t types[MButtonInfo::kGroups] = {};
  int32_t count = 0;
  for (MString* word = words.GetHead(); word; word = words.GetNext()) {
    types[count] = SGIVocabulary::kButtonDisplayType.FromKeyword(word->c_str());
    if (types[count++] == CSGIVocabulary::kUnknown) return 0;
  }
  for (int32_t g = 0; g < count; ++g) mDisplayTypes[g] = types[g];
  return 1;
}

int32_t MButton::ReadColorInfo(CSGIScriptFile& file) {
  const int32_t group = ReadSGINumberedHeader(file, 1, kColorGroups);
  // The header reader has already reported the error.
  if (group == 0) return 0;
  CButtonColor& selection = mSelectionColors[group - 1];
  CButtonColor& action = mActionColors[group - 1];
  return ReadSGISubBlockMembers(file, [&](const MString& key, CSGIScriptFile& in) -> int32_t {
    int32_t v[4] = {};
    // The keyword answers two questions: colour or contrast, decided here, and selection or
    // action, decided by the target below. "ActionContrast" therefore sets the contrast of the
    // group's action entry.
    const bool isColor = IsSGIKeyword(key, u"SelectionColor") || IsSGIKeyword(key, u"ActionColor");
    const bool isContrast = IsSGIKeyword(key, u"SelectionContrast") || IsSGIKeyword(key, u"ActionContrast");
    if (!isColor && !isContrast) return -1;
    if (in.ReadIntegerQuad(v) != 1) return 0;
    CButtonColor& target =
        IsSGIKeyword(key, u"SelectionColor") || IsSGIKeyword(key, u"SelectionContrast") ? selection : action;
    if (isColor)
      target.SetColor(v[0], v[1], v[2], v[3]);
    else
      target.SetContrast(v[0], v[1], v[2], v[3]);
    return 1;
  });
}

int32_t MButton::ReadButtonNo(CSGIScriptFile& file) {
  const int32_t number = ReadSGINumberedHeader(file, 1, kButtons);
  if (number == 0) return 0;
  // The count follows the number in the header: after entries 1, 2 and 3 it is 3. Convert and
  // CollectCommands walk the entries from the first up to this count.
  mButtonCount = number;
  MButtonInfo& button = mButtons[number - 1];
  return ReadSGISubBlockMembers(
      file, [&](const MString& key, CSGIScriptFile& in) { return button.ReadButtonMember(key, in); });
}

void MButton::RetimeForPAL() {
  RetimeDurationForPAL(mDuration);
  RetimeTimecodeForPAL(mEndOfSelection);
}

bool MButton::Convert(OHighlightPlay* play) {
  MVolManager* root = GetSGIScriptRoot();
  // Both are checked before anything is set, because the button names come from the script root; a
  // play refused here is left untouched.
  if (!play || !root) return false;
  play->SetTotal(static_cast<uint16_t>(mGroups), true);
  // Bounded by the set's group count and by the array's size. A display type outside 0 to 7 is
  // skipped and leaves that group's mode in the play alone.
  for (int32_t g = 0; g < mGroups && g < MButtonInfo::kGroups; ++g)
    if (mDisplayTypes[g] >= 0 && mDisplayTypes[g] <= 7)
      play->SetButtonMode(g, static_cast<uint8_t>(mDisplayTypes[g]), true);
  // The first pass only creates and fills the buttons, in script order, so that entry k+1 is the
  // play's button k. LinkNeighbours and the later pass rely on that match.
  for (int32_t k = 0; k < mButtonCount; ++k) {
    const MString name = root->NextButtonName();
    OButton* button = play->CreateButton(name.c_str());
    // Stops at once; the buttons already created stay in the play, while the selection settings,
    // colours and links are not set.
    if (!button) return false;
    mButtons[k].ConvertAreas(button, mGroups);
  }
  play->SetOffsetNumber(static_cast<uint16_t>(mOffsetNumber), true);
  play->SetNumericalSelectButtons(static_cast<uint16_t>(mNumericalSelect), true);
  play->SetForcedSelectedButton(static_cast<uint16_t>(mForcedSelect), true);
  play->SetForcedActivatedButton(static_cast<uint16_t>(mForcedActive), true);
  play->SetEndTimeOfSelect(mEndOfSelection, true);
  ConvertColors(play);
  // Linking needs a second pass because a neighbour may have a higher number: if button 1 names
  // button 2 on its right, linking during creation would find none and wrongly fall back to button
  // 1 itself.
  for (int32_t k = 0; k < mButtonCount; ++k)
    if (OButton* button = play->GetButton(k)) mButtons[k].LinkNeighbours(button, play);
  return true;
}

// A colour group the play doesn't provide is skipped; script group 1 goes to the play's colour 0.
void MButton::ConvertColors(OHighlightPlay* play) const {
  for (int32_t g = 0; g < kColorGroups; ++g)
    if (OButtonColor* color = play->GetButtonColor(g))
      SetButtonColorFromScript(*color, mSelectionColors[g], mActionColors[g]);
}

// Needs a menu that already depends on the play, so it can't be run as part of Convert before that
// menu exists. The message is sent even when the linking then fails.
bool MButton::LinkMenu(OHighlightPlay* play) {
  MString text;
  text.Format(u"Linking Menu %s", GetName());
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
  OMenu* menu = play ? FirstMenuUsing(play) : nullptr;
  // A menu's children are its button commands, one for each button of
  // the play it shows.
  if (!menu || dmCount(menu->GetCommandList()) != mButtonCount) return false;
  // The counts are equal at this point, so the list holds one command for each of the menu's
  // children, in button order.
  C_NVCommandList commands;
  CollectCommands(commands);
  // The script's commands carry their destinations by number.
  return menu->SetCommands(commands, true);
}

void MButton::CollectCommands(C_NVCommandList& commands) const {
  // Adds to what the list already holds without clearing it; LinkMenu passes a fresh one.
  for (int32_t k = 0; k < mButtonCount; ++k) commands.AddList(mButtons[k].GetCommand());
}

// ---- overlays -----------------------------------------------------------------------------------

MImpose::MImpose() : MAction(104) {}

MImpose::~MImpose() = default;

MButton* MImpose::GetButtonSet(int32_t index) const {
  // The range is tested before the cast, so a negative index never becomes a huge unsigned one.
  // The overlay keeps ownership of the set returned.
  return index >= 0 && index < GetButtonSetCount() ? mButtons[static_cast<size_t>(index)].get() : nullptr;
}

int32_t MImpose::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"Button")) {
    // The set joins the overlay only after its whole block has been read; on failure it is freed
    // here and the sets read earlier remain.
    auto button = std::make_unique<MButton>();
    if (button->ReadBlock(file) != 1) return 0;
    mButtons.push_back(std::move(button));
    return 1;
  }
  if (IsSGIKeyword(key, u"Resolution"))
    return ReadSGIEnumWord(file, SGIVocabulary::kVideoStandard, mStandard);
  return -1;
}

bool MImpose::Check() {
  // Re-timing waits for the end of the block, because "Resolution" may come after the button sets
  // it applies to.
  if (mStandard == 1)
    for (const std::unique_ptr<MButton>& button : mButtons) button->RetimeForPAL();
  return true;
}
