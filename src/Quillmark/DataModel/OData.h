// The data items of a project's Data folder:
// ODataAbstract (88): what folders and data items share (one selection
// kind for all);
// OData (80): a data item with its duration record (resolution, drop
// type, start and duration);
// ODataFile (82): an item of one media file, with its place-holder flag
// and comment (the asset kinds derive from it);
// ODataGroup (81): a folder, with its children in their order.
#pragma once

#include "dmPersistentClass.h"

#include "OIcon.h"
#include "ooDataModelFaces.h"

#include "Duration.h"
#include "FileSpec.h"
#include "MString.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CImage;
class ooOrderedList;
enum file_type_t : int32_t;

inline constexpr int32_t kODataClassId = 80;
inline constexpr int32_t kODataGroupClassId = 81;
inline constexpr int32_t kODataAbstractClassId = 88;

// The four fields of an item's duration record; "Data End Time" keeps the
// duration.
inline constexpr uint32_t kODataResolutionId = 7200;
inline constexpr uint32_t kODataDropTypeId = 7201;
inline constexpr uint32_t kODataStartTimeId = 7202;
inline constexpr uint32_t kODataEndTimeId = 7203;
// Sent, never stored: the item's resolution changed; its duration record
// was replaced.
inline constexpr int32_t kODataResolutionChangedMessage = 0x5AC01F41;
inline constexpr int32_t kODataRecordReplacedMessage = 0x68C01F40;

inline constexpr uint32_t kODataFilePlaceHolderId = 0x52C02009;
inline constexpr uint32_t kODataFileFileId = 0xB4C02008;
inline constexpr uint32_t kODataFileCommentId = 0xB4C0200A;
// Sent, never stored: the place-holder flag (what is shown) changed.
inline constexpr int32_t kODataFileShownStateMessage = 1401;

inline constexpr uint32_t kODataGroupDataId = 0x20C01FA4;

class ODataAbstract : public OIconElement {
  DM_PERSISTENT_CLASS(ODataAbstract);

 public:
  // Folders and items of every class are one kind to a selection.
  int32_t GetKind() override { return kODataAbstractClassId; }
  // Asks the nearest data folder to remove this; false outside any.
  bool RemoveThisSelf() override;
};

class OData : public ODataAbstract {
  DM_PERSISTENT_CLASS(OData);
  DM_PROPERTY_INTERFACE();

 public:
  // NTSC, non-drop, from 00:00:00:00 for 10 seconds at 30 frames a second.
  OData();

  // Refused (reported, current value answered) while a play refers to it.
  virtual resolution_t ValidateResolution(resolution_t resolution);
  virtual drop_nondrop_t ValidateDropType(drop_nondrop_t dropType);
  // PAL shows no drop frame: the drop type is cleared.
  virtual void ResolutionChanged();
  virtual void DropTypeChanged() {}
  // True when the stored value changed (notified and marked dirty).
  virtual bool SetResolution(resolution_t resolution);
  virtual bool SetDropType(drop_nondrop_t dropType);
  // Copies the record in, tells listeners and every dependent; a changed
  // record is marked for the next commit.
  virtual bool SetDurationRecord(CDuration& record);
  virtual resolution_t GetResolution() { return resolution_t(mResolution); }
  virtual drop_nondrop_t GetDropType() { return drop_nondrop_t(mDropType); }
  // The item's record, as stored.
  virtual CDuration* GetDurationRecord();
  // False (reported to target) when the resolutions differ; 2 matches
  // anything.
  virtual bool CheckSameResolution(OData* other, message_action_t target);
  virtual bool CheckData(message_action_t) { return true; }

  CTimecode GetStartTime() const { return mStart; }
  CTimecode GetDuration() const { return mDuration; }
  // The inclusive end; the start in its display form.
  CTimecode GetEndTime();
  CTimecode GetStartTimeUI();
  // 720 for NTSC and PAL; 480 or 576 high; 0 for anything else.
  int32_t GetFrameWidth();
  int32_t GetFrameHeight();

  // The time kept inside the item's span (given the item's frame rate).
  CTimecode ConvertTime(const CTimecode& time) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;

