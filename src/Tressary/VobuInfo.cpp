// The VOBU GOP table: GOP scan, field limits, prefix sums, picture taking,
// leading fields and reference picture ends.
#include "VobuInfo.h"

#include "MString.h"
#include "MessageAction.h"

namespace {

// 1 opens a GOP, 2 is its second field picture; other values count as 0.
int GopMark(const mpegVideoInfo& record) {
  return record.fieldNumberInUnit == 1 || record.fieldNumberInUnit == 2 ? record.fieldNumberInUnit : 0;
}

int32_t EndOf(const mpegVideoInfo& record) {
  return static_cast<int32_t>(record.pictureDistance + record.pictureSize);
}

bool IsReference(const mpegVideoInfo& record) { return record.pictureType == 1 || record.pictureType == 2; }

}  // namespace

int32_t GopInfo::FieldCount(const mpegVideoInfo& r) {
  if (r.pictureStructure != 3) return 1;
  if (!r.progressiveFrame) return 2;
  if (r.progressiveSequence) return r.repeatFirstField ? (r.topFieldFirst ? 6 : 4) : 2;
  return r.repeatFirstField ? 3 : 2;
}

double GopInfo::Init(GopRecordSource* source, int32_t first, int32_t last) {
  video = source;
  next_record = first;
  last_record = last;
  last_read = first - 1;
  pictures.clear();
  records_total = fields_total = leading_fields = gop_bytes = gap_bytes = first_ref_fields = 0;
  gop_position = gop_header_position = 0;
  ref_end[0] = ref_end[1] = ref_end[2] = 0;
  bytes_before.clear();
  records_before.clear();
  fields_before.clear();
  cursor = 0;
  display_first_tff = 0;
  first_record = 0;
  picture_rate = source ? source->GetPictureRate() : 30;
  frame_ticks = picture_rate == 30 ? 3003 : 3600;
  return picture_rate;
}

bool GopInfo::Read(mpegVideoInfo& record) {
  last_read = next_record;
  return video->ReadPictureRecord(next_record++, record) == 0;
}

int GopInfo::AddPicture(const GopPicture& picture) {
  pictures.push_back(picture);
  records_total += picture.field_records;
  fields_total += picture.fields;
  const bool pal = picture_rate != 30;
  if (fields_total > (pal ? kPalFieldLimit : kNtscFieldLimit)) {
    CMessageAction::Error(
        nullptr,
        pal ? u"The number of fields in GOP is larger than 30(PAL) or each GOP dosen't have sequence_header."
            : u"The number of fields in GOP is larger than 36(NTSC) or each GOP dosen't have "
              u"sequence_header.");
    return -1;
  }
  return 0;
}

void GopInfo::FillRefEnd(int32_t end) {
  for (int i = 1; i < 3; ++i) {
    if (ref_end[i] == 0) {
      ref_end[i] = end;
      return;
    }
  }
}

void GopInfo::NoteReferenceEnd(const mpegVideoInfo& record, int& fieldPairs) {
  const int mark = GopMark(record);
  if (record.pictureStructure == 3) {
    if (mark == 1) {
      ref_end[0] = EndOf(record);
    } else if (ref_end[0] != 0 && IsReference(record)) {
      FillRefEnd(EndOf(record));
    }
    return;
  }
  if (mark == 2) {
    ref_end[0] = EndOf(record);
  } else if (ref_end[0] != 0 && IsReference(record)) {
    // Reference fields come in pairs; the second of a pair ends a picture.
    fieldPairs += 1;
    if (fieldPairs % 2 == 0) FillRefEnd(EndOf(record));
  }
}

int GopInfo::ScanGop() {
  if (!video) return -1;
  if (next_record > last_record) return 0;
  mpegVideoInfo current;
  mpegVideoInfo read;
  if (!Read(read)) return -1;
  if (GopMark(read) != 1) {
    // Every scan starts at a GOP's first record (VOBUs begin at GOPs).
    MString text;
    text.Format(u"The video information has no GOP start at record %d.", last_read);
    CMessageAction::Error(nullptr, text.c_str());
    return -1;
  }
  current = read;
  gop_position = read.sequenceHeaderOffset;
  gop_header_position = read.gopHeaderOffset;
  first_record = static_cast<int32_t>(read.fieldNumber);
  display_first_tff = read.pictureStructure != 3 ? 1 : read.topFieldFirst;
  int32_t count = 0;
  bool tffDecided = false;
  int fieldPairs = 0;
  while (true) {
    bool lastRead = false;
    while (read.pictureNumber == current.pictureNumber) {
      count += 1;
      if (next_record > last_record) {
        lastRead = true;
        break;
      }
      if (!Read(read)) return -1;
    }
    lastRead = lastRead || last_read == last_record;
    GopPicture picture;
    picture.coding_type = current.pictureType;
    picture.bytes = GopMark(current) == 1 ? EndOf(current) : static_cast<int32_t>(current.pictureSize);
    picture.field_records = count;
    picture.fields = FieldCount(current);
    NoteReferenceEnd(current, fieldPairs);
    if (AddPicture(picture) != 0) return -1;
    if (lastRead) {
      gop_bytes = EndOf(read);
      if (read.pictureStructure == 3 && read.pictureNumber != current.pictureNumber) {
        if (AddPicture(GopPicture{static_cast<int32_t>(read.pictureSize), 1, 1, read.pictureType}) != 0)
          return -1;
      }
      return 0;
    }
    if (read.sequenceHeaderOffset != gop_position) {
      gop_bytes = EndOf(current);
      gap_bytes = static_cast<int32_t>(read.sequenceHeaderOffset - (gop_position + gop_bytes));
      return 0;
    }
    current = read;
    count = 1;
    if (!tffDecided && fields_total >= 2) {
      tffDecided = true;
      if (current.pictureType == 3) display_first_tff = current.topFieldFirst;
    }
    // The record read was not the range's last, so another follows.
    if (!Read(read)) return -1;
  }
}

