// Lets tests see what was written to the Android log.
#ifndef PLATFORM_LOG_CAPTURE_H
#define PLATFORM_LOG_CAPTURE_H

#include <string>
#include <vector>

namespace platform {

struct LogRecord {
  int priority;
  std::string tag;
  std::string text;
};

// While an instance lives, log lines are recorded instead of written to
// standard error (set echo to keep them on stderr as well). Instances nest:
// the innermost one records.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  void clear();
  // True when a record has this tag and its text contains the fragment.
  bool contains(const std::string& tag, const std::string& fragment) const;

 private:
  friend void recordLogLine(int, const char*, const char*);
  bool echo_;
  LogCapture* outer_;
  std::vector<LogRecord> records_;
};

}  // namespace platform

#endif
