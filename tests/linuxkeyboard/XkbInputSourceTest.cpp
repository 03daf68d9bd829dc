/*
 * Covers how XKB layouts become input source identifiers, how the layout is read from a keyboard
 * defaults file, and how a source follows that file as it changes. The first two are plain tables
 * of input and expected result. The last writes a real temporary file but announces each change
 * through a simulated watcher, then runs the queue before looking at the result.
 */
#include <gtest/gtest.h>

#include "backends/linux/KeyboardDefaultsInputSource.h"
#include "backends/linux/XkbInputSourceIds.h"
#include "backends/sim/SimFileWatcher.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

TEST(XkbInputSourceIds, LayoutsGetTheIdentifiersTheKeyTablesRead) {
  const struct {
    XkbLayout layout;
    const char* id;
  } cases[] = {
      {{"us", ""}, "com.apple.keylayout.US"},
      {{"us", "dvorak"}, "com.apple.keylayout.Dvorak"},
      {{"dvorak", ""}, "com.apple.keylayout.Dvorak"},
      {{"us", "colemak"}, "com.apple.keylayout.Colemak"},
      {{"de", ""}, "com.apple.keylayout.German"},
      {{"de", "nodeadkeys"}, "xkb:de(nodeadkeys)"},  // no counterpart: named after XKB
      {{"us", "dvorak-l"}, "xkb:us(dvorak-l)"},
      {{"ru", ""}, "xkb:ru"},
  };
  // A layout and variant must match together: plain de is German, while de with nodeadkeys falls
  // back to a name built from both parts.
  for (const auto& c : cases) {
    EXPECT_EQ(XkbInputSourceIds::idFor(c.layout), c.id) << c.layout.layout << "(" << c.layout.variant << ")";
  }
  // Layouts and variants are paired by position, so the empty first entry leaves us plain and
  // nodeadkeys goes to de.
  EXPECT_EQ(XkbInputSourceIds::split("us,de,us", ",nodeadkeys,dvorak"),
            (std::vector<XkbLayout>{{"us", ""}, {"de", "nodeadkeys"}, {"us", "dvorak"}}));
  // A variant list shorter than the layout list leaves the remaining layouts without a variant.
  EXPECT_EQ(XkbInputSourceIds::split("us,fr", ""), (std::vector<XkbLayout>{{"us", ""}, {"fr", ""}}));
}

TEST(XkbInputSourceIds, KeyboardDefaultsFilesAsTheSystemWritesThem) {
  const struct {
    const char* text;
    std::optional<XkbLayout> layout;
  } cases[] = {
      {"# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"us\"\nXKBVARIANT=\"colemak\"\n"
       "XKBOPTIONS=\"\"\nBACKSPACE=\"guess\"\n",
       XkbLayout{"us", "colemak"}},
      {"XKBLAYOUT=de,us\nXKBVARIANT=nodeadkeys,\n", XkbLayout{"de", "nodeadkeys"}},  // the first one
      {"  XKBLAYOUT='gb'  \r\n", XkbLayout{"gb", ""}},
      {"XKBLAYOUT=\"us\"\nXKBLAYOUT=\"fr\"\n", XkbLayout{"fr", ""}},  // the last assignment wins
      {"#XKBLAYOUT=\"us\"\nXKBLAYOUTS=\"us\"\n", std::nullopt},
      {"XKBLAYOUT=\"\"\n", std::nullopt},
      {"", std::nullopt},
  };
  // No layout comes from a commented-out line, a longer name such as XKBLAYOUTS, or an empty
  // value. Quotes of either kind, surrounding blanks and a carriage return are stripped.
  for (const auto& c : cases) EXPECT_EQ(XkbInputSourceIds::fromKeyboardDefaults(c.text), c.layout) << c.text;
}

// The configured layout, followed as the file changes; a missing or unreadable file is US.
TEST(KeyboardDefaultsInputSource, FollowsTheFile) {
  testing::TemporaryFolder folder{"keyboard-defaults"};
  const auto path = folder.path() / "keyboard";
  testing::writeFile(path, "XKBLAYOUT=\"us\"\nXKBVARIANT=\"dvorak\"\n");
  ManualRuntime runtime;
  Logging logging{runtime};
  SimFileWatcher watcher;
  KeyboardDefaultsInputSource source(runtime.mainQueue(), watcher, logging, path);
  int told = 0;
  source.setChangeHandler([&] { ++told; });
  // The file is already read at construction, with no change needed first.
  EXPECT_EQ(source.selectedInputSourceId(), "com.apple.keylayout.Dvorak");

  // Here told is the running total of handler calls, not the calls of one step. The second step
  // rewrites the file with the same layout and the fourth removes it when the source is already
  // US, so the total stays at 1 and 2.
  const struct {
    const char* text;  // none: the file removed
    const char* id;
    int told;
  } steps[] = {
      {"XKBLAYOUT=\"us\"\nXKBVARIANT=\"colemak\"\n", "com.apple.keylayout.Colemak", 1},
      {"XKBLAYOUT=\"us\"\nXKBVARIANT=\"colemak\"\nXKBOPTIONS=\"ctrl:nocaps\"\n", "com.apple.keylayout.Colemak", 1},
      {"not a keyboard file", "com.apple.keylayout.US", 2},
      {nullptr, "com.apple.keylayout.US", 2},
      {"XKBLAYOUT=\"de\"\n", "com.apple.keylayout.German", 3},
  };
  for (const auto& step : steps) {
    if (step.text) {
      testing::writeFile(path, step.text);
    } else {
      std::filesystem::remove(path);
    }
    // The simulated watcher has to be told of the change; writing or removing the file is not
    // enough.
    watcher.fileChanged(path);
    // Runs the work queued by the change before the result is read.
    runtime.runUntilIdle();
    EXPECT_EQ(source.selectedInputSourceId(), step.id) << (step.text ? step.text : "removed");
    EXPECT_EQ(told, step.told) << "told only of changes";
  }
  logging.removeAllDestinations();
}

}  // namespace
}  // namespace quintrel
