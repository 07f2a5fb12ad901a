# Test sound archives written at build time by tools/soundwriter from the
# sounds of Debian's sound-theme-freedesktop. Include this file from a test
# folder's CMakeLists.txt and call
#   soundwriter_stream(<target> <folder> [writer options...] NAME=SOUND...)
#     <folder>/stream.ogg, reference.raw (oggdec's PCM) and words.txt
#   soundwriter_tsa(<target> <output> <stream target> <folder> [writer options...])
# Both targets build with ALL.
find_program(ZENT_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZENT_PYTHON3)
  find_program(ZENT_PYTHON3 python3 REQUIRED)
endif()
set(ZENT_SOUNDWRITER_DIR ${CMAKE_CURRENT_LIST_DIR}/soundwriter)

function(soundwriter_stream name folder)
  file(GLOB writer_sources ${ZENT_SOUNDWRITER_DIR}/*.py)
  set(outputs ${folder}/stream.ogg ${folder}/reference.raw ${folder}/words.txt)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${ZENT_PYTHON3} -B ${ZENT_SOUNDWRITER_DIR} stream -o ${folder} ${ARGN}
    DEPENDS ${writer_sources}
    COMMENT "Encoding test sound ${folder}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()

function(soundwriter_tsa name output stream_target folder)
  file(GLOB writer_sources ${ZENT_SOUNDWRITER_DIR}/*.py)
  add_custom_command(OUTPUT ${output}
    COMMAND ${ZENT_PYTHON3} -B ${ZENT_SOUNDWRITER_DIR} tsa -o ${output} --stream ${folder} ${ARGN}
    DEPENDS ${writer_sources} ${folder}/stream.ogg ${folder}/words.txt
    COMMENT "Writing test sound archive ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  add_dependencies(${name} ${stream_target})
endfunction()
