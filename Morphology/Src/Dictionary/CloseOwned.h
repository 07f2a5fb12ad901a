// Closing what a member owns (an archive, a text file): the member is null
// from the start, so that a second close does nothing, and the object is
// deleted also when its Close throws.
#ifndef MORPHOLOGY_CLOSEOWNED_H
#define MORPHOLOGY_CLOSEOWNED_H

#include <memory>

namespace Morphology {

template <class T>
void CloseOwned(T*& owned) {
  std::unique_ptr<T> object(owned);
  owned = nullptr;
  if (object) object->Close();
}

// An owned archive, then the file under it: the file is closed also when the
// archive's last write fails, and the failure goes on.
template <class Archive, class File>
void CloseOwnedArchive(Archive*& archive, File& file) {
  try {
    CloseOwned(archive);
  } catch (...) {
    file.Close();
    throw;
  }
  if (file.IsOpen()) file.Close();
}

}  // namespace Morphology

#endif
