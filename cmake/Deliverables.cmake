# The four deliverables. Each gathers the folder libraries that exist so far;
# the folders themselves define their static libraries.

set(_engine_parts)
foreach(t Zentile LangInfo CommonEngine Shared TavimoEngine Morphology Sound JniCppSupport JniCppImpl)
  if(TARGET ${t})
    list(APPEND _engine_parts ${t})
  endif()
endforeach()
zent_stub_source(_stub)
add_library(TavimoEngineDyn SHARED ${_stub})
if(_engine_parts)
  # Whole archives: the Java natives are found by name, nothing references them.
  target_link_libraries(TavimoEngineDyn PRIVATE -Wl,--whole-archive ${_engine_parts} -Wl,--no-whole-archive)
endif()
target_link_libraries(TavimoEngineDyn PRIVATE Platform::log)
# References inside the library bind at link time: no symbol lookups for them
# at load. The exported names stay for the VM and the test shims; what a shim
# has a copy of besides the library is only type information and vtables,
# which compare by name.
target_link_options(TavimoEngineDyn PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
# The relative relocations packed (DT_RELR) where the linker and the C library
# take them: a few kilobytes to read at load instead of close to a megabyte.
# Not in the cross build, whose C library on the phone is not this one.
if(NOT CMAKE_CROSSCOMPILING)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ZENT_LINKER_PACKS_RELATIVE_RELOCS)
  if(ZENT_LINKER_PACKS_RELATIVE_RELOCS)
    target_link_options(TavimoEngineDyn PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
endif()

if(NOT TARGET vexadevices_veridian_jni)
  add_library(vexadevices_veridian_jni SHARED ${_stub})
endif()

# The manifest tells samples/run.sh which deliverables this build makes.
set(_manifest "")
foreach(t TavimoEngineDyn vexadevices_veridian_jni brdtd brdtcli)
  if(TARGET ${t})
    string(APPEND _manifest "${t} $<TARGET_FILE:${t}>\n")
  else()
    string(APPEND _manifest "${t} -\n")
  endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/deliverables.txt CONTENT "${_manifest}")

# The VM binds the engine's natives by their exported names.
add_test(NAME TavimoEngineDyn_exports
  COMMAND sh -c "'${CMAKE_NM}' -D --defined-only \"$1\" > exports.txt && grep -q ' T JNI_OnLoad$' exports.txt && grep -q ' T Java_com_zorim_mobile_android_tavimo_engine_internal_IObject_JavaObjectReleased$' exports.txt" sh $<TARGET_FILE:TavimoEngineDyn>)
