// The encode information list: its writer, its task and its command.
#include "ExportEncodeListThread.h"

#include "FileDialog.h"
#include "IniFile.h"
#include "Messager.h"
#include "MessageAction.h"
#include "ScopeLocks.h"
#include "TextCodec.h"

#include "OAudio.h"
#include "OData.h"
#include "OVideo.h"
#include "dmListReads.h"
#include "ooIterator.h"
#include "ooObj.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

// The order carries the numbering: EncodeListKind answers the index plus one, so "All Audio" at
// index 2 becomes 3, which is kEncodeListAudio. A new or moved answer needs the same change in
// encode_list_kind_t.
constexpr const char16_t* kKindAnswers[] = {u"Selection only", u"All Video", u"All Audio", u"All"};

void ReportListFault(const char16_t* format, const MFileSpecWin& output) {
  MString text;
  text.Format(format, output.GetFilePath());
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
}

void InformExport(const char16_t* text) { CMessageAction::Inform(nullptr, text, kMessageTargetDefault); }

// A video or audio place holder: the objects that have an entry.
bool IsListedPlaceHolder(ooObj* object) {
  if (!object) return false;
  if (!object->IsInstanceOf(kOVideoClassId) && !object->IsInstanceOf(kOAudioClassId)) return false;
  // The class test alone is not enough, because the place holder flag is read through ODataFile.
  auto* data = dynamic_cast<ODataFile*>(object);
  return data && data->IsPlaceHolder();
}

// Whether a new file can be made in the target's folder: one is made there
// under a unique name and removed at once.
bool CanCreateBeside(const MString& target) {
  // An empty target would leave the bare pattern ".XXXXXX", which names a file in the current
  // folder and would say nothing about the target.
  if (target.IsEmpty()) return false;
  // mkstemp writes the name it chose over the six X's, so the pattern has to be a writable string,
  // and afterwards it holds the name that unlink needs.
  std::string pattern = target.ToUtf8() + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(pattern.c_str());
  return true;
}

}  // namespace

// ---- the writer ----------------------------------------------------------------

CEncodeListWriter::CEncodeListWriter(const MFileSpecWin& output, CZuzDatabaseBase* database)
    : mOutput(output), mDatabase(database) {}

bool CEncodeListWriter::Open() {
  // Probing first means an unwritable folder is reported before the project is walked. The target
  // itself is not touched here.
  if (!CanCreateBeside(mOutput.GetFilePath())) {
    ReportListFault(u"Can't open file [ %s ].", mOutput);
    return false;
  }
  mLines.emplace_back(u"#Quillmark encode information\n");
  mLines.emplace_back(u"#Torvan U.S.Pellar Lab\n");
  return true;
}

void CEncodeListWriter::AddEntry(ooObj* object) {
  MString name;
  std::vector<MString> entry;
  {
    // The lock covers the test, the name and the script together, so all three describe the same
    // state of the object. It is released before the message goes out, which uses the copies made
    // here.
    StGlobalLock lock;
    if (!IsListedPlaceHolder(object)) return;
    name = dmNameOrEmpty(object);
    // The cast needs no null check: IsListedPlaceHolder made the same cast under this same lock. A
    // null object has already left with it.
    dynamic_cast<ODataFile*>(object)->WriteScript(entry);
  }
  MString text;
  text.Format(u"Exporting. \"%s\"", name);
  InformExport(text.c_str());
  mLines.insert(mLines.end(), entry.begin(), entry.end());
}

bool CEncodeListWriter::Write() {
  std::string bytes;
  for (const MString& line : mLines) {
    // The collected lines end in a bare line feed and gain their carriage return here. A line that
    // already ended in CR LF would come out as CR CR LF.
    for (const char c : TextCodec::ToEightBit(std::u16string_view(line.c_str(), line.GetLength()), false)) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
  }
  if (WriteFileReplacing(mOutput.GetFilePath(), bytes)) return true;
  ReportListFault(u"Can't write file [ %s ].", mOutput);
  return false;
}

// ---- the task ------------------------------------------------------------------

CExportEncodeListThread::CExportEncodeListThread(CZuzDatabaseBase* database, int32_t kind,
                                                 const MFileSpecWin& output)
    : CQuillmarkThread(true), mKind(kind), mOutput(output), mDatabase(database) {
  mWorker = true;
  mSingleRun = true;
  SetDescription(u"Export encode list");
}

