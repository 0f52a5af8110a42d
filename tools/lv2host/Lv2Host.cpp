// vantrel_lv2_host: runs an LV2 plug-in through lilv on stereo white noise, with some controls set and some swept
// once per block as automation would move them, and reports the CPU time of its run calls. Run with --help.

#include "Lv2Instance.h"
#include "ThreadCpuClock.h"

#include <pmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char* const helpText = R"(usage: vantrel_lv2_host --plugin URI [options]

Loads the LV2 plug-in through lilv, feeds it stereo white noise block by block and prints the CPU time spent
in its run calls, as one TSV record:
  time  cpu-ms  audio-seconds  cpu-ms-per-second-of-audio  output-rms
Options:
  --set SYMBOL=VALUE        set a control input port (an lv2info symbol) in every instance; repeatable
  --sweep SYMBOL=LO:HI:HZ   move a control input once per block along a sine of HZ between LO and HI, on a
                            log scale (for frequencies); SYMBOL=LO:HI:HZ:lin for a linear one; repeatable
  --instances N             run N instances side by side (default 1); audio input j of instance k takes
                            channel (k * inputs + j) mod 2, so two mono instances make stereo
  --seconds S               length of the signal (default 10)
  --rate HZ                 sample rate (default 48000)
  --block N                 block size (default 512)
  --help                    this text
Denormals are flushed to zero (FTZ and DAZ), as JUCE's ScopedNoDenormals does.
Exit status 0 on success, 1 on failure (with a message on stderr), 2 on a bad command line.
)";

// One control to be moved during the run, read once per block at the time the block starts.
struct Sweep
{
    std::string symbol;
    double low, high, hz;
    bool logScale;

    double valueAt (double seconds) const
    {
        // Maps the sine into 0..1, so the sweep starts halfway between its ends and reaches high a
        // quarter period in.
        const double position = 0.5 + 0.5 * std::sin (2.0 * M_PI * hz * seconds);
        // On the log scale, equal steps of position multiply the value: low 100, high 10000 at
        // position 0.5 gives 100 * 100^0.5 = 1000; linearly it would be 5050.
        const double value = logScale ? low * std::pow (high / low, position) : low + (high - low) * position;
        // Keeps pow and sin rounding from stepping past the ends; taking min and max lets a sweep
        // run from high to low.
        return std::clamp (value, std::min (low, high), std::max (low, high));
    }
};

struct Options
{
    std::string uri;
    std::vector<std::pair<std::string, float>> sets;
    std::vector<Sweep> sweeps;
    int instances = 1, block = 512;
    double seconds = 10.0, rate = 48000.0;
};

// Reports on stderr and hands back the exit status, so callers can write return fail (...).
int fail (const std::string& message, int status = 1)
{
    std::fprintf (stderr, "vantrel_lv2_host: %s\n", message.c_str());
    return status;
}

/** The finite number that the whole text spells, or nothing. */
std::optional<double> number (const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod (text.c_str(), &end);
    // The empty-text check is needed because strtod then reads nothing and leaves end on the
    // terminator; any leftover text such as "3x", and inf or nan, are refused.
    if (text.empty() || *end != '\0' || ! std::isfinite (value))
        return {};
    return value;
}

std::vector<std::string> split (const std::string& text, char separator)
{
    // Starts with one empty part, so "" gives one empty part and "a::b" gives "a", "" and "b"; the
    // sweep check then rejects the wrong part count or the empty number.
    std::vector<std::string> parts (1);
    for (const char c : text)
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back (c);
    return parts;
}

std::optional<Options> parse (int argc, char** argv, std::string& error)
{
    Options options;
    for (int i = 1; i < argc && error.empty(); ++i)
    {
        const std::string arg = argv[i];
        // Every option here takes a value; --help never gets this far because main handles it
        // before parsing.
        if (i + 1 >= argc)
        {
            error = arg + " needs a value";
            break;
        }
        const std::string value = argv[++i];
        const auto equals = value.find ('=');
        // With no '=', the symbol is the whole value and rest is empty, which --set and --sweep
        // then reject.
        const std::string symbol = value.substr (0, equals), rest = equals == std::string::npos ? "" : value.substr (equals + 1);

        if (arg == "--plugin")
            options.uri = value;
        else if (arg == "--set")
        {
            const auto v = number (rest);
            if (symbol.empty() || ! v)
                error = "--set needs SYMBOL=VALUE";
            else
                options.sets.emplace_back (symbol, (float) *v);
        }
        else if (arg == "--sweep")
        {
            const auto parts = split (rest, ':');
            std::optional<double> low, high, hz;
            if (parts.size() == 3 || (parts.size() == 4 && parts[3] == "lin"))
                low = number (parts[0]), high = number (parts[1]), hz = number (parts[2]);
            // Three parts mean log scale, which needs both ends above zero because the value is
            // low * (high / low)^position.
            const bool logScale = parts.size() == 3;
            if (symbol.empty() || ! low || ! high || ! hz || (logScale && (*low <= 0.0 || *high <= 0.0)))
                error = "--sweep needs SYMBOL=LO:HI:HZ with LO and HI above 0, or SYMBOL=LO:HI:HZ:lin";
            else
                options.sweeps.push_back ({ symbol, *low, *high, *hz, logScale });
        }
        else if (arg == "--instances" || arg == "--block" || arg == "--seconds" || arg == "--rate")
        {
            const auto v = number (value);
            // Counts must be whole and at most 65536 before the cast to int; seconds and rate only
            // need to be positive.
            if (! v || *v <= 0.0 || ((arg == "--instances" || arg == "--block") && (std::fmod (*v, 1.0) > 0.0 || *v > 65536.0)))
                error = arg + " needs a positive number";
            else if (arg == "--instances") options.instances = (int) *v;
            else if (arg == "--block")     options.block = (int) *v;
            else if (arg == "--seconds")   options.seconds = *v;
            else                           options.rate = *v;
        }
        else
            error = "unknown option " + arg;
    }
    if (error.empty() && options.uri.empty())
        error = "--plugin is required";
    if (! error.empty())
        return {};
    return options;
}

