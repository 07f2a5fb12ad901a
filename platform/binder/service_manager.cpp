/*
 * Implements an in-process service registry and a service whose answers are set in advance.
 * Lookups made through defaultServiceManager() and the static FakeServiceManager calls work on one
 * shared Registry under its mutex. FakeService::onTransact records what it was sent, then answers
 * with the configured status or reply.
 */
#include <cstring>
#include <map>
#include <mutex>

#include "binder/IMemory.h"
#include "binder/IServiceManager.h"
#include "platform/fake_services.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, android::sp<android::IBinder>> services;
  std::map<std::string, int> lookups;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: services may outlive main
  return *r;
}

class ServiceManager : public android::IServiceManager {
 public:
  android::sp<android::IBinder> getService(const android::String16& name) const override {
    return checkService(name);
  }
  android::sp<android::IBinder> checkService(const android::String16& name) const override {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string key = name.toUtf8();
    // Counted before the search, so asking for an unregistered name counts too.
    // FakeServiceManager::find() leaves the counts alone.
    ++r.lookups[key];
    auto it = r.services.find(key);
    return it == r.services.end() ? nullptr : it->second;
  }
  android::status_t addService(const android::String16& name,
                               const android::sp<android::IBinder>& service) override {
    // publish() locks the registry mutex itself. The mutex is not recursive, so it must not be
    // held here.
    FakeServiceManager::publish(name.toUtf8(), service);
    return android::NO_ERROR;
  }
};

}  // namespace

void FakeServiceManager::publish(const std::string& name, const android::sp<android::IBinder>& service) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Publishing under a name already in use replaces the earlier service.
  r.services[name] = service;
}

void FakeServiceManager::unpublish(const std::string& name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.services.erase(name);
}

void FakeServiceManager::clear() {
  Registry& r = registry();
  // Declared outside the locked block so that the references swapped into it are dropped after the
  // unlock. A service destructor that called back into the registry would otherwise deadlock.
  std::map<std::string, android::sp<android::IBinder>> old;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    old.swap(r.services);
    r.lookups.clear();
  }
}

android::sp<android::IBinder> FakeServiceManager::find(const std::string& name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.services.find(name);
  return it == r.services.end() ? nullptr : it->second;
}

int FakeServiceManager::lookups(const std::string& name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.lookups.find(name);
  return it == r.lookups.end() ? 0 : it->second;
}

void FakeService::setReply(int32_t reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = reply;
}

void FakeService::setStatus(android::status_t status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

void FakeService::setHeapFill(int fill) {
  std::lock_guard<std::mutex> lock(mutex_);
  heapFill_ = fill;
}

std::vector<FakeService::Transaction> FakeService::transactions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transactions_;
}

android::status_t FakeService::onTransact(uint32_t code, const android::Parcel& data,
                                          android::Parcel* reply, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  Transaction t{code, flags, data.describe(), {}};
  for (const android::Parcel::Value& v : data.values()) {
    android::sp<android::IMemoryHeap> heap = android::IMemoryHeap::asInterface(v.binder);
    if (!heap || !heap->getBase()) continue;
    unsigned char* base = static_cast<unsigned char*>(heap->getBase());
    // The copy is taken before the fill below, so the record keeps the bytes the caller sent while
    // the caller sees the filled ones. The break then ends the search at the first heap with a
    // base address.
    t.heap.assign(base, base + heap->getSize());
    // A negative fill leaves the heap as it was; 0 is a real fill value.
    if (heapFill_ >= 0) std::memset(base, heapFill_, heap->getSize());
    break;
  }
  transactions_.push_back(std::move(t));
  // The transaction is already recorded at this point, so failed ones appear in transactions()
  // too. reply is written only on success and must then be non-null.
  if (status_ != android::NO_ERROR) return status_;
  reply->writeInt32(reply_);
  return android::NO_ERROR;
}

}  // namespace platform

namespace android {

sp<IServiceManager> defaultServiceManager() {
  // The sp itself is allocated and kept, so no static destructor releases the manager while exit
  // code may still use it.
  static sp<IServiceManager>* manager = new sp<IServiceManager>(new platform::ServiceManager);
  return *manager;
}

}  // namespace android
