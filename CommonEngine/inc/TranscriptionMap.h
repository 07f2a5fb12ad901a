// Text of the transcription font, decoded through code page 1251, turned into
// Unicode phonetic symbols.
#ifndef COMMONENGINE_TRANSCRIPTIONMAP_H
#define COMMONENGINE_TRANSCRIPTIONMAP_H

#include "UnicodeString.h"

Zent::CUnicodeString ConvertTranscription(const Zent::CUnicodeString& text);
void InitTranscriptionMap();
// Entries of the map (0 until the first conversion, 75 afterwards).
int GetTranscriptionMapCount();

#endif
