// A pronunciation sound archive: a word index over one Ogg Vorbis stream,
// each word rendered as a complete 16-bit PCM WAV file.
#ifndef SOUND_SOUNDARCHIVE_H
#define SOUND_SOUNDARCHIVE_H

#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Results of ISoundArchive::Open (the sound engine passes 0 to 2 on).
enum {
  SA_Opened = 0,
  SA_FileMissing = 1,   // no such file, or it cannot be read
  SA_InvalidArchive = 2,
  SA_NoDecoder = 3      // the decoder's entry points are not available
};

// Size of the RIFF/WAVE header in front of the samples.
enum { WavHeaderSize = 44 };

class ISoundArchive {
 public:
  virtual ~ISoundArchive() {}
  virtual int Open(const Zent::CUnicodeString& path) = 0;
  virtual bool IsOpened() const = 0;
  virtual void Close() = 0;
  virtual Zent::CUnicodeString GetPath() const = 0;
  virtual bool HasSound(const Zent::CUnicodeString& word) = 0;
  // Bytes of the word's WAV rendering, -1 when the index lacks the word.
  virtual LONGLONG GetWavSize(const Zent::CUnicodeString& word) = 0;
  // The whole rendering at the start of buffer; false (buffer untouched)
  // for an absent word or a buffer shorter than GetWavSize, false (buffer
  // partly written) when the stream cannot give the word's samples.
  virtual bool GetWav(const Zent::CUnicodeString& word, BYTE* buffer, const int& size) = 0;
};

}  // namespace TavimoNamespace

#endif