 protected:
  // The record's fields back into the stored members.
  void StoreRecord(const CDuration& record);

 private:
  int32_t mResolution = kResolutionNTSC;
  int32_t mDropType = kNonDrop;
  CTimecode mStart;
  CTimecode mDuration;
  CDuration mRecord;
};

class ODataFile : public OData, public ODataFace {
  DM_PERSISTENT_CLASS(ODataFile);
  DM_PROPERTY_INTERFACE();

 public:
  bool IsPlaceHolder() const { return mPlaceHolder != 0; }
  MString GetComment() const;

  // The longest path or comment a data file stores.
  static constexpr size_t kMaxTextLength = 255;
  // The icon's size.
  static constexpr int32_t kIconWidth = 60;
  static constexpr int32_t kIconHeight = 40;

  virtual bool IsSupportedFileType(int32_t fileType);
  // A place holder turns real only when its file is there.
  virtual uint8_t ValidatePlaceHolder(uint8_t flag);
  virtual void PlaceHolderChanged();
  // A real file on a read-only volume is refused (reported; the current
  // path answered).
  virtual MString ValidateFilePath(const MString& path);
  // Named after the file (made unique), the icon cleared.
  virtual void FileChanged();
  virtual MString ValidateComment(const MString& text) { return text; }
  virtual void CommentChanged() {}
  // A copy of File. The asset kinds answer the file to play (a stock file
  // for a place holder); the data file's own operations read File itself.
  MString GetFilePath() override;
  // From the frame at time (false when there is none), else a copy of
  // this asset's own icon.
  virtual bool FillIcon(OIcon* icon, const CTimecode& time, bool fromFrame);
  // The icon-sized picture of the frame at time; false when there is none
  // (reads only: any thread).
  bool DrawIconAt(const CTimecode& time, SIconPicture& picture);
  // A new picture of the file at time, owned by the caller: none for a
  // place holder, a file that is not MPEG video or without the
  // process-wide frame grabber.
  virtual CImage* GetFrameImage(const CTimecode& time);
  virtual void WriteScript(std::vector<MString>& lines);
  // False (reported to target) when the path cannot be found.
  virtual bool CheckFileExists(message_action_t target);
  // Each true when the stored value changed. A path or comment longer than
  // 255 characters is refused with an error naming it, the old one kept.
  bool SetPlaceHolder(bool placeHolder, bool validate = true);
  bool SetFilePath(const MString& path, bool validate = true);
  bool SetComment(const MString& text);
  // True while the asset has no file because the last file it was given
  // with validation was refused (its kind's checks said no) and it is no
  // place holder: such an asset is never placed on a track. Held only in
  // memory: the track's check reports one read from a project file.
  bool IsFileRefused() const;
  // Whether data may be placed on a track: false, with an error from the
  // sender naming the asset, for an asset whose file was refused.
  static bool CanBePlaced(ooObj* data, ooObj* sender);
  // Tells every play the place-holder flag and the current record.
  void UpdatePlays();
  bool FileExists();
  // The kind of the file (-1 when unrecognised) and its size in whole
  // kilobytes (-1 when it cannot be opened); multi-part files count whole.
  file_type_t GetFileType();
  int64_t GetFileSizeKB();
  CDuration GetRecordBeforeChange() override;
  // The multiplexer outputs made from this file alone, named after name
  // (the asset's own when null): "<folder>/<project>-<name>_data" and
  // ".vob" or ".vof", in the layout's multiplexer folder or, when that is
  // empty, the project's cache folder. The name is made safe for a file.
  MString GetMuxBaseName(const char16_t* name = nullptr);
  MFileSpecWin GetMuxVobFileSpec(const char16_t* name = nullptr);
  MFileSpecWin GetMuxVofFileSpec(const char16_t* name = nullptr);

  // The data face: the item's record and its resolution check.
  resolution_t GetResolution() override { return OData::GetResolution(); }
  drop_nondrop_t GetDropType() override { return OData::GetDropType(); }
  CDuration* GetDurationRecord() override { return OData::GetDurationRecord(); }
  CTimecode GetStartTime() override { return OData::GetStartTime(); }
  CTimecode GetDuration() override { return OData::GetDuration(); }
  // With report, the kind's own check (CheckSameResolution), which names
  // both items in its error; without it, only whether both resolutions
  // are known and differ, and nothing is said.
  bool IsCompatible(ODataFace* other, bool report) override;

