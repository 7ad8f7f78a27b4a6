#include "host/controller/show_output.h"

#include "machine/dos.h"

namespace host {

bool ShowOutput::Console(std::string_view text) { return machine::WriteStandardOutput(text); }

}  // namespace host
