/*
 * Fills a table of pointers to the Tremor decoder's functions, held by one static instance.
 * GetInstance creates it on first use with null pointers, so Initialize has to run, once, before a
 * pointer is called.
 */
#include "OggVorbisDll.h"

#include "Assert.h"

namespace TavimoNamespace {

COggVorbisDll::COggVorbisDll()
    : m_clear(0), m_read(0), m_pcmSeek(0), m_pcmTell(0), m_pcmTotal(0), m_info(0), m_seekable(0), m_openCallbacks(0),
      m_initialized(false) {}

COggVorbisDll& COggVorbisDll::GetInstance() {
  static COggVorbisDll instance;
  return instance;
}

bool COggVorbisDll::Initialize() {
  ZENT_ASSERT(!m_initialized);
  bool loaded = loadFunctions();
  // Set whatever loadFunctions returned, so a second call asserts either way.
  m_initialized = true;
  return loaded;
}

// The decoder is linked into the library, so its addresses are always there.
bool COggVorbisDll::loadFunctions() {
  m_clear = &ov_clear;
  m_read = &ov_read;
  m_pcmSeek = &ov_pcm_seek;
  m_pcmTell = &ov_pcm_tell;
  m_pcmTotal = &ov_pcm_total;
  m_info = &ov_info;
  m_seekable = &ov_seekable;
  m_openCallbacks = &ov_open_callbacks;
  return true;
}

}  // namespace TavimoNamespace
