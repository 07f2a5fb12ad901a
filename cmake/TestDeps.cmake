option(ZENT_BUILD_BENCHMARKS "Build the Google Benchmark programs under bench/" OFF)

if(CMAKE_CROSSCOMPILING)
  # No target-arch GoogleTest package: build it from Debian's sources.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources missing: run scripts/setup.sh")
  endif()
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -w)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
  target_sources(gtest PRIVATE ${CMAKE_SOURCE_DIR}/cmake/support/gtest_no_resolver.c)
  target_link_options(gtest INTERFACE -Wl,--wrap=getaddrinfo)
else()
  find_package(GTest REQUIRED)
  if(NOT TARGET GTest::gmock)
    find_library(GMOCK_LIBRARY gmock REQUIRED)
    add_library(GTest::gmock UNKNOWN IMPORTED)
    set_target_properties(GTest::gmock PROPERTIES IMPORTED_LOCATION ${GMOCK_LIBRARY}
      INTERFACE_LINK_LIBRARIES GTest::gtest)
  endif()
  if(ZENT_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
  endif()
endif()

# Java tests need a JVM of the build machine's own architecture; the JVM does
# not run under the sanitizers' runtime.
find_package(Java COMPONENTS Development Runtime QUIET)
if(Java_FOUND AND NOT CMAKE_CROSSCOMPILING AND NOT ZENT_SANITIZE)
  set(ZENT_JAVA_TESTS ON)
else()
  set(ZENT_JAVA_TESTS OFF)
endif()
# zent_java_checks(<var> <package>): the Java tests' runner (Checks: named
# cases, equality checks, a count line) made from its one source for a test
# package; <var> gets the file, to compile with the package's own sources.
set(ZENT_JAVA_CHECKS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/support/Checks.java.in)
function(zent_java_checks var package)
  set(ZENT_JAVA_TEST_PACKAGE ${package})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/javatest/${package}/Checks.java)
  configure_file(${ZENT_JAVA_CHECKS_SOURCE} ${out} @ONLY)
  set(${var} ${out} PARENT_SCOPE)
endfunction()

find_package(Python3 COMPONENTS Interpreter REQUIRED)
