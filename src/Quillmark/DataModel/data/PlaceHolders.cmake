# The twelve place-holder files the program keeps in the folder "data"
# beside it: two one-frame MPEG-2 stills that end in a sequence end code
# and ten bitmaps, made at build time by ffmpeg into <bin>/data (beside the
# program and the test programs). README.md holds the same commands. Few
# ffmpeg runs (its start is most of the cost): one for every picture, one
# for the end code, one per still to append it.
#
# qm_place_holder_files(<target>): a target that makes them.
function(qm_place_holder_files target)
  find_program(QM_FFMPEG ffmpeg)
  if(NOT QM_FFMPEG)
    message(FATAL_ERROR "ffmpeg is missing: it makes the place-holder files of the data folder "
                        "(scripts/bootstrap installs it)")
  endif()
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/place-holders)
  set(ffmpeg ${QM_FFMPEG} -v error -nostdin -y)

  # name, size, fill, frame colour: the stills are framed fields of
  # 720x480, the bitmaps framed fields of their size.
  set(stills "VOBnotReady|0x202040|0xE0A000" "PlaceHolder|0x404040|0xC0C0C0")
  set(bitmaps
      "ph_audio|96x64|0x204020|0x80FF80" "ph_video|96x64|0x202040|0x8080FF" "ph_still|96x64|0x402020|0xFF8080"
      "ph_subpic|96x64|0x404020|0xFFFF80" "ph_scene|96x64|0x204040|0x80FFFF" "ph_track|96x64|0x402040|0xFF80FF"
      "ph_still_ntsc|720x480|0x404040|0xC0C0C0" "ph_still_pal|720x576|0x404040|0xC0C0C0"
      "ph_subpic_ntsc|720x480|white|red" "ph_subpic_pal|720x576|white|red")

  # Every picture is an input of its own, mapped to its file.
  set(inputs "")
  set(outputs "")
  set(pictures "")
  set(index 0)
  foreach(still IN LISTS stills)
    string(REPLACE "|" ";" parts "${still}")
    list(GET parts 0 name)
    list(GET parts 1 fill)
    list(GET parts 2 frame)
    list(APPEND inputs -f lavfi -i
         color=c=${fill}:s=720x480:r=30000/1001,drawbox=x=60:y=40:w=600:h=400:color=${frame}:t=12)
    list(APPEND outputs -map ${index} -frames:v 1 -c:v mpeg2video -q:v 4 -aspect 4:3 -f mpeg2video
         ${work}/${name}.m2v)
    list(APPEND pictures ${work}/${name}.m2v)
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(bitmap IN LISTS bitmaps)
    string(REPLACE "|" ";" parts "${bitmap}")
    list(GET parts 0 name)
    list(GET parts 1 size)
    list(GET parts 2 fill)
    list(GET parts 3 frame)
    list(APPEND inputs -f lavfi -i
         color=c=${fill}:s=${size},drawbox=x=iw/16:y=ih/16:w=iw*7/8:h=ih*7/8:color=${frame}:t=4)
    list(APPEND outputs -map ${index} -frames:v 1 -pix_fmt pal8 ${out}/${name}.bmp)
    list(APPEND pictures ${out}/${name}.bmp)
    math(EXPR index "${index} + 1")
  endforeach()
  add_custom_command(
    OUTPUT ${pictures}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out} ${work}
    COMMAND ${ffmpeg} ${inputs} ${outputs}
    COMMENT "Making the place-holder pictures"
    VERBATIM)

  # The four bytes 00 00 01 B7 (the sequence end code), as a 4x1 grey
  # picture written raw, appended to each still.
  set(sequence_end ${work}/sequence_end.bin)
  add_custom_command(
    OUTPUT ${sequence_end}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${ffmpeg} -f lavfi -i "color=s=4x1,format=gray,geq=lum='if(eq(X\\,2)\\,1\\,if(eq(X\\,3)\\,183\\,0))'"
            -frames:v 1 -f rawvideo ${sequence_end}
    COMMENT "Making the sequence end code"
    VERBATIM)
  set(made ${pictures})
  list(FILTER made EXCLUDE REGEX "\\.m2v$")
  foreach(still IN LISTS stills)
    string(REPLACE "|" ";" parts "${still}")
    list(GET parts 0 name)
    add_custom_command(
      OUTPUT ${out}/${name}.mps
      COMMAND ${ffmpeg} -f mpegvideo -i concat:${work}/${name}.m2v|${sequence_end} -c copy -f mpeg2video
              ${out}/${name}.mps
      DEPENDS ${work}/${name}.m2v ${sequence_end}
      COMMENT "Making the place holder ${name}.mps"
      VERBATIM)
    list(APPEND made ${out}/${name}.mps)
  endforeach()

  add_custom_command(
    OUTPUT ${out}/README.md
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md ${out}/README.md
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md
    VERBATIM)
  add_custom_target(${target} DEPENDS ${made} ${out}/README.md)
endfunction()
