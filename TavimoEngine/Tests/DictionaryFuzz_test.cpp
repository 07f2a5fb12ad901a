// Bounded random damage to the writer's files: every reader must refuse
// cleanly, never crash, hang or assert.
#include <gtest/gtest.h>

#include <random>

#include "DictionaryDecoder.h"
#include "DictionaryDecoder2.h"
#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "File.h"
#include "MessageHandlers.h"
#include "SystemDictionary.h"
#include "ZentString.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

// Header, decoder tables and annotation of one damaged file.
void ReadDamaged(const std::string& path, size_t fileLength) {
  Zent::CFile file;
  ASSERT_TRUE(file.Open(Wide(path), Zent::CFile::OF_Read));
  CDictionaryHeader header;
  // A null result means no check error. CheckErrorOf also returns null after recording an
  // unexpected exception as a failure, so the code below still runs then.
  const Zent::CMessageName* error = CheckErrorOf([&] { header.Load(file); });
  if (error) {
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error);
    return;
  }
  unsigned int a = header.m_offsetA, b = header.m_offsetB;
  // Past this line both lengths below are positive and both seeks land inside the file. The
  // subtraction is unsigned: a = 100 with b = 90 would give 4294967286.
  if (!(a < b && b < fileLength && header.m_headerLength < a)) return;
  file.Seek(a, 0);
  CBitStream tables(file, 0, static_cast<int>(b - a));
  TSDEncoding::CDictionaryDecoder one;
  TSDEncoding2::CDictionaryDecoder2 two;
  IDictionaryDecoder& decoder = header.GetCodingKind() == 1 ? static_cast<IDictionaryDecoder&>(two) : one;
  if (!decoder.Load(tables)) return;
  file.Seek(header.m_headerLength, 0);
  CBitStream annotation(file, 0, static_cast<int>(a - header.m_headerLength));
  unsigned int length;
  // The 16-bit length may itself be damaged and ask for up to 65535, far more than the region
  // holds; GetArticle has to cope with that.
  if (!annotation.Read(16, length)) return;
  Zent::CUnicodeString text;
  if (length > 0) decoder.GetArticle(text, static_cast<int>(length), annotation, 0);
}

}  // namespace

TEST(DictionaryFuzz, RandomDamageOfHeaderAndTables) {
  std::string folder = TempFolder("fuzz");
  std::mt19937 random(20261219);
  const char* fixtures[] = {"sound", "coding2", "major18", "major17"};
  int iterations = 0;
  for (const char* name : fixtures) {
    std::vector<unsigned char> original = ReadBytes(Fixture(name));
    // Damage is written at positions up to 511, so a shorter fixture would be indexed past its
    // end.
    ASSERT_GT(original.size(), 512u);
    for (int i = 0; i < 150; ++i, ++iterations) {
      std::vector<unsigned char> bytes = original;
      int changes = 1 + random() % 4;
      for (int k = 0; k < changes; ++k) {
        // Mostly the header and the tables before the index.
        size_t at = random() % 2 ? random() % 160 : random() % 512;
        // One change in four writes 0xFF, which pushes counts and offsets towards their extremes.
        // The other changes may happen to write the byte already there.
        bytes[at] = static_cast<unsigned char>(random() % 4 == 0 ? 0xFF : random());
      }
      // One file in eight is also cut, to any length from 0 to one byte less than it had. This
      // follows the damage, which needs the full length.
      if (random() % 8 == 0) bytes.resize(random() % bytes.size());
      std::string path = folder + "/damaged.tsd";
      WriteBytes(path, bytes);
      SCOPED_TRACE(std::string(name) + " #" + std::to_string(i));
      try {
        // Only the header load runs under CheckErrorOf. Whatever the seeks or decoder calls throw
        // arrives here and fails the test, even an invalid-format error.
        ReadDamaged(path, bytes.size());
      } catch (Zent::CException* error) {
        ADD_FAILURE() << "escaped: " << Zent::UnicodeToUtf8(error->GetErrorText()).GetText();
        delete error;
      }
      // An ASSERT in ReadDamaged leaves only that function, so the state is checked here. It stays
      // set for the rest of the test, hence the return after saving the first failing file.
      if (HasFatalFailure() || HasNonfatalFailure()) {
        WriteBytes(folder + "/failing-" + name + "-" + std::to_string(i) + ".tsd", bytes);
        return;
      }
    }
  }
  EXPECT_EQ(600, iterations);
}

// The same over whole files, opened as dictionaries and looked up: a
// damaged page or article is refused with the invalid-format error.
TEST(DictionaryFuzz, RandomDamageOfPagesAndArticles) {
  std::string folder = TempFolder("fuzz_pages");
  std::mt19937 random(1219);
  const char* words[] = {"apple", "apply", "banana", "cherry", "grape", "lemon", "mango", "plum", "pear"};
  Zent::CEmptyMessageHandler silent;
  // Declared after silent, so the switcher is destroyed while its handler still exists.
  Zent::CMessageHandlerSwitcher quiet(&silent);
  for (const char* name : {"wide", "sound", "coding2"}) {
    std::vector<unsigned char> original = ReadBytes(Fixture(name));
    for (int i = 0; i < 120; ++i) {
      std::vector<unsigned char> bytes = original;
      int changes = 1 + random() % 3;
      for (int k = 0; k < changes; ++k) {
        size_t at = 100 + random() % (bytes.size() - 100);
        // The mask is 1 to 255, never 0, so each change alters its byte, though two changes at one
        // position can cancel out.
        bytes[at] ^= static_cast<unsigned char>(1 + random() % 255);
      }
      std::string path = folder + "/damaged.tsd";
      WriteBytes(path, bytes);
      SCOPED_TRACE(std::string(name) + " #" + std::to_string(i));
      TavimoNamespace::CDictionary* dictionary = 0;
      int result = TavimoNamespace::CreateDictionary(Wide(path), dictionary);
      // Opening may succeed on a damaged file; the lookups below then have to meet the damage.
      EXPECT_TRUE(result == TavimoNamespace::DR_Opened || result == TavimoNamespace::DR_InvalidFormat) << result;
      if (!dictionary) continue;
      for (const char* word : words) {
        Zent::CUnicodeString text, shown;
        const Zent::CMessageName* error =
            CheckErrorOf([&] { dictionary->GetArticleText(Wide(word), text, shown, 0); });
        if (error) {
          EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << word;
        }
      }
      Zent::CUnicodeString annotation;
      dictionary->ReadAnnotation(annotation);
      // Deleted before the next round rewrites the same path.
      delete dictionary;
      if (HasFailure()) {
        WriteBytes(folder + "/failing-" + name + "-" + std::to_string(i) + ".tsd", bytes);
        return;
      }
    }
  }
}
