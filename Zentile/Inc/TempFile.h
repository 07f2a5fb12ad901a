// Temporary files: every one the library creates is registered by name and
// deleted when its owner lets it go or at library shutdown, unless it is made
// permanent under a final name.
#ifndef ZENTILE_TEMPFILE_H
#define ZENTILE_TEMPFILE_H

#include "UnicodeString.h"

namespace Zent {

class CFile;

// The library's temporary folder: "/tmp" made absolute until the "Temp"
// setting names another.
CUnicodeString GetTemporaryFolder();
void SetTemporaryFolder(const CUnicodeString& folder);

// The folder of the library's own temporary files: made inside the
// temporary folder on first use with mode 0700, and made again when it is
// gone, replaced or no longer private, or the temporary folder changed.
// Raises ERR_CREATE_TEMP_FILE.
CUnicodeString GetPrivateTemporaryFolder();

// Creates a new empty file with a unique name in the folder ("tmp" for an
// empty prefix), "<prefix>~<process>~<6 characters>", and returns its
// absolute path; raises ERR_CREATE_TEMP_FILE. The first call for a folder
// removes the files of that naming that processes no longer running left.
CUnicodeString CreateTempFileName(const CUnicodeString& folder, const CUnicodeString& prefix = CUnicodeString());

class CTempFile {
 public:
  CTempFile() {}
  CTempFile(const CUnicodeString& folder, const CUnicodeString& prefix);
  ~CTempFile();

  static CUnicodeString CreateTempName(const CUnicodeString& folder, const CUnicodeString& prefix);
  // In the private temporary folder.
  static CUnicodeString CreateTempName(const CUnicodeString& prefix);
  // Creates a new file exclusively in the private temporary folder, opens it
  // for reading and writing into file and registers it; returns its name.
  static CUnicodeString CreateOpen(CFile& file, const CUnicodeString& prefix);

  const CUnicodeString& Name() const;
  bool HasName() const { return !m_name.IsEmpty(); }

  // Deletes the file and unregisters it; a failing deletion leaves it registered.
  static void Delete(const CUnicodeString& name);
  void Delete();

  // Moves the temporary file to the final name (replacing a file there) and
  // unregisters it.
  static void MakePermanent(const CUnicodeString& temporaryName, const CUnicodeString& finalName);
  void MakePermanent(const CUnicodeString& finalName);

  static bool IsRegistered(const CUnicodeString& name);
  static int GetRegisteredCount();

 private:
  CTempFile(const CTempFile&);
  CTempFile& operator=(const CTempFile&);
  CUnicodeString m_name;
};

// Whether a process of that number runs (one we may not signal counts).
bool IsProcessRunning(int pid);

// True for a registered temporary file and for any file inside a private
// temporary folder of this process: names that mean nothing to the user.
bool IsLibraryTemporaryFile(const CUnicodeString& name);

void DeleteAllTempFiles();
// DeleteAllTempFiles, then frees the registry (library shutdown).
void TerminateTempFiles();

}  // namespace Zent

#endif
