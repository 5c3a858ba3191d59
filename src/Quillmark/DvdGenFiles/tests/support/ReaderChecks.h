// Checks of the interop tests against what libdvdread reads: a chain read
// back compared with the description the builder filled it from.
#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "IfoTableBuilder.h"
#include "ReaderLog.h"

namespace gentest {

// What libdvdread read of one chain equals its description.
inline void ExpectChain(const pgc_t& pgc, const PgcSpec& spec) {
  // A failed ASSERT returns from this function only, so the caller's test goes on. Both counts
  // must match before the loops below use the description's sizes to index what was read.
  ASSERT_EQ(pgc.nr_of_programs, spec.programs.size());
  ASSERT_EQ(pgc.nr_of_cells, spec.cells.size());
  EXPECT_EQ(pgc.playback_time.hour, spec.time[0]);
  // frame_u is compared whole because its top two bits hold the frame rate and the rest the BCD
  // frames: 0xC0 is frame 0 at 30 frames a second.
  EXPECT_EQ(pgc.playback_time.frame_u, spec.time[3]);
  EXPECT_EQ(pgc.next_pgc_nr, spec.next);
  EXPECT_EQ(pgc.prev_pgc_nr, spec.previous);
  EXPECT_EQ(pgc.goup_pgc_nr, spec.goUp);
  EXPECT_EQ(pgc.pg_playback_mode, spec.playbackMode);
  EXPECT_EQ(pgc.still_time, spec.stillTime);
  for (size_t i = 0; i < spec.audioControl.size(); ++i) EXPECT_EQ(pgc.audio_control[i], spec.audioControl[i]);
  for (size_t i = 0; i < spec.subpictureControl.size(); ++i) {
    EXPECT_EQ(pgc.subp_control[i], spec.subpictureControl[i]);
  }
  // All 16 entries are checked, and those past the described colours must read as zero. Y 0x10, Cr
  // 0x80 and Cb 0x80 pack to 0x108080.
  for (size_t i = 0; i < 16; ++i) {
    const uint32_t expected =
        i < spec.colors.size()
            ? static_cast<uint32_t>(spec.colors[i].y << 16 | spec.colors[i].cr << 8 | spec.colors[i].cb)
            : 0u;
    EXPECT_EQ(pgc.palette[i], expected) << i;
  }
  // The three command lists share one table, so a single command in any of them requires it, and
  // the lists left empty must then count zero.
  const size_t commands = spec.pre.size() + spec.post.size() + spec.cellCommands.size();
  if (commands > 0) {
    ASSERT_NE(pgc.command_tbl, nullptr);
    ASSERT_EQ(pgc.command_tbl->nr_of_pre, spec.pre.size());
    ASSERT_EQ(pgc.command_tbl->nr_of_post, spec.post.size());
    ASSERT_EQ(pgc.command_tbl->nr_of_cell, spec.cellCommands.size());
    const auto same = [](const vm_cmd_t& read, const Command& c) {
      return std::equal(c.begin(), c.end(), read.bytes);
    };
    for (size_t i = 0; i < spec.pre.size(); ++i) EXPECT_TRUE(same(pgc.command_tbl->pre_cmds[i], spec.pre[i]));
    for (size_t i = 0; i < spec.post.size(); ++i)
      EXPECT_TRUE(same(pgc.command_tbl->post_cmds[i], spec.post[i]));
    for (size_t i = 0; i < spec.cellCommands.size(); ++i) {
      EXPECT_TRUE(same(pgc.command_tbl->cell_cmds[i], spec.cellCommands[i]));
    }
  } else {
    // Without commands the chain must hold offset 0, which means no table.
    EXPECT_EQ(pgc.command_tbl_offset, 0);
  }
  for (size_t p = 0; p < spec.programs.size(); ++p) EXPECT_EQ(pgc.program_map[p], spec.programs[p]);
  for (size_t n = 0; n < spec.cells.size(); ++n) {
    const CellSpec& c = spec.cells[n];
    const cell_playback_t& read = pgc.cell_playback[n];
    // The category word is split from the top: 0x54000002 gives block mode 1, block type 1,
    // interleaved 1 and cell command 2.
    EXPECT_EQ(read.block_mode, c.category >> 30);
    EXPECT_EQ(read.block_type, (c.category >> 28) & 3);
    EXPECT_EQ(read.interleaved, (c.category >> 26) & 1);
    EXPECT_EQ(read.cell_cmd_nr, c.category & 0xFF);
    EXPECT_EQ(read.first_sector, c.firstVobuStart);
    EXPECT_EQ(read.first_ilvu_end_sector, c.firstIlvuEnd);
    EXPECT_EQ(read.last_vobu_start_sector, c.lastVobuStart);
    EXPECT_EQ(read.last_sector, c.lastVobuEnd);
    // Positions are a separate table that runs parallel to the playback entries, so the same index
    // serves both.
    EXPECT_EQ(pgc.cell_position[n].vob_id_nr, c.vobId);
    EXPECT_EQ(pgc.cell_position[n].cell_nr, c.cellId);
  }
}

}  // namespace gentest
