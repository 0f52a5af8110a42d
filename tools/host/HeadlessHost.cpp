// vantrel_host: loads a VST3 bundle by path through JUCE's VST3 hosting and lists, sets, saves, renders, times or
// shows it.
// Run with --help for the command line. Output is TSV, one record per line, the record's kind first.
// Like a desktop host it runs in the user's locale; its own numbers are written as in the "C" locale all the same.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorSnapshot.h"
#include "FactoryInfo.h"
#include "HostPlayHead.h"
#include "ThreadCpuClock.h"
#include "platform/Platform.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <optional>

namespace
{
// Printed unchanged by main whenever --help appears anywhere on the command line, before any other
// argument is parsed.
const char* const helpText = R"(usage: vantrel_host --plugin BUNDLE.vst3 [options]

Loads the VST3 bundle and does, in this order, what the options ask:
  --identity              print the plug-in as the host sees it:
                            plugin  name  manufacturer  version  category  (JUCE's description)
                            module  machine  binary  (the uname machine name and the module binary that
                                                      a host on this machine loads, inside the bundle)
                            factory  vendor  url  email  flags
                            class  index  cid  cid-bytes  category  name  cardinality  vendor  version
                                   sub-categories  class-flags  sdk-version
                          cid is the identifier as the VST3 SDK writes it (moduleinfo.json), cid-bytes its
                          16 bytes in this platform's memory order
  --load-state FILE       restore the plug-in's state from FILE (a file written by --save-state)
  --set ID=VALUE          set a parameter to the normalised VALUE (0..1); ID is the plug-in's parameter ID
                          (for example lp_freq) or the VST3 parameter ID in decimal; repeatable. VALUE may
                          also be nan, inf or -inf, sent as they are, as a faulty host would
  --type ID=TEXT          after the --set options, set a parameter to the value the plug-in reads from TEXT,
                          as if TEXT were typed into a host's parameter view; repeatable
  --list-params           one line per parameter:
                            param  index  vst3-id  name  default  value  text
  --list-buses            one line per bus, then whether each main layout is accepted:
                            bus  input|output  index  name  layout  enabled|disabled
                            layout  input-layout  output-layout  accepted|refused
  --render OUT.wav        process audio and write it as a 32-bit float WAV file
      --input IN.wav        the audio to process (its rate and channels are used), or else
      --signal KIND         a generated signal: sweep (20 Hz to 20 kHz, the default), noise, silence
      --seconds S           length of the generated signal (default 4)
      --rate HZ             sample rate of the generated signal (default 48000)
      --channels 1|2        channels of the generated signal (default 2)
      --block N             block size (default 512)
      --tempo BPM           host tempo (default 120)
      --time-sig N/D        host time signature (default 4/4)
      --start-beat PPQ      song position of the first sample in quarter notes (default 0)
      --position MODE       moving (the song position advances with the audio, the default),
                            none (the play head reports no position), absent (no play head at all)
  --time                  process audio as --render does (the same options; OUT.wav is then optional), as a
                          playing host does (real-time, denormals flushed), and print the CPU time spent inside
                          the plug-in's process calls:
                            time  cpu-ms  audio-seconds  cpu-ms-per-second-of-audio  output-rms
  --save-state FILE       write the plug-in's state to FILE
  --snapshot OUT.png      open the editor in a window, wait, and save a picture of the window
      --settle MS           how long the editor runs before the picture (default 1500)
  --help                  this text
Exit status 0 on success, 1 on failure (with a message on stderr), 2 on a bad command line.
)";

// Filled by parse. A default-constructed juce::File means the option was not given, and runHost
// tests each file against that. setOrder and typeOrder keep the IDs in command-line order, while
// sets and types map each ID to its latest value. An ID given twice therefore appears twice in the
// order and is applied twice, both times with the last value.
struct Options
{
    juce::File bundle;
    bool identity = false, listParams = false, listBuses = false, time = false;
    juce::File loadState, saveState, render, input, snapshot;
    juce::StringPairArray sets, types;
    juce::StringArray setOrder, typeOrder;
    juce::String signal = "sweep", position = "moving";
    double seconds = 4.0, rate = 48000.0, tempo = 120.0, startBeat = 0.0;
    int channels = 2, block = 512, timeSigNumerator = 4, timeSigDenominator = 4, settle = 1500;
};

// Status 1 is a failed run and 2 a bad command line, as the help text states.
int fail (const juce::String& message, int status = 1)
{
    std::fprintf (stderr, "vantrel_host: %s\n", message.toRawUTF8());
    return status;
}

std::optional<Options> parse (int argc, char** argv, juce::String& error)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the following argument. At the end of the command line it sets error and returns
        // an empty string, and the check after the if-chain then ends the parse.
        auto next = [&]() -> juce::String
        {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return {};
            }
            return juce::String (argv[++i]);
        };
        // Relative paths are resolved against the current working directory.
        auto file = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (next()); };

        // A repeated option overwrites the earlier value, except --set and --type, which collect
        // their pairs.
        if (arg == "--plugin")            options.bundle = file();
        else if (arg == "--identity")     options.identity = true;
        else if (arg == "--list-params")  options.listParams = true;
        else if (arg == "--list-buses")   options.listBuses = true;
        else if (arg == "--load-state")   options.loadState = file();
        else if (arg == "--save-state")   options.saveState = file();
        else if (arg == "--render")       options.render = file();
        else if (arg == "--time")         options.time = true;
        else if (arg == "--input")        options.input = file();
        else if (arg == "--snapshot")     options.snapshot = file();
        else if (arg == "--signal")       options.signal = next();
        else if (arg == "--position")     options.position = next();
        else if (arg == "--seconds")      options.seconds = next().getDoubleValue();
        else if (arg == "--rate")         options.rate = next().getDoubleValue();
        else if (arg == "--tempo")        options.tempo = next().getDoubleValue();
        else if (arg == "--start-beat")   options.startBeat = next().getDoubleValue();
        else if (arg == "--channels")     options.channels = next().getIntValue();
        else if (arg == "--block")        options.block = next().getIntValue();
        else if (arg == "--settle")       options.settle = next().getIntValue();
        else if (arg == "--time-sig")
        {
            const auto value = next();
            // "7/8" gives 7 and 8. A value without "/" keeps the whole text as the numerator and
            // an empty denominator, which reads as 0 and fails the check below.
            options.timeSigNumerator = value.upToFirstOccurrenceOf ("/", false, false).getIntValue();
            options.timeSigDenominator = value.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        }
        else if (arg == "--set" || arg == "--type")
        {
            const auto value = next();
            // The error takes effect only at the check after this branch, once the half-read pair
            // has been stored; parse then returns nothing, so that pair is never used.
            if (! value.contains ("="))
                error = arg + " needs ID=" + (arg == "--set" ? "VALUE" : "TEXT");
            auto& order = arg == "--set" ? options.setOrder : options.typeOrder;
            // Only the first "=" splits the pair, so "lp_freq=0.5=x" gives the key lp_freq and the
            // value "0.5=x".
            order.add (value.upToFirstOccurrenceOf ("=", false, false));
            (arg == "--set" ? options.sets : options.types).set (order.strings.getLast(),
                                                                 value.fromFirstOccurrenceOf ("=", false, false));
        }
        else
            error = "unknown option " + arg;

        // Parsing stops at the first error, so later arguments are not read or reported.
        if (error.isNotEmpty())
            return {};
    }

    // Only the first broken rule is reported. Unreadable numbers come out as 0 from getIntValue
    // and getDoubleValue, so "--rate abc" or "--block x" fails here, while --seconds 0 passes and
    // --start-beat is not checked.
    if (options.bundle == juce::File())
        error = "--plugin is required";
    else if (options.channels != 1 && options.channels != 2)
        error = "--channels must be 1 or 2";
    else if (options.block < 1 || options.rate < 1.0 || options.seconds < 0.0 || options.tempo <= 0.0)
        error = "--block, --rate, --seconds and --tempo must be positive";
    else if (options.timeSigNumerator < 1 || options.timeSigDenominator < 1)
        error = "--time-sig must read N/D";
    else if (! juce::StringArray { "moving", "none", "absent" }.contains (options.position))
        error = "--position must be moving, none or absent";
    else if (! juce::StringArray { "sweep", "noise", "silence" }.contains (options.signal))
        error = "--signal must be sweep, noise or silence";

    if (error.isNotEmpty())
        return {};
    return options;
}

