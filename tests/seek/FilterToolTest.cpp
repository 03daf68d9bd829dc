/*
 * Calls the filter tool's entry point in-process on files in a temporary folder and checks its
 * exit status, error text and output pictures. Status 0 means success, 1 an output that could not
 * be written, and 2 bad arguments or unreadable input. Pictures are prepared and read back with
 * PngCodec, so the tests also rely on its round trip keeping pixels exact. The last two tests take
 * their input from the folder named by QUINTREL_TEST_DATA and fail when it is not set.
 */
#include "FilterTool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PngCodec.h"
#include "seek/CaptureFiltering.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

struct FilterToolTest : ::testing::Test {
  int run(std::vector<std::string> args) {
    // Without this reset, messages from earlier runs would pile up and the one-line check would
    // fail from the second case on.
    err.str("");
    return runFilterTool(args, err);
  }
  std::string path(const std::string& name) const { return (folder.path() / name).string(); }

  quintrel::testing::TemporaryFolder folder{"quintrel-filter-test"};
  std::ostringstream err;
};

TEST_F(FilterToolTest, RejectsBadArgumentsAndUnreadableInputWithOneLineAndStatus2) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the tool opens it. The next line creates an empty file in the same way.
  std::ofstream(path("text.png")) << "not a picture at all";
  std::ofstream(path("empty.png"));
  // The endless input has to be refused after a bounded amount of reading; a tool that read to the
  // end of the file would hang the test.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {path("a.png"), path("b.png")},
      {path("a.png"), path("b.png"), "--filter"},
      {path("a.png"), path("b.png"), "--filter", "sepia"},
      {path("a.png"), "--filter", "basic"},
      {path("a.png"), path("b.png"), "--filter", "basic", "--verbose"},
      {path("missing.png"), path("b.png"), "--filter", "basic"},
      {path("text.png"), path("b.png"), "--filter", "basic"},
      {path("empty.png"), path("b.png"), "--filter", "image"},
      {folder.path().string(), path("b.png"), "--filter", "basic"},  // a directory as input
      {"/dev/zero", path("b.png"), "--filter", "basic"},              // input without an end
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), 2) << ::testing::PrintToString(args);
    const std::string message = err.str();
    EXPECT_FALSE(message.empty());
    // The first newline must also be the last character, which means exactly one line. The
    // emptiness check above is needed because for an empty string both sides would be npos and
    // compare equal.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
  }
  EXPECT_FALSE(fs::exists(path("b.png")));
}

TEST_F(FilterToolTest, WritesTheFilteredPicture) {
  // Bgra lists blue first, so this is red 200, green 64, blue 250. The blueOnBlack chain keeps the
  // largest channel, giving grey 250.
  BgraImage source(4, 2, Bgra{250, 64, 200, 255});
  ASSERT_EQ(PngCodec::write(path("in.png"), source), "");
  ASSERT_EQ(run({path("in.png"), path("out.png"), "--filter", "blueOnBlack"}), 0) << err.str();
  auto out = PngCodec::read(path("out.png"));
  ASSERT_TRUE(std::holds_alternative<BgraImage>(out));
  EXPECT_EQ(std::get<BgraImage>(out), BgraImage(4, 2, Bgra{250, 250, 250, 255}));

  // The option comes before the paths here, so the order of arguments must not matter. The width
  // halves from 4 to 2.
  ASSERT_EQ(run({"--filter", "image", path("in.png"), path("half.png")}), 0) << err.str();
  EXPECT_EQ(std::get<BgraImage>(PngCodec::read(path("half.png"))).width(), 2);

  // The input is good and just the output folder is missing, hence status 1 and not 2.
  EXPECT_EQ(run({path("in.png"), path("no/such/dir/out.png"), "--filter", "basic"}), 1);
}

