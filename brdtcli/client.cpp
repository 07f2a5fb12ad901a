/*
 * Turns one hexadecimal argument into a request, sends it over the daemon's Unix socket and prints
 * the decoded answer. brdtcliRun checks the argument, lets brdtcliParse split it into opcode and
 * body, then connects, sends an 8-byte header with the body and reads an 8-byte header back. Data
 * follows that header only when its byte 4 is set. Failures show up in the printed text alone,
 * since the exit code stays 0.
 */
#include "client.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "brdt/sl_root.h"

namespace {
const char kSocketPath[] = "/dev/socket/BRDT";

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects digits that isHex has accepted. Setting bit 0x20 folds upper case to lower, so 'F'
// becomes 'f' and gives 15.
uint32_t hexValue(const char* digits, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = digits[i];
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

// Adds a newline of its own, so a text that already ends in one is followed by an empty line.
void putLine(FILE* out, const char* text) {
  fputs(text, out);
  fputc('\n', out);
}

// Reads until count bytes arrived or the connection ended.
bool readFully(int fd, uint8_t* into, size_t count) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = recv(fd, into + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// MSG_NOSIGNAL makes a closed peer a failed send; without it SIGPIPE would end the program before
// it could print anything.
bool sendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

bool brdtcliParse(const char* argument, uint16_t* opcode, std::vector<uint8_t>* body) {
  size_t n = strlen(argument);
  for (size_t i = 0; i < n; ++i)
    if (!isHex(argument[i])) return false;
  // Fewer than four digits are all opcode: "001" gives opcode 1 and an empty body.
  size_t head = n < 4 ? n : 4;
  *opcode = static_cast<uint16_t>(hexValue(argument, head));
  body->clear();
  // Rounds up because a lone last digit takes a whole byte: 2048 body digits make 1024 bytes and
  // pass, 2049 make 1025 and are refused.
  if ((n - head + 1) / 2 > BRDTCLI_MAX_BODY) return false;
  for (size_t i = head; i < n; i += 2) {
    size_t digits = n - i >= 2 ? 2 : 1;
    body->push_back(static_cast<uint8_t>(hexValue(argument + i, digits)));
  }
  return true;
}

int brdtcliRun(int argc, char** argv, FILE* out) {
  if (argc < 2 || !argv[1]) {
    putLine(out, "\nPlease enter valid parameters !!\n");
    return 0;
  }
  if (strlen(argv[1]) <= 2) {
    putLine(out, "\nPlease enter minimum required parameters !!\n");
    return 0;
  }
  uint16_t opcode = 0;
  std::vector<uint8_t> body;
  if (!brdtcliParse(argv[1], &opcode, &body)) {
    putLine(out, "\nPlease enter valid parameters !!\n");
    return 0;
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un addr;
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string path = sl::path(kSocketPath);
  // Strictly smaller, so that the terminating zero copied below fits as well.
  bool fits = path.size() < sizeof addr.sun_path;
  if (fits) memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (fd < 0 || !fits ||
      connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
    fprintf(out, "\nCould not connect to server..");
    fflush(out);
    if (fd >= 0) close(fd);
    return 0;
  }

  uint32_t length = static_cast<uint32_t>(body.size());
  // Opcode and length go out high byte first: "0025ff" is sent as 00 25 00 00 00 00 00 01 ff.
  std::vector<uint8_t> request = {static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode),
                                  0, 0,
                                  static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                  static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  request.insert(request.end(), body.begin(), body.end());
  uint8_t header[8];
  char* data = nullptr;
  uint16_t dataLength = 0;
  bool whole = sendAll(fd, request) && readFully(fd, header, sizeof header);
  if (whole) {
    memcpy(&dataLength, header + 2, 2);  // the daemon's host order, as it stands
    if (header[4]) {
      // One byte more than the data, for the terminator: an error text is printed with %s below.
      // It also keeps the allocation non-empty when the length is 0.
      data = static_cast<char*>(malloc(static_cast<size_t>(dataLength) + 1));
      whole = data && readFully(fd, reinterpret_cast<uint8_t*>(data), dataLength);
      if (data) data[whole ? dataLength : 0] = '\0';
    }
  }
  if (!whole) {
    fprintf(out, "\nIncomplete response from server..\n");
  } else {
    uint8_t status = header[0];
    // The opcode comes back high byte first, unlike the data length.
    unsigned answered = static_cast<unsigned>((header[6] << 8) | header[7]);
    if (status == 0) {
      fprintf(out, "\nBRDT success: Opcode = 0x%04x, Status code : %02x \n\n", answered, status);
      if (header[4]) {
        fprintf(out, "\nData length = %04d, Data received -> ", dataLength);
        for (uint16_t i = 0; i < dataLength; ++i)
          fprintf(out, "%02x ", static_cast<unsigned char>(data[i]));
        fprintf(out, "\n\n");
      }
    } else if (header[4]) {
      fprintf(out, "\nBRDT Error : Opcode = 0x%04x, Error Code : %02x, Error message : %s \n\n",
              answered, status, data);
    } else {
      fprintf(out, "\nBRDT Error  : Opcode = 0x%04x, Error Code : %02x \n\n", answered, status);
    }
  }
  free(data);
  fflush(out);
  close(fd);
  return 0;
}
