#include "host/window_sink.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/scaler.h"
#include "host/scan_codes.h"

namespace host {

namespace {
// The queue ahead of the speakers: long enough to ride out one frame's burst of emulation and a
// late wake-up, short enough that sound and picture stay together.
constexpr vpc::Nanos kAudioLead = 60 * vpc::kMillisecond;
constexpr vpc::Nanos kAudioLowWater = 30 * vpc::kMillisecond;
constexpr vpc::Nanos kAudioHighWater = 120 * vpc::kMillisecond;
// A device that takes nothing (a dummy driver) must not collect the whole show in memory.
constexpr vpc::Nanos kAudioRunaway = 1 * vpc::kSecond;
// How far one frame may move the pacer to follow the audio device's own clock: 0.7 % of a
// frame, far more than a sound chip's crystal is off, yet too little to hear as a tempo change.
constexpr vpc::Nanos kDriftStep = 100 * vpc::kMicrosecond;
constexpr std::uint32_t kBytesPerFrame = 4;  // 16-bit stereo

// Whether the renderer draws on the CPU: a software renderer, or OpenGL on a software rasteriser
// (a virtual X server, a machine without a GPU driver). Its scaling then costs far more than
// scaling into the window's own surface.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (text.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// SDL's drivers that open a "window" nobody sees. SDL falls back to them when no display answers.
bool ShowsNothing(const char* driver) {
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcasecmp(driver, invisible) == 0) return true;
  }
  return false;
}

// Where a display was looked for, for the message that says none answered.
std::string DisplaysSought() {
  std::string sought;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    sought += (sought.empty() ? "" : " or ") + std::string(variable) + "=" + value;
  }
  return sought.empty() ? "no DISPLAY or WAYLAND_DISPLAY" : sought;
}

// libasound prints a line of its own to stderr for every step of its configuration search that
// fails, a dozen on a machine with no sound card; the run says "no sound" once, itself. The
// library is SDL's (linked or loaded by it, never by us), so it is looked up among the loaded
// ones and left alone when it is not there. nullptr puts the library's own handler back.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void SetAlsaErrorHandler(AlsaErrorHandler handler) {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return;
  using Setter = int (*)(AlsaErrorHandler);
  if (const auto set = reinterpret_cast<Setter>(dlsym(library, "snd_lib_error_set_handler"))) {
    set(handler);
  }
  dlclose(library);
}

std::uint32_t BytesFor(vpc::Nanos duration, std::uint32_t rate_hz) {
  return static_cast<std::uint32_t>(duration * rate_hz / vpc::kSecond) * kBytesPerFrame;
}
}  // namespace

struct WindowSink::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  // Without a GPU the frame is scaled straight into the window's surface instead.
  bool use_surface = false;
  NearestScaler scaler;
  int surface_width = 0, surface_height = 0;
  bool smooth = false;
  bool audio_subsystem = false;
  SDL_AudioDeviceID audio = 0;
  std::uint32_t device_rate_hz = 0;
  SDL_AudioStream* converter = nullptr;  // when the card's rate differs from the device's
  std::uint32_t converter_rate_hz = 0;
  std::vector<std::uint8_t> converted;

  ~Sdl() {
    if (converter != nullptr) SDL_FreeAudioStream(converter);
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<WindowSink> WindowSink::Open(const WindowSettings& settings, KeySink keys,
                                             std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the pacer decides when a frame is shown
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto sdl = std::make_unique<Sdl>();
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr ||
      (ShowsNothing(driver) && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0))) {
    error = "no display answers at " + DisplaysSought();
    return nullptr;
  }
  sdl->smooth = settings.smooth;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (sdl->window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_ACCELERATED);
  if (sdl->renderer == nullptr) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  if (sdl->renderer == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  if (DrawsOnTheCpu(sdl->renderer)) {
    SDL_DestroyRenderer(sdl->renderer);
    sdl->renderer = nullptr;
    // The window system's own framebuffer (shared memory on X11), not a texture behind a
    // software-rendered GL context again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(sdl->window);
    if (surface != nullptr && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                               surface->format->format == SDL_PIXELFORMAT_ARGB8888)) {
      sdl->use_surface = true;
      return std::unique_ptr<WindowSink>(
          new WindowSink(std::move(sdl), std::move(keys), settings.no_sound));
    }
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (sdl->renderer == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
  }
  // A fixed 4:3 logical screen: SDL letterboxes it into whatever shape the window has, and every
  // raster (320x200 doubled, 640x480, 720x400 text) fills it as it fills a monitor.
  SDL_RenderSetLogicalSize(sdl->renderer, 1024, 768);
  SDL_SetRenderDrawColor(sdl->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl->renderer);
  SDL_RenderPresent(sdl->renderer);
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  return std::unique_ptr<WindowSink>(
      new WindowSink(std::move(sdl), std::move(keys), settings.no_sound));
}

