/*
 * Puts thin wrappers around several ports so that their calls land in one shared list, in the
 * order they happen. Each wrapper holds a reference to the timeline and to the port it wraps,
 * notes chosen calls, and returns the inner port's answer unchanged. To use it, build the timeline
 * from a clock, build the wrappers around the real ports, and give those to the program in their
 * place.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "ports/EventTapService.h"
#include "ports/HidSystem.h"
#include "ports/KeyboardServices.h"
#include "ports/LogView.h"
#include "ports/MultitouchFramework.h"

namespace quintrel {

// One ordered record of what the simulated world saw the program do, each line prefixed by
// the virtual time: "0.000 keymap written", "0.400 hid manager". The nested ports pass every
// call on to the port they wrap and note the ones that show progress of start-up.
class SimTimeline {
 public:
  // The clock is kept by reference and read at each note, so it must outlive the timeline.
  explicit SimTimeline(const Clock& clock);

  // Also open to callers outside the wrappers, to put their own marks among the lines. No lock is
  // taken, so notes must not come from several threads at once.
  void note(const std::string& what);
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines without their times.
  std::vector<std::string> events() const;

  // The note comes before the inner call, so it records the attempt: a line is written even when
  // no tap comes back.
  class EventTaps : public EventTapService {
   public:
    EventTaps(SimTimeline& timeline, EventTapService& inner) : timeline_(timeline), inner_(inner) {}
    std::unique_ptr<EventTap> createSessionTap(EventMask::Bits mask, Callback callback) override {
      timeline_.note("event tap");
      return inner_.createSessionTap(mask, std::move(callback));
    }

   private:
    SimTimeline& timeline_;
    EventTapService& inner_;
  };

  class Hid : public HidSystem {
   public:
    Hid(SimTimeline& timeline, HidSystem& inner) : timeline_(timeline), inner_(inner) {}
    std::unique_ptr<HidManager> createManager() override {
      timeline_.note("hid manager");
      return inner_.createManager();
    }
    // Not noted, as it only looks up a loop.
    InputRunLoop& currentRunLoop() override { return inner_.currentRunLoop(); }

   private:
    SimTimeline& timeline_;
    HidSystem& inner_;
  };

  // Creating a client leaves no line; the client it returns notes the mappings written through it.
  class Keyboards : public KeyboardServices {
   public:
    Keyboards(SimTimeline& timeline, KeyboardServices& inner) : timeline_(timeline), inner_(inner) {}
    std::unique_ptr<KeyboardServiceClient> createClient() override;

   private:
    SimTimeline& timeline_;
    KeyboardServices& inner_;
  };

  class Multitouch : public MultitouchFramework {
   public:
    Multitouch(SimTimeline& timeline, MultitouchFramework& inner)
        : timeline_(timeline), inner_(inner) {}
    std::vector<std::shared_ptr<MultitouchDevice>> createDeviceList() override {
      timeline_.note("multitouch device list");
      return inner_.createDeviceList();
    }
    // Passed on silently, so only listing devices shows in the record.
    std::shared_ptr<MultitouchDevice> createFromDeviceId(std::uint64_t deviceId) override {
      return inner_.createFromDeviceId(deviceId);
    }

   private:
    SimTimeline& timeline_;
    MultitouchFramework& inner_;
  };

  // Only showing the window is noted. Text and scrolling pass through without a line, which keeps
  // ordinary log output from flooding the record.
  class Log : public LogView {
   public:
    Log(SimTimeline& timeline, LogView& inner) : timeline_(timeline), inner_(inner) {}
    void showWindow() override {
      timeline_.note("log window");
      inner_.showWindow();
    }
    bool isWindowOpen() const override { return inner_.isWindowOpen(); }
    void appendText(std::string_view text, const LogTextAttributes& attributes) override {
      inner_.appendText(text, attributes);
    }
    bool isVisibleBottomAtEnd() const override { return inner_.isVisibleBottomAtEnd(); }
    void scrollToEnd() override { inner_.scrollToEnd(); }

   private:
    SimTimeline& timeline_;
    LogView& inner_;
  };

 private:
  const Clock& clock_;
  // Holds full lines with their times; events() derives the short form when asked.
  std::vector<std::string> lines_;
};

}  // namespace quintrel
