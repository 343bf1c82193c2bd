// The live output: a 4:3 window that shows the VGA's frames scaled from its raster, the card's
// sound on the default audio device, and the keyboard fed to the PC's keyboard controller.
// It paces the run: each frame is shown when the wall clock reaches its retrace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/pacer.h"
#include "platform/sinks.h"

namespace host {

struct WindowSettings {
  std::string title = "show";
  bool fullscreen = false;
  bool smooth = false;  // linear filtering instead of sharp pixels
  int width = 960;      // initial window size (4:3)
  int height = 720;
  // Told once, when the sound device cannot be opened (the run goes on silent), and why.
  std::function<void(const std::string& why)> no_sound;
};

class WindowSink : public vpc::DisplaySink, public vpc::AudioSink {
 public:
  // A scan code for the keyboard controller (make, or make + 80h on release).
  using KeySink = std::function<void(std::uint8_t scan_code)>;

  // Opens the window; on failure returns nullptr and says why in `error`. A window that nobody
  // can see (SDL's offscreen or dummy driver, which it falls back to when no display answers)
  // is a failure too, unless SDL_VIDEODRIVER asked for it. Audio that cannot be opened is not a
  // failure: the show then runs silent, and `no_sound` and `audio_error()` say so.
  static std::unique_ptr<WindowSink> Open(const WindowSettings& settings, KeySink keys,
                                          std::string& error);
  ~WindowSink() override;

  void Present(const vpc::VideoFrame& frame) override;
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override;
  // Stops the sound at once and closes the device (after a stop request or at the end).
  void Silence();

  const std::string& audio_error() const { return audio_error_; }
  std::uint64_t frames_shown() const { return frames_shown_; }
  const Pacer& pacer() const { return pacer_; }
  // Asks the next Present to end the run, as closing the window does.
  void RequestClose() { close_requested_ = true; }
  // Handles the window's events without showing a frame; keys go nowhere. Throws StopRequested
  // when the window was closed.
  void AnswerUnseen();

 private:
  struct Sdl;
  WindowSink(std::unique_ptr<Sdl> sdl, KeySink keys,
             std::function<void(const std::string&)> no_sound);
  void PumpEvents(bool pass_keys);
  void StopIfClosed();
  void DrawIntoSurface(const vpc::VideoFrame& frame);
  void OpenAudio(std::uint32_t rate_hz);
  void QueueSilence(vpc::Nanos duration);
  void KeepAudioInStep();

  std::unique_ptr<Sdl> sdl_;
  KeySink keys_;
  std::function<void(const std::string&)> no_sound_;
  Pacer pacer_;
  bool close_requested_ = false;
  std::uint64_t frames_shown_ = 0;
  std::string audio_error_;
  bool audio_tried_ = false;
  std::uint32_t audio_rate_hz_ = 0;
  std::uint32_t queued_low_water_ = 0;  // bytes
  std::uint32_t queued_high_water_ = 0;
};

// The window while the programs before the shown one are caught up through: it stays dark and
// unpaced, yet answers its events (closing it ends the run) every few frames.
class UnseenWindow : public vpc::DisplaySink {
 public:
  explicit UnseenWindow(WindowSink& window) : window_(window) {}
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame& frame) override {
    if (frame.number % kFramesPerAnswer == 0) window_.AnswerUnseen();
  }

 private:
  static constexpr std::uint64_t kFramesPerAnswer = 16;
  WindowSink& window_;
};

}  // namespace host
