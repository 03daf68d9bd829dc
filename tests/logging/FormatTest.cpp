/*
 * Checks how a log entry becomes text, without a logger or queue. A fixed entry goes straight to a
 * console destination's formatter, and the returned string is compared for format tokens, padding,
 * colours and JSON. The date patterns are then tested on the date formatter alone, with explicit
 * time zones. Time, zone and start date are fixed, so the results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "logging/DateFormatter.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

using testing::kTestUnixTime;
using testing::LogFixture;

// One destination, never added to the logger: the tests call its formatter directly.
class FormatTest : public LogFixture {
 protected:
  // One hour east of UTC makes local dates ($D) differ from UTC dates ($Z): 16:09 against 15:09.
  // The start lies 3723.045 seconds back, which is 1 h, 2 min and 3.045 s, so $U gives
  // 01:02:03.045.
  FormatTest() {
    destination->standardOutput = collect();
    destination->formatter.timeZone = DateFormatter::TimeZone::fixed(3600);
    destination->startDate = Date::fromUnixSeconds(kTestUnixTime - 3723.045);
  }

  static LogEntry entry() {
    return LogEntry{LogLevel::info, "Hello",  "main",
                    "/src/seek/VisionManager.cpp", "startSeek", 42,
                    std::nullopt, Date::fromUnixSeconds(kTestUnixTime)};
  }

  std::string format(const std::string& format, const LogEntry& e = entry()) {
    destination->format = format;
    return destination->formatted(e).value_or("<none>");
  }

  std::shared_ptr<ConsoleDestination> destination =
      std::make_shared<ConsoleDestination>(runtime, systemLog);
};

TEST_F(FormatTest, TokensPaddingAndLiterals) {
  // A date pattern runs from $D or $Z up to the matching $d or $z. An unknown letter keeps its
  // text and loses the dollar sign, and a lone dollar sign at the end vanishes. $X is empty when
  // the entry has no context.
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"$DHH:mm:ss.SSS$d $C$L$c $N.$F:$l - $M", "16:09:26.535 INFO VisionManager.startSeek:42 - Hello"},
      {"$Dyyyy$d $L", "2026 INFO"},
      {"$Zyyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ$z|", "2026-03-14T15:09:26.535Z|"},
      {"$DHH:mm ZZZZZ$d!", "16:09 +01:00!"},
      {"$n $N", "VisionManager.cpp VisionManager"},
      {"$T/$F/$l", "main/startSeek/42"},
      {"up $U", "up 01:02:03.045"},
      {"$Ihello $M", "hello Hello"},
      {"$Q stays $M", "Q stays Hello"},
      {"$X|", "|"},
      {"Level $L: $M$", "Level INFO: Hello"},
      {"$5Lx", " INFOx"},
      {"$-7L|$3M", "INFO   |Hello"},
      {"$-Lx", "-Lx"},
      {"$12", "12"},
  };
  // A number before the letter is a least width: $5L pads INFO on the left, $-7L pads it on the
  // right, and $3M leaves the longer "Hello" uncut. Without digits, or without a letter after
  // them, the text stays as it is, less the dollar sign.
  for (const auto& c : cases) EXPECT_EQ(format(c.format), c.expected) << c.format;
}

TEST_F(FormatTest, LevelWordsAndTerminalColours) {
  destination->levelString.warning = "WARN";
  auto warning = entry();
  warning.level = LogLevel::warning;
  // Colours are off unless switched on, so $C and $c leave nothing behind.
  EXPECT_EQ(format("$C$L$c", warning), "WARN");

  destination->setUseTerminalColors(true);
  EXPECT_EQ(format("$C$L$c $M"), "\x1b[38;5;38mINFO\x1b[0m Hello");
  destination->setUseTerminalColors(false);
  EXPECT_EQ(format("$C$L$c"), "INFO");
}

TEST_F(FormatTest, JsonCarriesEveryFieldAndContextOnlyWhenPresent) {
  auto plain = nlohmann::json::parse(format("$J"));
  EXPECT_DOUBLE_EQ(plain["timestamp"].get<double>(), kTestUnixTime);
  EXPECT_EQ(plain["level"], 2);
  EXPECT_EQ(plain["message"], "Hello");
  EXPECT_EQ(plain["thread"], "main");
  EXPECT_EQ(plain["file"], "/src/seek/VisionManager.cpp");
  EXPECT_EQ(plain["function"], "startSeek");
  EXPECT_EQ(plain["line"], 42);
  EXPECT_FALSE(plain.contains("context"));
  EXPECT_EQ(plain.size(), 7u);

  auto withContext = entry();
  withContext.context = LogContext(7);
  EXPECT_EQ(nlohmann::json::parse(format("$J", withContext))["context"], 7);
  withContext.context = LogContext("a \"quoted\" word");
  // The parser rejects anything after the JSON value, so this also shows that the rest of a format
  // starting with $J is ignored.
  EXPECT_EQ(nlohmann::json::parse(format("$J $M", withContext))["context"], "a \"quoted\" word");
  EXPECT_TRUE(lines.empty());
}

TEST_F(FormatTest, JsonThatCannotBeMadeGivesNoLineAndSaysSo) {
  auto broken = entry();
  // The byte 0xff cannot occur in UTF-8, which JSON text has to be.
  broken.message = "bad \xff byte";
  destination->format = "$J";
  EXPECT_FALSE(destination->formatted(broken).has_value());
  EXPECT_EQ(lines, std::vector<std::string>{"Logging could not create JSON from dict."});
}

TEST(DateFormatter, PatternFields) {
  const DateFormatter formatter;
  const auto utc = DateFormatter::TimeZone::utc();
  const Date saturday = Date::fromUnixSeconds(kTestUnixTime);  // 2026-03-14 15:09:26.535
  const Date sundayMidnight = Date::fromUnixSeconds(1767485107.0);  // 2026-01-04 00:05:07
  const struct {
    Date date;
    DateFormatter::TimeZone zone;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {saturday, utc, "yyyy yy y", "2026 26 2026"},
      {saturday, utc, "MM M MMM MMMM MMMMM", "03 3 Mar March M"},
      {saturday, utc, "dd d HH H hh h a", "14 14 15 15 03 3 PM"},
      {saturday, utc, "mm m ss s", "09 9 26 26"},
      {saturday, utc, "S SS SSS SSSSSS SSSSSSS", "5 53 535 535000 5350000"},
      {saturday, utc, "EEE EEEE", "Sat Saturday"},
      {saturday, utc, "Z ZZZZ ZZZZZ", "+0000 GMT Z"},
      {saturday, utc, "'at' HH 'o''clock' '' q", "at 15 o'clock ' q"},
      {saturday, DateFormatter::TimeZone::fixed(-(5 * 3600 + 1800)),
       "yyyy-MM-dd HH:mm Z ZZZZ ZZZZZ", "2026-03-14 09:39 -0530 GMT-05:30 -05:30"},
      {sundayMidnight, utc, "hh:mm a EEEE dd", "12:05 AM Sunday 04"},
      {sundayMidnight, DateFormatter::TimeZone::fixed(-3600), "EEE yyyy-MM-dd HH", "Sat 2026-01-03 23"},
      {Date::fromUnixSeconds(1767223800.0), DateFormatter::TimeZone::fixed(3600),
       "yyyy-MM-dd HH:mm", "2026-01-01 00:30"},
      {Date::fromUnixSeconds(-1.5), utc, "yyyy-MM-dd HH:mm:ss.SSS", "1969-12-31 23:59:58.500"},
      {Date::fromUnixSeconds(1773500966.123), utc, "ss.SSS", "26.123"},
  };
  // Fractions are cut, not rounded up (.535 as SS is 53), and padded with zeros past the known
  // digits. Times before 1970 round down: -1.5 is second 58 plus .500. A value like .123 may be
  // stored slightly too low and must still print as 123. Zone shifts can change the day or year:
  // 23:30 UTC on 31 December is 00:30 on 1 January an hour further east.
  for (const auto& c : cases) {
    EXPECT_EQ(formatter.string(c.date, c.pattern, c.zone), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace quintrel