CExportEncodeListThread::~CExportEncodeListThread() = default;

void CExportEncodeListThread::SetSelectedObject(ooObj* object) { mSelected = object; }

void CExportEncodeListThread::RunSelf() {
  // At most one of the two is true, since kind 1 belongs to the selection and kinds 2 to 4 to the
  // database walk. Kind 1 without an object, or a kind outside 1 to 4, ends the run before the
  // opening message.
  const bool selection = mKind == kEncodeListSelection && mSelected;
  const bool all = mKind >= kEncodeListVideo && mKind <= kEncodeListAll && mDatabase;
  if (!selection && !all) return;
  auto writer = std::make_unique<CEncodeListWriter>(mOutput, mDatabase);
  InformExport(u"================ Export Encode List ================");
  if (!writer->Open()) return;
  if (selection) {
    writer->AddEntry(mSelected.Get());
  } else {
    std::vector<int32_t> classes;
    // Each kind drops the class it excludes: 2 leaves video, 3 leaves audio and 4 keeps both, with
    // the video entries first in the list.
    if (mKind != kEncodeListAudio) classes.push_back(kOVideoClassId);
    if (mKind != kEncodeListVideo) classes.push_back(kOAudioClassId);
    for (const int32_t classId : classes) {
      // The class index is walked under the lock: the entries are read
      // from the project while the engine thread may change it.
      std::vector<TZuzSwizzler<ooObj>> found;
      {
        // Declared before the iterator so that it is destroyed after it: the walk is closed while
        // the lock is still held.
        StGlobalLock lock;
        std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(mDatabase, classId, nullptr, true));
        for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
             object = ooIterator::SafeNext(walk.get()))
          found.emplace_back(object);
      }
      // AddEntry takes the lock again for each object and repeats the place holder test, so an
      // object that lost its flag since the walk adds no entry.
      for (TZuzSwizzler<ooObj>& object : found) writer->AddEntry(object.Get());
    }
  }
  writer->Write();
  InformExport(u"============= Finish.[Export Encode List] =============");
}

// ---- the command ---------------------------------------------------------------

bool CanExportSelectedEncodeList(ooObj* selected) { return IsListedPlaceHolder(selected); }

void PrepareEncodeListPrompt(CSelector& prompt, bool offerSelection) {
  prompt.SetPrompt(u"What kind of encode list do you want to generate?");
  // The first answer is recognised by its address, which works because the loop runs over the same
  // table. Leaving it out does not shift the kinds, as the answer is later matched by text and not
  // by position.
  for (const char16_t* answer : kKindAnswers)
    if (offerSelection || answer != kKindAnswers[0]) prompt.AddItem(answer);
}

int32_t EncodeListKind(const MString& answer) {
  for (int32_t i = 0; i < int32_t(std::size(kKindAnswers)); ++i)
    if (answer == MString(kKindAnswers[i])) return i + 1;
  // An empty answer or any text outside the table ends here, and RunEncodeListCommand takes 0 as
  // cancelled.
  return 0;
}

void AddEncodeListFilters(MFileDialog& dialog) {
  dialog.AddFilter(u"encode list (.list)", u"*.list");
  dialog.AddFilter(u"All files (*.*)", u"*.*");
}

bool RunEncodeListCommand(ooObj* selected, CZuzDatabaseBase* database, CSelector& prompt, MFileDialog& save) {
  if (!database) return false;
  PrepareEncodeListPrompt(prompt, CanExportSelectedEncodeList(selected));
  if (!prompt.Execute()) return false;
  const int32_t kind = EncodeListKind(prompt.GetRespond());
  if (kind == 0) return false;
  AddEncodeListFilters(save);
  if (!save.Execute()) return false;
  const MFileSpecWin output = save.GetFileSpec();
  if (output.GetFilePath().IsEmpty()) return false;
  // The task deletes itself, so nothing here frees it, and it must not be used once Execute has
  // been called.
  auto* task = new CExportEncodeListThread(database, kind, output);
  // This has to come before Execute, because RunSelf does nothing for kind 1 without a held
  // object.
  if (kind == kEncodeListSelection) task->SetSelectedObject(selected);
  return task->Execute();
}
