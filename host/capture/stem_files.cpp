#include "host/capture/stem_files.h"

#include <algorithm>
#include <filesystem>

#include "music/channel_mix.h"

namespace host {

StemFiles::StemFiles(const std::string& dir, int rate) {
  for (int c = 0; c < ChannelTotal; ++c)
    files_[size_t(c)].emplace((std::filesystem::path(dir) / FileName(c)).string(), rate);
  KeepChannelOutputs(true);
}

std::string StemFiles::FileName(int c) { return "voice-" + std::to_string(c + 1) + ".wav"; }

// A channel's output always matches the mix in length; should it not, the
// stem still does, so that every file stays aligned with the mix.
void StemFiles::Write(size_t frames, const Shape& shape) {
  for (int c = 0; c < ChannelTotal; ++c) {
    const std::vector<int16_t>& own = ChannelOutput(c);
    if (own.size() == 2 * frames && !shape) {
      files_[size_t(c)]->Write(own.data(), frames);
      continue;
    }
    part_.assign(2 * frames, 0);
    std::copy_n(own.begin(), std::min(own.size(), part_.size()), part_.begin());
    if (shape) shape(part_.data(), frames);
    files_[size_t(c)]->Write(part_.data(), frames);
  }
}

void StemFiles::Close() {
  for (std::optional<WavWriter>& f : files_) f->Close();
}

}  // namespace host
