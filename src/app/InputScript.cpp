// Scripted input read from a file.
#include "app/InputScript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ErrorText.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"

namespace tt::app {

namespace {

// A finite decimal number: "nan" and "inf" are no place on the screen.
bool number(const std::string& word, float& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Text for an error line: control characters escaped, so the line stays one line.
std::string escaped(const std::string& text) { return escapeControls(text); }

std::string quotedWord(const std::string& word) { return quotedForError(word); }

bool integer(const std::string& word, long& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end;
}

// The element at `path` under any active canvas, if it is drawn.
engine::RectTransform* elementAt(const std::string& path) {
  for (engine::Canvas* canvas : engine::Canvas::active())
    if (engine::Transform* t = canvas->transform().find(path))
      if (t->gameObject().activeInHierarchy())
        if (auto* rect = t->gameObject().getComponent<engine::RectTransform>()) return rect;
  return nullptr;
}

}  // namespace

bool InputScript::load(const std::string& file, std::string& error) {
  // A folder opens as a stream on Linux and reads as nothing: say so instead of playing nothing.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "cannot read the input script " + quotedWord(file) + ": it is a folder";
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the input script " + quotedWord(file) + ": " + std::strerror(errno);
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    error = "cannot read the input script " + quotedWord(file);
    return false;
  }
  return parse(all.str(), file, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
  steps_.clear();
  next_ = 0;
  std::istringstream lines(text);
  std::string line;
  long lineNo = 0, last = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string frameWord, kind;
    if (!(words >> frameWord)) continue;
    auto fail = [&](const std::string& what) {
      error = escaped(name) + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    Step s;
    if (!integer(frameWord, s.frame) || s.frame < 0) return fail("a frame number >= 0 comes first");
    if (s.frame < last) return fail("frames must not go down");
    last = s.frame;
    if (!(words >> kind)) return fail("a step (down, move, up, back or tap) is missing");
    if (kind == "down" || kind == "move" || kind == "up") {
      s.kind = kind == "down"   ? Step::Kind::Down
               : kind == "move" ? Step::Kind::Move
                                : Step::Kind::Up;
      std::string xs, ys;
      if (!(words >> xs >> ys) || !number(xs, s.position.x) || !number(ys, s.position.y))
        return fail(kind + " needs the pixel X Y");
    } else if (kind == "back") {
      s.kind = Step::Kind::Back;
    } else if (kind == "tap") {
      s.kind = Step::Kind::Tap;
      if (!(words >> s.path)) return fail("tap needs the path of an interface element");
    } else {
      return fail("unknown step " + quotedWord(kind));
    }
    std::string extra;
    if (words >> extra) return fail("unexpected " + quotedWord(extra));
    steps_.push_back(std::move(s));
  }
  return true;
}

void InputScript::beforeFrame(engine::Engine& engine, long frame) {
  engine::Input& input = engine.input();
  using Type = engine::InputEvent::Type;
  for (size_t i = 0; i < pendingUp_.size();) {
    if (pendingUp_[i].frame <= frame) {
      input.push({pendingUp_[i].back ? Type::BackUp : Type::TouchUp, pendingUp_[i].position});
      pendingUp_.erase(pendingUp_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_) {
    const Step& s = steps_[next_];
    switch (s.kind) {
      case Step::Kind::Down:
        input.push({Type::TouchDown, s.position});
        break;
      case Step::Kind::Move:
        input.push({Type::TouchMove, s.position});
        break;
      case Step::Kind::Up:
        input.push({Type::TouchUp, s.position});
        break;
      case Step::Kind::Back:
        input.push({Type::BackDown, {}});
        pendingUp_.push_back({frame + 1, true, {}});
        break;
      case Step::Kind::Tap: {
        engine::RectTransform* rect = elementAt(s.path);
        if (!rect) {
          engine::logError("input script: no element " + s.path + " on screen at frame " +
                           std::to_string(frame));
          break;
        }
        const engine::Rect r = rect->screenRect();
        const engine::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
        input.push({Type::TouchDown, p});
        pendingUp_.push_back({frame + 1, false, p});
        break;
      }
    }
  }
}

}  // namespace tt::app
