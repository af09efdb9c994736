// A country button of the legacy menu.
#include "ui/legacy/ItemBtn.h"

#include <charconv>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "ui/legacy/UI_Playing.h"

namespace tt {

bool ItemBtn::parseName(std::string_view name, int& whichSelect, int& number) {
  constexpr size_t kPrefix = 8;  // "No1_Item"
  if (name.size() <= kPrefix) return false;
  const char list = name[2];
  if (list != '1' && list != '2') return false;
  const std::string_view digits = name.substr(kPrefix);
  int value = 0;
  // Digits only: no sign, no spaces, and no overflow.
  if (digits.front() < '0' || digits.front() > '9') return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  whichSelect = list - '0';
  number = value;
  return true;
}

void ItemBtn::start() {
  parsed_ = parseName(gameObject().name, which_select, num);
  if (!parsed_)
    engine::logError("item button \"" + gameObject().name +
                     "\": its name gives no list (1 or 2) and country number, like No1_Item4");
}

void ItemBtn::OnClick() {
  if (!parsed_) return;
  UI_Playing* controller = UI_Playing::instance.get();
  if (!controller) return;
  if (which_select == 1) {
    engine::logDebug("1");
    controller->ownCountryChoose_ItemBtnClick(num);
  } else if (which_select == 2) {
    engine::logDebug("2");
    controller->oppCountryChoose_ItemBtnClick(num);
  }
}

}  // namespace tt
