// The window word list: the headings of the current pair's group that begin
// with the typed text, alphabetically from its best match. Virtual: only a
// small buffer of consecutive items is held, fetched from the group's merged
// list as the application asks, and the length is known once the end is met.
#ifndef TAVIMOENGINE_DICTIONARIESWORDLIST_H
#define TAVIMOENGINE_DICTIONARIESWORDLIST_H

#include "Array.h"
#include "IDictionariesWordList.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class CDictionariesWordList : public IDictionariesWordList {
 public:
  CDictionariesWordList(const CLanguagePair& pair, int bufferedItemCount);

  CLanguagePair Language() const override;
  int Count() override;
  bool IsCountKnown() override;
  Zent::CUnicodeString Item(int index) override;
  Zent::CUnicodeString SearchString() const override { return m_searchString; }
  bool SetSearchString(const Zent::CUnicodeString& text) override;
  bool SelectItem(int index) override;
  int GetSelectedIndex() const override { return m_selectedIndex; }
  int BufferedItemCount() const override { return m_bufferedItemCount; }
  bool SetBufferedItemCount(int count) override;
  void Reset() override;

  int FirstIndex() const { return m_firstIndex; }
  int BufferSize() const { return m_buffer.GetSize(); }

 protected:
  bool updateBufferedItems(int index);
  bool isBuffered(int index) const {
    return m_firstIndex >= 0 && index >= m_firstIndex && index < m_firstIndex + m_buffer.GetSize();
  }
  bool hasBuffer() const { return m_firstIndex >= 0; }
  bool isCountKnownNow() const { return m_count >= 0; }
  // Whether text begins with the search string at the primary level.
  bool beginsWithSearchString(const Zent::CUnicodeString& text) const;

 private:
  void resetBuffer();
  void trim(LANGID language);

  CLanguagePair m_pair;
  Zent::CUnicodeString m_searchString;
  int m_firstIndex;
  int m_count;
  int m_estimate;
  int m_bufferedItemCount;
  Zent::CArray<Zent::CUnicodeString> m_buffer;
  int m_selectedIndex;
};

// The engine's window word list: in front of the alphabetical items, the
// dictionary headings that morphology finds for the typed word and that do
// not begin with it.
class CDictionariesWordListEx : public CDictionariesWordList {
 public:
  CDictionariesWordListEx(const CLanguagePair& pair, int bufferedItemCount);

  int Count() override;
  Zent::CUnicodeString Item(int index) override;
  bool SetSearchString(const Zent::CUnicodeString& text) override;
  bool SelectItem(int index) override;
  int GetSelectedIndex() const override { return m_exSelectedIndex; }
  void Reset() override;

  const Zent::CArray<Zent::CUnicodeString>& ExtraItems() const { return m_extraItems; }

 protected:
  // The headings of the search string as one word, lemmas included: the
  // engine root's list asks the translator.
  virtual bool findWordHeadings(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                                Zent::CArray<Zent::CUnicodeString>& headings) = 0;

 private:
  void rebuildExtraItems();
  void rebuildWhenEmpty();

  Zent::CArray<Zent::CUnicodeString> m_extraItems;
  int m_exSelectedIndex;
  int m_shift;
};

}  // namespace TavimoNamespace

#endif
