#include "host/command_line.h"

#include <charconv>
#include <cmath>

#include "host/messages.h"

namespace host {

namespace {

std::string Quoted(const std::string& v) { return "\"" + v + "\""; }

// The whole text as a number, or nothing (no sign, no spaces, no "nan").
template <typename T>
std::optional<T> Number(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(value)) return std::nullopt;
  }
  return value;
}

// Every option's value, before its own checks: one that starts with "--" is
// the next option, so the value was left out; an empty one names nothing.
CLI::Validator ValueGiven() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.empty()) return "the value is empty";
        if (text.rfind("--", 0) == 0) return "the value is missing (" + Quoted(text) + " is an option)";
        return {};
      },
      "");
}

// The value's name alone, after an option; nothing after a positional,
// whose name says it.
class PlainHelp final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (!option->nonpositional() || option->get_type_size() == 0) return {};
    return " " + option->get_type_name();
  }
};

}  // namespace

int UsageFault(const std::string& message) {
  Complain("%s", message.c_str());
  return UsageError;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  auto help = std::make_shared<PlainHelp>();
  help->column_width(app.get_formatter()->get_column_width());
  app.formatter(help);
  app.allow_extras();
  std::vector<CLI::Option*> valued;
  for (CLI::Option* option : app.get_options())
    if (option->nonpositional() && option->get_type_size() > 0) {
      option->transform(ValueGiven());
      // Counted below, so that the message names the option.
      option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      valued.push_back(option);
    }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);   // --help, --version
    std::string text = e.what();
    for (char& c : text)
      if (c == '\n') c = ' ';
    return UsageFault(text);
  }
  const std::vector<std::string> extra = app.remaining();
  if (!extra.empty()) {
    const std::string& first = extra.front();
    return UsageFault((first.size() > 1 && first[0] == '-' ? "unknown option " : "unexpected argument ") + first);
  }
  for (const CLI::Option* option : valued)
    if (option->count() > 1) return UsageFault(option->get_name() + " is given more than once");
  return std::nullopt;
}

CLI::Validator SecondsCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const auto v = Number<double>(text);
        if (!v) return Quoted(text) + " is not a number of seconds";
        if (*v < 0) return Quoted(text) + " must be 0 or more";
        if (*v > MaxSeconds) return Quoted(text) + " is more than the clock can hold (at most 1000000000 seconds)";
        return {};
      },
      "");
}

}  // namespace host
