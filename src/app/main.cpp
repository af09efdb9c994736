// The tabletennis executable.
#include "app/App.h"
#include "app/StartupTimes.h"

int main(int argc, char** argv) {
  tt::app::StartupTimes::markMain();
  return tt::app::run(argc, argv);
}
