// A fake sensors module for tests: registered as "sensors" for the object's
// life, with a scripted sensor list and scripted poll results, recording
// every call of its poll device.
#ifndef BRDT_FAKE_SENSORS_H
#define BRDT_FAKE_SENSORS_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "brdt/sl_hal.h"

namespace brdt {

class FakeSensors {
 public:
  struct Sensor {
    int handle;
    int type;
  };
  struct Event {
    int type;
    float values[3];
  };
  struct Call {
    enum Kind { Open, Activate, SetDelay, Poll, Close } kind;
    int handle;     // Activate, SetDelay
    int64_t value;  // enabled flag, delay in ns, or the poll's count
    bool operator==(const Call& o) const {
      return kind == o.kind && handle == o.handle && value == o.value;
    }
  };

  // Types 1, 2, 4, 5, 8 on handles 10, 11, 12, ... in that order.
  FakeSensors();
  ~FakeSensors();
  FakeSensors(const FakeSensors&) = delete;
  FakeSensors& operator=(const FakeSensors&) = delete;

  void setSensors(std::vector<Sensor> sensors);
  // The list count the module reports (default: the list's size).
  void setReportedCount(int count);
  void failOpen(int error);
  // Each poll answers the next batch (or a negative errno); no batch left:
  // 0 events.
  void queuePoll(std::vector<Event> events);
  void queuePollError(int error);

  std::vector<Call> calls() const;
  int openDevices() const;
  int handleOf(int type) const;

 private:
  static int open(const hw_module_t*, const char*, hw_device_t**);
  static int getList(sensors_module_t*, const sensor_t**);
  static int close(hw_device_t*);
  static int activate(sensors_poll_device_t*, int, int);
  static int setDelay(sensors_poll_device_t*, int, int64_t);
  static int poll(sensors_poll_device_t*, sensors_event_t*, int);
  void record(Call::Kind kind, int handle, int64_t value);

  mutable std::mutex m_mutex;
  hw_module_methods_t m_methods;
  sensors_module_t m_module;
  std::vector<sensor_t> m_list;
  int m_reported = -1;
  int m_openError = 0;
  int m_open = 0;
  struct Batch {
    int error;
    std::vector<Event> events;
  };
  std::vector<Batch> m_polls;
  std::vector<Call> m_calls;
};

}  // namespace brdt

#endif
