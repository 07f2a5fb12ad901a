# zent_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>]
#                  [SEEDS <files or folders...>] [DEPENDS <targets...>]
#                  [INPUTS <folder>] [OPTIONS <libFuzzer flags...>]
#                  [INTERNALS <room libraries...>])
#
# One fuzz target: SOURCES define
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
# (and optionally LLVMFuzzerInitialize) and are usually one file <Name>_fuzz.cpp
# beside the reader it drives.
#
# Every build links them into <name>_replay, a plain program registered as the
# test <name>_replay, which feeds the target every regression input and every
# seed (files, or every file of a folder). Regression inputs are hex text
# files (*.hex: pairs of hex digits, blanks and "#" comment lines ignored) in
# INPUTS, by default the folder named like the first source without ".cpp"
# (Src/Foo_fuzz.cpp -> Src/Foo_fuzz/).
# Zentile/Tests/FuzzSupport.h (on the include path) has the usual helpers: a
# check error is the accepted answer to damage, anything else a finding.
# Under ZENT_FUZZ (scripts/build.sh asan) the same sources also make <name>, a
# libFuzzer program with ASan and UBSan, which scripts/fuzz.sh runs.
#
# A target sees the internal folders of the room libraries declared in its
# CMakeLists.txt (zent_folder_library's PRIVATE_INCLUDE_DIRS); INTERNALS
# names rooms whose internal and test folders it also reads (zent_use_internals).
#
# SEEDS are files (or folders of files) written at build time by the targets
# named in DEPENDS, e.g. a dictwriter_fixture; they start the fuzzer's corpus
# together with the decoded regression inputs. OPTIONS are passed to libFuzzer
# by scripts/fuzz.sh (e.g. -max_len=65536 -dict=...).
set(ZENT_FUZZ_REPLAY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/support/fuzz_replay.cpp)
set(ZENT_FUZZ_SEEDS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/support/fuzz_seeds.py)

function(zent_fuzz_target name)
  cmake_parse_arguments(F "" "INPUTS" "SOURCES;LIBS;SEEDS;DEPENDS;OPTIONS;INTERNALS" ${ARGN})
  if(NOT F_SOURCES)
    message(FATAL_ERROR "zent_fuzz_target(${name}): no SOURCES")
  endif()
  set(sources)
  foreach(s IN LISTS F_SOURCES)
    get_filename_component(s ${s} ABSOLUTE)
    list(APPEND sources ${s})
  endforeach()
  if(NOT F_INPUTS)
    list(GET sources 0 first)
    get_filename_component(dir ${first} DIRECTORY)
    get_filename_component(stem ${first} NAME_WE)
    set(F_INPUTS ${dir}/${stem})
  endif()
  get_filename_component(F_INPUTS ${F_INPUTS} ABSOLUTE)
  set(room_dirs)
  get_property(room DIRECTORY PROPERTY ZENT_ROOM_LIBRARIES)
  foreach(lib IN LISTS room)
    list(APPEND room_dirs $<TARGET_PROPERTY:${lib},ZENT_PRIVATE_INCLUDE_DIRS>)
  endforeach()

  add_executable(${name}_replay ${sources} ${ZENT_FUZZ_REPLAY_SOURCE})
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR}/Zentile/Tests ${room_dirs})
  zent_use_internals(${name}_replay ${F_INTERNALS})
  if(F_DEPENDS)
    add_dependencies(${name}_replay ${F_DEPENDS})
  endif()
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_INPUTS} ${F_SEEDS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}_replay PROPERTIES TIMEOUT 600)

  if(NOT ZENT_FUZZ)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${F_LIBS} ${ZENT_LIBFUZZER})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Zentile/Tests ${room_dirs})
  zent_use_internals(${name} ${F_INTERNALS})
  set(seeds ${CMAKE_BINARY_DIR}/fuzz/${name}/seeds)
  file(GLOB inputs CONFIGURE_DEPENDS ${F_INPUTS}/*.hex)
  add_custom_command(OUTPUT ${seeds}.stamp
    COMMAND ${Python3_EXECUTABLE} -B ${ZENT_FUZZ_SEEDS_SCRIPT} ${seeds} ${F_INPUTS} ${F_SEEDS}
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}.stamp
    DEPENDS ${ZENT_FUZZ_SEEDS_SCRIPT} ${inputs} ${F_DEPENDS}
    COMMENT "Seeds of ${name}"
    VERBATIM)
  add_custom_target(${name}_seeds ALL DEPENDS ${seeds}.stamp)
  add_dependencies(${name} ${name}_seeds)
  string(REPLACE ";" " " opts "${F_OPTIONS}")
  set_property(GLOBAL APPEND PROPERTY ZENT_FUZZ_TARGET_LINES
    "${name}\t$<TARGET_FILE:${name}>\t${seeds}\t${F_INPUTS}\t${opts}\n")
endfunction()

# fuzz/targets.txt lists the fuzz programs for scripts/fuzz.sh: name, program,
# seed folder, regression-input folder, libFuzzer options (tab-separated).
function(zent_fuzz_write_list)
  get_property(lines GLOBAL PROPERTY ZENT_FUZZ_TARGET_LINES)
  string(REPLACE ";" "" content "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets.txt CONTENT "${content}")
endfunction()
if(ZENT_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zent_fuzz_write_list)
endif()
