// A file whose bytes live in one growable heap buffer.
#ifndef ZENTILE_MEMORYFILE_H
#define ZENTILE_MEMORYFILE_H

#include <cstring>

#include "Assert.h"
#include "File.h"
#include "MemoryManager.h"
#include "MessageNames.h"
#include "MessageTexts.h"

namespace Zent {

// Holds a file's content in one block from Manager and serves reads and writes by copying at
// m_position. Between calls 0 <= m_position <= m_length <= m_bufferSize, where m_length counts the
// valid bytes and m_bufferSize the capacity. Going past the capacity leads through setBufferSize
// to GrowBuffer, which replaces the block, so a pointer from GetBuffer is stale after growth.
// Close discards the content, and a later write starts a new buffer.
extern CMessageName MSG_MEMORY_FILE;

template <class Manager>
class CMemoryFileEx : public CBaseFile {
 public:
  explicit CMemoryFileEx(int growStep = 1024)
      : m_buffer(0), m_bufferSize(0), m_length(0), m_growStep(growStep), m_position(0), m_ownsBuffer(true) {
    // A step of 0 is accepted here, but setBufferSize asserts at least 1, so such a file must fit
    // the buffer it is given.
    ZENT_ASSERT(growStep >= 0);
  }
  ~CMemoryFileEx() override {
    // During destruction this call reaches this class's FreeBuffer, not an override, so a derived
    // class with other storage must release it in its own destructor.
    if (m_ownsBuffer && m_buffer) FreeBuffer(m_buffer);
    clear();
  }

  CUnicodeString GetDisplayName() const override { return GetMessageText(MSG_MEMORY_FILE); }

  int Read(void* buffer, int count) override {
    if (count == 0) return 0;
    ZENT_ASSERT(buffer != 0);
    ZENT_ASSERT(count > 0);
    // A read is cut at the end of the content: with length 10 and position 8, asking for 5 bytes
    // returns 2, and the next read returns 0.
    int n = m_length - m_position;
    if (n > count) n = count;
    if (n <= 0) return 0;
    std::memcpy(buffer, m_buffer + m_position, n);
    m_position += n;
    return n;
  }

  void Write(const void* buffer, int count) override {
    if (count == 0) return;
    ZENT_ASSERT(buffer != 0);
    ZENT_ASSERT(count > 0);
    int end = m_position + count;
    if (end > m_bufferSize) setBufferSize(end);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = end;
    // Overwriting inside the content leaves the length alone; only a write ending past it extends
    // the file.
    if (end > m_length) m_length = end;
  }

  LONGLONG GetPosition() const override { return m_position; }

  LONGLONG Seek(LONGLONG offset, int origin) override {
    LONGLONG target = m_position;
    switch (origin) {
      case 0: target = offset; break;
      case 1: target = m_position + offset; break;
      case 2: target = GetLength() + offset; break;
      default: ZENT_ASSERT_FAIL_AT("Seek", "Zentile/Inc/MemoryFile", __LINE__);
    }
    // The end itself is a valid target, for appending, but nothing beyond it, so a write can never
    // leave a gap. A refused seek rewinds to 0 before throwing.
    if (target < 0 || target > m_length) {
      m_position = 0;
      ThrowFileException(CFileException::BadSeek, GetDisplayName());
    }
    m_position = static_cast<int>(target);
    return m_position;
  }

  // New bytes of a longer file read as zeros.
  void SetLength(LONGLONG length) override {
    ZENT_ASSERT(length >= 0 && length <= 0x7FFFFFFE);
    int n = static_cast<int>(length);
    if (m_bufferSize < n) setBufferSize(n);
    // Bytes past the old length may be uninitialised or left from before a shrink, which keeps the
    // buffer, so they are cleared here.
    if (n > m_length) std::memset(m_buffer + m_length, 0, n - m_length);
    if (m_position > n) m_position = n;
    m_length = n;
  }

  LONGLONG GetLength() const override { return m_length; }
  void Abort() override { Close(); }
  void Flush() override {}
  void Close() override {
    if (m_buffer) FreeBuffer(m_buffer);
    clear();
  }

  virtual void FreeBuffer(BYTE* buffer) { Manager::Free(buffer); }
  virtual BYTE* GrowBuffer(BYTE* oldBuffer, int oldSize, int newSize) {
    ZENT_ASSERT(newSize > oldSize);
    // The new block is obtained before the old one is freed, so an allocation that throws leaves
    // the file intact. An override must likewise dispose of oldBuffer.
    BYTE* buffer = static_cast<BYTE*>(Manager::Alloc(newSize));
    if (oldSize > 0) std::memcpy(buffer, oldBuffer, oldSize);
    if (oldBuffer) FreeBuffer(oldBuffer);
    return buffer;
  }

  // Takes over a heap buffer of the file's memory manager.
  void Attach(BYTE* buffer, int bufferSize, int growStep) {
    ZENT_ASSERT(buffer != 0);
    ZENT_ASSERT(bufferSize >= 1);
    ZENT_ASSERT(growStep >= 0);
    if (m_buffer) FreeBuffer(m_buffer);
    m_buffer = buffer;
    m_bufferSize = bufferSize;
    // The attached block counts as capacity only; bytes already in it are not readable as content.
    m_length = 0;
    m_position = 0;
    m_growStep = growStep;
    m_ownsBuffer = true;
  }

  const BYTE* GetBuffer() const { return m_buffer; }
  BYTE* GetBuffer() { return m_buffer; }
  int GetBufferSize() const { return m_bufferSize; }
  int GetGrowStep() const { return m_growStep; }
  bool OwnsBuffer() const { return m_ownsBuffer; }

 protected:
  void setBufferSize(int requested) {
    ZENT_ASSERT(m_growStep >= 1);
    int rounded = requested >= 1 ? ((requested + m_growStep - 1) / m_growStep) * m_growStep
                                 : (requested / m_growStep) * m_growStep;
    int grown = m_bufferSize + m_bufferSize / 2;
    // Growing by at least half keeps repeated small writes from copying each time. With step 1024
    // and capacity 4096, a request for 4097 rounds to 5120, but 6144 is larger and wins.
    int size = rounded > grown ? rounded : grown;
    m_buffer = GrowBuffer(m_buffer, m_bufferSize, size);
    m_bufferSize = size;
    // A buffer allocated after Close belongs to the file again.
    m_ownsBuffer = true;
  }

 private:
  // Frees nothing, so callers release the buffer first. m_growStep survives for writes after
  // Close.
  void clear() {
    m_buffer = 0;
    m_bufferSize = 0;
    m_length = 0;
    m_position = 0;
    m_ownsBuffer = false;
  }

  BYTE* m_buffer;
  int m_bufferSize;
  int m_length;
  int m_growStep;
  int m_position;
  bool m_ownsBuffer;
};

class CMemoryFile : public CMemoryFileEx<CurrentMemoryManager> {
 public:
  explicit CMemoryFile(int growStep = 1024) : CMemoryFileEx<CurrentMemoryManager>(growStep) {}
  ~CMemoryFile() override {}
};

}  // namespace Zent

#endif
