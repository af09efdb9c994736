// A country button of the legacy menu's two lists; its object's name says which list and which
// country ("No1_Item4": own country 4; "No2_Item10": opponent 10).
#pragma once

#include <string_view>

#include "platform/Component.h"

namespace tt {

class ItemBtn : public engine::Component {
 public:
  // 1 the own-country list, 2 the opponent list; 0 until the name has been read.
  int which_select = 0;
  int num = 0;

  // The list is the digit at position 2 (from 0) and the country the number formed by everything
  // after the first 8 characters. False when the name gives no list 1 or 2 or no number.
  static bool parseName(std::string_view name, int& whichSelect, int& number);

  // Reads the name; a name that does not parse gets one error line naming the object, and the
  // button then does nothing.
  void start() override;
  void OnClick();

 private:
  bool parsed_ = false;
};

}  // namespace tt
