#include "x_window_view.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QWindow>

namespace postpics::testing {
namespace {

using namespace Qt::StringLiterals;

// What the tool printed, or an empty text when it failed or took more than five seconds.
QString runTool(const QString& program, const QStringList& arguments) {
  QProcess tool;
  // xprop decodes texts into the locale's encoding; the titles are Chinese.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  if (!tool.waitForFinished(5000)) {
    tool.kill();
    tool.waitForFinished();
    return {};
  }
  return tool.exitCode() == 0 ? QString::fromUtf8(tool.readAllStandardOutput()) : QString();
}

QString windowId(const QWindow& window) {
  return QString::number(window.winId());
}

// The number after "<label>:" in xwininfo's report.
int reportedNumber(const QString& report, const QString& label) {
  const QRegularExpression line(u"^\\s*"_s + QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s,
                                QRegularExpression::MultilineOption);
  return line.match(report).captured(1).toInt();
}

}  // namespace

std::optional<QRect> framedRectOnX(const QWindow& window) {
  // Left, right, top, bottom, as the manager announces them.
  const QRegularExpression extents(u"= (\\d+), (\\d+), (\\d+), (\\d+)"_s);
  const QRegularExpressionMatch frame =
      extents.match(runTool(u"xprop"_s, {u"-id"_s, windowId(window), u"_NET_FRAME_EXTENTS"_s}));
  if (!frame.hasMatch()) return std::nullopt;
  const int left = frame.captured(1).toInt(), right = frame.captured(2).toInt();
  const int top = frame.captured(3).toInt(), bottom = frame.captured(4).toInt();

  const QString client = runTool(u"xwininfo"_s, {u"-id"_s, windowId(window)});
  if (client.isEmpty()) return std::nullopt;
  return QRect(reportedNumber(client, u"Absolute upper-left X"_s) - left,
               reportedNumber(client, u"Absolute upper-left Y"_s) - top,
               reportedNumber(client, u"Width"_s) + left + right, reportedNumber(client, u"Height"_s) + top + bottom);
}

std::optional<QString> textPropertyOnX(const QWindow& window, const QString& property) {
  // For example «_NET_WM_NAME = "测试帖子"», or «_NET_WM_NAME = » for an empty text.
  const QString report = runTool(u"xprop"_s, {u"-notype"_s, u"-id"_s, windowId(window), property}).trimmed();
  const QRegularExpression assigned(u"^"_s + QRegularExpression::escape(property) + u" =(?: \"(.*)\")?$"_s);
  const QRegularExpressionMatch text = assigned.match(report);
  if (!text.hasMatch()) return std::nullopt;
  return text.captured(1);
}

}  // namespace postpics::testing
