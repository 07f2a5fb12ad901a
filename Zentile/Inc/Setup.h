// Settings objects: one value of the emulated registry with its type and
// default, read and written as text (every value is stored as type "str").
#ifndef ZENTILE_SETUP_H
#define ZENTILE_SETUP_H

#include <atomic>

#include "Array.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {

class CSetupBase {
 public:
  // Where the value lives: 0 machine section, 1 user section, 2 machine
  // root, 3 user root (4 to 6 name roots the registry does not have).
  enum { KindMachineSection = 0, KindUserSection = 1, KindMachine = 2, KindUser = 3 };

  CSetupBase(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind);
  virtual CUnicodeString GetDefaultString() const = 0;
  virtual ~CSetupBase();

  DWORD getBaseKey() const;
  CUnicodeString getAbsolutePath() const;
  CUnicodeString readValue() const;
  void writeValue(const CUnicodeString& text) const;

  int GetKind() const { return m_kind; }
  const CUnicodeString& GetKeyPath() const { return m_keyPath; }
  const CUnicodeString& GetValueName() const { return m_valueName; }

 protected:
  int m_kind;
  CUnicodeString m_keyPath;
  CUnicodeString m_valueName;
};

// "a" + "/" + "b", or whichever of the two is not empty.
CUnicodeString JoinSetupPaths(const CUnicodeString& first, const CUnicodeString& second);

template <class T>
class CSetup;

template <>
class CSetup<int> : public CSetupBase {
 public:
  CSetup(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind, int defaultValue)
      : CSetupBase(keyPath, valueName, kind), m_default(defaultValue) {}
  CUnicodeString GetDefaultString() const override { return ToString(m_default); }
  virtual int Get() const { return FromString(readValue()); }
  virtual void Set(int value) { writeValue(ToString(value)); }
  virtual int FromString(const CUnicodeString& text) const;
  virtual CUnicodeString ToString(int value) const { return IntToString(value); }
  int GetDefault() const { return m_default; }

 protected:
  int m_default;
};

template <>
class CSetup<bool> : public CSetupBase {
 public:
  CSetup(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind, bool defaultValue)
      : CSetupBase(keyPath, valueName, kind), m_default(defaultValue) {}
  CUnicodeString GetDefaultString() const override { return ToString(m_default); }
  virtual bool Get() const { return FromString(readValue()); }
  virtual void Set(bool value) { writeValue(ToString(value)); }
  virtual bool FromString(const CUnicodeString& text) const;
  virtual CUnicodeString ToString(bool value) const { return value ? L"true" : L"false"; }
  bool GetDefault() const { return m_default; }

 protected:
  bool m_default;
};

template <>
class CSetup<CUnicodeString> : public CSetupBase {
 public:
  CSetup(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind,
         const CUnicodeString& defaultValue)
      : CSetupBase(keyPath, valueName, kind), m_default(defaultValue) {}
  CUnicodeString GetDefaultString() const override { return m_default; }
  virtual CUnicodeString Get() const { return FromString(readValue()); }
  virtual void Set(const CUnicodeString& value) { writeValue(ToString(value)); }
  virtual CUnicodeString FromString(const CUnicodeString& text) const { return text; }
  virtual CUnicodeString ToString(const CUnicodeString& value) const { return value; }

 protected:
  CUnicodeString m_default;
};

// A list of strings in one value: elements trimmed, ',' and '\' escaped
// with '\', joined with ','.
class CSetupArray : public CSetupBase {
 public:
  CSetupArray(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind)
      : CSetupBase(keyPath, valueName, kind) {}
  CUnicodeString GetDefaultString() const override { return CUnicodeString(); }
  virtual void Get(CUnicodeStringArray& values) const { FromString(readValue(), values); }
  virtual void Set(const CUnicodeStringArray& values) { writeValue(ToString(values)); }
  virtual void FromString(const CUnicodeString& text, CUnicodeStringArray& values) const;
  virtual CUnicodeString ToString(const CUnicodeStringArray& values) const;
};

class CSetupLongArray : public CSetupArray {
 public:
  CSetupLongArray(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind)
      : CSetupArray(keyPath, valueName, kind) {}
};

// Settings read from the registry at most once per object; afterwards they
// answer from the cache. The value is published before the flag, so a
// reader that sees the flag sees the value.
template <class T>
class CCacheSetup;

template <>
class CCacheSetup<int> : public CSetup<int> {
 public:
  CCacheSetup(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind, int defaultValue)
      : CSetup<int>(keyPath, valueName, kind, defaultValue), m_cached(0), m_isCached(false) {}
  int Get() const override;
  void Set(int value) override;

 private:
  mutable std::atomic<int> m_cached;
  mutable std::atomic<bool> m_isCached;
};

template <>
class CCacheSetup<bool> : public CSetup<bool> {
 public:
  CCacheSetup(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind, bool defaultValue)
      : CSetup<bool>(keyPath, valueName, kind, defaultValue), m_cached(false), m_isCached(false) {}
  bool Get() const override;
  void Set(bool value) override;

 private:
  mutable std::atomic<bool> m_cached;
  mutable std::atomic<bool> m_isCached;
};

}  // namespace Zent

#endif
