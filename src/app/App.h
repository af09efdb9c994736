// The application: parses the command line, sets up the engine and its front end, runs the game.
#pragma once

#include <string>
#include <string_view>

namespace tt::app {

// The language a run that starts in `scene` plays in: the scene's own when its name says it
// ("..._EN", "..._CN", "...English", "...Chinese"), else the device's system language.
bool sceneIsEnglish(std::string_view scene, const std::string& systemLanguage);

// Returns the process exit code: 0 after a normal run, 2 for a bad command line or set-up.
int run(int argc, const char* const* argv);

}  // namespace tt::app
