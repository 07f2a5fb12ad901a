#ifndef TAVIMOENGINE_DICTIONARYDECODER2_H
#define TAVIMOENGINE_DICTIONARYDECODER2_H

#include "DictionaryDecoder.h"

namespace TSDEncoding2 {

// Coding 2: copies take the low codes, characters stand 0x80 higher.
class CDictionaryDecoder2 : public TSDEncoding::CDictionaryDecoder {
 public:
  CDictionaryDecoder2() {}
  ~CDictionaryDecoder2() override {}

 protected:
  int classifyCode(unsigned int code, unsigned int& value) const override;
};

}  // namespace TSDEncoding2

#endif
