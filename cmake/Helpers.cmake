# zent_add_test(<name> SOURCES <files...> [LIBS <targets...>] [WORKING_DIRECTORY <dir>])
# One test program, registered with CTest as one test. Under the ARM build
# CTest runs it through the cross-compiling emulator (qemu-arm).
function(zent_add_test name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(T_WORKING_DIRECTORY)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# zent_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
function(zent_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZENT_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY ZENT_BENCHMARKS ${name})
endfunction()

# zent_stub_source(<var>): an empty source file, for a target whose code
# comes entirely from the libraries it links.
function(zent_stub_source var)
  set(stub ${CMAKE_BINARY_DIR}/zent_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// intentionally empty: the code comes from linked libraries\n")
  endif()
  set(${var} ${stub} PARENT_SCOPE)
endfunction()

# zent_folder_library(<target> SOURCE_DIRS <dirs...> [INCLUDE_DIRS <dirs...>]
#                     [PRIVATE_INCLUDE_DIRS <dirs...>] [TEST_INCLUDE_DIRS <dirs...>]
#                     [LIBS <targets...>] [TEST_LIBS <targets...>])
# A static library made of every .cpp in the given folders (relative to the
# current source folder) except tests and fuzz targets (*_fuzz.cpp, registered
# with zent_fuzz_target); each *_test.cpp there becomes its own
# test program linked against the library; *_testutil.cpp files form a
# support library linked into every one of those tests. New files join without editing
# CMake (re-run cmake, or the build does it through CONFIGURE_DEPENDS).
#
# Include folders say who may include what by a bare name:
#   INCLUDE_DIRS          the room's face: everything that links the library;
#   PRIVATE_INCLUDE_DIRS  its internal folders: the library itself, its tests,
#                         its _testutil library and the fuzz targets declared
#                         in the same CMakeLists.txt;
#   TEST_INCLUDE_DIRS     its Tests/ folders: its tests and _testutil only.
# The library records the last two (ZENT_PRIVATE_INCLUDE_DIRS,
# ZENT_TEST_INCLUDE_DIRS); anything else that reads a room's internals, a
# benchmark, a tool or a fuzz target over the test kit, asks for them by
# name with zent_use_internals.
function(zent_folder_library target)
  cmake_parse_arguments(L "" "" "SOURCE_DIRS;INCLUDE_DIRS;PRIVATE_INCLUDE_DIRS;TEST_INCLUDE_DIRS;LIBS;TEST_LIBS" ${ARGN})
  set(srcs)
  set(tests)
  set(testutil)
  foreach(d IN LISTS L_SOURCE_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    foreach(f IN LISTS found)
      if(f MATCHES "_test\\.cpp$")
        list(APPEND tests ${f})
      elseif(f MATCHES "_fuzz\\.cpp$")
        continue()
      elseif(f MATCHES "_testutil\\.cpp$")
        list(APPEND testutil ${f})
      else()
        list(APPEND srcs ${f})
      endif()
    endforeach()
  endforeach()
  if(NOT srcs)
    zent_stub_source(srcs)
  endif()
  add_library(${target} STATIC ${srcs})
  foreach(i IN LISTS L_INCLUDE_DIRS)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${i})
  endforeach()
  set(private_dirs)
  foreach(i IN LISTS L_PRIVATE_INCLUDE_DIRS)
    list(APPEND private_dirs ${CMAKE_CURRENT_SOURCE_DIR}/${i})
  endforeach()
  set(test_dirs)
  foreach(i IN LISTS L_TEST_INCLUDE_DIRS)
    list(APPEND test_dirs ${CMAKE_CURRENT_SOURCE_DIR}/${i})
  endforeach()
  if(private_dirs)
    target_include_directories(${target} PRIVATE ${private_dirs})
  endif()
  set_target_properties(${target} PROPERTIES
    ZENT_PRIVATE_INCLUDE_DIRS "${private_dirs}" ZENT_TEST_INCLUDE_DIRS "${test_dirs}")
  set_property(DIRECTORY APPEND PROPERTY ZENT_ROOM_LIBRARIES ${target})
  if(L_LIBS)
    target_link_libraries(${target} PUBLIC ${L_LIBS})
  endif()
  set(util_lib)
  if(testutil)
    add_library(${target}_testutil STATIC ${testutil})
    target_link_libraries(${target}_testutil PUBLIC ${target} ${L_TEST_LIBS} GTest::gmock GTest::gtest)
    if(private_dirs OR test_dirs)
      target_include_directories(${target}_testutil PRIVATE ${private_dirs} ${test_dirs})
    endif()
    set(util_lib ${target}_testutil)
  endif()
  foreach(t IN LISTS tests)
    get_filename_component(tn ${t} NAME_WE)
    zent_add_test(${target}_${tn} SOURCES ${t} LIBS ${target} ${util_lib} ${L_TEST_LIBS})
    if(private_dirs OR test_dirs)
      target_include_directories(${target}_${tn} PRIVATE ${private_dirs} ${test_dirs})
    endif()
    target_compile_definitions(${target}_${tn} PRIVATE
      ZENT_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  endforeach()
endfunction()

# zent_use_internals(<target> <room library>...)
# Lets <target> include the internal and test folders of each room library
# (made by zent_folder_library) by a bare name, as the room's own tests do.
# For the few outside readers that need them: benchmarks of a room's stages,
# tools over its test kit, fuzz targets (zent_fuzz_target ... INTERNALS).
function(zent_use_internals target)
  foreach(room IN LISTS ARGN)
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:${room},ZENT_PRIVATE_INCLUDE_DIRS>
      $<TARGET_PROPERTY:${room},ZENT_TEST_INCLUDE_DIRS>)
  endforeach()
endfunction()
