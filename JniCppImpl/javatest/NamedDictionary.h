// A dictionary that only has a name, for the shims that hand dictionaries
// to Java.
#ifndef JAVATEST_NAMEDDICTIONARY_H
#define JAVATEST_NAMEDDICTIONARY_H

#include "IDictionary.h"

// Apart from Name(), the overrides answer with constants: IsEmpty() is true, counts and icon index
// are 0, flags are false, strings are empty and the language pair is a default one. No dictionary
// file is needed behind the object, and nothing but the name can tell two of them apart.
class CNamedDictionary : public TavimoNamespace::IDictionary {
 public:
  // destroyed, when given, counts the destructions.
  explicit CNamedDictionary(const Zent::CUnicodeString& name, int* destroyed = 0) : m_name(name), m_destroyed(destroyed) {}
  ~CNamedDictionary() override {
    // The counter is borrowed, not owned, and is written when the last owner lets go, so it must
    // outlive the dictionary; a static int does.
    if (m_destroyed) ++*m_destroyed;
  }
  bool IsEmpty() override { return true; }
  int GetWordsCount() override { return 0; }
  bool IsEnabled() const override { return false; }
  Zent::CUnicodeString Name() const override { return m_name; }
  CLanguagePair LanguagePair() const override { return CLanguagePair(); }
  Zent::CUnicodeString Path() const override { return Zent::CUnicodeString(); }
  bool IsZorimDictionary() const override { return false; }
  bool IsStaffDictionary() const override { return false; }
  int GetIconIndex() const override { return 0; }
  Zent::CUnicodeString IconPath() override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString IconCommonName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString SoundArchiveName() override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetMorphologyDictionaryFileName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetAnnotation(LANGID) override { return Zent::CUnicodeString(); }

 private:
  Zent::CUnicodeString m_name;
  int* m_destroyed;
};

#endif
