# The two background stills the program keeps in its support-data folder
# "Data" beside it (bg_ntsc.mps, bg_pal.mps): black MPEG-2 I-frames made at
# build time by ffmpeg into <bin>/Data, with the folder's README.md, which
# holds the same commands.
#
# qm_background_stills(<target>): a target that makes them.
function(qm_background_stills target)
  find_program(QM_FFMPEG ffmpeg)
  if(NOT QM_FFMPEG)
    message(FATAL_ERROR "ffmpeg is missing: it makes the background stills of the data folder "
                        "(scripts/bootstrap installs it)")
  endif()
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data)
  set(still -frames:v 1 -c:v mpeg2video -q:v 2 -aspect 4:3 -f mpeg2video)
  add_custom_command(
    OUTPUT ${out}/bg_ntsc.mps ${out}/bg_pal.mps
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${QM_FFMPEG} -v error -nostdin -y -f lavfi -i color=c=black:s=720x480:r=30000/1001 -f lavfi -i
            color=c=black:s=720x576:r=25 -map 0 ${still} ${out}/bg_ntsc.mps -map 1 ${still} ${out}/bg_pal.mps
    COMMENT "Making the background stills"
    VERBATIM)
  add_custom_command(
    OUTPUT ${out}/README.md
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md ${out}/README.md
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md
    VERBATIM)
  add_custom_target(${target} DEPENDS ${out}/bg_ntsc.mps ${out}/bg_pal.mps ${out}/README.md)
endfunction()
