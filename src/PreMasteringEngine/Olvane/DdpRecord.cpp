// The DDP record base and the lead-in entry.
#include "DdpRecord.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "File.h"
#include "MessageAction.h"
#include "TextCodec.h"

void MoveBytes(void* destination, const void* source, int32_t count) {
  if (count < 1 || !destination || !source) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

MString MakeDdpRecordFileName(const MString& folder, int32_t number) {
  MString name;
  name.Format(u"%s%sddp_%d.dat", folder, u"/", number);
  return name;
}

void CddpType::Print() {}

int32_t CddpType::WriteRecordFile(const MString&, int32_t) { return 0; }

int32_t CddpType::ReadRecordFile(const MString& path, char* buffer, int32_t size) {
  MFileUniv file;
  if (file.FOpen(path, MFile::kReadBinary) < 0) {
    std::printf("Error: Open DDP file failed. (File: %s)\n", TextCodec::ToUtf8(path.c_str()).c_str());
    return -1;
  }
  const int32_t result = file.FRead(buffer, size);
  file.FClose();
  return result;
}

int32_t CddpType::ReadBack(const MString&, int32_t) { return 0; }

int32_t CddpType::MakeListLine(char16_t*, const MString&, int32_t) { return 0; }

void CddpType::PrintField(const char* label, const char* bytes, int32_t length) {
  if (!bytes) {
    std::printf("%s\n", label ? label : "");
    return;
  }
  char field[256] = {};
  if (length > 255) length = 255;
  if (length > 0) std::memcpy(field, bytes, static_cast<size_t>(length));
  std::printf("%s %s\n", label ? label : "", field);
}

void CddpType::BlankField(char* field, int32_t width) {
  if (width > 0) std::memset(field, ' ', static_cast<size_t>(width));
}

void CddpType::CopyField(char* field, int32_t width, const char* text) {
  if (!text || !*text || width < 1) return;
  MoveBytes(field, text, static_cast<int32_t>(strnlen(text, static_cast<size_t>(width))));
}

void CddpType::FormatField(char* field, int32_t width, const char* format, int32_t value) {
  char text[32] = {};
  std::snprintf(text, sizeof text, format, value);
  CopyField(field, width, text);
}

void CddpType::PrintRecord(const char* title, const char* data, const SFieldLabel* fields, size_t count) {
  PrintField(title, nullptr, 0);
  for (size_t i = 0; i < count; ++i) PrintField(fields[i].label, data + fields[i].offset, fields[i].width);
}

int32_t CddpType::PutListLine(char16_t* buffer, const MString& text) {
  const int32_t length = text.GetLength();
  if (!buffer || length >= kListLineCapacity) return -1;
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(length + 1) * sizeof(char16_t));
  return length;
}

int32_t CddpType::WriteRecordBytes(const MString& folder, int32_t number, const char* data, int32_t size) {
  MFileUniv file;
  const int32_t opened = file.FOpen(MakeDdpRecordFileName(folder, number), MFile::kCreateBinaryToo);
  if (opened < 0) return opened;
  const int32_t written = file.FWrite(data, size);
  file.FClose();
  return written;
}

int32_t CddpType::ReadBackRecordBytes(const MString& folder, int32_t number, char* data, int32_t size) {
  std::memset(data, 0, static_cast<size_t>(size));
  return ReadRecordFile(MakeDdpRecordFileName(folder, number), data, size);
}

int32_t CddpType::MakeRecordListLine(char16_t* buffer, const char16_t* word, const MString& folder,
                                     int32_t number, int32_t size) {
  MString line;
  line.Format(u"%s  %d  \"%s\"  %d  %d\n", word, 0, MakeDdpRecordFileName(folder, number), size, size);
  return PutListLine(buffer, line);
}

int32_t Cddp_leadin::SetFileName(const MString& path) {
  m_fileName = path;
  return 0;
}

int32_t Cddp_leadin::GetFileSize() {
  MFileUniv file;
  struct stat status {};
  const int32_t result = file.FStat(m_fileName.c_str(), status);
  if (result < 0) {
    MString text;
    text.Format(u"Stat Failed, st<%d>, file<%s> \n", result, m_fileName);
    CMessageAction::Error(this, text.c_str());
    return result;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(status.st_size)));
}

int32_t Cddp_leadin::GetRecordLength() {
  const int32_t size = GetFileSize();
  return size < 0 ? size : size / 16;
}

int32_t Cddp_leadin::WriteRecordFile(const MString&, int32_t) { return 0; }

int32_t Cddp_leadin::MakeListLine(char16_t* buffer, const MString&, int32_t) {
  const int32_t size = GetFileSize();
  if (size < 0) return size;
  MString line;
  line.Format(u"%s  %d  \"%s\"  %d  %d\n", u"LEADIN", 0, m_fileName, size, size);
  return PutListLine(buffer, line);
}
