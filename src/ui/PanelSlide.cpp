// The panel slide both panel managers use.
#include "ui/PanelSlide.h"

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace tt {

void slidePanelX(engine::Transform* trans, float posX, float time, bool isShow) {
  if (!trans) {
    engine::logError("is not exist");
    return;
  }
  engine::GameObject& object = trans->gameObject();
  if (engine::RectTransform* rect = object.getComponent<engine::RectTransform>()) {
    const engine::Handle<engine::GameObject> target(object);
    engine::tweens().anchorMoveX(*rect, posX, time).onComplete([target, isShow] {
      if (engine::GameObject* o = target.get()) o->setActive(isShow);
    });
    return;
  }
  engine::tweens().moveX(*trans, posX, time);
}

}  // namespace tt
