// MuxList: see MuxList.h.
#include "MuxList.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "File.h"
#include "ListLineCursor.h"
#include "Trace.h"

namespace {

using muxlist::LineCursor;
using muxlist::PathOf;

constexpr char16_t kZeroMuxTime[] = u"00:00:00:00";

bool IsVideoType(int type) {
  return type == MuxEntry::kVideo || type == MuxEntry::kVideoSm || type == MuxEntry::kVideoNsm;
}

}  // namespace

MuxList::MuxList() = default;
MuxList::~MuxList() = default;

int MuxList::ReadList(const char16_t* listPath) {
  Trace(u"mux_list", u"MuxList :: ReadList(%s)\n", listPath);
  path = listPath ? listPath : u"";
  file.reset(new (std::nothrow) MFileUniv());
  if (!file) {
    std::fputs("no enough memory\n", stderr);
    return -1;
  }
  if (!listPath || file->FOpen(path, MFile::kReadText) != 0) {
    file.reset();
    return -1;
  }
  lineNumber = 0;
  while (std::unique_ptr<MuxEntry> entry = ReadEntry()) {
    Trace(u"mux_list", u"MuxList :: AddEntry()\n");
    entries.push_back(std::move(entry));
  }
  file->FClose();
  file.reset();
  return 0;
}

bool MuxList::ReadLine(bool& tooLong) {
  tooLong = false;
  if (!file || file->FGetts(line, kLineSize) != 0) return false;
  // The rest of a line longer than the buffer is read and dropped.
  char16_t more[kLineSize];
  std::u16string_view piece(line);
  while (!piece.empty() && piece.back() != u'\n' && piece.size() == static_cast<size_t>(kLineSize - 1)) {
    tooLong = true;
    if (file->FGetts(more, kLineSize) != 0) break;
    piece = std::u16string_view(more);
  }
  return true;
}

std::unique_ptr<MuxEntry> MuxList::ReadEntry() {
  bool tooLong = false;
  while (ReadLine(tooLong)) {
    ++lineNumber;
    Trace(u"mux_list", u"MuxList :: ReadEntry() <%s>\n", line);
    if (line[0] == u'#') continue;
    std::unique_ptr<MuxEntry> entry = tooLong ? nullptr : ParseLine(line);
    if (entry) return entry;
    std::fprintf(stderr, "line %d is unrecognized\n", lineNumber);
  }
  Trace(u"mux_list", u"MuxList :: ReadEntry() : reach EOF\n");
  return nullptr;
}

std::unique_ptr<MuxEntry> MuxList::ParseLine(const char16_t* text) {
  LineCursor cursor(text);
  std::u16string keyword, muxTime;
  int number = 0;
  if (!cursor.Word(keyword) || !cursor.Integer(number)) return nullptr;

  auto entry = std::unique_ptr<MuxEntry>(new (std::nothrow) MuxEntry());
  if (!entry) return nullptr;
  const int type = entry->SetType(keyword.c_str());
  if (type == 0) return nullptr;
  entry->SetId(number);
  entry->SetFrameType(frameType);

  if (type == MuxEntry::kDivx) {
    entry->SetMuxTime(kZeroMuxTime);
    entry->SetFile(u"Divx");
    for (auto set :
         {&MuxEntry::SetTime2, &MuxEntry::SetTime3, &MuxEntry::SetStartTime, &MuxEntry::SetEndTime}) {
      (entry.get()->*set)(kZeroMuxTime);
    }
    return entry;
  }
  if (!cursor.Word(muxTime)) return nullptr;
  entry->SetMuxTime(muxTime.c_str());

  std::u16string name;
  cursor.Quoted(name);
  if (type == MuxEntry::kCell)
    entry->SetCellName(name.c_str());
  else
    entry->SetFile(PathOf(name).c_str());

  std::u16string times[4];
  int timeCount = 0;
  while (timeCount < 4 && cursor.Word(times[timeCount])) ++timeCount;
  if (timeCount == 0) {
    times[0] = times[1] = times[2] = times[3] = kZeroMuxTime;
  } else if (timeCount == 1) {
    int value = 0;
    LineCursor::ParseInteger(times[0], value);
    entry->SetValue(value);
    return entry;
  } else if (timeCount < 4) {
    return nullptr;
  }
  entry->SetTime2(times[0].c_str());
  entry->SetTime3(times[1].c_str());
  entry->SetStartTime(times[2].c_str());
  entry->SetEndTime(times[3].c_str());
  if (timeCount == 0) return entry;

  std::u16string track;
  if (!cursor.Quoted(track)) return entry;
  entry->SetTrackName(track.c_str());
  if (type == MuxEntry::kAudio) {
    int value = 0;
    for (int i = 0; i < MuxEntry::kPcmInfoCount && cursor.Integer(value); ++i) {
      entry->SetPcmInfo(i, value);
    }
  } else if (type == MuxEntry::kSubpicture) {
    int value = 0;
    if (cursor.Integer(value)) entry->SetSubpictOption(value);
  } else if (IsVideoType(type)) {
    int flags = 0;
    if (cursor.Integer(flags)) {
      entry->SetLine21Switch(flags & 0x0F);
      entry->SetLine21DropFrame((flags >> 4) & 1);
      std::u16string file1, file2;
      cursor.Quoted(file1);
      cursor.Quoted(file2);
      entry->SetLine21File1(PathOf(file1).c_str());
      entry->SetLine21File2(PathOf(file2).c_str());
    }
  }
  return entry;
}

MuxEntry* MuxList::GetHead() {
  cursor = 0;
  return entries.empty() ? nullptr : entries.front().get();
}

MuxEntry* MuxList::GetNext() {
  if (cursor + 1 >= entries.size()) {
    cursor = entries.size();
    return nullptr;
  }
  return entries[++cursor].get();
}

MuxEntry* MuxList::ViewNext() const {
  return cursor + 1 < entries.size() ? entries[cursor + 1].get() : nullptr;
}
