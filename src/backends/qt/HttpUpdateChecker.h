#pragma once

#include <QNetworkAccessManager>
#include <QTimer>
#include <optional>
#include <string>

#include "ports/UpdateChecker.h"

namespace quintrel {

class AlertPresenter;
class BoolDefault;
class Logging;

// Checks a release feed over HTTPS: a JSON document {"version": "1.2.0", "url": "https://…"}
// at the feed URL the user set. Without a feed URL it is off: automatic checks do nothing and
// a check asked for says that no feed is set. Only https feeds and download links are used.
class HttpUpdateChecker : public UpdateChecker {
 public:
  static constexpr int kAutomaticIntervalMs = 24 * 60 * 60 * 1000;

  HttpUpdateChecker(BoolDefault& automaticChecks, AlertPresenter& alerts, Logging& log,
                    std::string currentVersion, std::string feedUrl);

  void checkForUpdates() override { check(true); }
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool automatically) override;

  // True when `candidate` is a later dotted version than `current` ("1.10" after "1.9").
  static bool isNewer(const std::string& candidate, const std::string& current);
  // The feed's version and download link, or an error naming what is wrong with it.
  struct Release {
    std::string version;
    std::string url;
  };
  static std::optional<Release> parseFeed(const std::string& body, std::string& error);

 private:
  // `asked`: the user asked, so every outcome is shown; otherwise only a newer release is.
  void check(bool asked);
  void show(const std::string& message, const std::string& text);

  BoolDefault& automaticChecks_;
  AlertPresenter& alerts_;
  Logging& log_;
  std::string currentVersion_;
  std::string feedUrl_;
  QNetworkAccessManager network_;
  QTimer timer_;
};

}  // namespace quintrel
