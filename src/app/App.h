// The application: parses the command line, sets up the engine and its front end, runs the game.
#pragma once

namespace tt::app {

// Returns the process exit code: 0 after a normal run, 2 for a bad command line or set-up.
int run(int argc, const char* const* argv);

}  // namespace tt::app
