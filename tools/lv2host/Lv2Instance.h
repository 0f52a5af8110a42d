#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <memory>
#include <string>
#include <vector>

/**
    One running LV2 plug-in, instantiated through lilv, with every port connected: audio ports to buffers of the
    block size, control inputs to their defaults, control outputs to scratch values, atom inputs to an empty
    sequence and atom outputs to room for events. It gets the features the peers ask for: urid:map and
    urid:unmap, options (sample rate and block lengths) and buf-size's bounded block length.
*/
class Lv2Instance
{
public:
    /** Instantiates and activates `plugin`; on failure returns nothing and says why in `error`. */
    static std::unique_ptr<Lv2Instance> create (LilvWorld& world, const LilvPlugin& plugin, double sampleRate,
                                                int maxBlock, UridMap& urids, std::string& error);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    int getNumAudioInputs() const noexcept { return (int) audioInputs.size(); }
    int getNumAudioOutputs() const noexcept { return (int) audioOutputs.size(); }
    float* getAudioInput (int index) noexcept { return audioInputs[(size_t) index].data(); }
    const float* getAudioOutput (int index) const noexcept { return audioOutputs[(size_t) index].data(); }

    /** Sets the control input port with this symbol, as given; fails when there is none. */
    bool setControl (const std::string& symbol, float value, std::string& error);

    /** Whether the control input port with this symbol exists and its range holds `value`; says why not in `error`. */
    bool isInRange (const std::string& symbol, float value, std::string& error);

    /** Empties the atom inputs and offers the atom outputs their whole room again, as a host does before each run. */
    void prepareEventPorts() noexcept;

    /** The plug-in's run call: processes `frames` samples (at most the block size) of every audio port. */
    void run (int frames) noexcept;

private:
    struct Control
    {
        std::string symbol;
        float value, minimum, maximum;
    };

    Lv2Instance() = default;
    Control* findControl (const std::string& symbol, std::string& error);

    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioInputs, audioOutputs;
    std::vector<Control> controls; // reserved up front: the plug-in holds pointers to the values
    std::vector<float> outputValues;
    std::vector<std::vector<LV2_Atom_Sequence>> eventInputs, eventOutputs;
    LV2_URID atomSequence = 0, atomChunk = 0;

    float sampleRateValue = 0.0f;
    int32_t minBlockLength = 0, maxBlockLength = 0, sequenceSize = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature {}, boundedBlockFeature {};
};
