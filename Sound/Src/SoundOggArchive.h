// A sound archive whose stream is decoded by Tremor.
#ifndef SOUND_SOUNDOGGARCHIVE_H
#define SOUND_SOUNDOGGARCHIVE_H

#include <tremor/ivorbisfile.h>

#include "File.h"
#include "OggVorbisDll.h"
#include "SoundArchive.h"
#include "SoundArchiveIndex.h"

namespace TavimoNamespace {

// The stream part of the archive file as the decoder reads it. Positions
// count from the stream's first byte: the decoder sees a plain Ogg file, and
// its bisecting seeks never land in the index, where they would scan for a
// page through the whole index. Reads go through a buffer of its own, since
// the decoder asks in small pieces and seeks back and forth while it looks
// for a sample; the file is moved only to fill the buffer.
class COggFileSource {
 public:
  explicit COggFileSource(Zent::CFile& file)
      : m_file(file), m_base(0), m_position(0), m_bufferStart(0), m_bufferLength(0) {}
  // The stream begins at this file position.
  void Reset(LONGLONG base);
  int Read(BYTE* out, int count);  // 0 at the end; throws on read errors
  bool Seek(LONGLONG offset, int origin);
  LONGLONG Tell() const { return m_position - m_base; }
  void Close() { m_file.Abort(); }

 private:
  enum { BufferSize = 16384 };
  Zent::CFile& m_file;
  LONGLONG m_base;
  LONGLONG m_position;     // file position of the next byte the decoder reads
  LONGLONG m_bufferStart;  // file position of m_buffer[0]
  int m_bufferLength;
  BYTE m_buffer[BufferSize];
};

class CSoundOggArchive : public ISoundArchive {
 public:
  CSoundOggArchive();
  ~CSoundOggArchive() override;

  int Open(const Zent::CUnicodeString& path) override;
  bool IsOpened() const override { return m_file.IsOpen(); }
  void Close() override;
  Zent::CUnicodeString GetPath() const override { return m_path; }
  bool HasSound(const Zent::CUnicodeString& word) override;
  LONGLONG GetWavSize(const Zent::CUnicodeString& word) override;
  bool GetWav(const Zent::CUnicodeString& word, BYTE* buffer, const int& size) override;

  int GetChannels() const { return m_channels; }
  int GetRate() const { return m_rate; }
  const CSoundArchiveIndex& GetIndex() const { return m_index; }

 private:
  CSoundOggArchive(const CSoundOggArchive&);
  CSoundOggArchive& operator=(const CSoundOggArchive&);

  bool readIndex();
  int initOggDecoder();
  bool linksInOrder();
  bool findEntry(const Zent::CUnicodeString& word);
  void writeWavHeader(BYTE* out) const;
  bool writeWavSamples(BYTE* out);
  LONGLONG dataSize() const { return 2LL * m_channels * m_current.count; }

  CSoundArchiveIndex m_index;
  Zent::CFile m_file;
  COggFileSource m_source;
  Zent::CUnicodeString m_path;
  int m_channels;
  int m_bitRate;
  int m_rate;
  // The entry last found; none until the first lookup, so that the empty
  // word is not taken for a word of the archive.
  SoundArchiveIndexEntry m_current;
  bool m_hasCurrent;
  OggVorbis_File m_decoder;
  bool m_decoderOpen;
  COggVorbisDll* m_dll;
};

}  // namespace TavimoNamespace

#endif
