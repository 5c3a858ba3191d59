# The twelve place-holder files the program keeps in the folder "data"
# beside it: two one-frame MPEG-2 stills that end in a sequence end code
# and ten bitmaps, made at build time by ffmpeg into <bin>/data (beside the
# program and the test programs). README.md holds the same commands.
#
# qm_place_holder_files(<target>): a target that makes them.
function(qm_place_holder_files target)
  find_program(QM_FFMPEG ffmpeg)
  if(NOT QM_FFMPEG)
    message(FATAL_ERROR "ffmpeg is missing: it makes the place-holder files of the data folder "
                        "(scripts/bootstrap installs it)")
  endif()
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data)
  set(ffmpeg ${QM_FFMPEG} -v error -nostdin -y)
  set(made "")

  # The four bytes 00 00 01 B7 (the sequence end code), as a 4x1 grey
  # picture written raw.
  set(sequence_end ${CMAKE_CURRENT_BINARY_DIR}/sequence_end.bin)
  add_custom_command(
    OUTPUT ${sequence_end}
    COMMAND ${ffmpeg} -f lavfi -i "color=s=4x1,format=gray,geq=lum='if(eq(X\\,2)\\,1\\,if(eq(X\\,3)\\,183\\,0))'"
            -frames:v 1 -f rawvideo ${sequence_end}
    COMMENT "Making the sequence end code"
    VERBATIM)

  # name, picture (lavfi source and filters)
  set(stills
      "VOBnotReady|color=c=0x202040:s=720x480:r=30000/1001,drawbox=x=60:y=40:w=600:h=400:color=0xE0A000:t=12"
      "PlaceHolder|color=c=0x404040:s=720x480:r=30000/1001,drawbox=x=60:y=40:w=600:h=400:color=0xC0C0C0:t=12")
  foreach(still IN LISTS stills)
    string(REPLACE "|" ";" parts "${still}")
    list(GET parts 0 name)
    list(GET parts 1 picture)
    set(frame ${CMAKE_CURRENT_BINARY_DIR}/${name}.m2v)
    add_custom_command(
      OUTPUT ${out}/${name}.mps
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${ffmpeg} -f lavfi -i ${picture} -frames:v 1 -c:v mpeg2video -q:v 4 -aspect 4:3 -f mpeg2video
              ${frame}
      COMMAND ${ffmpeg} -f mpegvideo -i concat:${frame}|${sequence_end} -c copy -f mpeg2video ${out}/${name}.mps
      DEPENDS ${sequence_end}
      COMMENT "Making the place holder ${name}.mps"
      VERBATIM)
    list(APPEND made ${out}/${name}.mps)
  endforeach()

  # name, size, background, frame colour
  set(bitmaps
      "ph_audio|96x64|0x204020|0x80FF80" "ph_video|96x64|0x202040|0x8080FF" "ph_still|96x64|0x402020|0xFF8080"
      "ph_subpic|96x64|0x404020|0xFFFF80" "ph_scene|96x64|0x204040|0x80FFFF" "ph_track|96x64|0x402040|0xFF80FF"
      "ph_still_ntsc|720x480|0x404040|0xC0C0C0" "ph_still_pal|720x576|0x404040|0xC0C0C0"
      "ph_subpic_ntsc|720x480|white|red" "ph_subpic_pal|720x576|white|red")
  foreach(bitmap IN LISTS bitmaps)
    string(REPLACE "|" ";" parts "${bitmap}")
    list(GET parts 0 name)
    list(GET parts 1 size)
    list(GET parts 2 background)
    list(GET parts 3 frame)
    add_custom_command(
      OUTPUT ${out}/${name}.bmp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${ffmpeg} -f lavfi -i color=c=${background}:s=${size},drawbox=x=iw/16:y=ih/16:w=iw*7/8:h=ih*7/8:color=${frame}:t=4
              -frames:v 1 -pix_fmt pal8 ${out}/${name}.bmp
      COMMENT "Making the place holder ${name}.bmp"
      VERBATIM)
    list(APPEND made ${out}/${name}.bmp)
  endforeach()

  add_custom_command(
    OUTPUT ${out}/README.md
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md ${out}/README.md
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/README.md
    VERBATIM)
  add_custom_target(${target} DEPENDS ${made} ${out}/README.md)
endfunction()
