// What the outputs on this machine share: the program's console text goes to
// standard output, or to standard error once standard output carries a
// stream of its own (a WAV file), which text would break.
#pragma once
#include <string_view>

#include "host/controller/show_output.h"

namespace host {

class NativeOutput : public ShowOutput {
 public:
  bool Console(std::string_view text) override;
  void ConsoleToStandardError() { toStandardError_ = true; }

 private:
  bool toStandardError_ = false;
};

}  // namespace host
