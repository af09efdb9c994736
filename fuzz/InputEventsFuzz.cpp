// The libFuzzer entry point: each input is a stream of touches, back keys, resizes and frame gaps
// played into a headless run of the game (see InputEventsDriver.h for the byte layout).
#include <cstddef>
#include <cstdint>

#include "fuzz/InputEventsDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tt::fuzz::driveInputEvents({data, size});
  return 0;
}