/** printf to standard output with the numbers as in the "C" locale, whatever locale the host runs in: the records
    are read by programs. */
void printRecord (const char* pattern, ...)
{
    va_list args;
    va_start (args, pattern);
    std::fputs (vantrel::platform::formatInCLocale (pattern, args).c_str(), stdout);
    va_end (args);
}

// A hosted parameter reports its own ID string; any other parameter falls back to its index as
// text.
juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& key)
{
    // A JUCE plug-in publishes each string ID as a 31-bit hash; a number is taken as that hash itself.
    const auto vst3Id = key.containsOnly ("0123456789")
                            ? key
                            : juce::String (juce::VST3ClientExtensions::convertJuceParameterId (key, true));
    // A linear search where the first parameter whose ID text matches wins, and null means no
    // match. "lp_freq" is first turned into the decimal text of its hash, while "12345" is
    // compared as it stands.
    for (auto* parameter : instance.getParameters())
        if (idOf (*parameter) == vst3Id)
            return parameter;
    return nullptr;
}

// Short names for the three layouts this host tries, and JUCE's description for any other layout.
juce::String layoutName (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())                                return "disabled";
    if (set == juce::AudioChannelSet::mono())            return "mono";
    if (set == juce::AudioChannelSet::stereo())          return "stereo";
    if (set == juce::AudioChannelSet::create5point1())   return "5.1";
    return set.getDescription();
}

