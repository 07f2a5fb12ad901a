/*
 * Holds flash-card records in memory and trades them with another product through a file and a
 * registry flag. AddCard and RemoveCard identify a record through find and compare, so both share
 * one notion of equality. Save streams the list into a temporary file, renames it into place and
 * then clears the flag; Load reads the same format back and replaces the list only after a
 * complete read.
 */
#include "VokariCommunicator.h"

#include <wchar.h>

#include "Archive.h"
#include "Assert.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "File.h"
#include "FileSystem.h"
#include "RegistryKey.h"
#include "Setup.h"
#include "StringsCompare.h"
#include "TavimoRegPaths.h"
#include "TempFile.h"

namespace TavimoNamespace {

const wchar_t* const VokariRegistryKey = L"Software/ZORIM/Vokari";

namespace {

const wchar_t fileName[] = L"HistoryCards.bak";
const int archiveBuffer = 4096;
const int keyOpenAttempts = 5;
const wchar_t savingValue[] = L"Saving";

// The order and the 16-bit languages are the file format and must match the reading operator
// below; no version is stored, so a change here makes existing files unreadable.
Zent::CArchive& operator<<(Zent::CArchive& archive, const HistoryCardRecord& record) {
  archive << record.Key << static_cast<unsigned short>(record.Languages.HeadingsLanguage)
          << static_cast<unsigned short>(record.Languages.ContentsLanguage) << record.Heading;
  for (int i = 0; i < HistoryCardRecord::TextCount; ++i) archive << record.Texts[i];
  return archive;
}

Zent::CArchive& operator>>(Zent::CArchive& archive, HistoryCardRecord& record) {
  unsigned short headings = 0, contents = 0;
  archive >> record.Key >> headings >> contents >> record.Heading;
  record.Languages = CLanguagePair(headings, contents);
  for (int i = 0; i < HistoryCardRecord::TextCount; ++i) archive >> record.Texts[i];
  return archive;
}

// The flash-card product reads the file while this flag is absent.
void clearSavingFlag() {
  Zent::CRegistryKey key;
  const Zent::CUnicodeString path = Zent::JoinSetupPaths(VokariRegistryKey, L"TavimoHistory");
  // Tries up to five times without a pause and stops at the first success; if all fail, the flag
  // stays as it is.
  for (int attempt = 0; attempt < keyOpenAttempts && !key.IsOpen(); ++attempt)
    key.Open(HKEY_CURRENT_USER, path, Zent::CRegistryKey::WriteMode);
  if (!key.IsOpen()) return;
  // Deleting a value that is not there is an internal error: a value that
  // answers neither default is there.
  const bool present = key.QueryStringValue(savingValue, L"0") != L"0" || key.QueryStringValue(savingValue, L"1") != L"1";
  // A missing value echoes both defaults, "0" then "1", so present is false. A stored "0" passes
  // the first test unnoticed but differs from "1" in the second.
  if (present) key.DeleteValue(savingValue);
  key.Flush();
}

}  // namespace

Zent::CUnicodeString CVokariCommunicator::GetFilePath() { return Zent::MakePath(GetModuleFolder(), fileName); }

// An empty key matches any key, so equality is not transitive: a record without a key equals both
// K1 and K2, which differ from each other.
int CVokariCommunicator::compare(const HistoryCardRecord& a, const HistoryCardRecord& b) {
  const int headings = CAscendingCmp(a.Languages.HeadingsLanguage).Compare(a.Heading, b.Heading);
  if (headings != 0) return headings;
  if (a.Languages.HeadingsLanguage != b.Languages.HeadingsLanguage)
    return static_cast<int>(a.Languages.HeadingsLanguage) - static_cast<int>(b.Languages.HeadingsLanguage);
  if (a.Languages.ContentsLanguage != b.Languages.ContentsLanguage)
    return static_cast<int>(a.Languages.ContentsLanguage) - static_cast<int>(b.Languages.ContentsLanguage);
  if (a.Key.IsEmpty() || b.Key.IsEmpty()) return 0;
  return wcscmp(a.Key.GetText(), b.Key.GetText());
}

// Returns the earliest match; a record without a key may have several.
int CVokariCommunicator::find(const HistoryCardRecord& record) const {
  for (int i = 0; i < m_cards.GetSize(); ++i)
    if (compare(record, m_cards[i]) == 0) return i;
  return -1;
}

bool CVokariCommunicator::AddCard(const HistoryCardRecord& record, bool replace) {
  // Checked before find, because compare orders headings by the rules of the headings language.
  if (record.Languages.HeadingsLanguage == 0 || record.Languages.ContentsLanguage == 0 || record.Heading.IsEmpty())
    return false;
  const int existing = find(record);
  if (existing != -1) {
    if (!replace) return false;
    // The replacement goes to the end, so indexes shift: replacing A in A, B, C gives B, C, A. The
    // record passed in must not be an element of m_cards, since the old one is deleted before the
    // new one is copied.
    m_cards.DeleteAt(existing);
  }
  m_cards.Add(record);
  return true;
}

// The pointer leads into the array itself; use it before the next call that adds, removes or loads
// cards.
const HistoryCardRecord* CVokariCommunicator::GetCard(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_cards.GetSize());
  return &m_cards[index];
}

