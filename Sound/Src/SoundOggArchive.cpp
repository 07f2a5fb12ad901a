#include "SoundOggArchive.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "Archive.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"

namespace TavimoNamespace {

namespace {

const wchar_t kSignature[] = L"T9SA";
enum { SignatureUnits = 4, IndexBufferSize = 4096, DecodeChunk = 4096 };

// The decoder's file callbacks over the archive's file. They are called
// from C: no exception may pass them.
size_t oggReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  size_t bytes = size * count;
  if (count > INT_MAX / size) bytes = INT_MAX - INT_MAX % size;
  COggFileSource* file = static_cast<COggFileSource*>(source);
  int got = 0;
  errno = 0;
  if (Zent::CatchEverything([&] { got = file->Read(static_cast<BYTE*>(buffer), static_cast<int>(bytes)); }))
    return static_cast<size_t>(got);
  errno = EIO;  // a zero with errno set is a read error, not the end
  return 0;
}

// -1 when the file cannot be moved there: the decoder must not read from
// a position it did not ask for.
int oggSeekCallback(void* source, ogg_int64_t offset, int origin) {
  int result = -1;
  Zent::CatchEverything([&] { result = static_cast<COggFileSource*>(source)->Seek(offset, origin) ? 0 : -1; });
  return result;
}

// Abort leaves the file closed for good: the archive's own close after
// the decoder's does nothing, and cannot close a descriptor reused since.
int oggCloseCallback(void* source) {
  static_cast<COggFileSource*>(source)->Close();
  return 0;
}

long oggTellCallback(void* source) {
  LONGLONG position = static_cast<COggFileSource*>(source)->Tell();
  return position > LONG_MAX ? -1 : static_cast<long>(position);
}

struct OggCrcTable {
  unsigned int entries[256];
  OggCrcTable() {
    for (unsigned int i = 0; i < 256; ++i) {
      unsigned int r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      entries[i] = r;
    }
  }
};

unsigned int oggCrc(const BYTE* data, int length, unsigned int crc) {
  static const OggCrcTable table;
  for (int i = 0; i < length; ++i) crc = (crc << 8) ^ table.entries[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

bool contains(const std::vector<unsigned int>& serials, unsigned int serial) {
  for (unsigned int s : serials) {
    if (s == serial) return true;
  }
  return false;
}

void put16(BYTE* out, unsigned int v) {
  out[0] = static_cast<BYTE>(v);
  out[1] = static_cast<BYTE>(v >> 8);
}

void put32(BYTE* out, unsigned int v) {
  put16(out, v & 0xFFFF);
  put16(out + 2, v >> 16);
}

}  // namespace

void COggFileSource::Reset(LONGLONG base) {
  m_base = base;
  m_position = base;
  m_bufferStart = base;
  m_bufferLength = 0;
}

int COggFileSource::Read(BYTE* out, int count) {
  int done = 0;
  while (done < count) {
    LONGLONG offset = m_position - m_bufferStart;
    if (offset < 0 || offset >= m_bufferLength) {
      // Refill at the position; the file stands where the last fill ended.
      if (m_file.GetPosition() != m_position) m_file.Seek(m_position, 0);
      m_bufferStart = m_position;
      m_bufferLength = 0;
      m_bufferLength = m_file.Read(m_buffer, BufferSize);
      if (m_bufferLength <= 0) {
        m_bufferLength = 0;
        break;
      }
      offset = 0;
    }
    int n = m_bufferLength - static_cast<int>(offset);
    if (n > count - done) n = count - done;
    std::memcpy(out + done, m_buffer + offset, n);
    done += n;
    m_position += n;
  }
  return done;
}

bool COggFileSource::Seek(LONGLONG offset, int origin) {
  LONGLONG base;
  switch (origin) {
    case 0: base = m_base; break;
    case 1: base = m_position; break;
    case 2: base = m_file.GetLength(); break;
    default: return false;
  }
  if (offset > LONG_MAX || offset < -static_cast<LONGLONG>(LONG_MAX)) return false;
  LONGLONG target = base + offset;
  if (target < m_base || target - m_base > LONG_MAX) return false;
  m_position = target;
  return true;
}

CSoundOggArchive::CSoundOggArchive()
    : m_source(m_file),
      m_channels(0), m_bitRate(0), m_rate(0), m_hasCurrent(false), m_decoderOpen(false), m_dll(0) {
  std::memset(&m_decoder, 0, sizeof m_decoder);
}

CSoundOggArchive::~CSoundOggArchive() {
  if (IsOpened() || m_decoderOpen) Close();
}

int CSoundOggArchive::Open(const Zent::CUnicodeString& path) {
  ZENT_ASSERT(!IsOpened());
  m_path = path;
  if (!Zent::FileExists(path)) return SA_FileMissing;
  bool opened = false;
  Zent::CatchErrors([&] { opened = m_file.Open(path, Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite); });
  if (!opened) return SA_FileMissing;
  // End of file inside the index, a unit 0 in a name, a read error: no archive.
  int result =
      Zent::ResultOf<int>([this] { return readIndex() ? initOggDecoder() : SA_InvalidArchive; }, SA_InvalidArchive);
  if (result != SA_Opened) Close();
  return result;
}

bool CSoundOggArchive::readIndex() {
  BYTE units[2 * SignatureUnits];
  if (m_file.Read(units, sizeof units) != static_cast<int>(sizeof units)) return false;
  for (int i = 0; i < SignatureUnits; ++i) {
    if ((units[2 * i] | (units[2 * i + 1] << 8)) != static_cast<int>(kSignature[i])) return false;
  }
  Zent::CArchive archive(&m_file, Zent::CArchive::load, IndexBufferSize);
  m_index.Serialize(archive);
  // Gives back what the reader buffered past the index: the decoder must
  // start exactly at the stream.
  archive.Close();
  return true;
}

int CSoundOggArchive::initOggDecoder() {
  COggVorbisDll& dll = COggVorbisDll::GetInstance();
  if (!dll.IsInitialized() && !dll.Initialize()) {
    m_dll = 0;
    return SA_NoDecoder;
  }
  if (!dll.m_openCallbacks) {
    m_dll = 0;
    return SA_NoDecoder;
  }
  m_dll = &dll;
  ov_callbacks callbacks = {oggReadCallback, oggSeekCallback, oggCloseCallback, oggTellCallback};
  const LONGLONG stream = m_file.GetPosition();
  m_source.Reset(stream);
  if (!linksInOrder()) return SA_InvalidArchive;
  m_source.Reset(stream);
  // Outside data: a stream the decoder refuses makes an invalid archive.
  if (m_dll->m_openCallbacks(&m_source, &m_decoder, 0, -1, callbacks) < 0) {
    std::memset(&m_decoder, 0, sizeof m_decoder);
    return SA_InvalidArchive;
  }
  m_decoderOpen = true;
  vorbis_info* info = m_dll->m_info(&m_decoder, 0);
  if (!info || info->channels < 1 || info->channels > 255 || info->rate < 1 || info->rate > 384000) {
    return SA_InvalidArchive;
  }
  m_channels = info->channels;
  m_rate = static_cast<int>(info->rate);
  m_bitRate = m_rate * m_channels * 16;
  return SA_Opened;
}

// Walks the stream's pages as the decoder will see them (pages failing
// their checksum are skipped). The decoder's seek trusts the links of a
// chained stream to follow one another, and every page to belong to a
// stream its link began: a page of an earlier link after a later link
// began, or of a stream with no beginning page, makes libogg copy a
// negative length.
bool CSoundOggArchive::linksInOrder() {
  enum { HeaderSize = 27 };
  std::vector<unsigned int> ended, current;
  bool currentHasData = false;
  BYTE header[HeaderSize + 255];
  std::vector<BYTE> body;
  LONGLONG position = 0;
  for (;;) {
    if (!m_source.Seek(position, 0)) return true;
    if (m_source.Read(header, HeaderSize) != HeaderSize) return true;
    int segments = header[26];
    int headerLength = HeaderSize + segments;
    if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0 ||
        m_source.Read(header + HeaderSize, segments) != segments) {
      ++position;
      continue;
    }
    int bodyLength = 0;
    for (int i = 0; i < segments; ++i) bodyLength += header[HeaderSize + i];
    body.resize(static_cast<size_t>(bodyLength) + 1);
    if (m_source.Read(body.data(), bodyLength) != bodyLength) {
      ++position;
      continue;
    }
    unsigned int stored = header[22] | (header[23] << 8) | (header[24] << 16) | (static_cast<unsigned int>(header[25]) << 24);
    BYTE zero[4] = {0, 0, 0, 0};
    unsigned int crc = oggCrc(header, 22, 0);
    crc = oggCrc(zero, 4, crc);
    crc = oggCrc(header + 26, headerLength - 26, crc);
    crc = oggCrc(body.data(), bodyLength, crc);
    if (crc != stored) {
      ++position;
      continue;
    }
    unsigned int serial = header[14] | (header[15] << 8) | (header[16] << 16) | (static_cast<unsigned int>(header[17]) << 24);
    if (contains(ended, serial)) return false;
    if (header[5] & 0x02) {
      if (currentHasData) {
        ended.insert(ended.end(), current.begin(), current.end());
        current.clear();
        currentHasData = false;
      }
      if (!contains(current, serial)) current.push_back(serial);
    } else {
      // A page of a stream that no beginning page of this link opened.
      if (!contains(current, serial)) return false;
      currentHasData = true;
    }
    position += headerLength + bodyLength;
  }
}

void CSoundOggArchive::Close() {
  if (m_decoderOpen && m_dll) m_dll->m_clear(&m_decoder);  // closes the file through the callback
  m_decoderOpen = false;
  std::memset(&m_decoder, 0, sizeof m_decoder);
  m_file.Abort();
}

bool CSoundOggArchive::findEntry(const Zent::CUnicodeString& word) {
  Zent::CUnicodeString lower = word;
  lower.MakeLower();
  const SoundArchiveIndexEntry* entry = m_index.Find(lower);
  if (!entry) return false;
  m_current = *entry;
  m_hasCurrent = true;
  return true;
}

bool CSoundOggArchive::HasSound(const Zent::CUnicodeString& word) { return GetWavSize(word) != -1; }

LONGLONG CSoundOggArchive::GetWavSize(const Zent::CUnicodeString& word) {
  bool current = m_hasCurrent && word.CompareNoCase(m_current.name) == 0;
  if (!current && !findEntry(word)) return -1;
  return WavHeaderSize + dataSize();
}

bool CSoundOggArchive::GetWav(const Zent::CUnicodeString& word, BYTE* buffer, const int& size) {
  LONGLONG needed = GetWavSize(word);
  if (needed < 0 || needed > size || !IsOpened() || !m_decoderOpen) return false;
  writeWavHeader(buffer);
  return writeWavSamples(buffer + WavHeaderSize);
}

void CSoundOggArchive::writeWavHeader(BYTE* out) const {
  // Fits 32 bits: the caller's buffer, an int, holds the whole file.
  unsigned int data = static_cast<unsigned int>(dataSize());
  // Fields computed from channels and rate directly: the ratios of the
  // bit rate would divide by zero for an empty format.
  std::memcpy(out, "RIFF", 4);
  put32(out + 4, 36 + data);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(out + 16, 16);
  put16(out + 20, 1);
  put16(out + 22, static_cast<unsigned int>(m_channels));
  put32(out + 24, static_cast<unsigned int>(m_rate));
  put32(out + 28, static_cast<unsigned int>(m_bitRate / 8));
  put16(out + 32, static_cast<unsigned int>(m_channels * 2));
  put16(out + 34, 16);
  std::memcpy(out + 36, "data", 4);
  put32(out + 40, data);
}

bool CSoundOggArchive::writeWavSamples(BYTE* out) {
  LONGLONG remaining = dataSize();
  if (remaining < 1) return true;
  // A failed seek would decode another word's samples; so would a seek
  // that lands elsewhere behind a damaged page.
  if (m_dll->m_pcmSeek(&m_decoder, m_current.start) != 0) return false;
  if (m_dll->m_pcmTell(&m_decoder) != m_current.start) return false;
  const int frameBytes = 2 * m_channels;
  LONGLONG position = m_current.start;
  BYTE* at = out;
  while (remaining > 0) {
    int ask = remaining < DecodeChunk ? static_cast<int>(remaining) : static_cast<int>(DecodeChunk);
    int bitstream = 0;
    long n = m_dll->m_read(&m_decoder, reinterpret_cast<char*>(at), ask, &bitstream);
    // The end of the stream, a hole or a decoder error before the word is
    // complete: the word cannot be rendered.
    if (n <= 0 || n > ask || n % frameBytes != 0) return false;
    // Pages lost to damage are not always reported as a hole: the
    // decoder's position then runs ahead of the samples it gave.
    position += n / frameBytes;
    if (m_dll->m_pcmTell(&m_decoder) != position) return false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (long i = 0; i + 1 < n; i += 2) {
      BYTE t = at[i];
      at[i] = at[i + 1];
      at[i + 1] = t;
    }
#endif
    at += n;
    remaining -= n;
  }
  return true;
}

}  // namespace TavimoNamespace