void listParameters (juce::AudioPluginInstance& instance)
{
    // Names and texts are requested with up to 1024 characters, and %.9g prints enough digits to
    // give back the exact float value.
    for (auto* parameter : instance.getParameters())
        printRecord ("param\t%d\t%s\t%s\t%.9g\t%.9g\t%s\n", parameter->getParameterIndex(), idOf (*parameter).toRawUTF8(),
                     parameter->getName (1024).toRawUTF8(), (double) parameter->getDefaultValue(),
                     (double) parameter->getValue(), parameter->getText (parameter->getValue(), 1024).toRawUTF8());
}

void listBuses (juce::AudioPluginInstance& instance)
{
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
        {
            const auto* bus = instance.getBus (isInput, i);
            // This line holds only text and %d, which the locale does not change, so plain printf
            // is used instead of printRecord.
            std::printf ("bus\t%s\t%d\t%s\t%s\t%s\n", isInput ? "input" : "output", i, bus->getName().toRawUTF8(),
                         layoutName (bus->getLastEnabledLayout()).toRawUTF8(), bus->isEnabled() ? "enabled" : "disabled");
        }

    // Each of the 3 inputs is paired with each of the 3 outputs, giving 9 layout lines, each with
    // one input and one output bus.
    const juce::AudioChannelSet candidates[] = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(),
                                                 juce::AudioChannelSet::create5point1() };
    for (const auto& in : candidates)
        for (const auto& out : candidates)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            std::printf ("layout\t%s\t%s\t%s\n", layoutName (in).toRawUTF8(), layoutName (out).toRawUTF8(),
                         instance.checkBusesLayoutSupported (layout) ? "accepted" : "refused");
        }
}

juce::AudioBuffer<float> makeSignal (const Options& options)
{
    // For example, 4 s at 48000 Hz gives 192000 samples, and llround turns 0.1 s at 44100 Hz into
    // 4410 rather than a truncated 4409.
    const auto length = (int) std::llround (options.seconds * options.rate);
    juce::AudioBuffer<float> signal (options.channels, length);
    signal.clear();
    // A fixed seed makes the noise identical on every run.
    juce::Random random (1);
    double phase = 0.0;
    const double startHz = 20.0, endHz = 20000.0;

    for (int n = 0; n < length; ++n)
    {
        // The value stays 0 for silence. For noise it is nextFloat() minus 0.5, uniform in [-0.5,
        // 0.5).
        float value = 0.0f;
        if (options.signal == "sweep")
        {
            // An exponential sweep at 20 * 1000^(n / length) Hz, so halfway through it reaches 20
            // * sqrt(1000), about 632 Hz.
            const double hz = startHz * std::pow (endHz / startHz, (double) n / juce::jmax (1, length));
            value = (float) (0.5 * std::sin (phase));
            // The phase is accumulated and wrapped to [0, 2π) so the sine's argument stays small
            // over long signals. The sine is taken before the step, so the first sample is 0.
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * hz / options.rate, juce::MathConstants<double>::twoPi);
        }
        else if (options.signal == "noise")
            value = random.nextFloat() - 0.5f;

        // Every channel carries the same value.
        for (int c = 0; c < options.channels; ++c)
            signal.setSample (c, n, value);
    }
    return signal;
}