WindowSink::WindowSink(std::unique_ptr<Sdl> sdl, KeySink keys,
                       std::function<void(const std::string&)> no_sound)
    : sdl_(std::move(sdl)), keys_(std::move(keys)), no_sound_(std::move(no_sound)) {}

WindowSink::~WindowSink() { Silence(); }

void WindowSink::PumpEvents(bool pass_keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:  // the window's close button, or Ctrl-C in the terminal
        close_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const auto code = MakeCode(event.key.keysym.scancode); code && keys_ && pass_keys) {
          keys_(event.type == SDL_KEYDOWN ? *code : static_cast<std::uint8_t>(*code | kReleaseBit));
        }
        break;
      default:
        break;
    }
  }
}

void WindowSink::StopIfClosed() {
  if (close_requested_) {
    Silence();
    throw vpc::StopRequested("window closed");
  }
}

void WindowSink::AnswerUnseen() {
  PumpEvents(false);
  StopIfClosed();
}

void WindowSink::Present(const vpc::VideoFrame& frame) {
  PumpEvents(true);
  StopIfClosed();
  Sdl& sdl = *sdl_;
  if (sdl.use_surface) {
    DrawIntoSurface(frame);
    KeepAudioInStep();
    pacer_.WaitUntil(frame.time);
    SDL_UpdateWindowSurface(sdl.window);
    ++frames_shown_;
    return;
  }
  if (!frame.pixels.empty() && frame.width > 0 && frame.height > 0) {
    if (sdl.texture == nullptr || sdl.texture_width != frame.width ||
        sdl.texture_height != frame.height) {
      if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
      sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      if (sdl.texture != nullptr) {
        SDL_SetTextureScaleMode(sdl.texture,
                                sdl.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      }
      sdl.texture_width = frame.width;
      sdl.texture_height = frame.height;
    }
    if (sdl.texture != nullptr) {
      SDL_UpdateTexture(sdl.texture, nullptr, frame.pixels.data(),
                        frame.width * static_cast<int>(sizeof(std::uint32_t)));
      SDL_RenderClear(sdl.renderer);
      SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    }
  }
  KeepAudioInStep();
  pacer_.WaitUntil(frame.time);
  SDL_RenderPresent(sdl.renderer);
  ++frames_shown_;
}

void WindowSink::DrawIntoSurface(const vpc::VideoFrame& frame) {
  Sdl& sdl = *sdl_;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);  // a new one after a resize
  if (surface == nullptr || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (surface->w != sdl.surface_width || surface->h != sdl.surface_height) {
    SDL_FillRect(surface, nullptr, 0);  // the bars around the 4:3 picture
    sdl.surface_width = surface->w;
    sdl.surface_height = surface->h;
  }
  sdl.scaler.Scale(frame.pixels.data(), frame.width, frame.height,
                   static_cast<std::uint8_t*>(surface->pixels),
                   static_cast<std::size_t>(surface->pitch), FourByThree(surface->w, surface->h));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void WindowSink::OpenAudio(std::uint32_t rate_hz) {
  audio_tried_ = true;
  Sdl& sdl = *sdl_;
  SetAlsaErrorHandler(IgnoreAlsaError);
  sdl.audio_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (sdl.audio_subsystem) {
    SetAlsaErrorHandler(IgnoreAlsaError);  // a driver may have loaded the library just now
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate_hz);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have{};
    sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (sdl.audio != 0) sdl.device_rate_hz = static_cast<std::uint32_t>(have.freq);
  }
  SetAlsaErrorHandler(nullptr);
  if (sdl.audio == 0) {
    audio_error_ = SDL_GetError();
    if (no_sound_) no_sound_(audio_error_);
    return;
  }
  queued_low_water_ = BytesFor(kAudioLowWater, sdl.device_rate_hz);
  queued_high_water_ = BytesFor(kAudioHighWater, sdl.device_rate_hz);
  QueueSilence(kAudioLead);
  SDL_PauseAudioDevice(sdl.audio, 0);
}

void WindowSink::QueueSilence(vpc::Nanos duration) {
  const std::vector<std::uint8_t> silence(BytesFor(duration, sdl_->device_rate_hz), 0);
  SDL_QueueAudio(sdl_->audio, silence.data(), static_cast<Uint32>(silence.size()));
}

void WindowSink::Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) {
  if (!audio_tried_) OpenAudio(rate_hz);
  Sdl& sdl = *sdl_;
  if (sdl.audio == 0 || frames == 0) return;
  const auto bytes = static_cast<int>(frames * kBytesPerFrame);
  if (rate_hz == sdl.device_rate_hz) {
    SDL_QueueAudio(sdl.audio, stereo, static_cast<Uint32>(bytes));
    return;
  }
  if (sdl.converter == nullptr || sdl.converter_rate_hz != rate_hz) {
    if (sdl.converter != nullptr) SDL_FreeAudioStream(sdl.converter);
    sdl.converter = SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(rate_hz), AUDIO_S16SYS, 2,
                                       static_cast<int>(sdl.device_rate_hz));
    sdl.converter_rate_hz = rate_hz;
    if (sdl.converter == nullptr) return;
  }
  SDL_AudioStreamPut(sdl.converter, stereo, bytes);
  const int available = SDL_AudioStreamAvailable(sdl.converter);
  if (available <= 0) return;
  sdl.converted.resize(static_cast<std::size_t>(available));
  const int got = SDL_AudioStreamGet(sdl.converter, sdl.converted.data(), available);
  if (got > 0) SDL_QueueAudio(sdl.audio, sdl.converted.data(), static_cast<Uint32>(got));
}

void WindowSink::KeepAudioInStep() {
  Sdl& sdl = *sdl_;
  if (sdl.audio == 0) return;
  const Uint32 queued = SDL_GetQueuedAudioSize(sdl.audio);
  if (queued > BytesFor(kAudioRunaway, sdl.device_rate_hz)) {
    SDL_ClearQueuedAudio(sdl.audio);
    return;
  }
  if (queued < queued_low_water_) {
    if (queued == 0) {
      QueueSilence(kAudioLead);  // after a stall the queue gets its lead back as silence
    } else {
      pacer_.Shift(-kDriftStep);  // the speakers run ahead of the wall clock: catch up
    }
  } else if (queued > queued_high_water_) {
    pacer_.Shift(kDriftStep);
  }
}

void WindowSink::Silence() {
  Sdl& sdl = *sdl_;
  if (sdl.audio != 0) {
    SDL_PauseAudioDevice(sdl.audio, 1);
    SDL_ClearQueuedAudio(sdl.audio);
    SDL_CloseAudioDevice(sdl.audio);
    sdl.audio = 0;
  }
}

}  // namespace host
