// Hardware modules of the daemon: a registry standing in for the phone's
// hw_get_module, and the module and device interfaces the daemon uses
// (sensors, Bluetooth). Fakes register a module under its name for a
// test's length; the Linux build has no other modules.
#ifndef BRDT_SL_HAL_H
#define BRDT_SL_HAL_H

#include <cstddef>
#include <cstdint>

extern "C" {

struct hw_module_t;
struct hw_device_t;

struct hw_module_methods_t {
  int (*open)(const hw_module_t* module, const char* id, hw_device_t** device);
};

struct hw_module_t {
  const char* id;
  const char* name;
  hw_module_methods_t* methods;
  void* dso;
};

struct hw_device_t {
  const hw_module_t* module;
  int (*close)(hw_device_t* device);
};

// 0 and the module, or a negative errno (-ENOENT when none has the name).
int hw_get_module(const char* id, const hw_module_t** module);

// Sensors: the module's list and the "poll" device.
enum {
  SENSOR_TYPE_ACCELEROMETER = 1,
  SENSOR_TYPE_MAGNETIC_FIELD = 2,
  SENSOR_TYPE_GYROSCOPE = 4,
  SENSOR_TYPE_LIGHT = 5,
  SENSOR_TYPE_PROXIMITY = 8,
};

struct sensor_t {
  const char* name;
  const char* vendor;
  int version;
  int handle;
  int type;
  float maxRange;
  float resolution;
  float power;
};

struct sensors_event_t {
  int32_t version;
  int32_t sensor;
  int32_t type;
  int32_t reserved0;
  int64_t timestamp;
  float data[16];
};

struct sensors_module_t {
  hw_module_t common;
  // The number of sensors and, through list, the first of them.
  int (*get_sensors_list)(sensors_module_t* module, const sensor_t** list);
};

struct sensors_poll_device_t {
  hw_device_t common;
  int (*activate)(sensors_poll_device_t* device, int handle, int enabled);
  int (*setDelay)(sensors_poll_device_t* device, int handle, int64_t ns);
  // The number of events written (at most count), or a negative errno.
  int (*poll)(sensors_poll_device_t* device, sensors_event_t* events, int count);
};

// Bluetooth: the device's interface and the callbacks handed to its init.
enum { BT_STATE_OFF = 0, BT_STATE_ON = 1 };

typedef void (*bt_adapter_state_changed_callback)(int state);
typedef void (*bt_unused_callback)(void);

struct bt_callbacks_t {
  size_t size;
  bt_adapter_state_changed_callback adapter_state_changed_cb;
  bt_unused_callback other_callbacks[10];
};

struct bt_interface_t {
  size_t size;
  int (*init)(bt_callbacks_t* callbacks);
  int (*enable)(void);
  int (*disable)(void);
  void (*cleanup)(void);
  int (*dut_mode_configure)(uint8_t enable);
};

struct bluetooth_device_t {
  hw_device_t common;
  const bt_interface_t* (*get_bluetooth_interface)(void);
};

}  // extern "C"

namespace sl {
namespace hal {

// Registry control: a module answers hw_get_module for its name until it is
// removed (a later registration of the same name replaces it).
void registerModule(const char* id, const hw_module_t* module);
void unregisterModule(const char* id);

}  // namespace hal
}  // namespace sl

#endif
