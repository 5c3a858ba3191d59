// The class lists of the data model's editor groups, nested from the most
// general to the most specific: StDataObjectsCommon (value classes and
// lists), StDataObjectsDE (data editor), StDataObjectsTE (track editor),
// StDataObjectsSE (scenario editor), StDataObjectsProject (project-level
// objects). Each names its group's classes; creation is switched off in
// all five (IsEnabled, or ShouldCreate, answers false), so constructing a
// list constructs the list it contains and makes no object. Classes register through
// RegisterDataModelClasses, never through these lists.
#pragma once

class StDataObjectsCommon {
 public:
  StDataObjectsCommon() = default;
  virtual ~StDataObjectsCommon() = default;
  StDataObjectsCommon(const StDataObjectsCommon&) = delete;
  StDataObjectsCommon& operator=(const StDataObjectsCommon&) = delete;
  virtual bool IsEnabled() const { return false; }
};

class StDataObjectsDE {
 public:
  StDataObjectsDE() = default;
  virtual ~StDataObjectsDE() = default;
  StDataObjectsDE(const StDataObjectsDE&) = delete;
  StDataObjectsDE& operator=(const StDataObjectsDE&) = delete;
  virtual bool IsEnabled() const { return false; }

 private:
  StDataObjectsCommon mCommon;
};

// The track editor's list names its classes through their creators (in
// StDataObjectsTE.cpp), which run only when ShouldCreate answers true.
class StDataObjectsTE {
 public:
  StDataObjectsTE();
  virtual ~StDataObjectsTE() = default;
  StDataObjectsTE(const StDataObjectsTE&) = delete;
  StDataObjectsTE& operator=(const StDataObjectsTE&) = delete;
  virtual bool ShouldCreate() const { return false; }

 private:
  StDataObjectsDE mDataEditor;
};

class StDataObjectsSE {
 public:
  StDataObjectsSE() = default;
  virtual ~StDataObjectsSE() = default;
  StDataObjectsSE(const StDataObjectsSE&) = delete;
  StDataObjectsSE& operator=(const StDataObjectsSE&) = delete;
  virtual bool IsEnabled() const { return false; }

 private:
  StDataObjectsTE mTrackEditor;
};

class StDataObjectsProject {
 public:
  StDataObjectsProject() = default;
  virtual ~StDataObjectsProject() = default;
  StDataObjectsProject(const StDataObjectsProject&) = delete;
  StDataObjectsProject& operator=(const StDataObjectsProject&) = delete;
  virtual bool IsEnabled() const { return false; }

 private:
  StDataObjectsSE mScenarioEditor;
};