bool CVokariCommunicator::RemoveCard(const HistoryCardRecord& record) {
  // No stored record lacks a language, and headings compare in its own.
  if (record.Languages.HeadingsLanguage == 0) return false;
  const int existing = find(record);
  if (existing == -1) return false;
  m_cards.DeleteAt(existing);
  return true;
}

void CVokariCommunicator::WriteCards(Zent::CBaseFile& file, const Zent::CArray<HistoryCardRecord>& cards) {
  Zent::CArchive archive(&file, Zent::CArchive::store, archiveBuffer);
  // The count comes first because the reader has no other sign of where the records end.
  archive << static_cast<int>(cards.GetSize());
  for (int i = 0; i < cards.GetSize(); ++i) archive << cards[i];
  archive.Close();
}

void CVokariCommunicator::ReadCards(Zent::CBaseFile& file, Zent::CArray<HistoryCardRecord>& cards) {
  Zent::CArchive archive(&file, Zent::CArchive::load, archiveBuffer);
  int count = 0;
  archive >> count;
  // Without this test a negative count would skip the loop and replace the cards with an empty
  // list.
  if (count < 0) archive.RaiseBadArchive();
  // Read into a list of its own: a damaged file keeps the cards held.
  // Records are added as they are read, never reserved by the count.
  Zent::CArray<HistoryCardRecord> read;
  // A count of 1000 over three records raises at the fourth, before the assignment below is
  // reached.
  for (int i = 0; i < count; ++i) {
    HistoryCardRecord record;
    archive >> record;
    read.Add(record);
  }
  archive.Close();
  cards = read;
}

bool CVokariCommunicator::Save() {
  const bool written = Zent::CatchErrors([this] {
    const Zent::CUnicodeString path = GetFilePath();
    const Zent::CUnicodeString folder = Zent::GetContainingFolder(path);
    // The folder must exist first, as the temporary file is created in it.
    if (!Zent::DirectoryExists(folder)) Zent::CreateDirectoryPath(folder, 0700);
    // Written beside the file and renamed over it, so that a failed write
    // leaves the file the product has whole.
    Zent::CTempFile fresh(folder, L"HistoryCards");
    {
      Zent::CFile file(fresh.Name(), Zent::CFile::OF_Write | Zent::CFile::OF_Create);
      WriteCards(file, m_cards);
      file.Close();
    }
    // Reached only when writing raised nothing, and after the inner scope has closed the file.
    fresh.MakePermanent(path);
  });
  // Comes after the rename, so the product finds the new file in place, and runs after a failed
  // write too, when the old file still stands.
  clearSavingFlag();
  // An empty list is written as a count of 0, yet the result is false.
  return written && m_cards.GetSize() > 0;
}

bool CVokariCommunicator::Load(bool probe) {
  const Zent::CUnicodeString path = GetFilePath();
  if (!Zent::FileExists(path)) return false;
  bool result = false;
  Zent::CatchErrors([&] {
    Zent::CFile file(path, Zent::CFile::OF_Read);
    // If this raises, result stays false and m_cards is untouched.
    ReadCards(file, m_cards);
    file.Close();
    result = m_cards.GetSize() > 0;
  });
  // The probe has no influence on the result, and a missing file returns before it.
  if (probe) ProbeFile();
  return result;
}

void CVokariCommunicator::ProbeFile() { Zent::GetFileAttributes(GetFilePath()); }

}  // namespace TavimoNamespace
