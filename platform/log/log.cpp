/*
 * Formats log calls and hands each line to the most recently installed LogCapture, to stderr, or
 * to both. The print call goes through vprint to write, which drops silent lines and passes the
 * rest to recordLogLine. One mutex guards the capture pointer and the records, so several threads
 * may log at once.
 */
#include "android/log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/log_capture.h"

namespace platform {
namespace {

// Built on first use, so logging from another file's static initialisers finds a ready mutex.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogCapture* g_capture = nullptr;

char priorityLetter(int prio) {
  static const char letters[] = "??VDIWEFS";
  return (prio >= 0 && prio <= ANDROID_LOG_SILENT) ? letters[prio] : '?';
}

}  // namespace

void recordLogLine(int prio, const char* tag, const char* text) {
  std::lock_guard<std::mutex> lock(logMutex());
  bool toStderr = true;
  if (g_capture) {
    // Just the innermost capture stores the line; outer ones do not see it.
    g_capture->records_.push_back(LogRecord{prio, tag, text});
    toStderr = g_capture->echo_;
  }
  if (toStderr) std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(prio), tag, text);
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
  std::lock_guard<std::mutex> lock(logMutex());
  outer_ = g_capture;
  g_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(logMutex());
  if (g_capture == this) g_capture = outer_;
}

std::vector<LogRecord> LogCapture::records() const {
  std::lock_guard<std::mutex> lock(logMutex());
  return records_;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(logMutex());
  records_.clear();
}

// Scans records_ directly, because calling records() here would lock the non-recursive mutex
// twice.
bool LogCapture::contains(const std::string& tag, const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(logMutex());
  for (const LogRecord& r : records_)
    if (r.tag == tag && r.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
  if (prio == ANDROID_LOG_SILENT) return 0;
  platform::recordLogLine(prio, tag ? tag : "", text ? text : "");
  return 1;
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
  char stackBuf[1024];
  // The first vsnprintf consumes this copy, leaving ap intact for the second pass.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt ? fmt : "", copy);
  va_end(copy);
  if (n < 0) return -1;
  // n excludes the terminator: 1023 characters still fit, 1024 take the heap path.
  if (static_cast<size_t>(n) < sizeof stackBuf) return __android_log_write(prio, tag, stackBuf);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&big[0], big.size(), fmt, ap);
  big.resize(static_cast<size_t>(n));
  return __android_log_write(prio, tag, big.c_str());
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = __android_log_vprint(prio, tag, fmt, ap);
  va_end(ap);
  return r;
}
