// String16: the UTF-16 string in which binder names services and interfaces.
#ifndef PLATFORM_UTILS_STRING16_H
#define PLATFORM_UTILS_STRING16_H

#include <string>

namespace android {

class String16 {
 public:
  String16() = default;
  explicit String16(const char* utf8);
  explicit String16(const std::u16string& s) : s_(s) {}

  const char16_t* string() const { return s_.c_str(); }
  size_t size() const { return s_.size(); }
  // For logs and tests.
  std::string toUtf8() const;

  bool operator==(const String16& o) const { return s_ == o.s_; }
  bool operator!=(const String16& o) const { return s_ != o.s_; }
  bool operator<(const String16& o) const { return s_ < o.s_; }

 private:
  std::u16string s_;
};

}  // namespace android

#endif
