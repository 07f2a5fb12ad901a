# Test dictionaries written at build time by tools/dictwriter.  Include this
# file from a test folder's CMakeLists.txt and call
#   dictwriter_fixture(<target> tsd|tud <source> <output> [writer options...])
# A .tud output also gives the .zdx beside it.  <target> builds with ALL.
find_program(ZENT_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZENT_PYTHON3)
  find_program(ZENT_PYTHON3 python3 REQUIRED)
endif()
set(ZENT_DICTWRITER_DIR ${CMAKE_CURRENT_LIST_DIR}/dictwriter)

function(dictwriter_fixture name kind source output)
  set(outputs ${output})
  if(kind STREQUAL "tud")
    get_filename_component(dir ${output} DIRECTORY)
    get_filename_component(base ${output} NAME_WE)
    list(APPEND outputs ${dir}/${base}.zdx)
  endif()
  file(GLOB writer_sources ${ZENT_DICTWRITER_DIR}/*.py)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${ZENT_PYTHON3} -B ${ZENT_DICTWRITER_DIR} ${kind} ${source} -o ${output} ${ARGN}
    DEPENDS ${source} ${writer_sources}
    COMMENT "Writing test dictionary ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()
