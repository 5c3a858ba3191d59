// Tests of the build steps' argument records: their defaults, the stop and
// can-kill flags, and that a program using them needs Groundel alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArgBase.h"

namespace {

// A new record must be usable before any setter runs: the VOB id and the deletion of temporary
// files start at 1, the other numbers at 0, the texts empty and the flag pointers null.
TEST(ArgRecords, MuxRecordStartsWithItsDefaults) {
  MMuxArg arg;
  EXPECT_EQ(arg.m_firstVobId, 1);
  EXPECT_EQ(arg.m_deleteTempFiles, 1);
  for (int value : {arg.m_lbnBase, arg.m_outListLbnOffset, arg.m_outListNoOffset, arg.m_generatorOption,
                    arg.m_started, arg.m_pesScrambling, arg.m_adaptationId, arg.m_angleNo, arg.m_interleaveNo,
                    arg.m_append, arg.m_seamlessFlags, arg.m_preUnit, arg.m_stripSeqEnd, arg.m_stillMode,
                    arg.m_unused, arg.m_lastPackNo}) {
    EXPECT_EQ(value, 0);
  }
  // The list holds pointers because a braced list of MString objects would copy each one, and the
  // copies would be compared instead of the record's own fields.
  for (const MString* text :
       {&arg.m_outputFile, &arg.m_outListFile, &arg.m_logFile, &arg.m_messageFile, &arg.m_text1, &arg.m_text2,
        &arg.m_text3, &arg.m_muxListFile, &arg.m_cellListFile, &arg.m_navListFile, &arg.m_videoFile,
        &arg.m_subpictFile, &arg.m_parameterFile, &arg.m_nextParameterFile}) {
    EXPECT_TRUE(*text == u"");
  }
  for (const MString& audio : arg.m_audioFiles) EXPECT_TRUE(audio.IsEmpty());
  EXPECT_EQ(arg.GetStopFlagPtr(), nullptr);
  EXPECT_EQ(arg.GetCanKillPtr(), nullptr);
  EXPECT_FALSE(arg.IsStop());
  EXPECT_TRUE(arg.IsValid());
}

TEST(ArgRecords, OtherLeavesStartWithTheirDefaults) {
  MRemakeVobArg remake;
  EXPECT_EQ(remake.m_vobId, 1);
  EXPECT_EQ(remake.m_vobPath, nullptr);
  EXPECT_EQ(remake.m_vobuListPath, nullptr);
  EXPECT_EQ(remake.m_logPath, nullptr);
  EXPECT_EQ(remake.m_firstLbn, 0);
  EXPECT_EQ(remake.m_remakeOption, 0);
  EXPECT_EQ(remake.m_firstVobId, 1);

  MIlvArg ilv;
  for (int value : {ilv.m_append, ilv.m_lastSector, ilv.m_listSectorBase, ilv.m_lastSectorCopy,
                    ilv.m_vobuNoBase, ilv.m_nextVobuNo}) {
    EXPECT_EQ(value, 0);
  }
  EXPECT_TRUE(ilv.m_ilvListFile.IsEmpty());

  MMakeVobArg make;
  EXPECT_EQ(make.m_deleteTempFiles, 1);
  EXPECT_EQ(make.m_preUnit + make.m_stripSeqEnd + make.m_seamlessFlags + make.m_unused, 0);
  EXPECT_TRUE(make.m_vobInfoFile.IsEmpty());
}

TEST(ArgRecords, StopFlagRefusesNullAndKeepsTheEarlierFlag) {
  std::atomic<bool> stop{false};
  std::atomic<bool> canKill{true};
  MMuxArg arg;
  EXPECT_FALSE(arg.SetStopFlagPtr(nullptr));
  EXPECT_EQ(arg.GetStopFlagPtr(), nullptr);
  EXPECT_TRUE(arg.SetStopFlagPtr(&stop));
  EXPECT_FALSE(arg.SetStopFlagPtr(nullptr));
  EXPECT_EQ(arg.GetStopFlagPtr(), &stop);
  EXPECT_FALSE(arg.IsStop());
  // The flag changes after its address was handed over, so IsStop has to read through the pointer
  // at every call; a value copied in SetStopFlagPtr would still say false.
  stop = true;
  EXPECT_TRUE(arg.IsStop());

  arg.SetCanKillPtr(&canKill);
  EXPECT_EQ(arg.GetCanKillPtr(), &canKill);
  // Null is accepted here and detaches the flag, whereas SetStopFlagPtr refuses it and keeps the
  // earlier one.
  arg.SetCanKillPtr(nullptr);
  EXPECT_EQ(arg.GetCanKillPtr(), nullptr);
}

// Deleting a derived record through MArgBase needs a virtual destructor in the base; without one
// the delete is undefined behaviour.
TEST(ArgRecords, DestroyedThroughTheBase) {
  MArgBase* record = new MRemakeVobArg();
  EXPECT_TRUE(record->IsValid());
  delete record;
}

// The records' target brings Groundel and nothing of the multiplexer.
TEST(ArgRecords, ProgramLinksGroundelOnly) {
  // Linux lists the files mapped into the running process here, so the test sees which shared
  // libraries its own program really loaded.
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps.good());
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("libGroundel.so"), std::string::npos);
  EXPECT_EQ(text.find("libTressary.so"), std::string::npos);
  EXPECT_EQ(text.find("libBrennic.so"), std::string::npos);
}

}  // namespace
