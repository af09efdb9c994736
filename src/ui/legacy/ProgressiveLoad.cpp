// The progressive scene load and its progress display.
#include "ui/legacy/ProgressiveLoad.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"

namespace tt::legacy {

namespace {

void writeShown(float value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  engine::logDebug(buf);
}

}  // namespace

engine::Routine progressiveLoad(std::string scene, std::shared_ptr<engine::AsyncOperation>& async,
                                int& jindu, float& displayJindu) {
  async = engine::scenes().loadSceneAsync(scene);
  // An unknown scene has been reported by the scene manager; there is nothing to wait for.
  if (async->failed) co_return;
  async->allowSceneActivation = false;
  while (async->progress < 0.9f) {
    jindu = static_cast<int>(async->progress * 100.0f);
    while (displayJindu < static_cast<float>(jindu)) {
      displayJindu += 2;
      writeShown(displayJindu);
      co_await engine::endOfFrame();
    }
    co_await engine::endOfFrame();
  }
  jindu = 100;
  while (displayJindu < static_cast<float>(jindu)) {
    displayJindu += 2;
    co_await engine::endOfFrame();
  }
  async->allowSceneActivation = true;
  // The activation destroys the owner, and with it this routine, at the end of a frame.
  while (!async->isDone) co_await engine::endOfFrame();
}

void showJindu(float displayJindu, engine::Image* fill, engine::Text* text, int& shownPercent) {
  const float clamped = displayJindu < 0 ? 0 : (displayJindu > 100 ? 100 : displayJindu);
  if (fill) fill->setFillAmount(clamped / 100.0f);
  const int percent = static_cast<int>(clamped);
  if (text && percent != shownPercent) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d%%", percent);
    text->text = buf;
  }
  shownPercent = percent;
}

}  // namespace tt::legacy
