// The classic and challenge match scenes, in Chinese and English, built from one builder.
#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace tt::scenes {

enum class MatchKind { Classic, Challenge };
enum class SceneLanguage { Chinese, English };

// Table geometry the whole match scene is laid out around.
struct TableLayout {
  static constexpr float topY = 1.25f;
  static constexpr float thickness = 0.05f;
  static constexpr float halfWidth = 0.85f;
  static constexpr float nearZ = -0.5f;
  static constexpr float farZ = 1.65f;
  static constexpr float netZ = 0.575f;
  static constexpr float ballRadius = 0.03f;
};

// The layer that only ray casts see: the surface the finger points at.
inline constexpr int kTouchLayer = 11;
// The paddles' hit volumes, and the ball they alone may meet.
inline constexpr int kPaddleLayer = 8;
inline constexpr int kBallLayer = 9;

void buildMatchScene(engine::World& world, MatchKind kind, SceneLanguage language);

// The ball template the pool copies: body, sphere collider, trail, particles, controller.
engine::GameObject& buildBall(engine::World& world);

}  // namespace tt::scenes
