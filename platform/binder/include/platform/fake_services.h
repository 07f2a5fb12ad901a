// Test control of the binder stand-in: which services the service manager
// knows, and fake services that record the calls they get.
#ifndef PLATFORM_FAKE_SERVICES_H
#define PLATFORM_FAKE_SERVICES_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "binder/Binder.h"
#include "binder/Parcel.h"

namespace platform {

// Answers every transaction with one int32 reply, or with a failed status
// and an empty reply; remembers each request. A heap binder in a request
// can be filled with a byte before the reply, and its contents are kept.
class FakeService : public android::BBinder {
 public:
  struct Transaction {
    uint32_t code;
    uint32_t flags;
    std::string values;          // Parcel::describe() of the request
    std::vector<uint8_t> heap;   // the first heap in the request, as it was received
  };

  explicit FakeService(int32_t reply = 0) : reply_(reply) {}
  void setReply(int32_t reply);
  void setStatus(android::status_t status);
  void setHeapFill(int fill);  // 0..255, or -1 to leave heaps as they come
  std::vector<Transaction> transactions() const;

 protected:
  android::status_t onTransact(uint32_t code, const android::Parcel& data,
                               android::Parcel* reply, uint32_t flags) override;

 private:
  mutable std::mutex mutex_;
  int32_t reply_;
  android::status_t status_ = android::NO_ERROR;
  int heapFill_ = -1;
  std::vector<Transaction> transactions_;
};

// The names published in the process-wide fake service manager.
class FakeServiceManager {
 public:
  static void publish(const std::string& name, const android::sp<android::IBinder>& service);
  static void unpublish(const std::string& name);
  static void clear();  // unpublishes everything and forgets the look-up counts
  static android::sp<android::IBinder> find(const std::string& name);
  // How often getService or checkService asked for the name.
  static int lookups(const std::string& name);
};

}  // namespace platform

#endif
