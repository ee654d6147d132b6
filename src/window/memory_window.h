#pragma once
// A window that lives in memory: the commands run against it headless (tests, benchmarks).
// Message boxes and shell hand-offs are recorded instead of shown.

#include <functional>
#include <vector>

#include "window/picture_list.h"
#include "window/window_services.h"

namespace postpics {

class MemoryWindow : public WindowServices {
 public:
  struct Message {
    Text text;
    MessageIcon icon;
  };
  using Row = std::vector<Text>;

  void lockControls(bool disabled) override;
  void offerStop(bool offered) override;
  bool stopRequested() const override { return stopRequested_; }
  void showStatus(const Text& status) override { statuses_.push_back(status); }
  void showRowsDone(int done, int rows) override { rowsDone_.push_back({done, rows}); }
  void longCommandEnded(const Text& status, bool stoppedByUser) override { ends_.push_back({status, stoppedByUser}); }
  Text editText() const override { return editText_; }
  void setCaption(const Text& caption) override { caption_ = caption; }
  Text caption() const override { return caption_; }
  int selectedRow() const override { return selectedRow_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  Text cellText(int row, int column) const override;
  void setCellText(int row, int column, const Text& text) override;
  int appendRow(const Text& firstColumn) override;
  void deleteAllRows() override;
  void putOnClipboard(const Text& text) override { clipboard_ = text; }
  void runPendingEvents() override;
  void runEventsHoldingInput() override;
  void showFetchProgress(int row, const FetchProgress& progress) override;
  void messageBox(const Text& text, MessageIcon icon) override { messages_.push_back({text, icon}); }
  void openInShell(const Text& address) override { openedAddresses_.push_back(address); }
  bool windowClosed() const override { return closed_; }

  // Set-up and inspection for tests.
  void setEditText(const Text& text) { editText_ = text; }
  void selectRow(int row) { selectedRow_ = row; }
  void close() { closed_ = true; }
  // The user's press of the stop button (or Esc); only a command that offers the stop hears it.
  void requestStop() { stopRequested_ = stopOffered_; }
  // Runs inside every event pass, as a user's click would between rows.
  void onPendingEvents(std::function<void()> action) { onPendingEvents_ = std::move(action); }
  // Runs inside every pass that holds input, as the desktop's close request would during a transfer.
  void onEventsHoldingInput(std::function<void()> action) { onEventsHoldingInput_ = std::move(action); }

  const std::vector<Row>& rows() const { return rows_; }
  const Text& clipboard() const { return clipboard_; }
  const std::vector<bool>& lockLog() const { return lockLog_; }
  bool controlsLocked() const { return !lockLog_.empty() && lockLog_.back(); }
  const std::vector<Message>& messages() const { return messages_; }
  bool stopOffered() const { return stopOffered_; }
  // Every status line shown, in order; the last is what the line reads now.
  const std::vector<Text>& statuses() const { return statuses_; }
  Text status() const { return statuses_.empty() ? Text() : statuses_.back(); }
  const std::vector<Text>& openedAddresses() const { return openedAddresses_; }
  struct RowsDone {
    int done;
    int rows;
    bool operator==(const RowsDone&) const = default;
  };
  // Every count of rows done shown, in order.
  const std::vector<RowsDone>& rowsDone() const { return rowsDone_; }
  struct CommandEnd {
    Text status;
    bool stoppedByUser;
    bool operator==(const CommandEnd&) const = default;
  };
  // How every long command ended, in order.
  const std::vector<CommandEnd>& commandEnds() const { return ends_; }
  int pendingEventPasses() const { return pendingEventPasses_; }
  struct ShownFetch {
    int row;
    FetchProgress progress;
  };
  // Every fetch progress shown, in order.
  const std::vector<ShownFetch>& fetchesShown() const { return fetchesShown_; }

 private:
  Text editText_;
  Text caption_;
  int selectedRow_ = -1;
  std::vector<Row> rows_;
  Text clipboard_;
  std::vector<bool> lockLog_;
  std::vector<Message> messages_;
  std::vector<Text> openedAddresses_;
  int pendingEventPasses_ = 0;
  std::vector<ShownFetch> fetchesShown_;
  bool closed_ = false;
  bool stopOffered_ = false;
  bool stopRequested_ = false;
  std::vector<Text> statuses_;
  std::vector<RowsDone> rowsDone_;
  std::vector<CommandEnd> ends_;
  std::function<void()> onPendingEvents_;
  std::function<void()> onEventsHoldingInput_;
};

}  // namespace postpics
