// Read-only views of the model's in-place sections (storages, blocks and
// arrays over the file mapping), and the bounds every view is checked
// against when it is attached.
#ifndef MORPHOLOGY_MODELSTORAGE_H
#define MORPHOLOGY_MODELSTORAGE_H

#include <cstring>
#include <functional>

#include "Archive.h"
#include "MessageNames.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

// Model files are little-endian, as are both targets; memcpy keeps reads of
// damaged (misaligned) data defined.
inline DWORD ReadU32(const void* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
inline int ReadI32(const void* p) { return static_cast<int>(ReadU32(p)); }
inline WORD ReadU16(const void* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}
inline short ReadI16(const void* p) { return static_cast<short>(ReadU16(p)); }

// The mapped model file: where it lies, how long it is, what it is called.
// Every section is checked against it in 64-bit arithmetic before a view
// points into it.
class CModelImage {
 public:
  CModelImage(const BYTE* file, ULONGLONG length, ULONGLONG base, const Zent::CUnicodeString& name)
      : m_file(file), m_length(length), m_base(base), m_name(name) {}

  const BYTE* GetFile() const { return m_file; }
  ULONGLONG GetLength() const { return m_length; }
  ULONGLONG GetBase() const { return m_base; }
  const Zent::CUnicodeString& GetName() const { return m_name; }

  // The absolute start of the section whose offset stands at headerOffset;
  // refuses a misaligned start or one whose first word lies outside.
  ULONGLONG SectionStart(int headerOffset) const;
  // Refuses unless [position, position + size) lies inside the file.
  void Require(ULONGLONG position, ULONGLONG size) const;
  [[noreturn]] void Refuse(const char* check = __builtin_FILE(), int line = __builtin_LINE()) const;
  DWORD WordAt(ULONGLONG position) const { return ReadU32(m_file + position); }

 private:
  const BYTE* m_file;
  ULONGLONG m_length;
  ULONGLONG m_base;
  Zent::CUnicodeString m_name;
};

// N, N element offsets, D, D data bytes. Elements are addressed from the
// start of the data.
class CDataStorage {
 public:
  CDataStorage();
  ~CDataStorage();

  void Attach(const CModelImage& image, ULONGLONG start);
  // Each element is a text element (4-byte head with an i16 length, then
  // the symbols) that fits the data; with words, no symbol is 0.
  void CheckTexts(const CModelImage& image, bool words = false) const;
  // Each element has at least size bytes before the end of the data.
  void CheckElements(const CModelImage& image, DWORD size) const;

  int GetCount() const { return m_count; }
  DWORD GetDataSize() const { return m_size; }
  const BYTE* GetData() const { return m_data; }
  // Indexes come from other records of the file: one past the storage
  // refuses the model file.
  DWORD GetElementOffset(int i) const;
  const BYTE* GetElement(int i) const { return m_data + GetElementOffset(i); }
  // Bytes from the start of element i to the end of the data.
  DWORD GetElementSpace(int i) const { return m_size - GetElementOffset(i); }
  // Text element i: its symbols and their count.
  const WORD* GetText(int i) const { return reinterpret_cast<const WORD*>(GetElement(i) + 4); }
  int GetTextLength(int i) const { return ReadI16(GetElement(i)); }

  // Only a view that owns its buffer grows: head's first u16 becomes count.
  void Add(const BYTE head[4], const DWORD* items, int count);

 private:
  CDataStorage(const CDataStorage&);
  CDataStorage& operator=(const CDataStorage&);

  int m_count;
  const BYTE* m_offsets;
  const BYTE* m_data;
  DWORD m_size;
  bool m_attached;
  Zent::CUnicodeString m_fileName;  // of the file attached to, for its refusal
  BYTE* m_ownedData;
  DWORD m_ownedCapacity;
  DWORD* m_ownedOffsets;
  int m_ownedOffsetCapacity;
};

// D, then D bytes addressed by byte offset.
class CDataBlock {
 public:
  CDataBlock();
  ~CDataBlock();

  void Attach(const CModelImage& image, ULONGLONG start);

  DWORD GetSize() const { return m_size; }
  const BYTE* GetData() const { return m_data; }
  // The bytes at offset, which must leave room for size bytes. Offsets come
  // from the file: one that does not fit refuses the model file.
  const BYTE* At(DWORD offset, DWORD size) const;
  // A list at offset: a 4-byte head whose count is read by the caller, then
  // count words; refused unless it fits.
  const BYTE* ListAt(DWORD offset, int count) const;
  // The same checks without the refusal, for readers whose refusal names
  // another file or who only ask.
  bool Holds(DWORD offset, DWORD size) const { return offset <= m_size && size <= m_size - offset; }
  bool HoldsList(DWORD offset, int count) const {
    return count >= 0 && Holds(offset, 4) && static_cast<ULONGLONG>(count) * 4 <= m_size - offset - 4;
  }

  // Appends one element (head with its first u16 replaced by count, then
  // the items) and returns its byte offset; only on an owned buffer.
  DWORD Add(const BYTE head[4], const DWORD* items, int count);

 private:
  CDataBlock(const CDataBlock&);
  CDataBlock& operator=(const CDataBlock&);

  const BYTE* m_data;
  DWORD m_size;
  bool m_attached;
  Zent::CUnicodeString m_fileName;
  BYTE* m_owned;
  DWORD m_capacity;
};

// A count, then count items of a fixed size.
class CMappedArray {
 public:
  explicit CMappedArray(int itemSize) : m_itemSize(itemSize), m_count(0), m_items(0) {}

  // Returns the position after the last item.
  ULONGLONG Attach(const CModelImage& image, ULONGLONG start);

  int GetCount() const { return m_count; }
  int GetItemSize() const { return m_itemSize; }
  // An index past the array refuses the model file.
  const BYTE* GetItem(int i) const;
  DWORD GetWord(int i) const { return ReadU32(GetItem(i)); }

 private:
  int m_itemSize;
  int m_count;
  const BYTE* m_items;
  Zent::CUnicodeString m_fileName;
};

// Runs read over an archive (4,096-byte buffer) on a second handle of the
// model file; a section that runs past the end is a damaged model.
void ReadModelArchive(const CModelImage& image, const std::function<void(Zent::CArchive&)>& read);
// Moves the archive to the section whose offset stands at headerOffset.
void SeekSection(Zent::CArchive& archive, const CModelImage& image, int headerOffset);

// A view over the file refuses the file by name; a view of our own
// building has no file, and a bad index into it is our mistake.
[[noreturn]] void RefuseView(bool attached, const Zent::CUnicodeString& fileName,
                             const char* check = __builtin_FILE(), int line = __builtin_LINE());

// A damaged file's check error names the file only; the message log hears
// which check fired ("<file>: refused at <source>:<line>"), so a report of
// a damaged file says where. The defaults are the caller's place.
[[noreturn]] void RefuseFile(const Zent::CMessageName& message, const Zent::CUnicodeString& fileName,
                             const char* check = __builtin_FILE(), int line = __builtin_LINE());

// Grows an owned buffer by max(capacity / 2, 1), or to the need.
DWORD GrownCapacity(DWORD capacity, DWORD needed);

}  // namespace Morphology

#endif
