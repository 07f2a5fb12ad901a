/*
 * Sends formatted text to standard output and, while recording is on, also collects it in one
 * shared string. printf(), puts() and perror() all end in emit(), which takes the lock, so each
 * message is recorded whole.
 */
#include "brdt/sl_out.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace sl {
namespace out {
namespace {
std::mutex g_mutex;
bool g_recording = false;
bool g_quiet = false;
std::string g_text;

void emit(const char* text, size_t n) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_recording) g_text.append(text, n);
  // Quiet counts only during recording; after stopRecording() text is written out again.
  if (!g_recording || !g_quiet) fwrite(text, 1, n, stdout);
}
}  // namespace

int printf(const char* format, ...) {
  char small[512];
  va_list ap;
  va_start(ap, format);
  // The return value is the full length needed, so up to 511 characters fit here and longer text
  // is formatted again below.
  int n = vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  if (n < 0) return n;
  if (static_cast<size_t>(n) < sizeof small) {
    emit(small, n);
    return n;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the argument list, so it has to be restarted.
  va_start(ap, format);
  vsnprintf(&big[0], big.size(), format, ap);
  va_end(ap);
  emit(big.data(), n);
  return n;
}

int puts(const char* text) {
  std::string line = text ? text : "";
  line += '\n';
  emit(line.data(), line.size());
  return 1;
}

void flush() { fflush(stdout); }

void perror(const char* text) {
  // Saved first, since later calls may change errno.
  int e = errno;
  printf("%s: %s\n", text ? text : "", strerror(e));
}

void startRecording(bool quiet) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_recording = true;
  g_quiet = quiet;
}

void stopRecording() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_recording = false;
}

std::string recorded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_text;
}

void clearRecorded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_text.clear();
}

}  // namespace out
}  // namespace sl
