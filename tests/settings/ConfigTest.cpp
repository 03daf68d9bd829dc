/*
 * Checks the text form of the configuration document in both directions. A Config filled by hand
 * is encoded, decoded and compared, and then hand-written texts go to Config::decode(), which
 * returns either a document or nothing with the reason in the error string. The cases together fix
 * which flaws refuse a document and which members are passed over.
 */
#include "settings/Config.h"

#include <gtest/gtest.h>

#include <string>

namespace quintrel {
namespace {

TEST(ConfigTest, EncodedDocumentDecodesToTheSameValues) {
  Config config;
  config.version = "214";
  config.timestamp = Date{787000000.25};
  config.defaults["float"] = CodableDefault::with<&CodableDefault::floatValue>(0.3f);
  // 9007199254740993, used for "large" below, is 2^53 + 1. A double cannot hold it and would give
  // back ...992, so integers must not pass through one.
  config.defaults["int"] = CodableDefault::with<&CodableDefault::intValue>(std::int64_t{-7});
  config.defaults["large"] =
      CodableDefault::with<&CodableDefault::intValue>(std::int64_t{9007199254740993});
  // A negative date lies before the 2001 reference date.
  config.defaults["date"] = CodableDefault::with<&CodableDefault::dateValue>(Date{-12.5});
  config.defaults["text"] =
      CodableDefault::with<&CodableDefault::stringValue>(std::string("ä \"q\"\n"));
  // A value with no member set stands for nil and must come back as such, not vanish from the map.
  config.defaults["nil"] = CodableDefault{};

  std::string error;
  const auto text = config.encode(error);
  ASSERT_TRUE(text.has_value()) << error;
  // A float is written as its own shortest decimal, not as the widened double.
  EXPECT_NE(text->find("\"float\": 0.3\n"), std::string::npos) << *text;
  const auto decoded = Config::decode(*text, error);
  ASSERT_TRUE(decoded.has_value()) << error;
  // The test never sets bundleId, so this value is the one Config starts with.
  EXPECT_EQ(decoded->bundleId, "com.vantorel.Quintrel");
  EXPECT_EQ(decoded->version, "214");
  EXPECT_EQ(decoded->timestamp, config.timestamp);
  EXPECT_EQ(decoded->defaults, config.defaults);
}

// A single bad value refuses the whole document, and the message gives its path, such as
// defaults.k.
TEST(ConfigTest, TextThatIsNotAValidDocumentIsRefusedWithTheReason) {
  // Leaves the outer object open, so each text added to it brings the final brace.
  const std::string head = R"({"bundleId": "b", "version": "1", "timestamp": 5, "defaults": )";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"not json", "not JSON text"},
      {"[1]", "not a JSON object"},
      {R"({"bundleId": "b", "version": "1", "defaults": {}})", "timestamp is missing"},
      {R"({"bundleId": "b", "version": "1", "timestamp": "now", "defaults": {}})",
       "timestamp must be a number"},
      {R"({"bundleId": "b", "version": 1, "timestamp": 5, "defaults": {}})",
       "version must be a string"},
      {R"({"version": "1", "timestamp": 5, "defaults": {}})", "bundleId is missing"},
      {head + "[]}", "defaults must be an object"},
      {head + R"({"k": 3}})", "defaults.k: a setting value must be an object"},
      {head + R"({"k": {"bool": "true"}}})", "defaults.k: bool must be true or false"},
      {head + R"({"k": {"int": 1.5}}})", "defaults.k: int must be an integer"},
      {head + R"({"k": {"int": 9223372036854775808}}})", "defaults.k: int is out of range"},
      {head + R"({"k": {"float": 1e39}}})", "defaults.k: float is out of range"},
      {head + R"({"k": {"double": "0.4"}}})", "defaults.k: double must be a finite number"},
      {head + R"({"k": {"string": 4}}})", "defaults.k: string must be a string"},
      {head + R"({"k": {"date": true}}})", "defaults.k: date must be a finite number"},
  };
  for (const auto& c : cases) {
    // A new string for each case, so a reason left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(Config::decode(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A null member counts as absent, so k holds only its int. Decoding also accepts a foreign
// bundleId; refusing it is left to the caller.
TEST(ConfigTest, NullAndUnknownMembersAreIgnored) {
  std::string error;
  const auto config = Config::decode(
      R"({"bundleId": "other", "version": "9", "timestamp": 1, "extra": [1],
          "defaults": {"k": {"bool": null, "int": 3, "colour": "red"}}})",
      error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->defaults.at("k"),
            CodableDefault::with<&CodableDefault::intValue>(std::int64_t{3}));
}

}  // namespace
}  // namespace quintrel
