#include "bench/qt_rows_case.h"

#include <stdexcept>

#include "window/picture_list.h"
#include "app/desktop_seam.h"
#include "app/main_window.h"
#include "bench/run_timing.h"
#include "text/numbers.h"

namespace postpics::bench {
namespace {

// An 83-byte address as the listing stores it; every row gets the same, its drawing costs alike.
constexpr char kListedAddress[] =
    "http://127.0.0.1:8080/forum/ppppp/item/0123456789abcdef0123456789abcdef01234567.jpg";

}  // namespace

std::vector<double> measureQtRows(int rows, int runs) {
  PostContext post;
  QtDesktop desktop;  // nothing here opens a box, a menu or the browser
  MainWindow window("127.0.0.1", ".", post, desktop);
  window.show();
  window.runPendingEvents();

  const TimedSide appendRows{[&] {
                               window.deleteAllRows();
                               for (int number = 1; number <= rows; ++number) {
                                 const int row = window.appendRow(toText(number));
                                 window.setCellText(row, kAddressColumn, kListedAddress);
                                 window.runPendingEvents();
                               }
                             },
                             [&] {
                               if (window.rowCount() != rows || window.cellText(rows - 1, kAddressColumn) != kListedAddress) {
                                 throw std::runtime_error("the window's list does not hold the rows appended");
                               }
                             }};
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) seconds.push_back(secondsOf(appendRows));
  return seconds;
}

}  // namespace postpics::bench
