// The test command client: one command from the command line, one answer
// printed.
#ifndef BRDTCLI_CLIENT_H
#define BRDTCLI_CLIENT_H

#include <cstdint>
#include <cstdio>
#include <vector>

// Longest body the client sends.
const uint32_t BRDTCLI_MAX_BODY = 1024;

// Parses the hexadecimal command argument into the opcode and body bytes:
// 4 digits of opcode, then pairs, a lone last digit taken alone. False for
// any character that is not a hexadecimal digit and for a body over the
// limit (nothing would be sent for them).
bool brdtcliParse(const char* argument, uint16_t* opcode, std::vector<uint8_t>* body);

// The program: prints to out; the result is the exit code (always 0).
int brdtcliRun(int argc, char** argv, FILE* out);

#endif
