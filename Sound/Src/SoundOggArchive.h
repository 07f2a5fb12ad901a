// A sound archive whose stream is decoded by Tremor.
#ifndef SOUND_SOUNDOGGARCHIVE_H
#define SOUND_SOUNDOGGARCHIVE_H

#include <tremor/ivorbisfile.h>

#include "File.h"
#include "OggVorbisDll.h"
#include "SoundArchive.h"
#include "SoundArchiveIndex.h"

namespace TavimoNamespace {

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
  bool findEntry(const Zent::CUnicodeString& word);
  void writeWavHeader(BYTE* out) const;
  bool writeWavSamples(BYTE* out);
  LONGLONG dataSize() const { return 2LL * m_channels * m_current.count; }

  CSoundArchiveIndex m_index;
  Zent::CFile m_file;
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
