// Assets from media files: the decision tables of the batch import, the
// track creation and the per-kind operations, the kind questions, the
// making of one object and the finishing steps.
#include "CreateDataEdit.h"

#include <string_view>

#include "EncoderThread.h"
#include "Image.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "OAudio.h"
#include "OData.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "dmReach.h"
#include "ooObjectCache.h"

namespace {

// Turns a media file into an asset in stages: the file's kind is read, a decision table fills an
// SChoice, Make creates the object and Finish points it at the path. The batch import may ask the
// user on the way, and its stereo audio gets its object from CreateAudioOrEncodeAC3 instead of
// Make; the track creation and the per-kind operations ask nothing. A classId left at 0 means that
// nothing is made, whether after a cancel, a failed check or an unsupported kind. Object work is
// handed to the engine thread through dmRunOnEngineThread, while the decisions stay in the calling
// thread.
constexpr char16_t kStillImage[] = u"Still Image";
constexpr char16_t kSubPictureForced[] = u"Sub-picture with Forced Start";
constexpr char16_t kSubPictureNotForced[] = u"Sub-picture without Forced Start";

// The widest picture a sub-picture takes.
constexpr uint32_t kSubPictureMaxWidth = 720;

bool IsMpegVideoKind(file_type_t kind) {
  return kind == kFileTypeMpeg1Video || kind == kFileTypeMpegProgram || kind == kFileTypeMpeg2Video;
}

// A range test: it relies on the picture kinds lying together in the enumeration from BMP to SGI,
// so a kind inserted between them counts as an image here.
bool IsImageKind(file_type_t kind) { return kind >= kFileTypeBmp && kind <= kFileTypeSgi; }

}  // namespace

SCreateKindPrompts::SCreateKindPrompts() {
  image.SetAskApplyToAll(true);
  yuv.SetAskApplyToAll(true);
  audio.SetAskApplyToAll(true);
}

CreateDataEdit::CreateDataEdit() = default;

CreateDataEdit::~CreateDataEdit() {
  // Made objects notify on the engine thread: leave them before this
  // responder's own part is gone.
  LeaveAllBroadcasters();
}

file_type_t CreateDataEdit::GetFileKind(MFiles& file) { return UQuillmarkFileType::GetFileType(&file); }

file_type_t CreateDataEdit::GetFileKind(const MFileSpecWin& spec) {
  return UQuillmarkFileType::GetFileType(spec);
}

// ---- the batch import ------------------------------------------------------------------

bool CreateDataEdit::CreateFromPath(DataRef& out, const MString& path, resolution_t standard,
                                    SCreateKindPrompts* prompts) {
  MFiles file;
  file.SetFileSpec(MFileSpecWin(path));
  return CreateFromFile(out, file, standard, prompts);
}

bool CreateDataEdit::CreateFromFile(DataRef& out, MFiles& file, resolution_t standard,
                                    SCreateKindPrompts* prompts) {
  const file_type_t kind = GetFileKind(file);
  SChoice choice;
  DataRef made;
  if (IsMpegVideoKind(kind)) {
    choice.classId = IsSinglePicture(file) ? kOMpiStillClassId : kOVideoClassId;
  } else if (kind == kFileTypeMpegAudio || kind == kFileTypeAiff || kind == kFileTypeWav) {
    // This branch yields a finished object rather than a class, so choice stays empty and Make is
    // passed over below. After a cancelled question both are empty and the function fails without
    // a further message.
    made = CreateAudioOrEncodeAC3(kind, file, prompts ? &prompts->audio : nullptr);
  } else if (kind == kFileTypeMpegAudioMultichannel) {
    choice.classId = kOMpegAudioClassId;
  } else if (IsImageKind(kind)) {
    choice = AskImageKind(file, prompts ? &prompts->image : nullptr);
  } else if (kind == kFileTypeYuv) {
    choice = AskYuvKind(file, prompts ? &prompts->yuv : nullptr);
  } else if (kind == kFileTypeAc3 || kind == kFileTypeDts) {
    // AC-3 and DTS take the caller's video standard here, whereas the per-kind table leaves it
    // unset for them.
    choice.classId = kind == kFileTypeAc3 ? kOAC3AudioClassId : kODtsAudioClassId;
    choice.standard = true;
  } else {
    ReportUnsupported(file.GetFileSpec().GetFilePath());
  }
  if (!made && choice.classId) made = Make(choice, standard);
  // After an encoding the file designates the AC-3 file.
  if (made) made = Finish(made, file.GetFileSpec().GetFilePath(), true);
  if (!made) {
    out.Clear();
    return false;
  }
  out = made;
  return true;
}