TEST_F(FilterToolTest, WritesThroughALinkAndRefusesOutputsThatAreNotFiles) {
  ASSERT_EQ(PngCodec::write(path("in.png"), BgraImage(4, 2, Bgra{250, 64, 200, 255})), "");
  fs::create_directory(path("kept"));
  // A relative link target is resolved from the link's own folder, not the working directory. The
  // target does not exist yet, so the tool has to create it through the dangling link.
  fs::create_symlink("kept/target.png", path("link.png"));
  ASSERT_EQ(run({path("in.png"), path("link.png"), "--filter", "basic"}), 0) << err.str();
  EXPECT_TRUE(fs::is_symlink(path("link.png")));
  EXPECT_TRUE(std::holds_alternative<BgraImage>(PngCodec::read(path("kept/target.png"))));

  // Opening a pipe for writing normally blocks until a reader appears, and there is none here, so
  // the tool must check the kind of output first.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  for (const std::string& output : {path("pipe"), path("kept"), std::string("/dev/null")}) {
    EXPECT_EQ(run({path("in.png"), output, "--filter", "basic"}), 1) << output;
    EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
  }
  // The refused outputs must also still be what they were, not replaced by a regular file.
  EXPECT_EQ(fs::status(path("pipe")).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// Two palette entries, indexes 0, 1, 200 and 255: the indexes past the palette read as opaque
// black, the same on every run, never as whatever memory held.
TEST_F(FilterToolTest, PaletteIndexesPastThePaletteReadAsBlack) {
  const char* data = std::getenv("QUINTREL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string file = std::string(data) + "/../../fuzz/corpus/image/palette-short.png";
  auto decoded = PngCodec::read(file);
  // The streamed part is evaluated just on failure, when the variant holds the error string; on
  // success std::get<std::string> would throw.
  ASSERT_TRUE(std::holds_alternative<BgraImage>(decoded)) << std::get<std::string>(decoded);
  const BgraImage& image = std::get<BgraImage>(decoded);
  ASSERT_EQ(image.width(), 4);
  EXPECT_EQ(image.at(0, 0), (Bgra{0, 0, 255, 128}));  // red, with the palette's own alpha
  EXPECT_EQ(image.at(1, 0), (Bgra{0, 255, 0, 255}));
  EXPECT_EQ(image.at(2, 0), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(image.at(3, 1), (Bgra{0, 0, 0, 255}));
}

// A real screenshot of an X desktop with a terminal and a clock, run through all three chains.
TEST_F(FilterToolTest, FiltersARealScreenshot) {
  const char* data = std::getenv("QUINTREL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string screenshot = std::string(data) + "/seek/screenshot.png";
  auto decoded = PngCodec::read(screenshot);
  ASSERT_TRUE(std::holds_alternative<BgraImage>(decoded)) << std::get<std::string>(decoded);
  const BgraImage& source = std::get<BgraImage>(decoded);

  for (const char* filter : {"basic", "blueOnBlack", "image"}) {
    const std::string out = path(std::string(filter) + ".png");
    ASSERT_EQ(run({screenshot, out, "--filter", filter}), 0) << err.str();
    const BgraImage result = std::get<BgraImage>(PngCodec::read(out));
    // The expected picture comes from calling the filter directly on the same decoded source, so a
    // difference points at the tool's own reading, choice of filter or writing.
    const auto expected = CaptureFiltering{}.filter(*captureFilterTypeNamed(filter), source);
    ASSERT_TRUE(expected);
    EXPECT_EQ(result, *expected) << filter;
    if (std::string(filter) == "image") {
      // Odd sizes round up: 3 pixels become 2.
      EXPECT_EQ(result.width(), (source.width() + 1) / 2);
      EXPECT_EQ(result.height(), (source.height() + 1) / 2);
    } else {
      // Both recognition chains give grey pictures of the same size.
      EXPECT_EQ(result.width(), source.width());
      // One flag for the whole picture gives a single failure instead of one for each coloured
      // pixel.
      bool allGrey = true;
      for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
          const Bgra p = result.at(x, y);
          allGrey = allGrey && p.r == p.g && p.g == p.b;
        }
      }
      EXPECT_TRUE(allGrey) << filter;
    }
  }
}

}  // namespace
}  // namespace quintrel
