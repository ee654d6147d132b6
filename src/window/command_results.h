#pragma once
// How the two long commands ended, and what they counted on their way, with the texts the status
// line under the controls gives them (GBK, as every Text).

#include "text/numbers.h"
#include "text/text_types.h"

namespace postpics {

// How a listing ended.
enum class ListingEnd { Complete, Stopped, Incomplete };
// "分析完成，共 <n> 张图片", "已停止，已列出 <n> 张图片", "列表不完整，只有 <n> 张图片"
inline Text listingEndStatus(ListingEnd end, int pictures) {
  const char* opening = end == ListingEnd::Complete  ? "\xB7\xD6\xCE\xF6\xCD\xEA\xB3\xC9\xA3\xAC\xB9\xB2 "
                        : end == ListingEnd::Stopped ? "\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xAC\xD2\xD1\xC1\xD0\xB3\xF6 "
                                                     : "\xC1\xD0\xB1\xED\xB2\xBB\xCD\xEA\xD5\xFB\xA3\xAC\xD6\xBB\xD3\xD0 ";
  return opening + toText(pictures) + " \xD5\xC5\xCD\xBC\xC6\xAC";
}

// Download all counts over the whole list: a row already √ that the run passes over counts as saved.
struct DownloadCount {
  int saved = 0;
  int failed = 0;
  int rows = 0;
  // Of the saved: the rows whose pictures the folder held already, found without a request, and
  // the rows fetched by this run.
  int found = 0;
  int fetched = 0;
};
// "已保存 <saved>/<rows>，失败 <failed>"; once pictures were found in the folder,
// "已保存 <saved>/<rows>（已有 <found>，新下载 <fetched>），失败 <failed>".
inline Text downloadStatus(const DownloadCount& count) {
  Text status = "\xD2\xD1\xB1\xA3\xB4\xE6 " + toText(count.saved) + "/" + toText(count.rows);
  if (count.found > 0) {
    status += "\xA3\xA8\xD2\xD1\xD3\xD0 " + toText(count.found) + "\xA3\xAC\xD0\xC2\xCF\xC2\xD4\xD8 " +
              toText(count.fetched) + "\xA3\xA9";
  }
  return status + "\xA3\xAC\xCA\xA7\xB0\xDC " + toText(count.failed);
}
enum class DownloadEnd { Complete, Stopped, ForumUnreachable };
// "下载完成：…", "已停止：…", "无法连接论坛：…" before the counts.
inline Text downloadEndStatus(DownloadEnd end, const DownloadCount& count) {
  const char* opening = end == DownloadEnd::Complete  ? "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xBA"
                        : end == DownloadEnd::Stopped ? "\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA"
                                                      : "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xDB\xCC\xB3\xA3\xBA";
  return opening + downloadStatus(count);
}

}  // namespace postpics
