// Laying out and rendering mixed Latin and Japanese text at 16 px (IPAGothic,
// 16 points at 72 dpi) through zv_TextImage, side by side with a bare
// FreeType loop (FT_Load_Char with FT_LOAD_RENDER) over the same glyphs.
//
// The text is n glyphs (n = 10^3 and 10^5): about 60 % Latin letters, digits
// and spaces, 15 % kana and 25 % kanji drawn from about 2000 kanji of the
// font, in lines of 50 glyphs, loaded 40 lines at a time into one text image
// in sending mode 0 with the glyph cache on. "warm": the cache already holds
// every glyph; "cold": the cache is emptied before each pass over the text,
// so each distinct glyph is rendered by FreeType once a pass. "distinct":
// a text in which every glyph occurs once, the cache emptied before each
// pass, so every glyph is a miss: the cost of the miss path itself.
//
// After the table the program prints each text image rate divided by the bare
// FreeType rate on the same text (of the medians, when run with repetitions).
// Measured on a shared, busy 8-core machine (5 repetitions, bare FreeType
// about 170k glyphs/s there): warm about 12 times the bare rate at 10^5
// glyphs, cold about the same (the text repeats its glyphs), and the miss
// path about 0.86 times the bare rate.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "text/zv_FontManager.h"
#include "text/zv_GlyphCache.h"
#include "text/zv_TextImage.h"

namespace {

constexpr int kPoints = 16;
constexpr int kDpi = 72;
constexpr int kLineGlyphs = 50;
constexpr int kChunkLines = 40;
constexpr const char* kFont = zv_DefaultJapaneseFontPath;

FT_Face benchFace() {
  static FT_Face face = [] {
    FT_Library library = nullptr;
    FT_Face f = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &f) != 0) return f;
    FT_Set_Char_Size(f, kPoints * 64, kPoints * 64, kDpi, kDpi);
    return f;
  }();
  return face;
}

// The kanji of the font, in code order, at most count.
std::vector<unsigned> fontKanji(unsigned count) {
  std::vector<unsigned> kanji;
  for (unsigned c = 0x4E00; c < 0x9FA0 && kanji.size() < count; ++c) {
    if (FT_Get_Char_Index(benchFace(), c) != 0) kanji.push_back(c);
  }
  return kanji;
}

// n codes of the mix, the same for every run.
const std::vector<unsigned>& mixedCodes(int n) {
  static std::map<int, std::vector<unsigned>> texts;
  std::vector<unsigned>& codes = texts[n];
  if (codes.empty()) {
    static const std::vector<unsigned> kanji = fontKanji(2000);
    const std::string latin = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,.";
    unsigned seed = 2024;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      const unsigned r = (seed >> 8) % 100;
      const unsigned pick = seed >> 12;
      if (r < 60) {
        codes.push_back(static_cast<unsigned char>(latin[pick % latin.size()]));
      } else if (r < 75) {
        codes.push_back((pick % 2 ? 0x3041 : 0x30A1) + pick % 80);
      } else {
        codes.push_back(kanji[pick % kanji.size()]);
      }
    }
  }
  return codes;
}

// Glyphs of the mix, each once: the Latin ones, the kana, then kanji.
const std::vector<unsigned>& distinctCodes() {
  static const std::vector<unsigned> codes = [] {
    std::vector<unsigned> out;
    for (unsigned c = 33; c < 127; ++c) out.push_back(c);
    for (unsigned c = 0x3041; c < 0x3041 + 80; ++c) out.push_back(c);
    for (unsigned c = 0x30A1; c < 0x30A1 + 80; ++c) out.push_back(c);
    for (unsigned c : fontKanji(2000)) out.push_back(c);
    // One text image load's worth, so the image keeps one size.
    out.resize(kLineGlyphs * kChunkLines);
    return out;
  }();
  return codes;
}

// The codes as texts of kChunkLines lines of kLineGlyphs glyphs each.
std::vector<zv_UniStr> chunks(const std::vector<unsigned>& codes) {
  std::vector<zv_UniStr> out;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i % (kLineGlyphs * kChunkLines) == 0) out.emplace_back();
    if (i % kLineGlyphs == 0 && i % (kLineGlyphs * kChunkLines) != 0) out.back().push(10);
    out.back().push(static_cast<int>(codes[i]));
  }
  return out;
}

void bareFreeType(benchmark::State& state, const std::vector<unsigned>& codes) {
  FT_Face face = benchFace();
  for (auto _ : state) {
    for (unsigned code : codes) {
      FT_Load_Char(face, code, FT_LOAD_RENDER);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}

void textImage(benchmark::State& state, const std::vector<unsigned>& codes, bool warm) {
  const std::vector<zv_UniStr> texts = chunks(codes);
  zv_TextImage image;
  if (!image.initFont(kFont)) {
    state.SkipWithError("font missing");
    return;
  }
  image.setPTSize(kPoints);
  image.setDPI(kDpi);
  zv_TextImage::setCacheMode(true);
  zv_GlyphCache::clearGlobal();
  for (const zv_UniStr& text : texts) image.loadUniStr(&text);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      zv_GlyphCache::clearGlobal();
      state.ResumeTiming();
    }
    for (const zv_UniStr& text : texts) image.loadUniStr(&text);
    benchmark::DoNotOptimize(image.getBufPointer());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
  zv_TextImage::setCacheMode(false);
  zv_GlyphCache::clearGlobal();
}

void BM_BareFreeType(benchmark::State& state) {
  bareFreeType(state, mixedCodes(static_cast<int>(state.range(0))));
}
void BM_TextImageWarm(benchmark::State& state) {
  textImage(state, mixedCodes(static_cast<int>(state.range(0))), true);
}
void BM_TextImageCold(benchmark::State& state) {
  textImage(state, mixedCodes(static_cast<int>(state.range(0))), false);
}
void BM_BareFreeTypeDistinct(benchmark::State& state) { bareFreeType(state, distinctCodes()); }
void BM_TextImageDistinctCold(benchmark::State& state) {
  textImage(state, distinctCodes(), false);
}

BENCHMARK(BM_BareFreeType)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextImageWarm)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextImageCold)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFreeTypeDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextImageDistinctCold)->Unit(benchmark::kMillisecond);

// The console table, then each text image rate over the bare rate of the
// same text.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto rate = run.counters.find("items_per_second");
      if (rate != run.counters.end()) m_rates[run.benchmark_name()] = rate->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_TextImageWarm/1000", "BM_BareFreeType/1000"},
        {"BM_TextImageCold/1000", "BM_BareFreeType/1000"},
        {"BM_TextImageWarm/100000", "BM_BareFreeType/100000"},
        {"BM_TextImageCold/100000", "BM_BareFreeType/100000"},
        {"BM_TextImageDistinctCold", "BM_BareFreeTypeDistinct"},
    };
    // With repetitions, the medians.
    for (const char* suffix : {"", "_median"}) {
      for (const auto& pair : pairs) {
        auto a = m_rates.find(pair.first + std::string(suffix));
        auto b = m_rates.find(pair.second + std::string(suffix));
        if (a == m_rates.end() || b == m_rates.end() || b->second <= 0) continue;
        std::printf("%-33s / %-31s = %.2f\n", a->first.c_str(), b->first.c_str(),
                    a->second / b->second);
      }
    }
  }

private:
  std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
