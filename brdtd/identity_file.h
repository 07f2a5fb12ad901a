// The phone's identity files: small files of raw bytes (serial numbers,
// board and model ids, station flags). They are read whole and replaced
// whole: a new content goes to a temporary file in the same folder, is
// synced and renamed over the old one, so that a failure at any point leaves
// either the old or the new content, never a mixture or an empty file.
#ifndef BRDTD_IDENTITY_FILE_H
#define BRDTD_IDENTITY_FILE_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace identity {

struct Content {
  bool exists = false;  // false only when the file is not there (ENOENT)
  bool read = false;    // the whole file was read
  int error = 0;        // errno of a failed open or read
  std::vector<uint8_t> bytes;
};

// Reads a file (a host path) to its end.
Content readFile(const std::string& path);

// Replaces (or creates) the file with the bytes; an existing file's owner
// and mode are kept. False with *error set when the content was not stored;
// the old file is then untouched.
bool replaceFile(const std::string& path, const void* bytes, size_t count, int* error);

// Held across the check and the write of a file, so that two requests
// cannot both find a file empty and both write it.
std::mutex& fileLock();

// The files the daemon replaces, by phone path; registered from static
// initialisers of the handlers that write them.
bool addReplacedFile(const char* phonePath);

// A daemon killed during a write leaves its temporary beside the file
// (".<name>.XXXXXX"). Removes those of the registered files that no write
// holds (a write keeps its temporary locked); returns how many went.
int removeStaleTemporaries();

}  // namespace identity

#endif
