// How often the launcher hears of a download: rows done in quick succession are left out but the
// last, which reaches the whole, and the progress is taken off once. A clock of the test's own.
#include "app/launcher_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "qt_printing.h"

namespace postpics {
namespace {

using namespace Qt::StringLiterals;

struct Step {
  const char* what;
  std::int64_t at;           // milliseconds on the test's clock
  std::optional<int> done;   // show(done, rows); nothing: hide()
  int rows;
  std::optional<QVariantMap> sent;  // what the launcher hears, if anything
};

QVariantMap shown(double progress) { return {{u"progress"_s, progress}, {u"progress-visible"_s, true}}; }
const QVariantMap kTakenOff = {{u"progress-visible"_s, false}};

TEST(LauncherProgress, SendsAFewUpdatesASecondTheWholeAlwaysAndTakesItOffOnce) {
  const Step steps[] = {
      {"nothing shows yet to take off", 0, std::nullopt, 0, std::nullopt},
      {"no rows, no progress", 0, 0, 0, std::nullopt},
      {"the first row", 0, 1, 10, shown(0.1)},
      {"the next row too soon after", 100, 2, 10, std::nullopt},
      {"another just before the quarter second", 249, 3, 10, std::nullopt},
      {"a row a quarter second after the last sent", 250, 4, 10, shown(0.4)},
      {"the last row, however soon", 260, 10, 10, shown(1.0)},
      {"the same again", 600, 10, 10, std::nullopt},
      {"the end", 610, std::nullopt, 0, kTakenOff},
      {"the end told once", 620, std::nullopt, 0, std::nullopt},
      {"the next download starts at once", 630, 1, 4, shown(0.25)},
  };
  std::int64_t now = 0;
  std::vector<QVariantMap> sent;
  LauncherProgress launcher([&now] { return now; }, [&sent](const QVariantMap& properties) { sent.push_back(properties); });
  for (const Step& step : steps) {
    now = step.at;
    sent.clear();
    if (step.done) {
      launcher.show(*step.done, step.rows);
    } else {
      launcher.hide();
    }
    EXPECT_EQ(sent, step.sent ? std::vector<QVariantMap>{*step.sent} : std::vector<QVariantMap>{}) << step.what;
  }
}

}  // namespace
}  // namespace postpics