  // The 60 x 40 picture of the file at 00:00:00:00; nothing for a place
  // holder, an empty path or a file without a picture.
  bool DrawIcon(SIconPicture& picture) override;
  bool CheckValidity(message_action_t target) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 protected:
  // False, with an error naming the text, when a stored text field cannot
  // hold it (longer than 255 characters).
  bool FitsStoredText(const MString& text);
  // File as it comes, without validation, hook or notification (a reader
  // re-pointing the stored path); false, reported, when it is too long.
  bool StoreFilePath(const MString& path);
  // The encode-list entries every place holder's block begins with: the
  // header, name, comment, File, resolution, frame rate, drop type,
  // encoding and the start and end times (the end as its drop-frame
  // reading from the start in a drop-frame asset). Reads stored members
  // only, under the global lock (the encode-list export runs on a worker).
  void WriteScriptHead(std::vector<MString>& lines, const char16_t* header, const char16_t* encodeType);

 private:
  MString MuxPath(const char16_t* name, const char16_t* extension);
  // Calls FitToData on every play of the file.
  void FitPlays();
  // True for a place holder or a file that is there; else reported.
  bool ReportMissingFile(message_action_t target);
  // The picture at time scaled to the icon's size as RGB into pixels.
  bool IconPixelsAt(const CTimecode& time, uint8_t* pixels);
  // False (reported) when a file of this kind does not suit the asset:
  // on import it is made a place holder instead.
  bool AcceptsFileKind(const MString& path, const CPropertyEntry* entry);

  const CDuration* mRecordBeforeChange = nullptr;
  bool mFileRefused = false;
  uint8_t mPlaceHolder = 0;
  char16_t mFile[256] = {};
  char16_t mComment[256] = {};
};

class ODataGroup : public ODataAbstract {
  DM_PERSISTENT_CLASS(ODataGroup);
  DM_PROPERTY_INTERFACE();

 public:
  // The Data list takes element class 88, unsorted, Paste set.
  void InitNew() override;
  ooOrderedList* GetDataList();

  // The project's root folder, made when missing.
  static ODataGroup* GetRoot(CZuzDatabaseBase* database);
  // The folder of that name anywhere in the project, else made once in
  // the root; held for the calling thread.
  static ODataGroup* GetNamedFolder(CZuzDatabaseBase* database, const MString& name);
  static ODataGroup* GetVideosFolder(CZuzDatabaseBase* database);
  static ODataGroup* GetStillsFolder(CZuzDatabaseBase* database);
  static ODataGroup* GetAudiosFolder(CZuzDatabaseBase* database);
  static ODataGroup* GetSubpicturesFolder(CZuzDatabaseBase* database);
  static ODataGroup* GetSubtitlesFolder(CZuzDatabaseBase* database);

  virtual bool CanAddData(ooObj*) { return true; }
  // Refuses (reported) an item a play uses and a folder that is not empty.
  virtual bool CanRemoveData(ooObj* object);
  virtual bool CheckData(message_action_t) { return true; }
  bool AddData(ooObj* object);
  bool RemoveData(ooObj* object);
  // A new folder of that name (made unique) in this one; held.
  ODataGroup* CreateSubFolder(const MString& name);
  // Moves a folder or item here; never into itself or a descendant.
  void MoveData(ooObj* object);
  // The root keeps "Data"; other folders get unique names.
  MString MakeUniqueName(std::u16string_view name) override;
  // Folders, stills, audios, videos and sub-pictures; else nothing.
  ooObj* CreateChild(int32_t classId) override;
  // An item when free; a folder child by child, kept when one refuses.
  bool RemoveChild(ooObj* child) override;
  bool CanAddChild(ooObj* container, int32_t classId) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  bool CheckTree(message_action_t target) override;

 private:
  TZuzIDSwizzler<ooObj> mData;
};
