// The SDL2 window, its GL ES 3 context, the event pump and the real-time frame loop.
#include "platform/sdl/SdlFrontEnd.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <memory>

#include "platform/sdl/GlRenderer.h"

namespace engine::sdl {

namespace {
// The first preferred locale as "en_US" or "ja"; the environment's when SDL knows none.
std::string preferredLanguage() {
  std::string language;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      language = locales[0].language;
      if (locales[0].country) language += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
  }
  return language.empty() ? localeFromEnvironment() : language;
}
}  // namespace

SdlDevice::SdlDevice(int width, int height)
    : width_(width), height_(height), language_(preferredLanguage()) {}

SdlFrontEnd::SdlFrontEnd(Engine& engine) : engine_(engine) {}

SdlFrontEnd::~SdlFrontEnd() {
  if (window_) {
    // The renderer's GL objects go while their context is still current.
    SDL_GL_MakeCurrent(window_, context_);
    engine_.setRenderer(nullptr);
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlFrontEnd::open(int width, int height, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
    return false;
  };
  // With no display named anywhere, say so at once (probing the drivers prints noise of its own).
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    if (error) *error = "no display: DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset";
    return false;
  }
  // One touch path: the mouse arrives as finger events too.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");
  sdlStarted_ = true;
  // Without a display SDL may fall back to a driver that shows nothing; only take one of those
  // when it was asked for by name (tests and screenshots use SDL_VIDEODRIVER=offscreen).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    SDL_SetError("no display");
    return fail("no video");
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ =
      SDL_CreateWindow("Table Tennis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fail("no window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("no GL ES 3.0 context");
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail("GL context not current");
  // Refused under Xvfb; the frame pacing below does not depend on it.
  (void)SDL_GL_SetSwapInterval(0);

  auto renderer = std::make_unique<GlRenderer>();
  if (!renderer->ok()) {
    SDL_SetError("the shaders do not build");
    renderer.reset();
    return fail("no renderer");
  }
  // The offscreen driver draws into a pbuffer, which a swap leaves as it is: every frame begins
  // over the last one, so the renderer may repaint only what changed. A shown window's buffers
  // come back from a swap of unknown age and are drawn whole.
  if (driver && SDL_strcmp(driver, "offscreen") == 0) {
    renderer->setWindowBufferAge([] { return 1; });
    finishEachFrame_ = true;
  }
  int w = width, h = height;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  auto device = std::make_unique<SdlDevice>(w, h);
  device_ = device.get();
  renderer_ = renderer.get();
  engine_.setDevice(std::move(device));
  engine_.setRenderer(std::move(renderer));
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

void SdlFrontEnd::updateSize(bool pushEvent) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;
  device_->setSize(w, h);
  if (pushEvent)
    engine_.input().push(
        {InputEvent::Type::Resize, Vec2(static_cast<float>(w), static_cast<float>(h))});
}

void SdlFrontEnd::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        device_->quit();
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Normalised from the top left; the engine wants pixels from the bottom left.
        const float w = static_cast<float>(device_->screenWidth());
        const float h = static_cast<float>(device_->screenHeight());
        const Vec2 p(e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
        const auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                          : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                   : InputEvent::Type::TouchMove;
        engine_.input().push({type, p});
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE) engine_.input().push({InputEvent::Type::BackDown, {}});
        if (e.key.keysym.sym == SDLK_F11) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) engine_.input().push({InputEvent::Type::BackUp, {}});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize(true);
        break;
      default:
        break;
    }
  }
}

bool SdlFrontEnd::step() {
  if (!window_) return false;
  pumpEvents();
  if (device_->quitRequested()) return false;

  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 now = SDL_GetPerformanceCounter();
  float dt =
      static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(frequency));
  // The first frame and a frame after a long stall (a dragged window) count as one 60th.
  if (dt <= 0.0f || dt > 0.5f) dt = 1.0f / 60.0f;
  lastCounter_ = now;

  // Once the first picture is up, the driver builds the code the 3D pass will need (the loading
  // screen's first frames, before any match).
  if (presented_) renderer_->warmUp();
  const int shake = device_->takeShakeFrame();
  renderer_->setViewOffset(shake ? ((shake & 1) ? 6 : -6) : 0, shake ? ((shake & 2) ? 4 : -4) : 0);
  engine_.frame(dt);
  if (afterDraw) afterDraw();
  // The first picture is finished before it is presented, so the moment it is reported shown is
  // true; later frames leave the rasteriser working while the next frame's logic runs. A
  // pbuffer's swap (the offscreen driver) never waits for the picture, so there every frame is
  // finished: otherwise llvmpipe queues frame upon frame and holds about 40 MB more.
  if (!presented_ || finishEachFrame_) glFinish();
  presented_ = true;
  SDL_GL_SwapWindow(window_);
  if (afterPresent) afterPresent();

  // Ahead of the target frame rate: sleep off the rest of this frame's share.
  if (const int fps = engine_.time().targetFrameRate(); fps > 0) {
    const double share = 1.0 / fps;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) /
                         static_cast<double>(frequency);
    if (spent < share) SDL_Delay(static_cast<Uint32>((share - spent) * 1000.0));
  }
  return !device_->quitRequested();
}

}  // namespace engine::sdl
