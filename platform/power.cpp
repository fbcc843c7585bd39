// Power on: a blank machine set up from the configuration, fed by the given backend.
#include <algorithm>

#include "platform/devices.h"

namespace panelite {

void pc_power_on(const PcConfig& config, Backend* backend) {
  memory_clear();
  PcDevices& pc = pc_devices();
  pc.backend = nullptr;  // no idle points while the devices are being set up
  pc.log_enabled = false;
  pc.log.clear();
  pc.multitasker = {config.multitasker, config.multitasker_buffer};
  machine_power_on();
  events_power_on();
  video_device_power_on(config);  // after the multitasker: the mode set clears its buffer
  keyboard_device_power_on();
  mouse_device_power_on(config);  // after the video: the driver's ranges follow the screen
  pc.backend = backend;
}

Backend* pc_backend() { return pc_devices().backend; }

void pc_terminal_size(int* cols, int* rows) {
  int c = 80, r = 25;
  if (Backend* backend = pc_devices().backend) backend->display_size(&c, &r);
  if (cols != nullptr) *cols = std::clamp(c, 1, 255);
  if (rows != nullptr) *rows = std::clamp(r, 1, 255);
}

}  // namespace panelite
