// The opponent panel: the ten opponents with the level's locks shown; an open one starts the
// classic match, a locked one only clicks.
#pragma once

#include <vector>

#include "platform/Component.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace tt {

class EnemyCountryCtrl : public engine::Component {
 public:
  engine::Transform* _backBtn = nullptr;
  // Opponents 2 to 10, in order: their lock marks and their button images. Assigned by the scene.
  std::vector<engine::GameObject*> _lockList;
  std::vector<engine::Image*> _countryList;

  // The grey of a locked opponent's picture.
  static constexpr float kLockedGrey = 133.0f / 255.0f;

  void awake() override;
  void onEnable() override;

  void _resetCountryState();
  // Whether opponent `index` is locked, as the lock marks show it.
  bool isLocked(int index) const;
  void onBackBtnClk();
  void onCountryBtnClk(int index);
};

}  // namespace tt
