// The tabletennis executable.
#include "app/App.h"

int main(int argc, char** argv) { return tt::app::run(argc, argv); }
