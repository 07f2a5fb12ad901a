// The modem's NV item access library. The phone reaches the items through
// the modem; the Linux build keeps them in a process store that tests fill,
// make fail and inspect. Each item has a fixed size the library knows.
#ifndef BRDT_SL_NV_H
#define BRDT_SL_NV_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

extern "C" {
// The item's bytes (its size is the item's), or null when the item cannot be
// read. The bytes stay valid until the next call on the library.
unsigned char* qmi_get_nv_val(int index);
// Stores the item's size in bytes from value; negative on failure.
int qmi_set_nv_val(int index, unsigned char* value);
}

namespace sl {
namespace nv {

// Bytes of an item (0 for an index the modem does not have).
size_t itemSize(int index);

// Test control: an item's content (cut or zero-padded to its size), a read
// that finds nothing, a write answered with a result (0 restores success).
void put(int index, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> get(int index);
void failReads(int index, bool fail);
void setWriteResult(int index, int result);
// The daemon's writes (index, bytes), in order.
std::vector<std::pair<int, std::vector<uint8_t>>> writes();
void reset();

}  // namespace nv
}  // namespace sl

#endif
