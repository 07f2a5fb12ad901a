# JNI headers only: the libraries are loaded by a JVM and link none of it.
# jni.h is architecture-neutral, so the ARM build uses the host JDK's copy.
find_path(ZENT_JNI_INCLUDE_DIR jni.h
  HINTS $ENV{JAVA_HOME}/include
  PATHS /usr/lib/jvm/default-java/include /usr/lib/jvm/java-17-openjdk-amd64/include
        /usr/lib/jvm/java-17-openjdk-arm64/include
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZENT_JNI_INCLUDE_DIR)
  message(FATAL_ERROR "jni.h not found: run scripts/setup.sh")
endif()
add_library(zent_jni INTERFACE)
target_include_directories(zent_jni SYSTEM INTERFACE ${ZENT_JNI_INCLUDE_DIR} ${ZENT_JNI_INCLUDE_DIR}/linux)
add_library(Platform::jni ALIAS zent_jni)