bool CreateDataEdit::AskKind(MFiles& file, CSelector* prompt, std::initializer_list<const char16_t*> items,
                             MString& answer) {
  CSelector own;
  CSelector& asked = prompt ? *prompt : own;
  // A prompt shared by a whole batch is filled at its first question only. Filling it again would
  // repeat the items and put the preselected answer back over the user's last one.
  if (!asked.IsPopulated()) {
    for (const char16_t* item : items) asked.AddItem(item);
    asked.SetRespond(*items.begin());
  }
  // Renewed for every file, since the text contains the file's name while the items stay the same.
  asked.SetPrompt(BuildKindPrompt(file));
  if (!asked.Execute()) return false;
  answer = asked.GetRespond();
  return true;
}

CreateDataEdit::SChoice CreateDataEdit::AskImageKind(MFiles& file, CSelector* prompt) {
  MString answer;
  if (!AskKind(file, prompt, {kStillImage, kSubPictureForced, kSubPictureNotForced}, answer)) return {};
  SChoice choice;
  // The answer is compared with the same constants that were offered as items, so a changed label
  // keeps working as long as both uses share the constant.
  if (answer == MString(kStillImage)) {
    choice.classId = kOStillClassId;
  } else if (answer == MString(kSubPictureForced) || answer == MString(kSubPictureNotForced)) {
    // Checked only once a sub-picture was chosen, so a wide image can still become a still. A
    // failed check returns an empty choice, which the caller treats like a cancel.
    if (!CheckSubPictureWidth(file)) return {};
    choice.classId = kOSubPicClassId;
    choice.standard = true;
    // 1 and 0 both make Make set the flag explicitly; the default of -1 leaves the object's own
    // setting alone.
    choice.forcedStart = answer == MString(kSubPictureForced) ? 1 : 0;
  }
  return choice;
}

CreateDataEdit::SChoice CreateDataEdit::AskYuvKind(MFiles& file, CSelector* prompt) {
  MString answer;
  SChoice choice;
  // There is a single item, so the question serves to confirm or cancel; a cancel leaves classId
  // at 0.
  if (AskKind(file, prompt, {kStillImage}, answer) && answer == MString(kStillImage))
    choice.classId = kOYuvStillClassId;
  return choice;
}

// ---- the track creation ------------------------------------------------------------------

bool CreateDataEdit::CreateForTrackFromPath(DataRef& out, const MString& path) {
  MFiles file;
  file.SetFileSpec(MFileSpecWin(path));
  return CreateForTrack(out, file);
}

bool CreateDataEdit::CreateForTrack(DataRef& out, MFiles& file) {
  const file_type_t kind = GetFileKind(file);
  SChoice choice;
  if (IsMpegVideoKind(kind))
    choice.classId = IsSinglePicture(file) ? kOMpiStillClassId : kOVideoClassId;
  else if (IsImageKind(kind))
    choice.classId = kOStillClassId;
  else if (kind == kFileTypeYuv)
    choice.classId = kOYuvStillClassId;
  else
    ReportUnsupported(file.GetFileSpec().GetFilePath());
  DataRef made;
  // The NTSC argument has no effect here: no branch above sets choice.standard, so Make does not
  // apply it. Make may return null, which Finish passes straight through.
  if (choice.classId) made = Finish(Make(choice, kResolutionNTSC), file.GetFileSpec().GetFilePath(), true);
  if (!made) {
    out.Clear();
    return false;
  }
  out = made;
  return true;
}

// ---- the per-kind operations --------------------------------------------------------------

CreateDataEdit::DataRef CreateDataEdit::CreateVideoOrStill(const MFileSpecWin& spec) {
  return CreatePerKind(PerKind::kVideoOrStill, spec, kResolutionNTSC);
}

CreateDataEdit::DataRef CreateDataEdit::CreateVideo(const MFileSpecWin& spec) {
  return CreatePerKind(PerKind::kVideo, spec, kResolutionNTSC);
}

CreateDataEdit::DataRef CreateDataEdit::CreateAudio(const MFileSpecWin& spec) {
  return CreatePerKind(PerKind::kAudio, spec, kResolutionNTSC);
}

CreateDataEdit::DataRef CreateDataEdit::CreateSubPicture(const MFileSpecWin& spec, resolution_t standard) {
  return CreatePerKind(PerKind::kSubPicture, spec, standard);
}

CreateDataEdit::DataRef CreateDataEdit::CreateStill(const MFileSpecWin& spec, resolution_t standard) {
  return CreatePerKind(PerKind::kStill, spec, standard);
}

