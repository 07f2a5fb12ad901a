// Every message of the library goes to Android's log under one tag.
#ifndef BACKSCREEN_VERIDIANLOG_H
#define BACKSCREEN_VERIDIANLOG_H

#include <android/log.h>

#define VERIDIAN_LOG_TAG "VeridianAPI"
#define VLOGE(...) __android_log_print(ANDROID_LOG_ERROR, VERIDIAN_LOG_TAG, __VA_ARGS__)
#define VLOGW(...) __android_log_print(ANDROID_LOG_WARN, VERIDIAN_LOG_TAG, __VA_ARGS__)

#endif
