// Japanese text converted by the string converter and by glibc's iconv on the
// same bytes in the same run: Shift_JIS, EUC-JP and ISO-2022-JP to UTF-8, and
// UTF-8 to Shift_JIS. The text cycles through every JIS X 0208 character, 40
// to a line; each input is about 10 MB (and 64 KB for a quick run). Both
// sides should grow linearly with the input. After the runs a table gives
// each pair's throughputs and their ratio (string converter / iconv), and
// whether the two outputs are identical (for ISO-2022-JP, iconv's JIS X 0208
// mapping differs from cp932's on a few cells, so its output is compared with
// iconv's cp932 form of the same characters instead).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "text/UmqConvModule.h"
#include "text/zv_StrConverter.h"

namespace {

constexpr int kPerLine = 40;

std::string iconvAll(iconv_t cd, const std::string& in, std::string* out) {
  out->resize(in.size() * 2 + 64);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inp = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outp = out->data();
  size_t outLeft = out->size();
  while (inLeft > 0) {
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1)) break;
  }
  out->resize(out->size() - outLeft);
  return *out;
}

std::string iconvOnce(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out;
  iconvAll(cd, in, &out);
  iconv_close(cd);
  return out;
}

struct Texts {
  std::string sjis, euc, jis, utf8;
};

// The text of about `size` bytes in each code.
const Texts& texts(size_t size) {
  static std::map<size_t, Texts> all;
  auto found = all.find(size);
  if (found != all.end()) return found->second;
  std::vector<int> cells;
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      if (Umq_IsJIS0208(row << 8 | cell)) cells.push_back(row << 8 | cell);
    }
  }
  Texts& t = all[size];
  size_t next = 0;
  while (t.sjis.size() < size) {
    t.jis += "\x1B$B";
    for (int i = 0; i < kPerLine; ++i, ++next) {
      const int jis = cells[next % cells.size()];
      const int sjis = Umq_JIStoSJIS(jis);
      t.sjis += {static_cast<char>(sjis >> 8), static_cast<char>(sjis)};
      t.euc += {static_cast<char>(jis >> 8 | 0x80), static_cast<char>((jis & 0xFF) | 0x80)};
      t.jis += {static_cast<char>(jis >> 8), static_cast<char>(jis)};
    }
    t.sjis += '\n';
    t.euc += '\n';
    t.jis += "\x1B(B\n";
  }
  t.utf8 = iconvOnce("CP932", "UTF-8", t.sjis);
  return t;
}

enum Pair { kSJIStoUTF8, kEUCtoUTF8, kJIStoUTF8, kUTF8toSJIS };

struct PairInfo {
  const char* name;
  const char* iconvFrom;
  const char* iconvTo;
};

const PairInfo kPairs[] = {
    {"SJIStoUTF8", "CP932", "UTF-8"},
    {"EUCtoUTF8", "EUC-JP-MS", "UTF-8"},
    {"JIStoUTF8", "ISO-2022-JP", "UTF-8"},
    {"UTF8toSJIS", "UTF-8", "CP932"},
};

const std::string& input(Pair pair, size_t size) {
  const Texts& t = texts(size);
  switch (pair) {
    case kSJIStoUTF8: return t.sjis;
    case kEUCtoUTF8: return t.euc;
    case kJIStoUTF8: return t.jis;
    default: return t.utf8;
  }
}

// What the string converter must produce (cp932 mapping throughout).
const std::string& expected(Pair pair, size_t size) {
  const Texts& t = texts(size);
  return pair == kUTF8toSJIS ? t.sjis : t.utf8;
}

std::map<std::string, bool>& identical() {
  static std::map<std::string, bool> results;
  return results;
}

void convert(zv_StrConverter& conv, Pair pair, const std::string& in, std::string* out) {
  switch (pair) {
    case kSJIStoUTF8: conv.SJIStoUTF8(in, out); break;
    case kEUCtoUTF8: conv.EUCtoUTF8(in, out); break;
    case kJIStoUTF8: conv.JIStoUTF8(in, out); break;
    case kUTF8toSJIS: conv.UTF8toSJIS(in, out); break;
  }
}

void BM_Converter(benchmark::State& state, Pair pair) {
  const std::string& in = input(pair, static_cast<size_t>(state.range(0)));
  zv_StrConverter conv;
  std::string out;
  for (auto _ : state) {
    convert(conv, pair, in, &out);
    benchmark::DoNotOptimize(out.data());
  }
  identical()[std::string(kPairs[pair].name) + "/" + std::to_string(state.range(0))] =
      out == expected(pair, static_cast<size_t>(state.range(0)));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_Iconv(benchmark::State& state, Pair pair) {
  const std::string& in = input(pair, static_cast<size_t>(state.range(0)));
  iconv_t cd = iconv_open(kPairs[pair].iconvTo, kPairs[pair].iconvFrom);
  std::string out;
  for (auto _ : state) {
    iconvAll(cd, in, &out);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void registerAll() {
  for (int p = kSJIStoUTF8; p <= kUTF8toSJIS; ++p) {
    const Pair pair = static_cast<Pair>(p);
    const std::string name = kPairs[p].name;
    for (const char* side : {"zv", "iconv"}) {
      auto* b = std::string(side) == "zv"
                    ? benchmark::RegisterBenchmark(("BM_" + name + "/zv").c_str(), BM_Converter, pair)
                    : benchmark::RegisterBenchmark(("BM_" + name + "/iconv").c_str(), BM_Iconv, pair);
      // 65536 for a quick run; 10000000 is the 10 MB text.
      b->Arg(65536)->Arg(10000000)->Unit(benchmark::kMillisecond);
    }
  }
}

// Keeps each run's throughput to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
  }
  // The median of repetitions when there were any, else the one run.
  std::map<std::string, double>::const_iterator find(const std::string& name) const {
    const auto median = rates.find(name + "_median");
    return median != rates.end() ? median : rates.find(name);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-12s %10s %14s %14s %8s  %s\n", "conversion", "bytes", "zv MB/s", "iconv MB/s",
              "ratio", "identical output");
  for (const PairInfo& p : kPairs) {
    for (const char* size : {"65536", "10000000"}) {
      const std::string base = std::string("BM_") + p.name;
      const auto zv = reporter.find(base + "/zv/" + size);
      const auto ic = reporter.find(base + "/iconv/" + size);
      if (zv == reporter.rates.end() || ic == reporter.rates.end()) continue;
      const auto same = identical().find(std::string(p.name) + "/" + size);
      std::printf("%-12s %10s %14.1f %14.1f %8.2f  %s\n", p.name, size, zv->second / 1e6,
                  ic->second / 1e6, zv->second / ic->second,
                  same == identical().end() ? "?" : same->second ? "yes" : "NO");
    }
  }
  benchmark::Shutdown();
  return 0;
}
