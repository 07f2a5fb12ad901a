// The table of Tremor entry points through which archives reach the
// decoder. One process-wide instance, filled once.
#ifndef SOUND_OGGVORBISDLL_H
#define SOUND_OGGVORBISDLL_H

#include <tremor/ivorbisfile.h>

namespace TavimoNamespace {

class COggVorbisDll {
 public:
  virtual ~COggVorbisDll() {}

  static COggVorbisDll& GetInstance();

  // Fills the table; asserts when it is filled already.
  bool Initialize();
  bool IsInitialized() const { return m_initialized; }

  int (*m_clear)(OggVorbis_File* vf);
  long (*m_read)(OggVorbis_File* vf, char* buffer, int length, int* bitstream);
  int (*m_pcmSeek)(OggVorbis_File* vf, ogg_int64_t position);
  // The decoder's own position: a lost page shows as a jump in it.
  ogg_int64_t (*m_pcmTell)(OggVorbis_File* vf);
  ogg_int64_t (*m_pcmTotal)(OggVorbis_File* vf, int link);
  vorbis_info* (*m_info)(OggVorbis_File* vf, int link);
  long (*m_seekable)(OggVorbis_File* vf);
  int (*m_openCallbacks)(void* source, OggVorbis_File* vf, const char* initial, long initialBytes,
                         ov_callbacks callbacks);

 private:
  COggVorbisDll();
  COggVorbisDll(const COggVorbisDll&);
  COggVorbisDll& operator=(const COggVorbisDll&);
  bool loadFunctions();

  bool m_initialized;
};

}  // namespace TavimoNamespace

#endif
