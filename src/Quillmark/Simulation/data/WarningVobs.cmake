# The four warning VOBs the program keeps in its support-data folder "Data"
# beside it (w_ph_ntsc.vob, w_ph_pal.vob, w_vob_ntsc.vob, w_vob_pal.vob):
# the simulator plays one when a scene cannot be played, the place-holder
# one when the scene's track uses place-holder data, else the missing-VOB
# one. Each is a still picture with the warning's text, drawn by ffmpeg,
# encoded as one MPEG-2 I-frame and multiplexed into a VOB of one cell by
# the project's own VOB maker (MakeWarningVob, a build-time tool over
# Packwright), made at build time into <bin>/Data. The folder's README.md
# holds the same commands.
#
# qm_warning_vobs(<target>): a target that makes them.
function(qm_warning_vobs target)
  find_program(QM_FFMPEG ffmpeg)
  if(NOT QM_FFMPEG)
    message(FATAL_ERROR "ffmpeg is missing: it draws the warning VOBs of the data folder "
                        "(scripts/bootstrap installs it)")
  endif()
  find_file(QM_WARNING_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
  if(NOT QM_WARNING_FONT)
    message(FATAL_ERROR "DejaVuSans.ttf is missing: it writes the text of the warning VOBs "
                        "(scripts/bootstrap installs fonts-dejavu-core)")
  endif()

  add_executable(MakeWarningVob ${CMAKE_CURRENT_SOURCE_DIR}/data/MakeWarningVob.cpp)
  target_link_libraries(MakeWarningVob PRIVATE Packwright Brennic Groundel TressaryArgRecords)
  set_target_properties(MakeWarningVob PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/warning-vobs)
  # name, standard, fill, first line, second line
  set(vobs "w_ph_ntsc|ntsc|0x404040|PLACE HOLDER|This scene plays place-holder data."
           "w_ph_pal|pal|0x404040|PLACE HOLDER|This scene plays place-holder data."
           "w_vob_ntsc|ntsc|0x202040|VOB NOT READY|This track has not been multiplexed."
           "w_vob_pal|pal|0x202040|VOB NOT READY|This track has not been multiplexed.")
  set(made "")
  foreach(vob IN LISTS vobs)
    string(REPLACE "|" ";" parts "${vob}")
    list(GET parts 0 name)
    list(GET parts 1 standard)
    list(GET parts 2 fill)
    list(GET parts 3 first)
    list(GET parts 4 second)
    if(standard STREQUAL "pal")
      set(size 720x576)
      set(rate 25)
    else()
      set(size 720x480)
      set(rate 30000/1001)
    endif()
    set(text "drawtext=fontfile=${QM_WARNING_FONT}:fontcolor=white:x=(w-text_w)/2")
    set(picture "color=c=${fill}:s=${size}:r=${rate},${text}:fontsize=56:y=h/2-80:text=${first},${text}:fontsize=28:y=h/2+20:text=${second}")
    add_custom_command(
      OUTPUT ${out}/${name}.vob
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out} ${work}/${name}
      COMMAND ${QM_FFMPEG} -v error -nostdin -y -f lavfi -i ${picture} -frames:v 1 -c:v mpeg2video -q:v 2
              -aspect 4:3 -f mpeg2video ${work}/${name}.m2v
      COMMAND MakeWarningVob ${work}/${name}.m2v ${out}/${name}.vob ${work}/${name} ${standard}
      DEPENDS MakeWarningVob ${CMAKE_CURRENT_SOURCE_DIR}/data/WarningVobs.cmake
      COMMENT "Making the warning VOB ${name}.vob"
      VERBATIM)
    list(APPEND made ${out}/${name}.vob)
  endforeach()
  add_custom_target(${target} DEPENDS ${made})
endfunction()