juce::String render (juce::AudioPluginInstance& instance, const Options& options)
{
    juce::AudioBuffer<float> audio;
    double rate = options.rate;

    if (options.input != juce::File())
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
        if (reader == nullptr)
            return "cannot read " + options.input.getFullPathName();
        // The reader counts samples in 64 bits while AudioBuffer uses int, hence the length limit.
        if (reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples > std::numeric_limits<int>::max())
            return "the input must be mono or stereo and shorter than 2^31 samples";
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        // The file's rate replaces --rate, and --seconds, --channels and --signal are ignored.
        rate = reader->sampleRate;
    }
    else
        audio = makeSignal (options);

    // The main input and output bus both get the audio's channel count.
    const auto set = audio.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! instance.setBusesLayout (layout))
        return "the plug-in refuses the " + layoutName (set) + " layout";

    HostPlayHead playHead (rate, options.tempo, options.timeSigNumerator, options.timeSigDenominator,
                           options.startBeat, options.position == "moving");
    // With "absent" the plug-in gets no play head at all; the local HostPlayHead still exists and
    // is still advanced.
    instance.setPlayHead (options.position == "absent" ? nullptr : &playHead);
    // --time runs as real-time like a playing host, and --render alone runs offline.
    instance.setNonRealtime (! options.time);
    // --block is the largest block the plug-in will see; the last block may be shorter.
    instance.prepareToPlay (rate, options.block);

    // Denormals stay flushed for the whole processing loop, as on a host's audio thread.
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> block (audio.getNumChannels(), options.block);
    juce::MidiBuffer midi;
    double cpuSeconds = 0.0;
    for (int start = 0; start < audio.getNumSamples(); start += options.block)
    {
        const int length = juce::jmin (options.block, audio.getNumSamples() - start);
        // The storage is kept, and only the final block shrinks: 1000 samples with --block 512 are
        // processed as 512 then 488.
        block.setSize (audio.getNumChannels(), length, false, false, true);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            block.copyFrom (c, 0, audio, c, start, length);
        midi.clear();
        // Only the processBlock call is timed, on this thread's CPU clock, so copying audio in and
        // out is not counted.
        const double before = threadCpuSeconds();
        instance.processBlock (block, midi);
        cpuSeconds += threadCpuSeconds() - before;
        // The output overwrites the input it came from, so audio ends up holding the processed
        // signal.
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.copyFrom (c, start, block, c, 0, length);
        // The position advances after each block, so the next block starts where this one ended.
        playHead.advance (length);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);

    if (options.time)
    {
        // The RMS is taken over every channel and sample of the processed audio; a sine of
        // amplitude 0.5 gives about 0.354.
        double sumOfSquares = 0.0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int n = 0; n < audio.getNumSamples(); ++n)
                sumOfSquares += (double) audio.getSample (c, n) * audio.getSample (c, n);
        // For example, 192000 samples at 48000 Hz is 4 s of audio, and 80 ms of CPU time then
        // gives 20 ms per second of audio.
        const double seconds = audio.getNumSamples() / rate;
        const double samples = (double) audio.getNumChannels() * audio.getNumSamples();
        printRecord ("time\t%.3f\t%.3f\t%.4f\t%.6g\n", cpuSeconds * 1000.0, seconds, seconds > 0.0 ? cpuSeconds * 1000.0 / seconds : 0.0,
                     samples > 0.0 ? std::sqrt (sumOfSquares / samples) : 0.0);
    }
    // With --time but no --render, nothing is written.
    if (options.render == juce::File())
        return {};

    // createOutputStream writes after any existing content, so an older file is removed first.
    options.render.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (options.render.createOutputStream());
    if (stream == nullptr)
        return "cannot write " + options.render.getFullPathName();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return "cannot write a WAV file";
    stream.release(); // the writer owns the stream now
    // The writer flushes and closes the file when its unique_ptr is destroyed on return.
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return "cannot write " + options.render.getFullPathName();
    return {};
}

