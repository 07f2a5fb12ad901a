// Naming, composing, testing, creating, copying, moving and listing files and
// folders, and the process-wide standard folders. Paths are wide strings,
// handed to the system as UTF-8; new paths are built with '/'.
#ifndef ZENTILE_FILESYSTEM_H
#define ZENTILE_FILESYSTEM_H

#include "Array.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {

// Standard folders.
void SetDocumentDir(const CUnicodeString& path);
const CUnicodeString& GetDocumentDir();
// The documents folder, or "" while it is not set (the file search uses it).
CUnicodeString GetDocumentDirIfSet();
void SetResourceDir(const CUnicodeString& path);
const CUnicodeString& GetResourceDir();
CUnicodeString GetSpecialFolder(int id);
void SetApplicationDataPath(int kind, const CUnicodeString& path);
CUnicodeString GetApplicationDataPath(int kind);
// Kinds 1, 0 and 2 from the special folders 24, 2 and 6 and the given path.
void InitApplicationDataPaths(const CUnicodeString& path);
CUnicodeString GetCurrentFolder();
CUnicodeString GetHomeFolder();
const CUnicodeString& GetExecutablePath();
CUnicodeString GetModulePath(HMODULE module);
CUnicodeString GetSystemProgramFolder();  // "/usr/bin"
CUnicodeString GetSystemLibraryFolder();  // "/usr/lib"
CUnicodeString GetEnvironmentValue(const CUnicodeString& name);

// Tests and attributes. Flags inside 0x00FF00FF are open flags tried with
// open(); the default asks access() for read permission.
enum { FileExistsByAccess = 0xFF00FF00u };
bool FileExists(const CUnicodeString& path, DWORD flags = FileExistsByAccess, int mode = 0);
bool DirectoryExists(const CUnicodeString& path);
bool IsSamePath(const CUnicodeString& a, const CUnicodeString& b);
DWORD GetFileAttributes(const CUnicodeString& path);
bool HasWildcards(const CUnicodeString& text);

// File and folder operations; failures throw CFileException.
void RemoveFile(const CUnicodeString& path);
bool TryRemoveFile(const CUnicodeString& path);
// Tests run as root, where no permission stops a removal: while a refusal
// is set, TryRemoveFile leaves every path it returns true for and fails.
typedef bool (*RemoveFileRefusal)(const CUnicodeString& path);
void SetRemoveFileRefusal(RemoveFileRefusal refusal);
// Creates the folder and its missing parents with mode (umask applies).
void CreateDirectoryPath(const CUnicodeString& path, int mode = 0777);
bool CopyFileTo(const CUnicodeString& destination, const CUnicodeString& source);
// Replaces the destination atomically; the source goes only once the
// destination holds the copy. Identical paths are left alone (false).
bool MoveFileTo(const CUnicodeString& destination, const CUnicodeString& source);
void RenameFile(const CUnicodeString& source, const CUnicodeString& destination);

// Path composition (pure string operations).
enum { PathRelative = 0, PathRooted = 1, PathServer = 2, PathDriveRelative = 3, PathDriveAbsolute = 4 };
void SplitPath(const CUnicodeString& path, CUnicodeString& drive, CUnicodeString& folder, CUnicodeString& name,
               CUnicodeString& extension);
CUnicodeString MergePathParts(const CUnicodeString& drive, const CUnicodeString& folder, const CUnicodeString& name,
                              const CUnicodeString& extension);
CUnicodeString GetFolderPart(const CUnicodeString& path);
CUnicodeString GetPathTitle(const CUnicodeString& path);
CUnicodeString GetPathExtension(const CUnicodeString& path);
CUnicodeString GetContainingFolder(const CUnicodeString& path);
CUnicodeString ReplaceExtension(const CUnicodeString& path, const CUnicodeString& extension);
CUnicodeString AddDefaultExtension(const CUnicodeString& path, const CUnicodeString& extension);
CUnicodeString MakePath(const CUnicodeString& folder, const CUnicodeString& fileName);
CUnicodeString MakePathWithExtension(const CUnicodeString& folder, const CUnicodeString& name,
                                     const CUnicodeString& extension);
CUnicodeString AddTrailingSeparator(const CUnicodeString& path);
CUnicodeString RemoveTrailingSeparator(const CUnicodeString& path);
CUnicodeString NormalizeSeparators(const CUnicodeString& path);
int GetPathKind(const CUnicodeString& path);
CUnicodeString MergePath(const CUnicodeString& folder, const CUnicodeString& path);
CUnicodeString MakeAbsolutePath(const CUnicodeString& path);
CUnicodeString MergeAbsolutePath(const CUnicodeString& folder, const CUnicodeString& path);
int Split(const CUnicodeString& path, CArray<CUnicodeString>& parts);
CUnicodeString GetCanonicalPath(const CUnicodeString& path);

// Listing.
struct CFolderEntry {
  CUnicodeString Name;
  int Attributes;  // 0x10 marks a directory
};
void GetFolderEntries(const CUnicodeString& folder, CArray<CFolderEntry>& entries, const CUnicodeString& mask);
void GetFileNames(const CUnicodeString& folder, CArray<CUnicodeString>& names, const CUnicodeString& mask);
bool MatchesMask(const CUnicodeString& fileName, const CUnicodeString& mask);

}  // namespace Zent

#endif
