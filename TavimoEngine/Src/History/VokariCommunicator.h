// The list of history cards meant for the maker's flash-card product, and
// its exchange with that product through "HistoryCards.bak" in the folder
// of the engine library.
#ifndef TAVIMOENGINE_VOKARICOMMUNICATOR_H
#define TAVIMOENGINE_VOKARICOMMUNICATOR_H

#include "Array.h"
#include "File.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// One looked-up word for the flash-card product. A stored record has both
// languages and a heading.
struct HistoryCardRecord {
  enum { TextCount = 6 };
  Zent::CUnicodeString Key;
  CLanguagePair Languages;
  Zent::CUnicodeString Heading;
  // Carried unchanged.
  Zent::CUnicodeString Texts[TextCount];
};

class IVokariCommunicator {
 public:
  // False for a record without languages or heading, and for one equal to
  // a stored record unless replace is set (then the old one goes and the
  // new one is appended).
  virtual bool AddCard(const HistoryCardRecord& record, bool replace) = 0;
  virtual int GetCardCount() const = 0;
  // An index outside the list is an internal error.
  virtual const HistoryCardRecord* GetCard(int index) const = 0;
  virtual bool RemoveCard(const HistoryCardRecord& record) = 0;
  virtual void RemoveAllCards() = 0;
  // Whether the list holds a record; a failed write is false.
  virtual bool Save() = 0;
  // Whether the list holds a record after reading; a missing or damaged
  // file is false and keeps the list.
  virtual bool Load(bool probe) = 0;
  virtual void ProbeFile() = 0;
  virtual ~IVokariCommunicator() {}
};

class CVokariCommunicator : public IVokariCommunicator {
 public:
  CVokariCommunicator() {}

  bool AddCard(const HistoryCardRecord& record, bool replace) override;
  int GetCardCount() const override { return m_cards.GetSize(); }
  const HistoryCardRecord* GetCard(int index) const override;
  bool RemoveCard(const HistoryCardRecord& record) override;
  void RemoveAllCards() override { m_cards.RemoveAll(); }
  bool Save() override;
  bool Load(bool probe) override;
  void ProbeFile() override;

  // The exchange file: the engine library's folder and "HistoryCards.bak".
  static Zent::CUnicodeString GetFilePath();
  // Headings in the first record's headings language, then the languages,
  // then the keys when both are non-empty.
  static int compare(const HistoryCardRecord& a, const HistoryCardRecord& b);
  // The file's content: the count and the records. Reading replaces cards
  // only when the whole content was read; damage raises the foundation's
  // exceptions.
  static void WriteCards(Zent::CBaseFile& file, const Zent::CArray<HistoryCardRecord>& cards);
  static void ReadCards(Zent::CBaseFile& file, Zent::CArray<HistoryCardRecord>& cards);

 private:
  int find(const HistoryCardRecord& record) const;

  Zent::CArray<HistoryCardRecord> m_cards;
};

// The flash-card product's key below HKEY_CURRENT_USER that holds
// "TavimoHistory".
extern const wchar_t* const VokariRegistryKey;

}  // namespace TavimoNamespace

#endif
