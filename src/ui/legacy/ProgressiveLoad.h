// The legacy screens' progressive scene load: the target scene loads with its activation held
// while the shown progress climbs to 100 in steps of 2, one step a frame; then it replaces the
// current scene. Also the display of the shown progress as a bar and a percentage.
#pragma once

#include <memory>
#include <string>

#include "platform/Routine.h"

namespace engine {
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace tt::legacy {

// The routine, writing the caller's fields: `async` the running load, `jindu` the progress target
// in percent, `displayJindu` the progress shown so far. Start it with startRoutine on the
// component that owns the fields, so that it cannot outlive them.
engine::Routine progressiveLoad(std::string scene, std::shared_ptr<engine::AsyncOperation>& async,
                                int& jindu, float& displayJindu);

// Shows `displayJindu` (percent) on a horizontally filled bar and a "N%" text (either may be
// null); `shownPercent` remembers the last percentage written, so the text changes only when it
// must.
void showJindu(float displayJindu, engine::Image* fill, engine::Text* text, int& shownPercent);

}  // namespace tt::legacy
