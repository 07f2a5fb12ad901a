# Sanitizer and fuzzing builds (clang only).
#   ZENT_SANITIZE: every target built with AddressSanitizer and
#     UndefinedBehaviorSanitizer; the first report ends the program.
#   ZENT_FUZZ: coverage instrumentation for libFuzzer and the fuzz programs of
#     zent_fuzz_target (cmake/Fuzz.cmake).
# scripts/build.sh asan configures build/asan with both.
option(ZENT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
option(ZENT_FUZZ "Build the libFuzzer programs (clang, implies ZENT_SANITIZE)" OFF)
if(ZENT_FUZZ)
  set(ZENT_SANITIZE ON)
endif()

if(ZENT_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZENT_SANITIZE and ZENT_FUZZ need clang (scripts/build.sh asan)")
  endif()
  set(_zent_san -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${_zent_san} -fno-omit-frame-pointer)
  # The shared libraries link with --no-undefined, so they take the runtime
  # as a shared library too, found through the rpath.
  add_link_options(${_zent_san} -shared-libasan)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
    OUTPUT_VARIABLE _zent_asan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(ZENT_SANITIZER_RUNTIME_DIR ${_zent_asan_rt} DIRECTORY)
  list(APPEND CMAKE_BUILD_RPATH ${ZENT_SANITIZER_RUNTIME_DIR})
endif()

if(ZENT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Linked by path rather than by -fsanitize=fuzzer, which would put the C++
  # library ahead of the shared sanitizer runtime.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.fuzzer-x86_64.a
    OUTPUT_VARIABLE ZENT_LIBFUZZER OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS ${ZENT_LIBFUZZER})
    message(FATAL_ERROR "libFuzzer not found (libclang-rt-dev): run scripts/setup.sh")
  endif()
endif()

# zent_sanitizer_options(<test> ASAN <options> | UBSAN <options>)
# Sanitizer options one test needs beyond those of scripts/test.sh (a death
# test that expects a real SIGSEGV, a test that asks for an impossible
# allocation). Appended to the environment's; nothing in other builds.
function(zent_sanitizer_options test)
  cmake_parse_arguments(S "" "ASAN;UBSAN" "" ${ARGN})
  if(NOT ZENT_SANITIZE OR NOT TEST ${test})
    return()
  endif()
  set(mods)
  if(S_ASAN)
    list(APPEND mods "ASAN_OPTIONS=string_append::${S_ASAN}")
  endif()
  if(S_UBSAN)
    list(APPEND mods "UBSAN_OPTIONS=string_append::${S_UBSAN}")
  endif()
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${mods})
endfunction()
