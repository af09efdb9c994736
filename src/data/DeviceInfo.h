// Questions about the device and its screen that the interface asks to fit its layout.
#pragma once

#include <string>

namespace tt {

class DeviceInfo {
 public:
  DeviceInfo() = delete;

  // The device model as the system reports it.
  static std::string CurrentDeviceModel();
  // The models whose screens need the layout moved clear of a notch or rounded corners.
  static bool Flag_ExternScreen();
  // Screen height / width * 100, truncated toward zero; INT_MIN for a width of 0.
  static int CurrentScreenRatio();
};

}  // namespace tt
