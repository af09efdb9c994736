// The panel slide both panel managers use: an interface element's anchored x (or another
// object's world x) tweened to a place, the element switched on or off when it arrives.
#pragma once

namespace engine {
class Transform;
}

namespace tt {

// A missing transform logs "is not exist" and does nothing. An element (with a RectTransform)
// slides its anchored x to posX over `time` seconds with the default easing and becomes active
// or inactive by `isShow` at the end; anything else moves its world x and stays as it is.
void slidePanelX(engine::Transform* trans, float posX, float time, bool isShow);

}  // namespace tt
