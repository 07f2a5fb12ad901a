# The four deliverables. Each gathers the folder libraries that exist so far;
# the folders themselves define their static libraries.

set(_engine_parts)
foreach(t Zentile LangInfo CommonEngine Shared TavimoEngine Morphology Sound JniCppSupport JniCppImpl)
  if(TARGET ${t})
    list(APPEND _engine_parts ${t})
  endif()
endforeach()
set(_stub ${CMAKE_BINARY_DIR}/deliverable_stub.cpp)
file(WRITE ${_stub} "// intentionally empty: the code comes from the linked folder libraries\n")
add_library(TavimoEngineDyn SHARED ${_stub})
if(_engine_parts)
  # Whole archives: the Java natives are found by name, nothing references them.
  target_link_libraries(TavimoEngineDyn PRIVATE -Wl,--whole-archive ${_engine_parts} -Wl,--no-whole-archive)
endif()
target_link_libraries(TavimoEngineDyn PRIVATE Platform::log)
target_link_options(TavimoEngineDyn PRIVATE -Wl,--no-undefined)

if(NOT TARGET vexadevices_veridian_jni)
  add_library(vexadevices_veridian_jni SHARED ${_stub})
endif()

foreach(p brdtd brdtcli)
  if(NOT TARGET ${p})
    message(STATUS "${p}: not built yet")
  endif()
endforeach()
