// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/render_args.h"

#include <algorithm>
#include <array>
#include <vector>

#include "format/int_text.h"
#include "render/quote.h"
#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/square.h"

namespace render {

// Turns the command-line words into a RenderRequest, or throws UsageError at the first fault it
// finds. One pass separates the options from the positional words; the rate is settled next,
// because it sets the upper bounds of the frequencies, and only then is the signal read. The
// signal's name is looked up in a table that holds its argument names and its parser, and the
// number of arguments is checked against that table before the parser runs. Text typed by the user
// enters the messages through Quoted.
const char* const kVersion =
    "kvintala-render " KVINTALA_VERSION "\n"
    "Copyright The Kvintala developers; licence GPL-3.0-or-later (GNU GPL version 3 or later).\n";

// The limits here are typed by hand, while the parsers take theirs from the synth constants and
// kRates: a change there needs one here too.
const char* const kUsage =
    "usage: kvintala-render [--rate 44100|48000|96000] [--channel left|right|both]\n"
    "                       SIGNAL ARGS... [-o FILE]\n"
    "  SIGNAL ARGS: sine F | dual F1 F2 K | white | pink | brown | impulse pos|neg | square P N\n"
    "               | sweep FA FB SECONDS [log|lin]\n"
    "Writes the complete WAV image of the signal to standard output or to FILE (- for standard\n"
    "output).  An existing FILE is replaced only once the new one is written whole.\n"
    "  F, F1, F2, FA, FB: 1 to rate/2 Hz;  K: 1 to 9;  P, N: 1 to 48000 samples.  Rate default 48000.\n"
    "  sweep: from FA to FB (FB != FA) in SECONDS (1 to 60), log (the default) or lin.\n"
    "  --channel both (the default): mono, heard on every channel.  left, right: stereo, the\n"
    "  signal on that channel and silence on the other.\n"
    "Copyright The Kvintala developers; licence GPL-3.0-or-later (GNU GPL version 3 or later).\n";

namespace {

using Args = std::span<const std::string_view>;
using synth::Signal;
using Rendered = RenderedSignal;

// A number within min..max; the message names the argument by role and text.
std::int32_t ParseBounded(std::string_view role, std::string_view text, std::int32_t min, std::int32_t max) {
  // Both bounds are themselves allowed: with K from 1 to 9, as the usage text has it, 9 passes and
  // 10 gives "K '10' is outside 1 to 9".
  const ParsedInteger parsed = ParseInteger(text);
  if (!parsed.ok()) throw UsageError(std::string(role) + " " + Quoted(text) + " is not an integer");
  if (parsed.value < min || parsed.value > max) {
    throw UsageError(std::string(role) + " " + Quoted(text) + " is outside " + DecimalText(min) + " to " +
                     DecimalText(max));
  }
  return parsed.value;
}

std::int32_t ParseRate(std::string_view text) {
  const ParsedInteger parsed = ParseInteger(text);
  constexpr std::array kRates{44100, 48000, 96000};
  // Text that is no integer and an integer not in the list, such as 22050, get the same message.
  if (!parsed.ok() || std::find(kRates.begin(), kRates.end(), parsed.value) == kRates.end()) {
    throw UsageError("unknown rate " + Quoted(text) + " (44100, 48000 or 96000)");
  }
  return parsed.value;
}

// The window holds the sine's frequency to the same range as the dual sine's.
std::int32_t ParseFrequency(std::string_view role, std::string_view text, std::int32_t rate) {
  return ParseBounded(role, text, synth::kMinDualSineFrequency, synth::MaxDualSineFrequency(rate));
}

OutputChannels ParseChannel(std::string_view text) {
  if (text == "both") return OutputChannels::Both;
  if (text == "left") return OutputChannels::Left;
  if (text == "right") return OutputChannels::Right;
  throw UsageError("unknown channel " + Quoted(text) + " (left, right or both)");
}

// Like the other parsers, this indexes its arguments unchecked: ParseSignal has already compared
// their number with the table.
Rendered ParseSine(Args a, std::int32_t rate) { return Signal{synth::SineSignal{ParseFrequency("F", a[0], rate)}}; }

Rendered ParseDual(Args a, std::int32_t rate) {
  // Braces evaluate their items from left to right, so with several bad arguments the message is
  // about the first of them.
  return Signal{synth::DualSineSignal{
      ParseFrequency("F1", a[0], rate), ParseFrequency("F2", a[1], rate),
      ParseBounded("K", a[2], synth::kMinDualSineRatio, synth::kMaxDualSineRatio)}};
}

// The rate is unused but stays in the signature, which must match SignalSyntax::parse.
Rendered ParseImpulse(Args a, std::int32_t) {
  if (a[0] == "pos") return Signal{synth::ImpulseSignal{synth::kPositivePeak}};
  if (a[0] == "neg") return Signal{synth::ImpulseSignal{synth::kNegativePeak}};
  throw UsageError("impulse polarity " + Quoted(a[0]) + " is neither pos nor neg");
}

Rendered ParseSquare(Args a, std::int32_t) {
  return Signal{synth::SquareSignal{ParseBounded("P", a[0], synth::kMinHalfPeriod, synth::kMaxHalfPeriod),
                                    ParseBounded("N", a[1], synth::kMinHalfPeriod, synth::kMaxHalfPeriod)}};
}

// The sweep's frequencies are bounded as the window bounds them; the two must
// differ, or there is nothing to sweep.
Rendered ParseSweep(Args a, std::int32_t rate) {
  synth::SweepSignal sweep{ParseBounded("FA", a[0], synth::kMinSweepFrequency, synth::MaxSweepFrequency(rate)),
                           ParseBounded("FB", a[1], synth::kMinSweepFrequency, synth::MaxSweepFrequency(rate)),
                           ParseBounded("SECONDS", a[2], synth::kMinSweepSeconds, synth::kMaxSweepSeconds),
                           synth::SweepScale::Logarithmic};
  // Only equality is refused: FA may be above FB, which gives a falling sweep.
  if (sweep.end == sweep.start) throw UsageError("FB " + Quoted(a[1]) + " equals FA: a sweep needs two frequencies");
  // Without a fourth argument the scale stays logarithmic, as set above.
  if (a.size() > 3) {
    if (a[3] == "lin")
      sweep.scale = synth::SweepScale::Linear;
    else if (a[3] != "log")
      throw UsageError("sweep scale " + Quoted(a[3]) + " is neither log nor lin");
  }
  return sweep;
}

Rendered Noise(synth::NoiseKind kind) { return Signal{synth::NoiseSignal{kind}}; }

struct SignalSyntax {
  std::string_view name;
  // In the order typed; their number is the most the signal accepts, and a missing one is reported
  // by its name here.
  std::vector<std::string_view> argumentNames;
  Rendered (*parse)(Args, std::int32_t);
  // Must not exceed the number of names, or the unsigned subtraction in ParseSignal wraps round.
  std::size_t optionalArguments = 0;  // how many of the last argument names may be left out
};

// Built at the first call and kept until the program ends, so references and iterators into it
// stay valid. A new signal needs a row here, and its name in the "missing SIGNAL" message and in
// kUsage.
const std::vector<SignalSyntax>& Signals() {
  static const std::vector<SignalSyntax> signals{
      {"sine", {"F"}, ParseSine},
      {"dual", {"F1", "F2", "K"}, ParseDual},
      {"white", {}, [](Args, std::int32_t) { return Noise(synth::NoiseKind::White); }},
      {"pink", {}, [](Args, std::int32_t) { return Noise(synth::NoiseKind::Pink); }},
      {"brown", {}, [](Args, std::int32_t) { return Noise(synth::NoiseKind::Brown); }},
      {"impulse", {"pos|neg"}, ParseImpulse},
      {"square", {"P", "N"}, ParseSquare},
      {"sweep", {"FA", "FB", "SECONDS", "log|lin"}, ParseSweep, 1},
  };
  return signals;
}

Rendered ParseSignal(Args positional, std::int32_t rate) {
  if (positional.empty())
    throw UsageError("missing SIGNAL (sine, dual, white, pink, brown, impulse, square or sweep)");
  const auto& signals = Signals();
  const auto syntax = std::find_if(signals.begin(), signals.end(),
                                   [&](const SignalSyntax& s) { return s.name == positional[0]; });
  if (syntax == signals.end()) throw UsageError("unknown signal " + Quoted(positional[0]));

  const Args values = positional.subspan(1);
  const std::size_t expected = syntax->argumentNames.size();
  // For sweep, 4 names less 1 optional make 3 required: "sweep 100 200" has 2 values, so the name
  // at index 2, SECONDS, is reported missing.
  const std::size_t required = expected - syntax->optionalArguments;
  if (values.size() < required) {
    throw UsageError(std::string(syntax->name) + ": missing argument " +
                     std::string(syntax->argumentNames[values.size()]));
  }
  if (values.size() > expected) {
    throw UsageError(std::string(syntax->name) + ": extra argument " + Quoted(values[expected]));
  }
  return syntax->parse(values, rate);
}

// "-o", "--rate", "--x": a dash and a letter or a second dash.  A lone "-" or
// a negative number is not an option.
bool LooksLikeOption(std::string_view arg) {
  // "-5" therefore stays positional and reaches the signal's parser, which can refuse it by its
  // range rather than as an unknown option.
  return arg.size() >= 2 && arg[0] == '-' &&
         (arg[1] == '-' || (arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
}

// Takes the value after an option; an option may be given once.
std::string_view OptionValue(Args args, std::size_t& i, bool& seen) {
  if (seen) throw UsageError(Quoted(args[i]) + " given twice");
  seen = true;
  // A following option is not swallowed as the value: "-o --rate" is an error. A file whose name
  // begins with a dash and a letter has to be given as "./-name".
  if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
    throw UsageError(Quoted(args[i]) + " needs a value");
  // Leaves i on the value, so that the caller's loop steps past it.
  return args[++i];
}

}  // namespace

RenderRequest ParseRenderArguments(Args args) {
  RenderRequest request;
  // Searched for before any parsing, so help is given even when other arguments are wrong, and it
  // wins over --version.
  if (std::find_if(args.begin(), args.end(), [](auto a) { return a == "--help" || a == "-h"; }) !=
      args.end()) {
    request.help = true;
    return request;
  }
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    request.version = true;
    return request;
  }
  std::vector<std::string_view> positional;
  bool rateSeen = false;
  bool outputSeen = false;
  bool channelSeen = false;
  // Kept as text until the loop ends; it is filled exactly when rateSeen is true.
  std::string_view rateText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--rate") {
      rateText = OptionValue(args, i, rateSeen);
    } else if (args[i] == "-o") {
      request.outputPath = std::string(OptionValue(args, i, outputSeen));
      // An empty argument does not look like an option, so OptionValue lets it through and it is
      // refused here.
      if (request.outputPath->empty()) throw UsageError("'-o' needs a file name, not ''");
      // outputSeen stays true, so a second -o is still refused after "-o -".
      if (*request.outputPath == "-") request.outputPath.reset();
    } else if (args[i] == "--channel") {
      request.channel = ParseChannel(OptionValue(args, i, channelSeen));
    } else if (LooksLikeOption(args[i])) {
      throw UsageError("unknown option " + Quoted(args[i]));
    } else {
      positional.push_back(args[i]);
    }
  }
  // Waits for the whole loop because --rate may follow the signal: "sine 30000 --rate 96000" must
  // be held to 48000 Hz, not to the default rate's 24000.
  if (rateSeen) request.sampleRate = ParseRate(rateText);
  request.signal = ParseSignal(positional, request.sampleRate);
  return request;
}

}  // namespace render
