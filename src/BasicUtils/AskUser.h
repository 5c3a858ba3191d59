// CAskUser: the one way data-model, task and simulator code asks the user
// something: a message to acknowledge, a yes/no question, a line of text
// (a prompter), a choice from a list (a selector) and the story to play for
// each scene of a video track with stories. The program installs
// an answerer at start-up that shows the dialogs on the user-interface
// thread; tests install one that answers from a script. Without an answerer
// every question gets its default answer (the dialog's default button):
// the message is acknowledged, a yes/no question gets its default button,
// the prompt keeps the proposed text and the choice keeps the preset item,
// all as if OK or Yes had been pressed; only the story selection, which has
// no sensible preset, is cancelled.
//
// Any thread may ask; the answerer decides how to reach the user and holds
// the caller until the answer is in.
#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "MString.h"

enum ask_kind_t : int32_t {
  kAskMessage = 0,  // OK
  kAskYesNo = 1,    // Yes, No
  kAskPrompt = 2,   // a line of text; OK, Cancel
  kAskChoice = 3,   // one item of a list; OK, Cancel
  // The story of each scene of a video track; Finish, Cancel.
  kAskStorySelection = 4,
};

enum ask_icon_t : int32_t {
  kAskIconNone = 0,
  kAskIconInformation = 1,
  kAskIconQuestion = 2,
  kAskIconExclamation = 3,
  kAskIconStop = 4,
};

// One question and, once answered, its answer.
struct SAskUserQuestion {
  ask_kind_t kind = kAskMessage;
  ask_icon_t icon = kAskIconNone;
  MString title = MString(u"Quillmark");
  MString text;                  // the message or the prompt
  std::vector<MString> buttons;  // the button texts, the default first
  std::vector<MString> items;    // the choice's items, in order
  bool askApplyToAll = false;    // the choice offers "Apply to All"
  // In: the proposed text or the preset item. Out: the text typed or the
  // item chosen (empty when none is selected).
  MString answer;
  bool applyToAll = false;  // out: "Apply to All" was ticked
  // The story selection: in, the track's scene count (its name is the
  // text); out, one story number per scene (0: the scene itself, n: its
  // story scene on story stream n).
  int32_t sceneCount = 0;
  std::vector<uint16_t> stories;
  // What the question is about, for an answerer that knows its type (the
  // story selection: the data model's track); empty when the asker gives
  // nothing.
  std::any subject;
};

// Answers questions; installed by the program or a test.
class IAskUserAnswerer {
 public:
  virtual ~IAskUserAnswerer();
  // True for OK or Yes, false for Cancel, No or a closed dialog (the
  // answer fields are then ignored).
  virtual bool Answer(SAskUserQuestion& question) = 0;
};

class CAskUser {
 public:
  // Installs the answerer (null: default answers); returns the previous one.
  // Not owned.
  static IAskUserAnswerer* SetAnswerer(IAskUserAnswerer* answerer);
  static IAskUserAnswerer* GetAnswerer();

  // Shows the text with an OK button.
  static void Message(const MString& text, ask_icon_t icon = kAskIconNone);
  // True for Yes. defaultYes names the default button.
  static bool YesNo(const MString& text, ask_icon_t icon, bool defaultYes = true);
  // On OK the typed text goes to respond and the answer is true; otherwise
  // respond stays as it was.
  static bool Prompt(const MString& title, const MString& prompt, MString& respond);
  // The items are offered with respond preselected; on OK the chosen item
  // (empty when none) goes to respond and applyToAll (when asked for and
  // given) gets the tick. Otherwise nothing changes.
  static bool Choose(const MString& prompt, const std::vector<MString>& items, MString& respond,
                     bool* applyToAll = nullptr);
  // Asks which story each of the track's scenes plays. On Finish the
  // numbers go to stories (one per scene: an answer of another length is
  // cut or padded with 0) and the answer is true; on Cancel stories stays
  // as it was. The subject is handed to the answerer as it is.
  static bool ChooseStories(const MString& trackName, int32_t sceneCount, std::vector<uint16_t>& stories,
                            std::any subject = {});

  // Asks a question built by the caller (buttons filled in by kind when
  // empty); without an answerer, the default answer.
  static bool Ask(SAskUserQuestion& question);
  // Whether the question's default button is OK or Yes; false for the
  // story selection.
  static bool DefaultAnswer(const SAskUserQuestion& question);
};
