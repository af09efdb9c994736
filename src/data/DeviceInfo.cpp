// The device model, the notched models the interface makes room for, and the screen's ratio number.
#include "data/DeviceInfo.h"

#include <climits>

#include "platform/Device.h"
#include "platform/Services.h"

namespace tt {

std::string DeviceInfo::CurrentDeviceModel() { return engine::device().model(); }

bool DeviceInfo::Flag_ExternScreen() {
  const std::string model = CurrentDeviceModel();
  return model == "iPhone10,3" || model == "iPhone10,6" || model == "vivo vivo Y85A";
}

int DeviceInfo::CurrentScreenRatio() {
  const float width = static_cast<float>(engine::device().screenWidth());
  const float height = static_cast<float>(engine::device().screenHeight());
  // A width of 0 makes the quotient infinite (or NaN). Such a quotient, like any beyond the int
  // range, reads as INT_MIN, the value the processor's float-to-int conversion yields for it.
  if (width == 0.0f) return INT_MIN;
  const float ratio = height / width * 100.0f;
  if (!(ratio >= -2147483648.0f && ratio < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(ratio);  // truncates toward zero
}

}  // namespace tt