CreateDataEdit::DataRef CreateDataEdit::CreateAnyKind(const MFileSpecWin& spec, resolution_t standard) {
  return CreatePerKind(PerKind::kAnyKind, spec, standard);
}

CreateDataEdit::DataRef CreateDataEdit::CreatePerKind(PerKind operation, const MFileSpecWin& spec,
                                                      resolution_t standard) {
  // The outcomes are tested in order: unsupported is reported, then the width is checked, and a
  // classId of 0 that is not marked unsupported ends quietly with null. CreateVideo on a
  // single-picture MPEG file takes that last way.
  const SChoice choice = ChoosePerKind(operation, GetFileKind(spec), spec);
  if (choice.unsupported) {
    ReportUnsupported(spec.GetFilePath());
    return {};
  }
  if (choice.widthCheck && !CheckSubPictureWidth(spec)) {
    // The any-kind operation adds its own word to the check's.
    if (operation == PerKind::kAnyKind) ReportUnsupported(spec.GetFilePath());
    return {};
  }
  if (!choice.classId) return {};
  return Finish(Make(choice, standard), spec.GetFilePath(), false);
}

CreateDataEdit::SChoice CreateDataEdit::ChoosePerKind(PerKind operation, file_type_t kind,
                                                      const MFileSpecWin& spec) {
  SChoice choice;
  // Audio is made only by the audio and any-kind operations.
  const auto audio = [&](int32_t classId) {
    if (operation == PerKind::kAudio || operation == PerKind::kAnyKind)
      choice.classId = classId;
    else
      choice.unsupported = true;
  };
  if (IsMpegVideoKind(kind)) {
    switch (operation) {
      case PerKind::kAnyKind:
        // No analysis is made for this operation, so an MPEG file of one picture becomes a video
        // here, while kVideoOrStill would make it a still.
        choice.classId = kOVideoClassId;
        break;
      case PerKind::kVideoOrStill:
        choice.classId = IsSinglePicture(spec.GetFilePath()) ? kOMpiStillClassId : kOVideoClassId;
        break;
      case PerKind::kVideo:
        // On a single picture classId stays 0 without the unsupported mark, so the caller gets
        // null and no message. The kStill case below mirrors this for files that are not a single
        // picture.
        if (!IsSinglePicture(spec.GetFilePath())) choice.classId = kOVideoClassId;
        break;
      case PerKind::kStill:
        if (IsSinglePicture(spec.GetFilePath())) choice.classId = kOMpiStillClassId;
        break;
      case PerKind::kAudio:
      case PerKind::kSubPicture:
        choice.unsupported = true;
        break;
    }
  } else if (kind == kFileTypeMpegAudio || kind == kFileTypeMpegAudioMultichannel) {
    audio(kOMpegAudioClassId);
  } else if (IsImageKind(kind)) {
    if (operation == PerKind::kVideoOrStill || operation == PerKind::kStill) {
      choice.classId = kOStillClassId;
      // Only the still operation applies the caller's standard; CreateVideoOrStill has no such
      // parameter and leaves the still's standard as it was created.
      choice.standard = operation == PerKind::kStill;
    } else if (operation == PerKind::kSubPicture || operation == PerKind::kAnyKind) {
      choice.classId = kOSubPicClassId;
      choice.standard = true;
      // The per-kind operations cannot ask, so a sub-picture made here gets the forced start; the
      // batch import lets the user choose.
      choice.forcedStart = 1;
      choice.widthCheck = true;
    } else {
      choice.unsupported = true;
    }
  } else if (kind == kFileTypeYuv) {
    if (operation == PerKind::kVideoOrStill || operation == PerKind::kStill)
      choice.classId = kOYuvStillClassId;
    else
      choice.unsupported = true;
  } else if (kind == kFileTypeAiff || kind == kFileTypeWav) {
    audio(kOPcmAudioClassId);
  } else if (kind == kFileTypeAc3) {
    audio(kOAC3AudioClassId);
  } else if (kind == kFileTypeDts) {
    audio(kODtsAudioClassId);
  } else {
    choice.unsupported = true;
  }
  return choice;
}

// ---- checks and texts ----------------------------------------------------------------------

bool CreateDataEdit::IsSinglePicture(MFiles& file) {
  // The set is opened first because GetFilePath is then asked for its current part. A file that
  // cannot be opened counts as not single, which leads the batch and track tables to the video
  // class.
  if (file.FOpen(MFile::kReadBinary) != 0) return false;
  const bool single = IsSinglePicture(file.GetFilePath());
  file.FClose();
  return single;
}