int runHost (const Options& options)
{
    // A VST3 bundle is a directory, so a plain file is rejected here.
    if (! options.bundle.isDirectory())
        return fail ("no bundle at " + options.bundle.getFullPathName());

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, options.bundle.getFullPathName());
    if (descriptions.isEmpty())
        return fail ("no plug-in found in " + options.bundle.getFullPathName());
    // Only the first description is used, even when the bundle holds several classes.
    const auto& description = *descriptions.getFirst();

    juce::String error;
    // The instance is created at --rate and --block, and render prepares it again at the rate it
    // actually uses.
    auto instance = format.createInstanceFromDescription (description, options.rate, options.block, error);
    if (instance == nullptr)
        return fail ("cannot create the plug-in: " + error);

    // The steps run in the order the help text gives, so the listings, the render and the saved
    // state all see the loaded state and the set and typed values.
    if (options.identity)
    {
        std::printf ("plugin\t%s\t%s\t%s\t%s\n", description.name.toRawUTF8(), description.manufacturerName.toRawUTF8(),
                     description.version.toRawUTF8(), description.category.toRawUTF8());
        // FactoryInfo opens the module binary again through dlopen, next to JUCE's own copy.
        if (const auto problem = FactoryInfo::print (options.bundle); problem.isNotEmpty())
            return fail (problem);
    }

    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.loadState.loadFileAsData (state))
            return fail ("cannot read " + options.loadState.getFullPathName());
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }

    for (const auto& key : options.setOrder)
    {
        auto* parameter = findParameter (*instance, key);
        if (parameter == nullptr)
            return fail ("no parameter " + key);
        const auto text = options.sets[key];
        const auto word = text.toLowerCase();
        float value = 0.0f;
        // nan, inf and -inf are passed on without clamping, in any letter case.
        if (word == "nan" || word == "inf" || word == "-inf")
            value = word == "nan" ? std::numeric_limits<float>::quiet_NaN()
                                  : (word == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
        else if (! text.containsOnly ("0123456789.eE+-") || text.isEmpty())
            return fail ("not a number: " + text);
        else
            value = juce::jlimit (0.0f, 1.0f, text.getFloatValue());
        parameter->setValueNotifyingHost (value);
    }

    for (const auto& key : options.typeOrder)
    {
        auto* parameter = findParameter (*instance, key);
        if (parameter == nullptr)
            return fail ("no parameter " + key);
        // The plug-in's own text parser turns the typed text into a normalised value.
        parameter->setValueNotifyingHost (parameter->getValueForText (options.types[key]));
    }

    if (options.listParams)
        listParameters (*instance);
    if (options.listBuses)
        listBuses (*instance);

    // --time alone also renders, and the output file is then optional.
    if (options.render != juce::File() || options.time)
        if (const auto problem = render (*instance, options); problem.isNotEmpty())
            return fail (problem);

    if (options.saveState != juce::File())
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        // An empty state counts as a failure, just as a failed write does.
        if (state.isEmpty() || ! options.saveState.replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write " + options.saveState.getFullPathName());
    }

    // Last because it runs the message loop until the timer stops it.
    if (options.snapshot != juce::File())
        if (const auto problem = EditorSnapshot::run (*instance, options.snapshot, options.settle); problem.isNotEmpty())
            return fail (problem);

    // Standard output is flushed before the plug-in and the JUCE initialiser are destroyed.
    std::fflush (stdout);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // --help is honoured anywhere on the line, before parsing, so it also wins over options that
    // would fail.
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--help")
        {
            std::fputs (helpText, stdout);
            return 0;
        }

    // The user's locale, as a desktop host takes it: the plug-in's texts must not depend on it.
    std::setlocale (LC_ALL, "");

    juce::String error;
    const auto options = parse (argc, argv, error);
    if (! options.has_value())
        return fail (error + " (see --help)", 2);

    // Created only after a successful parse, so a bad command line exits with status 2 without
    // starting JUCE. It is destroyed after runHost returns, by which time the plug-in instance is
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;
    return runHost (*options);
}
