/*
 * Fetches a JSON release feed, compares its version with the running one and offers to open the
 * download page. Checks come from the user or from a daily timer, and both go through check(),
 * whose flag decides whether outcomes other than a newer release are shown or kept quiet. The
 * request is asynchronous: check() returns once it is sent, and the rest happens when the reply
 * finishes. The saved preference starts no timer by itself; setAutomaticallyChecksForUpdates()
 * does.
 */
#include "backends/qt/HttpUpdateChecker.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "logging/Logging.h"
#include "ports/AlertPresenter.h"
#include "settings/BoolDefault.h"

namespace quintrel {

namespace {

// Splits at the dots and reads the leading digits of each part: "1.2.0-beta" gives 1, 2, 0, and a
// part without digits counts as 0. Only an empty string gives no parts, which parseFeed() uses to
// refuse an empty version.
std::vector<long> versionParts(const std::string& version) {
  std::vector<long> parts;
  std::stringstream in(version);
  std::string part;
  while (std::getline(in, part, '.')) parts.push_back(std::strtol(part.c_str(), nullptr, 10));
  return parts;
}

// Used for both the feed address and the download link. Strict parsing refuses malformed addresses
// instead of repairing them, and a host is required because "https:" alone can parse.
bool isHttps(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  return parsed.isValid() && parsed.scheme() == QStringLiteral("https") && !parsed.host().isEmpty();
}

}  // namespace

HttpUpdateChecker::HttpUpdateChecker(BoolDefault& automaticChecks, AlertPresenter& alerts,
                                     Logging& log, std::string currentVersion,
                                     std::string feedUrl)
    : automaticChecks_(automaticChecks),
      alerts_(alerts),
      log_(log),
      currentVersion_(std::move(currentVersion)),
      feedUrl_(std::move(feedUrl)) {
  timer_.setInterval(kAutomaticIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { check(false); });
}

bool HttpUpdateChecker::automaticallyChecksForUpdates() const { return automaticChecks_.value(); }

void HttpUpdateChecker::setAutomaticallyChecksForUpdates(bool automatically) {
  automaticChecks_.set(automatically);
  // The preference is stored even without a feed address, but then no timer runs.
  if (automatically && !feedUrl_.empty()) {
    timer_.start();
    // The interval timer first fires after a full day, so one check is queued at once. It runs
    // from the event loop, after this call has returned.
    QTimer::singleShot(0, &timer_, [this] { check(false); });
  } else {
    timer_.stop();
  }
}

bool HttpUpdateChecker::isNewer(const std::string& candidate, const std::string& current) {
  const std::vector<long> a = versionParts(candidate), b = versionParts(current);
  // Parts are compared as numbers from the left, with missing ones as 0. "1.10" against "1.9" is
  // decided by 10 > 9, while "1.2" and "1.2.0" are equal and so not newer.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

std::optional<HttpUpdateChecker::Release> HttpUpdateChecker::parseFeed(const std::string& body,
                                                                       std::string& error) {
  const nlohmann::json feed = nlohmann::json::parse(body, nullptr, false);
  if (!feed.is_object()) {
    error = "the feed is not a JSON object";
    return std::nullopt;
  }
  // contains() has to come first: feed is const, and [] on a const object must not be used with a
  // key that is absent.
  if (!feed.contains("version") || !feed["version"].is_string() ||
      versionParts(feed["version"].get<std::string>()).empty()) {
    error = "the feed has no \"version\" string";
    return std::nullopt;
  }
  if (!feed.contains("url") || !feed["url"].is_string() ||
      !isHttps(feed["url"].get<std::string>())) {
    error = "the feed's \"url\" is not an https address";
    return std::nullopt;
  }
  return Release{feed["version"].get<std::string>(), feed["url"].get<std::string>()};
}

void HttpUpdateChecker::show(const std::string& message, const std::string& text) {
  alerts_.runModal({message, text, AlertStyle::informational, {"OK"}, false});
}

void HttpUpdateChecker::check(bool asked) {
  if (feedUrl_.empty()) {
    if (asked) {
      show("No update feed is set",
           "Quintrel checks for updates once a release feed address is set: feedURL under "
           "[updates] in ~/.config/Quintrel/Quintrel.conf (an https address).");
    }
    return;
  }
  if (!isHttps(feedUrl_)) {
    log_.error("Update feed " + feedUrl_ + " is not an https address; not checked");
    if (asked) show("The update feed is not an https address", feedUrl_);
    return;
  }
  QNetworkRequest request{QUrl(QString::fromStdString(feedUrl_))};
  // After 15 seconds without progress the transfer is aborted, and the reply then finishes with an
  // error like any other failure.
  request.setTransferTimeout(15000);
  QNetworkReply* reply = network_.get(request);
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, asked] {
    // The reply is still emitting its signal and is read below, so it is only marked for deletion
    // once control is back in the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
      log_.error("Update check at " + feedUrl_ + " failed: " + reply->errorString().toStdString());
      if (asked) show("Could not check for updates", reply->errorString().toStdString());
      return;
    }
    std::string error;
    const auto release = parseFeed(reply->readAll().toStdString(), error);
    if (!release) {
      log_.error("Update feed " + feedUrl_ + ": " + error);
      if (asked) show("The update feed could not be read", error);
      return;
    }
    if (!isNewer(release->version, currentVersion_)) {
      if (asked) show("Quintrel is up to date", "Version " + currentVersion_ + " is the latest.");
      return;
    }
    const AlertResponse answer = alerts_.runModal(
        {"Quintrel " + release->version + " is available",
         "You have version " + currentVersion_ + ". Open the download page?",
         AlertStyle::informational, {"Download", "Later"}, false});
    // Button 0 is "Download", the first title given above. The link has already passed the https
    // test in parseFeed().
    if (answer.button == 0) QDesktopServices::openUrl(QUrl(QString::fromStdString(release->url)));
  });
}

}  // namespace quintrel
