#include "host/modplay/module_info.h"

#include "host/controller/clock_text.h"
#include "host/modplay/song_run.h"
#include "music/module.h"

namespace host {

namespace {

constexpr size_t TitleLength = 20;
constexpr size_t SampleRecordsAt = 20;   // 30 bytes each, the name first
constexpr size_t NameLength = 22;
constexpr size_t SignatureAt = 1080;

// Text of the file up to its first NUL, without the spaces that pad it.
std::string Text(const std::vector<uint8_t>& module, size_t at, size_t length) {
  std::string s;
  for (size_t i = at; i < at + length && i < module.size() && module[i] != 0; ++i)
    s += module[i] >= 0x20 && module[i] < 0x7F ? char(module[i]) : '.';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Neither sound nor a name: a slot the module does not use.
bool Empty(const SampleFacts& s) { return s.length == 0 && s.name.empty(); }

// The empty samples' numbers, runs as "9-31": "5, 9-31".
std::string EmptyNumbers(const std::vector<SampleFacts>& samples) {
  std::string text;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!Empty(samples[i])) continue;
    size_t last = i;
    while (last + 1 < samples.size() && Empty(samples[last + 1])) ++last;
    char run[16];
    std::snprintf(run, sizeof run, last > i ? "%s%zu-%zu" : "%s%zu", text.empty() ? "" : ", ", i + 1, last + 1);
    text += run;
    i = last;
  }
  return text;
}

std::string SignedText(int v) {
  char text[16];
  std::snprintf(text, sizeof text, v > 0 ? "%+d" : "%d", v);
  return text;
}

}  // namespace

ModuleFacts LoadedModuleFacts(const std::vector<uint8_t>& module) {
  ModuleFacts f;
  f.title = Text(module, 0, TitleLength);
  if (SampleCount == 31) f.signature = Text(module, SignatureAt, 4);
  f.orders.assign(OrderList, OrderList + std::min<size_t>(SongLength, sizeof OrderList));
  f.patterns = PatternCount;
  for (int n = 1; n <= SampleCount; ++n) {
    const SampleSlot& s = SampleInfo[n];
    SampleFacts sample;
    sample.name = Text(module, SampleRecordsAt + 30 * size_t(n - 1), NameLength);
    sample.length = s.Length;
    if (s.LoopEnd > s.LoopStart) sample.loopStart = s.LoopStart, sample.loopLength = s.LoopEnd - s.LoopStart;
    sample.volume = s.Volume;
    sample.finetune = s.Finetune < 8 ? s.Finetune : s.Finetune - 16;   // rows 8..15 tune down
    f.samples.push_back(sample);
  }
  return f;
}

bool PrintModuleInfo(std::FILE* out, const ModuleFacts& f, machine::Time length) {
  bool ok = std::fprintf(out, "title      %s\n", f.title.c_str()) >= 0;
  ok &= std::fprintf(out, "signature  %s (%zu samples)\n", f.signature.empty() ? "none" : f.signature.c_str(),
                     f.samples.size()) >= 0;
  ok &= std::fprintf(out, "length     %zu orders, %s\n", f.orders.size(), ClockText(length, 2).c_str()) >= 0;
  ok &= std::fprintf(out, "patterns   %u\n", f.patterns) >= 0;
  ok &= std::fputs("orders    ", out) >= 0;
  for (uint8_t p : f.orders) ok &= std::fprintf(out, " %u", p) >= 0;
  ok &= std::fputc('\n', out) >= 0;
  if (const std::string empty = EmptyNumbers(f.samples); !empty.empty())
    ok &= std::fprintf(out, "empty      samples %s\n", empty.c_str()) >= 0;
  ok &= std::fputs("sample  name                    length  loop start  loop length  volume  finetune\n", out) >= 0;
  for (size_t i = 0; i < f.samples.size(); ++i) {
    const SampleFacts& s = f.samples[i];
    if (Empty(s)) continue;
    const bool loops = s.loopLength > 0;
    ok &= std::fprintf(out, "%6zu  %-22s  %6u  %10s  %11s  %6u  %8s\n", i + 1, s.name.c_str(), s.length,
                       loops ? std::to_string(s.loopStart).c_str() : "-",
                       loops ? std::to_string(s.loopLength).c_str() : "-", s.volume, SignedText(s.finetune).c_str()) >= 0;
  }
  return ok && std::fflush(out) == 0;
}

}  // namespace host
