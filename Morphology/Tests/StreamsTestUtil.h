// Helpers of the stem stream and extension file tests: stems from texts,
// the records of a stream, a dictionary part opened from written bytes,
// and a private default temporary folder.
#ifndef MORPHOLOGY_TESTS_STREAMSTESTUTIL_H
#define MORPHOLOGY_TESTS_STREAMSTESTUTIL_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EnumWordForms.h"
#include "FileMapping.h"
#include "MorphoDictionary.h"
#include "SortedStream.h"
#include "TempFolder.h"

namespace MorphTest {

Morphology::CStem StemOf(const std::u16string& text,
                         const std::function<void(Morphology::CStemAttributes&)>& attributes = nullptr);

struct StreamRecord {
  std::u16string text;
  Morphology::CStemAttributes attributes;
};
// Every record from the start; the stream is left finished.
std::vector<StreamRecord> RecordsOf(Morphology::CSortedStream& stream);
std::vector<std::u16string> TextsOf(Morphology::CSortedStream& stream);
bool SameAttributes(const Morphology::CStemAttributes& a, const Morphology::CStemAttributes& b);

// Every word form an enumerator gives from where it stands: text and
// confidence.
typedef std::vector<std::pair<std::wstring, int>> Listed;
Listed List(Morphology::IEnumWordForms& forms);

// A sorted stream made from stems in any order (they are sorted first).
std::unique_ptr<Morphology::CSortedStream> StreamOf(const std::vector<Morphology::CStem>& stems);

// A dictionary file written into a folder, its parts open over its mapping.
class OpenedPart {
 public:
  OpenedPart(const std::string& fileBytes, int kind);
  // The part of the kind given at construction.
  const Morphology::CDictionaryPart& part() const { return *m_parts[m_kind]; }
  // Any part of the file; null where the file has none.
  const Morphology::CDictionaryPart* Part(int kind) const { return m_parts[kind].get(); }

 private:
  ZentTest::TempFolder m_folder;
  Zent::CFileMapping m_mapping;
  std::unique_ptr<Morphology::CDictionaryPart> m_parts[Morphology::DictionaryKindCount];
  int m_kind;
};

// Makes a fresh folder the library's default temporary folder for a test;
// the names of the files left in it tell what was not cleaned up.
class PrivateTemporaryFolder {
 public:
  PrivateTemporaryFolder();
  ~PrivateTemporaryFolder();
  std::vector<std::string> Files() const;
  const ZentTest::TempFolder& folder() const { return m_folder; }

 private:
  ZentTest::TempFolder m_folder;
  Zent::CUnicodeString m_previous;
};

}  // namespace MorphTest

#endif