bool CreateDataEdit::IsSinglePicture(const MString& path) {
  MpegVideoData analyser;
  MFileSpecWin spec(path);
  // A failed analysis also answers false, so false does not prove that the file holds several
  // pictures.
  if (analyser.SetFile(spec) != 0) return false;
  return analyser.IsStillMpeg() == 1;
}

bool CreateDataEdit::CheckSubPictureWidth(MFiles& file) {
  if (file.FOpen(MFile::kReadBinary) != 0) return false;
  const bool fits = CheckSubPictureWidth(MFileSpecWin(file.GetFilePath()));
  file.FClose();
  return fits;
}

bool CreateDataEdit::CheckSubPictureWidth(const MFileSpecWin& spec) {
  uint32_t width = 0, height = 0;
  // An unreadable header fails without a message from here; only the any-kind operation then
  // reports the file as unsupported.
  if (!CImage::getDimensions(spec.GetFilePath().c_str(), width, height)) return false;
  // The limit itself passes: 720 is accepted and 721 is reported. The height is read but not
  // restricted.
  if (width <= kSubPictureMaxWidth) return true;
  MString text;
  text.Format(u"The image size( %s ) is too big. The width should be smaller than 720 pixel for Sub-picture.",
              spec.GetFilePath());
  CMessageAction::Error(nullptr, text);
  return false;
}

MString CreateDataEdit::BuildKindPrompt(MFiles& file) {
  const std::u16string_view path = file.GetFileSpec().GetFilePath().view();
  // Both separators are searched, so for "a/b\c.bmp" the cut falls at the backslash and the name
  // is "c.bmp". A path without a separator is used whole.
  const size_t cut = path.find_last_of(u"/\\");
  const std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  return MString(u"What kind of object do you want to create from ") + MString(name) + MString(u"?");
}

void CreateDataEdit::ReportUnsupported(const MString& path) {
  MString text;
  text.Format(u"%s is not supported file format.", path);
  CMessageAction::Error(nullptr, text);
}

// ---- making one object and finishing it -------------------------------------------------------

CreateDataEdit::DataRef CreateDataEdit::Make(const SChoice& choice, resolution_t standard) {
  DataRef made;
  // The lambda writes to the local made by reference, which depends on dmRunOnEngineThread
  // returning only after the lambda has run.
  dmRunOnEngineThread([&] {
    // New, InitNew and held, then the standard, then the forced start. A
    // sub-picture is made for NTSC and then set to the standard.
    made = dynamic_cast<ODataFile*>(ooObj::CreateHeld(choice.classId));
    // A class that cannot be created, or that is not an ODataFile, leaves made null, and the
    // settings below are skipped.
    if (!made) return;
    if (choice.standard) made->SetResolution(standard);
    if (choice.forcedStart >= 0) {
      if (auto* subPicture = dynamic_cast<OSubPic*>(made.Get()))
        subPicture->SetForcedStart(choice.forcedStart != 0);
    }
  });
  // Kept alive for the calling thread as well.
  if (made) ooObjectHolder::Hold(made.Get());
  return made;
}

CreateDataEdit::DataRef CreateDataEdit::Finish(DataRef made, const MString& path, bool listen) {
  if (!made) return made;
  dmRunOnEngineThread([&] {
    // Listening starts before the path is set, so that messages sent while the object takes its
    // file already reach Respond. The per-kind operations pass false and do not listen.
    if (listen) made->AddListener(this);
    if (made->SetFilePath(path, true)) return;
    // Refused: the new object is dropped, never saved (it is in no
    // database), here on the engine thread.
    made->RemoveListener(this);
    // The holder's entry goes before the reference is cleared, while made still supplies the
    // pointer. The cleared reference is also what tells the code after the lambda that the file
    // was refused.
    ooObjectHolder::Remove(made.Get());
    made.Clear();
  });
  if (made) ooObjectHolder::Hold(made.Get());
  return made;
}

// ---- notifications ------------------------------------------------------------------------------

bool CreateDataEdit::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // A message without text is not consumed here; it falls through to the base responder.
  if (message == kMessageShowText && value2) {
    CMessager::Message(MString(reinterpret_cast<const char16_t*>(value2)));
    return true;
  }
  if (message == kMessageEncodeError) {
    // The paths come from the members that describe the running encoding, so they must be set
    // before the encoder can report; value1 carries the error code.
    CMessager::Message(EncodeErrorText(mEncodingInput, mEncodingOutput, value1));
    return true;
  }
  return LResponder::Respond(message, notifier, value1, value2);
}
