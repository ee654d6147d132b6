// Micro-benchmarks of the text and script operations on the sizes the program meets: a whole
// post page, an album answer, a forum name. memmem on the same bytes is the floor for a search.

#include <benchmark/benchmark.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>

#include "bench/gbk_samples.h"
#include "script/escape_decoding.h"
#include "script/script_engine.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/search.h"
#include "text/url_coding.h"

namespace postpics::bench {
namespace {

// Input sizes: a 10 MiB GBK post page shared by the three search benchmarks, a 2 MiB UTF-8 page
// for conversion, a 200 KiB percent-encoded album answer and a 40-character escaped forum name.
constexpr std::size_t kPostPageSize = 10 * 1024 * 1024;
constexpr std::size_t kUtf8PageSize = 2 * 1024 * 1024;
constexpr std::size_t kAlbumAnswerSize = 200 * 1024;
constexpr int kForumNameCharacters = 40;

// Built once on the first call and shared by every post-page benchmark, so building the page is
// never timed and all searches run over the same bytes.
const Text& postPage() {
  static const Text page = gbkPage(kPostPageSize);
  return page;
}

// Stops the run when the two searches disagree: their times would not be comparable.
int checkedMarkerPosition() {
  const Text& page = postPage();
  const void* found = memmem(page.data(), page.size(), kForumNameMarker, strlen(kForumNameMarker));
  // memmem's hit becomes a 1-based position, offset plus one, with -1 when absent, which is the
  // form findText's result is compared in: a marker at byte 0 gives 1.
  const int expected = found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - page.data()) + 1;
  const int position = findText(page, kForumNameMarker);
  // The marker must also lie within the page's last 1024 bytes, so each search scans nearly the
  // whole 10 MiB; a missing marker (-1) fails this test too.
  if (position != expected || position < static_cast<int>(page.size()) - 1024) {
    std::fprintf(stderr, "findText found %d, memmem %d: the sample page is not what the benchmark needs\n", position,
                 expected);
    std::exit(1);
  }
  return position;
}

void findTextOnPostPage(benchmark::State& state) {
  const Text& page = postPage();
  const Text needle = kForumNameMarker;
  // Run before the timed loop so that a wrong sample exits before any timing; the position itself
  // is not needed here.
  checkedMarkerPosition();
  // DoNotOptimize keeps the unused result alive, so the search is not optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(findText(page, needle));
  // Each iteration counts the whole page, so the throughput compares directly with
  // memmemOnPostPage.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void memmemOnPostPage(benchmark::State& state) {
  const Text& page = postPage();
  const Text needle = kForumNameMarker;
  // The needle is built as Text and searched with its own size, as in findTextOnPostPage, so only
  // the search itself differs.
  for (auto _ : state) benchmark::DoNotOptimize(memmem(page.data(), page.size(), needle.data(), needle.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void allTextBetweenOnPostPage(benchmark::State& state) {
  const Text& page = postPage();
  // Checked once beforehand: the text between the marker and the next double quote must be
  // kForumNameValue.
  if (allTextBetween(page, kForumNameMarker, "\"") != kForumNameValue) {
    std::fputs("allTextBetween missed the forum name of the sample page\n", stderr);
    std::exit(1);
  }
  for (auto _ : state) benchmark::DoNotOptimize(allTextBetween(page, kForumNameMarker, "\""));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void utf8ToGbkOfPage(benchmark::State& state) {
  // Built outside the loop so only the conversion is timed.
  const Bytes page = utf8Page(kUtf8PageSize);
  for (auto _ : state) benchmark::DoNotOptimize(utf8ToGbk(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void urlDecodeOfAlbumAnswer(benchmark::State& state) {
  const Text answer = percentEncodedAlbumAnswer(kAlbumAnswerSize);
  for (auto _ : state) benchmark::DoNotOptimize(urlDecode(answer));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}

// No SetBytesProcessed here or below: these inputs are small, so only the time per call is
// reported.
void currentTimeMillisOfAnAlbumRequest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(currentTimeMillis());
}

void unescapeTextOfForumName(benchmark::State& state) {
  const Text name = escapedForumName(kForumNameCharacters);
  for (auto _ : state) benchmark::DoNotOptimize(unescapeText(name));
}

// Milliseconds for the megabyte-sized pages, microseconds for the small inputs.
BENCHMARK(findTextOnPostPage)->Unit(benchmark::kMillisecond);
BENCHMARK(memmemOnPostPage)->Unit(benchmark::kMillisecond);
BENCHMARK(allTextBetweenOnPostPage)->Unit(benchmark::kMillisecond);
BENCHMARK(utf8ToGbkOfPage)->Unit(benchmark::kMillisecond);
BENCHMARK(urlDecodeOfAlbumAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(currentTimeMillisOfAnAlbumRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(unescapeTextOfForumName)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace postpics::bench

BENCHMARK_MAIN();
