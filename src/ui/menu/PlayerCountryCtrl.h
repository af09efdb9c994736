// The own-country panel: any of the ten countries, stored at once.
#pragma once

#include "platform/Component.h"

namespace engine {
class Transform;
}

namespace tt {

class PlayerCountryCtrl : public engine::Component {
 public:
  engine::Transform* _backBtn = nullptr;

  void awake() override;
  void onEnable() override;

  void onBackBtnClk();
  void onCountryBtnClk(int index);
};

}  // namespace tt
