/*
 * Gives checked access to the sections of a model file image and also holds sections built in
 * memory. Attach verifies a section's extent and then points into the image without copying, so
 * the image must outlive the view; later lookups check only the index or offset. A storage or
 * block is either attached or grown by Add, and asserts keep the two apart. Bad data ends in
 * RefuseFile, which logs the failed check and raises the error.
 */
#include "ModelStorage.h"

#include <cstdlib>

#include "Assert.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "MessageHandlers.h"
#include "MorphologyMessages.h"

namespace Morphology {

// The header word at headerOffset counts from m_base, as does the offset it stores: base 512 and a
// stored 100 give 612. The 64-bit sum cannot wrap.
ULONGLONG CModelImage::SectionStart(int headerOffset) const {
  ULONGLONG start = m_base + ReadU32(m_file + m_base + headerOffset);
  // Sections are read in place as words: a misaligned one is a damaged file.
  if (start % 4 != 0) Refuse();
  Require(start, 4);
  return start;
}

void CModelImage::Require(ULONGLONG position, ULONGLONG size) const {
  // Subtracting from the length avoids a sum that could overflow. In a file of 100 bytes, position
  // 96 leaves 4, so a size of 8 is refused.
  if (position > m_length || size > m_length - position) Refuse();
}

void CModelImage::Refuse(const char* check, int line) const {
  RefuseFile(ERR_MX_INVALID_MODEL_FILE, m_name, check, line);
}

// Opens the file anew by name and lets the callback read it through a buffered archive; running
// out of data counts as a damaged model.
void ReadModelArchive(const CModelImage& image, const std::function<void(Zent::CArchive&)>& read) {
  Zent::CFile file(image.GetName(), Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite);
  Zent::CArchive archive(&file, Zent::CArchive::load, 4096);
  // A section that runs past the end of the file.
  if (!Zent::StopAtEndOfFile([&] { read(archive); })) image.Refuse();
  // The archive works on the file, so it is closed first.
  archive.Close();
  file.Close();
}

void SeekSection(Zent::CArchive& archive, const CModelImage& image, int headerOffset) {
  // The look-ahead of the previous section is given back before the seek.
  archive.Flush();
  archive.Seek(static_cast<LONGLONG>(image.SectionStart(headerOffset)), 0);
}

void RefuseView(bool attached, const Zent::CUnicodeString& fileName, const char* check, int line) {
  // A view that was never attached has no file to blame, so a bad index there is a programming
  // error.
  ZENT_ASSERT(attached);
  RefuseFile(ERR_MX_INVALID_MODEL_FILE, fileName, check, line);
}

// Callers count on control not coming back: CDataBlock::At returns its pointer right after the
// check.
void RefuseFile(const Zent::CMessageName& message, const Zent::CUnicodeString& fileName, const char* check,
                int line) {
  Zent::CUnicodeString place;
  place.Format(L":%d", line);
  Zent::WriteToMessageLog(fileName + L": refused at " + Zent::CUnicodeString(check, -1, CP_UTF8) + place);
  Zent::RaiseCheckError(message, fileName);
}

// Growing by half keeps repeated appends cheap, and the minimum step of 1 gets a capacity of 0
// moving. From 10 it goes to 15, or to 20 if 20 are needed.
DWORD GrownCapacity(DWORD capacity, DWORD needed) {
  DWORD step = capacity / 2;
  if (step < 1) step = 1;
  DWORD grown = capacity + step;
  return grown < needed ? needed : grown;
}

CDataStorage::CDataStorage()
    : m_count(0), m_offsets(0), m_data(0), m_size(0), m_attached(false), m_ownedData(0), m_ownedCapacity(0),
      m_ownedOffsets(0), m_ownedOffsetCapacity(0) {}

CDataStorage::~CDataStorage() {
  // Attached bytes belong to the image; the owned pointers are then null, which free ignores.
  std::free(m_ownedData);
  std::free(m_ownedOffsets);
}

// The layout is a count, the offsets, a size word and the data. With start 100 and 3 elements, the
// offsets begin at 104, the size word is at 116 and the data at 120. Each part is checked before
// it is read, since it locates the next.
void CDataStorage::Attach(const CModelImage& image, ULONGLONG start) {
  ZENT_ASSERT(!m_ownedData && !m_ownedOffsets);
  image.Require(start, 4);
  ULONGLONG count = image.WordAt(start);
  // The offsets and the data-size word.
  image.Require(start + 4, count * 4 + 4);
  ULONGLONG sizeWord = start + 4 + count * 4;
  ULONGLONG size = image.WordAt(sizeWord);
  image.Require(sizeWord + 4, size);
  const BYTE* offsets = image.GetFile() + start + 4;
  for (ULONGLONG i = 0; i < count; ++i) {
    // Every element has at least its 4-byte head inside the data.
    if (ReadU32(offsets + i * 4) > size || size - ReadU32(offsets + i * 4) < 4) image.Refuse();
  }
  m_count = static_cast<int>(count);
  m_offsets = offsets;
  m_data = image.GetFile() + sizeWord + 4;
  m_size = static_cast<DWORD>(size);
  m_attached = true;
  m_fileName = image.GetName();
}

void CDataStorage::CheckTexts(const CModelImage& image, bool words) const {
  for (int i = 0; i < m_count; ++i) {
    int length = GetTextLength(i);
    // A text takes its 4-byte head and 2 bytes per symbol, so 5 symbols need 14 bytes.
    if (length < 0 || static_cast<ULONGLONG>(length) * 2 + 4 > GetElementSpace(i)) image.Refuse();
    if (!words) continue;
    // Pieces of words are joined and then read up to their terminator: a
    // symbol 0 inside one would cut the word short of its counted length.
    const WORD* symbols = GetText(i);
    for (int k = 0; k < length; ++k) {
      if (ReadU16(symbols + k) == 0) image.Refuse();
    }
  }
}

// Only a minimum is enforced; larger elements pass.
void CDataStorage::CheckElements(const CModelImage& image, DWORD size) const {
  for (int i = 0; i < m_count; ++i) {
    if (GetElementSpace(i) < size) image.Refuse();
  }
}

DWORD CDataStorage::GetElementOffset(int i) const {
  if (i < 0 || i >= m_count) RefuseView(m_attached, m_fileName);
  return m_attached ? ReadU32(m_offsets + i * 4) : m_ownedOffsets[i];
}

namespace {

// Appends head (its first u16 replaced by count) and the items to an owned
// buffer; returns the element's offset.
DWORD appendElement(BYTE*& buffer, DWORD& capacity, DWORD& size, const BYTE head[4], const DWORD* items,
                    int count) {
  // An element is the head and 4 bytes per item, so 2 items take 12 bytes.
  DWORD needed = size + 4 + static_cast<DWORD>(count) * 4;
  if (needed > capacity) {
    DWORD grownCapacity = GrownCapacity(capacity, needed);
    BYTE* grown = static_cast<BYTE*>(std::realloc(buffer, grownCapacity));
    // The old buffer is still valid when realloc fails, so it is replaced only after this test.
    if (!grown) Zent::ThrowMemoryException();
    buffer = grown;
    capacity = grownCapacity;
  }
  DWORD offset = size;
  BYTE* element = buffer + offset;
  std::memcpy(element, head, 4);
  WORD n = static_cast<WORD>(count);
  // Only the first two bytes of the head are overwritten; the other two stay as given.
  std::memcpy(element, &n, 2);
  if (count) std::memcpy(element + 4, items, count * 4);
  size = needed;
  return offset;
}

}  // namespace

void CDataStorage::Add(const BYTE head[4], const DWORD* items, int count) {
  ZENT_ASSERT(!m_attached);
  // The limit keeps the count positive when it is read back as a signed 16-bit number.
  ZENT_ASSERT(count >= 0 && count <= 0x7FFF);
  if (m_count == m_ownedOffsetCapacity) {
    int capacity = static_cast<int>(GrownCapacity(m_ownedOffsetCapacity, m_count + 1));
    DWORD* grown = static_cast<DWORD*>(std::realloc(m_ownedOffsets, capacity * sizeof(DWORD)));
    if (!grown) Zent::ThrowMemoryException();
    m_ownedOffsets = grown;
    m_ownedOffsetCapacity = capacity;
  }
  m_ownedOffsets[m_count++] = appendElement(m_ownedData, m_ownedCapacity, m_size, head, items, count);
  // Growing may have moved the buffer, so pointers obtained before an Add must not be used after
  // it.
  m_data = m_ownedData;
}

CDataBlock::CDataBlock() : m_data(0), m_size(0), m_attached(false), m_owned(0), m_capacity(0) {}

CDataBlock::~CDataBlock() { std::free(m_owned); }

// Offsets in a block count from the byte after its size word.
void CDataBlock::Attach(const CModelImage& image, ULONGLONG start) {
  ZENT_ASSERT(!m_owned);
  image.Require(start, 4);
  ULONGLONG size = image.WordAt(start);
  image.Require(start + 4, size);
  m_data = image.GetFile() + start + 4;
  m_size = static_cast<DWORD>(size);
  m_attached = true;
  m_fileName = image.GetName();
}

const BYTE* CDataBlock::At(DWORD offset, DWORD size) const {
  if (!Holds(offset, size)) RefuseView(m_attached, m_fileName);
  return m_data + offset;
}

const BYTE* CDataBlock::ListAt(DWORD offset, int count) const {
  if (!HoldsList(offset, count)) RefuseView(m_attached, m_fileName);
  return m_data + offset;
}

// Returns an offset, which stays valid when later additions move the buffer.
DWORD CDataBlock::Add(const BYTE head[4], const DWORD* items, int count) {
  ZENT_ASSERT(!m_attached);
  ZENT_ASSERT(count >= 0 && count <= 0xFFFF);
  DWORD offset = appendElement(m_owned, m_capacity, m_size, head, items, count);
  m_data = m_owned;
  return offset;
}

// Returns the position just past the last item: start 100 with 3 items of 8 bytes gives 128.
ULONGLONG CMappedArray::Attach(const CModelImage& image, ULONGLONG start) {
  image.Require(start, 4);
  ULONGLONG count = image.WordAt(start);
  image.Require(start + 4, count * static_cast<ULONGLONG>(m_itemSize));
  m_count = static_cast<int>(count);
  m_items = image.GetFile() + start + 4;
  m_fileName = image.GetName();
  return start + 4 + count * m_itemSize;
}

const BYTE* CMappedArray::GetItem(int i) const {
  // A null m_items means the array was never attached, which trips the assert in RefuseView.
  if (i < 0 || i >= m_count) RefuseView(m_items != 0, m_fileName);
  return m_items + static_cast<size_t>(i) * m_itemSize;
}

}  // namespace Morphology