/** White noise in [-0.5, 0.5) from a xorshift generator: cheap, and the same on every run. */
struct Noise
{
    uint32_t state;
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the top 24 of 32 bits and scales them by 2^-24 into [0, 1), then shifts the range
        // down by 0.5.
        return (float) (state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    }
};

int runHost (const Options& options)
{
    // Declared first, so it is destroyed last, after the instances and the URID map that follow.
    const std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world (lilv_world_new(), &lilv_world_free);
    lilv_world_load_all (world.get());
    LilvNode* uri = lilv_new_uri (world.get(), options.uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri);
    lilv_node_free (uri);
    if (plugin == nullptr)
        return fail ("no LV2 plug-in " + options.uri);

    UridMap urids;
    std::vector<std::unique_ptr<Lv2Instance>> instances; // freed before the world and the map they use
    std::string error;
    for (int k = 0; k < options.instances; ++k)
    {
        instances.push_back (Lv2Instance::create (*world, *plugin, options.rate, options.block, urids, error));
        if (instances.back() == nullptr)
            return fail (error);
        // A sweep's high and low are applied here only so that the symbol and the range are
        // checked at setup; each block then sets the swept value.
        std::vector<std::pair<std::string, double>> values (options.sets.begin(), options.sets.end());
        for (const auto& sweep : options.sweeps)
            values.insert (values.end(), { { sweep.symbol, sweep.high }, { sweep.symbol, sweep.low } });
        for (const auto& [symbol, value] : values) // a sweep's ends are checked here; each block sets its value
        {
            if (! instances.back()->setControl (symbol, (float) value, error))
                return fail (error);
            // Only the first instance warns, so each out-of-range value is reported once rather
            // than once per instance.
            if (k == 0 && ! instances.back()->isInRange (symbol, (float) value, error))
                std::fprintf (stderr, "vantrel_lv2_host: warning: %s; set as given\n", error.c_str());
            // isInRange leaves its message in error even on the warning path, so error is cleared
            // before the next setControl.
            error.clear();
        }
    }

    // Set on this thread after instantiation and before any run call, so every timed run sees
    // denormals flushed.
    _mm_setcsr (_mm_getcsr() | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);

    // One generator per stereo channel, with different nonzero seeds so the two channels differ; a
    // zero state would stay at zero.
    Noise noise[2] = { { 0x9e3779b9u }, { 0x7f4a7c15u } };
    std::vector<float> input[2] = { std::vector<float> ((size_t) options.block), std::vector<float> ((size_t) options.block) };
    // The signal length in samples: 10 s at 48000 Hz is 480000, which at block 512 gives 937 full
    // blocks and a last block of 256 frames.
    const auto length = (long long) std::llround (options.seconds * options.rate);
    double cpuSeconds = 0.0, sumOfSquares = 0.0, outputSamples = 0.0;

    for (long long start = 0; start < length; start += options.block)
    {
        const int frames = (int) std::min<long long> (options.block, length - start);
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                input[c][(size_t) i] = noise[c].next();

        for (size_t k = 0; k < instances.size(); ++k)
        {
            auto& instance = *instances[k];
            for (int j = 0; j < instance.getNumAudioInputs(); ++j)
                std::memcpy (instance.getAudioInput (j), input[(k * (size_t) instance.getNumAudioInputs() + (size_t) j) % 2].data(),
                             sizeof (float) * (size_t) frames);
            for (const auto& sweep : options.sweeps)
                instance.setControl (sweep.symbol, (float) sweep.valueAt ((double) start / options.rate), error);
            // Resets the event buffers each block, since a run may have written events into the
            // outputs and changed their sizes.
            instance.prepareEventPorts();
        }

        // Only the run calls fall inside the timed span; filling the inputs, setting controls and
        // measuring output stay outside it.
        const double before = threadCpuSeconds();
        for (auto& instance : instances)
            instance->run (frames);
        cpuSeconds += threadCpuSeconds() - before;

        for (auto& instance : instances)
            for (int j = 0; j < instance->getNumAudioOutputs(); ++j)
            {
                for (int i = 0; i < frames; ++i)
                    sumOfSquares += (double) instance->getAudioOutput (j)[i] * instance->getAudioOutput (j)[i];
                // Counts frames once per output channel, so the RMS is over every output sample of
                // every instance.
                outputSamples += frames;
            }
    }

    const double audioSeconds = (double) length / options.rate;
    // The last field is the RMS of all outputs, or 0 when the plug-in has no audio outputs.
    std::printf ("time\t%.3f\t%.3f\t%.4f\t%.6g\n", cpuSeconds * 1000.0, audioSeconds, cpuSeconds * 1000.0 / audioSeconds,
                 outputSamples > 0.0 ? std::sqrt (sumOfSquares / outputSamples) : 0.0);

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // --help anywhere on the line wins before parsing, where it would be read as an unknown option
    // taking a value.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--help") == 0)
        {
            std::fputs (helpText, stdout);
            return 0;
        }

    std::string error;
    const auto options = parse (argc, argv, error);
    if (! options.has_value())
        return fail (error + " (see --help)", 2);
    return runHost (*options);
}
