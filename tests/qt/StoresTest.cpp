// The agent's file-backed ports: the sync folder's document, the autostart entries and the
// update feed.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QtTestApplication.h"
#include "backends/qt/FolderCloudKeyValueStore.h"
#include "backends/qt/HttpUpdateChecker.h"
#include "backends/qt/XdgLoginItems.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, deleted with its contents at the end of the scope. Declare it
// before the objects that use it, so that they are destroyed first.
struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quintrel-qt-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so it needs a writable buffer,
    // not a literal.
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

// A file that can't be opened reads as an empty string, so a missing entry shows up as a failed
// comparison.
std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the text
// is in the file before the next line runs.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(FolderCloudStore, WritesTheDocumentAndAnnouncesOnlyWhatAnotherMachineChanged) {
  testing::qtApplication();
  TempFolder folder;
  std::vector<std::string> errors;
  FolderCloudKeyValueStore store([&](const std::string& line) { errors.push_back(line); });
  store.setFolder(folder.path);
  std::vector<std::vector<std::string>> notices;
  auto subscription = store.observeExternalChanges(
      [&](const CloudKeyValueChange& change) { notices.push_back(change.changedKeys.value()); });

  store.setString("config", "{\"a\":1}");
  // The value is a string that happens to hold JSON, so its quotes are escaped; it does not become
  // a nested object.
  EXPECT_EQ(slurp(store.documentPath()), "{\n  \"config\": \"{\\\"a\\\":1}\"\n}\n");
  store.reload();  // our own write coming back
  EXPECT_TRUE(notices.empty());

  write(store.documentPath(), R"({"config": "{\"a\":2}", "other": "x"})");
  store.reload();
  ASSERT_EQ(notices.size(), 1u);
  // One reload gives one notice for both keys: "config" has a new value and "other" is new.
  EXPECT_EQ(notices[0], (std::vector<std::string>{"config", "other"}));
  EXPECT_EQ(store.string("config"), "{\"a\":2}");

  // A broken document is reported and changes nothing.
  write(store.documentPath(), R"({"config": 3})");
  store.reload();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"config\" is not a string"), std::string::npos) << errors[0];
  // The last good value stays, and the notice count below is still the 1 from before.
  EXPECT_EQ(store.string("config"), "{\"a\":2}");
  EXPECT_EQ(notices.size(), 1u);
}

TEST(FolderCloudStore, SeesAReplacedDocumentThroughTheFolderWatch) {
  testing::qtApplication();
  TempFolder folder;
  FolderCloudKeyValueStore store({});
  store.setFolder(folder.path);
  int notices = 0;
  auto subscription = store.observeExternalChanges([&](const CloudKeyValueChange&) { ++notices; });
  // Written under another name and then renamed over the document, so that it appears complete in
  // one step.
  write(folder.path / "incoming.tmp", R"({"config": "new"})");
  fs::rename(folder.path / "incoming.tmp", store.documentPath());
  // The wait runs the event loop, through which the folder watch reports. No reload() is called
  // here.
  EXPECT_TRUE(QTest::qWaitFor([&] { return notices == 1; }, 5000));
}

TEST(XdgLoginItemsTest, WritesAndRemovesAutostartEntriesWithAQuotedProgram) {
  TempFolder folder;
  XdgLoginItems items(folder.path / "autostart", "/opt/my \"apps\"/$bin", "com.vantorel.Quintrel");
  // The returned optional carries an error, so an empty one means success.
  ASSERT_FALSE(items.registerMainApp().has_value());
  EXPECT_TRUE(items.isMainAppEnabled());
  const std::string entry = slurp(items.entryPath("com.vantorel.Quintrel"));
  // In the file each quote and dollar sign of the path has two backslashes before it: the quoting
  // of Exec asks for one, and the string escaping of desktop entries doubles it.
  EXPECT_NE(entry.find("Exec=\"/opt/my \\\\\"apps\\\\\"/\\\\$bin/quintrel\"\n"), std::string::npos) << entry;
  EXPECT_TRUE(items.setLoginItemEnabled("com.vantorel.QuintrelLauncher", true));
  // The launcher is another program in the same folder; the closing quote shows that the quoted
  // path ends with its name.
  EXPECT_NE(slurp(items.entryPath("com.vantorel.QuintrelLauncher")).find("quintrel-launcher\""),
            std::string::npos);
  EXPECT_FALSE(items.unregisterMainApp().has_value());
  EXPECT_FALSE(items.isMainAppEnabled());
}

TEST(UpdateFeed, ComparesVersionsAndReadsOnlyHttpsFeeds) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Parts are compared as numbers: 10 beats 9, although "1.10" sorts before "1.9" as text. A
  // missing part counts as 0, so 1.2 is not newer than 1.2.0, and in 2 against 1.99.9 the first
  // part decides.
  for (const Case c : {Case{"1.10", "1.9", true}, Case{"1.2", "1.2.0", false},
                       Case{"2", "1.99.9", true}, Case{"0.1.0", "0.1.1", false}}) {
    EXPECT_EQ(HttpUpdateChecker::isNewer(c.candidate, c.current), c.newer)
        << c.candidate << " vs " << c.current;
  }
  std::string error;
  const auto release = HttpUpdateChecker::parseFeed(
      R"({"version": "0.2.0", "url": "https://example.org/quintrel.deb"})", error);
  ASSERT_TRUE(release.has_value()) << error;
  EXPECT_EQ(release->version, "0.2.0");
  // In turn: not an object, a version that is a number, and two addresses whose scheme is not
  // https.
  for (const char* bad : {"[]", R"({"version": 2, "url": "https://a.org"})",
                          R"({"version": "1.0", "url": "http://a.org/x"})",
                          R"({"version": "1.0", "url": "file:///etc/passwd"})"}) {
    // Cleared each time, so that a message from the previous case can't pass for this one's.
    error.clear();
    EXPECT_FALSE(HttpUpdateChecker::parseFeed(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace quintrel