void GopInfo::BuildSums() {
  const size_t n = pictures.size();
  bytes_before.assign(n + 1, 0);
  records_before.assign(n + 1, 0);
  fields_before.assign(n + 1, 0);
  for (size_t k = 1; k <= n; ++k) {
    bytes_before[k] = bytes_before[k - 1] + pictures[k - 1].bytes;
    records_before[k] = records_before[k - 1] + pictures[k - 1].field_records;
    fields_before[k] = fields_before[k - 1] + pictures[k - 1].fields;
  }
}

int GopInfo::TakePictures(int32_t emitted, int32_t extra, GopTakeResult& result) {
  result = GopTakeResult();
  if (bytes_before.size() != pictures.size() + 1) BuildSums();
  const int32_t n = static_cast<int32_t>(pictures.size());
  const int32_t c = cursor;
  if (c > n) return 1;
  if (c == n) {
    if (n > 0 && emitted == bytes_before[c]) {
      result.completed_fields = pictures[n - 1].fields;
      result.completed_records = pictures[n - 1].field_records;
    }
    return 1;
  }
  double dts = video ? video->GetNextDts() : 0;
  int32_t i = 1;
  for (; video && c + i <= n && emitted >= bytes_before[c + i]; ++i) {
    if (i == 1 && c >= 1) video->AddPictureBytes(pictures[c - 1].bytes - video->GetNewestUnitBytes() + extra);
    const GopPicture& done = pictures[c + i - 1];
    video->PushPicture(dts, done.bytes, done.field_records);
    video->AddPictureBytes(done.bytes);
    dts += frame_ticks * done.field_records / 2.0;
  }
  const int32_t handled = i - 1;
  bool started = false;
  while (cursor < n && emitted >= bytes_before[cursor]) {
    result.started_fields += pictures[cursor].fields;
    result.started_records += pictures[cursor].field_records;
    if (cursor > 0) {
      result.completed_fields += pictures[cursor - 1].fields;
      result.completed_records += pictures[cursor - 1].field_records;
    }
    cursor += 1;
    started = true;
  }
  // The GOP's last picture, begun in this pack, also ends in it when the
  // pack reaches the GOP's end.
  if (started && cursor == n && emitted >= bytes_before[n]) {
    result.completed_fields += pictures[n - 1].fields;
    result.completed_records += pictures[n - 1].field_records;
  }
  const GopPicture& now = pictures[cursor > 0 ? cursor - 1 : 0];
  if (started) {
    result.picture_bytes = now.bytes;
    result.picture_records = now.field_records;
  }
  if (result.completed_records > 0 && emitted < gop_bytes && cursor > 0) {
    result.packed_bytes = emitted - bytes_before[cursor - 1];
    if (handled > 0 && video) {
      video->PushPicture(dts, now.bytes, now.field_records);
      video->AddPictureBytes(result.packed_bytes);
    }
  }
  return handled + 1;
}

int32_t GopInfo::ComputeLeadingFields() {
  int32_t sum = 0;
  first_ref_fields = 0;
  for (const GopPicture& picture : pictures) {
    if (picture.coding_type != 3 && sum >= 2) break;
    if ((picture.coding_type == 1 || picture.coding_type == 2) && first_ref_fields < 2) {
      first_ref_fields += picture.field_records;
    }
    sum += picture.field_records;
  }
  leading_fields = sum - first_ref_fields;
  return leading_fields;
}

void GopInfo::LimitFirstPicture() {
  if (!pictures.empty() && pictures[0].field_records > 2) pictures[0].field_records = 2;
}

// ---------------------------------------------------------------------------

void CVobuInfo::Clear() {
  records_done = 0;
  ref_end[0] = ref_end[1] = ref_end[2] = 0;
  total_bytes = 0;
  first_record = last_record = 0;
  gop_count = 0;
}

int CVobuInfo::LoadVobu(GopRecordSource* source) {
  records_done = 0;
  gop_count = 0;
  do {
    if (gop_count == static_cast<int32_t>(gops.size())) gops.push_back(std::make_unique<GopInfo>());
    GopInfo& gop = *gops[gop_count];
    gop.Init(source, first_record + records_done, end_record);
    if (gop.ScanGop() != 0) return 1111;
    // A GOP that takes no record would never end the VOBU.
    if (gop.GetRecordsTotal() <= 0) return 1111;
    if (gop.GetFirstRecord() == start_record) gop.LimitFirstPicture();
    records_done += gop.GetRecordsTotal();
    gop_count += 1;
  } while (records_done < last_record - first_record + 1);
  return 0;
}

void CVobuInfo::ComputeRefEnds() {
  int32_t passed = 0;
  for (int32_t g = 0; g < gop_count; ++g) {
    const GopInfo& gop = *gops[g];
    for (int k = 0; k < 3; ++k) {
      const int32_t end = gop.GetRefEnd(k);
      if (end == 0) break;
      int slot = 0;
      while (slot < 3 && ref_end[slot] != 0) ++slot;
      if (slot == 3) return;
      ref_end[slot] = end + passed;
    }
    if (ref_end[2] != 0) return;
    passed += gop.GetGopBytes();
  }
}

int32_t CVobuInfo::TotalBytes() {
  for (int32_t g = 0; g < gop_count; ++g) total_bytes += gops[g]->GetGopBytes();
  return total_bytes;
}
