#include "ui/terminal/terminal_backend.h"

#include <langinfo.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "runtime/halt.h"
#include "ui/terminal/capabilities.h"
#include "ui/terminal/key_decoder.h"
#include "ui/terminal/screen_writer.h"
#include "ui/terminal/tty_session.h"

namespace ui {
namespace {

using terminal::Capabilities;
using terminal::ScreenWriter;
using terminal::TtySession;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  std::string_view cs = codeset;
  return cs == "UTF-8" || cs == "utf-8" || cs == "UTF8" || cs == "utf8";
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend(std::unique_ptr<TtySession> session, Capabilities caps, bool utf8)
      : session_(std::move(session)), writer_(std::move(caps), utf8) {}
  ~TerminalBackend() override { Shutdown(); }

  void Start();

  void Present(const Screen& screen) override;
  InputEvent NextEvent() override;
  bool BreakPending() override;
  void DiscardInput() override;
  void Beep(int hertz, int milliseconds) override;
  bool IsMonochrome() const override { return writer_.Appearance().Monochrome(); }
  void Shutdown() override;

 private:
  void Draw();
  void Leave();
  void TakeSize();
  void ReadAvailable(int limitMs);
  void ActOnSignals();
  [[noreturn]] void QuitOnSignal();

  std::unique_ptr<TtySession> session_;
  ScreenWriter writer_;
  Screen model_{};
  terminal::KeyDecoder decoder_;
  std::string input_;
  std::int64_t lastLook_ = 0;  // when the terminal was last asked for input (NowMs)
};

void TerminalBackend::Start() {
  session_->Start(writer_.HandBackBytes());
  // Nothing is drawn yet: the first presentation takes the terminal over and draws in the same write.
  TakeSize();
}

// One presentation in one write; the cells that changed since the last one (all of them after a resize or
// a resume) and the cursor.
void TerminalBackend::Draw() {
  session_->Write(writer_.Present(model_));
  session_->ScreenShown(true);
}

// Back to the user's screen while the program is stopped or something else runs.
void TerminalBackend::Leave() {
  session_->Write(writer_.Leave(false));
  session_->ScreenShown(false);
}

void TerminalBackend::TakeSize() {
  int columns = writer_.Columns();
  int lines = writer_.Lines();
  if (!session_->Size(columns, lines) && lines == 0) {
    lines = std::max(writer_.Caps().lines, 1);
    columns = std::max(writer_.Caps().cols, 1);
  }
  writer_.Resize(columns, lines);
}

// Waits up to limitMs (-1: without limit) for input or a signal, and feeds what came to the decoder.
void TerminalBackend::ReadAvailable(int limitMs) {
  input_.clear();
  session_->Wait(limitMs, input_);
  lastLook_ = NowMs();
  if (!input_.empty()) decoder_.Feed(input_, lastLook_);
  ActOnSignals();
}

void TerminalBackend::ActOnSignals() {
  if (session_->QuitSignal()) QuitOnSignal();
  if (session_->TakeStop()) {
    Leave();
    session_->StopHere();
    TakeSize();
    Draw();
  }
  if (session_->TakeResume()) {
    // Continued after a stop that was not ours: whatever ran meanwhile may have changed the terminal.
    Leave();
    session_->TakeModesAgain();
    TakeSize();
    Draw();
  }
  if (session_->TakeResize()) {
    TakeSize();
    Draw();
  }
}

// The terminal handed back, then the end as that signal, so that the shell sees it.
void TerminalBackend::QuitOnSignal() {
  const int sig = session_->QuitSignal();
  Shutdown();
  rt::EndAsSignal(sig);
}

void TerminalBackend::Present(const Screen& screen) {
  if (!session_->IsOpen()) return;
  model_ = screen;
  session_->SetSafePoint(true);  // a SIGTERM now waits until the presentation is out
  Draw();
  session_->SetSafePoint(false);
  if (session_->QuitSignal()) QuitOnSignal();
}

InputEvent TerminalBackend::NextEvent() {
  if (!writer_.Entered()) Draw();  // a wait before anything was presented still shows the (blank) screen
  for (;;) {
    ActOnSignals();
    while (std::optional<InputEvent> event = decoder_.Next(NowMs())) {
      if (event->type == InputEvent::Type::Break) return *event;
      if (event->type == InputEvent::Type::Suspend) {
        // Ctrl-Z: the terminal handed back while the program is stopped, as after a SIGTSTP.
        Leave();
        session_->StopHere();
        TakeSize();
        Draw();
        continue;
      }
      if (writer_.TooSmall()) continue;  // nothing but Ctrl-C counts until the terminal is large enough
      if (event->type == InputEvent::Type::Mouse) {
        event->column -= writer_.OriginColumn();
        event->row -= writer_.OriginRow();
        if (!Screen::Inside(event->column, event->row)) continue;
      }
      return *event;
    }
    ReadAvailable(decoder_.WaitLimit(NowMs()));
  }
}

// Asked at every console write, so it must cost next to nothing: the terminal is asked for input at most
// once a millisecond (the clock is read without a system call), and the decoder counts its Ctrl-Cs rather
// than looking through the keys typed ahead.
bool TerminalBackend::BreakPending() {
  if (!session_->IsOpen()) return false;
  const std::int64_t now = NowMs();
  if (now != lastLook_) ReadAvailable(0);
  return decoder_.BreakWaiting(now);
}

void TerminalBackend::DiscardInput() {
  decoder_.Clear();
  session_->DiscardInput();
}

void TerminalBackend::Beep(int, int) {
  if (session_->IsOpen()) session_->Write(writer_.Beep());
}

void TerminalBackend::Shutdown() {
  if (!session_->IsOpen()) return;
  session_->Close(writer_.Leave(true));
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(std::string& error) {
  auto session = std::make_unique<TtySession>();
  if (!session->Open(error)) return nullptr;
  // Only the character set matters here (is the terminal UTF-8?); the other categories are not loaded.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = LocaleIsUtf8();
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
    return nullptr;
  }
  Capabilities caps;
  if (!terminal::LoadCapabilities(term, STDOUT_FILENO, caps, error)) return nullptr;
  auto backend = std::make_unique<TerminalBackend>(std::move(session), std::move(caps), utf8);
  backend->Start();
  return backend;
}

}  // namespace ui
