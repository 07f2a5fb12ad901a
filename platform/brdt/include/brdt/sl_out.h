// The daemon's progress output. The daemon prints to standard output; tests
// may also record what was printed to check the texts.
#ifndef BRDT_SL_OUT_H
#define BRDT_SL_OUT_H

#include <string>

namespace sl {
namespace out {

int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Like puts: the text and a newline.
int puts(const char* text);
void flush();
// perror's line: "text: strerror(errno)".
void perror(const char* text);

// Test control: while recording, everything printed is kept (and still
// written to standard output unless quiet).
void startRecording(bool quiet = true);
void stopRecording();
std::string recorded();
void clearRecorded();

}  // namespace out
}  // namespace sl

#endif
