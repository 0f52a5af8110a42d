/*
 * Sets an LV2 plug-in up through lilv so it can run on its own: create checks the required
 * features, lends URID, options and bounded-block features that point into the new object,
 * connects a buffer owned by that object to every port, resets the event buffers, and activates.
 * After that, callers set controls and fill the audio inputs, call prepareEventPorts before each
 * run, and read the outputs. The heap object is never moved, so the port and option pointers the
 * plug-in keeps stay valid until the destructor deactivates and frees the instance.
 */
#include "Lv2Instance.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <cmath>
#include <set>

namespace
{
    // Size in bytes of each atom port buffer, also reported to the plug-in as the sequence size.
    constexpr size_t eventBytes = 65536;

    /** A lilv node that frees itself. */
    struct Node
    {
        Node (LilvWorld& world, const char* uri) : node (lilv_new_uri (&world, uri)) {}
        ~Node() { lilv_node_free (node); }
        Node (const Node&) = delete;
        Node& operator= (const Node&) = delete;
        LilvNode* node;
    };
} // namespace

std::unique_ptr<Lv2Instance> Lv2Instance::create (LilvWorld& world, const LilvPlugin& plugin, double sampleRate,
                                                  int maxBlock, UridMap& urids, std::string& error)
{
    // Features this host lends, and properties that ask nothing of it.
    const std::set<std::string> provided { LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                                           LV2_BUF_SIZE__boundedBlockLength, LV2_CORE__hardRTCapable,
                                           LV2_CORE__isLive, LV2_CORE__inPlaceBroken };
    LilvNodes* required = lilv_plugin_get_required_features (&plugin);
    // Each feature the host cannot supply overwrites error, so the message names the last one
    // found, and the instance is not made.
    LILV_FOREACH (nodes, i, required)
    {
        const std::string feature = lilv_node_as_uri (lilv_nodes_get (required, i));
        if (provided.count (feature) == 0)
            error = "the plug-in requires " + feature + ", which this host does not provide";
    }
    lilv_nodes_free (required);
    if (! error.empty())
        return {};

    // Constructed with new because the constructor is private; being on the heap keeps the
    // addresses handed to the plug-in fixed.
    std::unique_ptr<Lv2Instance> self (new Lv2Instance());
    self->atomSequence = urids.map (LV2_ATOM__Sequence);
    self->atomChunk = urids.map (LV2_ATOM__Chunk);
    self->sampleRateValue = (float) sampleRate;
    self->minBlockLength = 1;
    self->maxBlockLength = maxBlock;
    self->sequenceSize = (int32_t) eventBytes;

    const LV2_URID atomInt = urids.map (LV2_ATOM__Int), atomFloat = urids.map (LV2_ATOM__Float);
    auto option = [] (LV2_URID key, LV2_URID type, const void* value, uint32_t size)
    { return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, key, size, type, value }; };
    // Each option points at a field of this object rather than a temporary; the nominal block
    // length shares maxBlockLength, and the all-zero entry ends the list.
    self->options = {
        option (urids.map (LV2_PARAMETERS__sampleRate), atomFloat, &self->sampleRateValue, sizeof (float)),
        option (urids.map (LV2_BUF_SIZE__minBlockLength), atomInt, &self->minBlockLength, sizeof (int32_t)),
        option (urids.map (LV2_BUF_SIZE__maxBlockLength), atomInt, &self->maxBlockLength, sizeof (int32_t)),
        option (urids.map (LV2_BUF_SIZE__nominalBlockLength), atomInt, &self->maxBlockLength, sizeof (int32_t)),
        option (urids.map (LV2_BUF_SIZE__sequenceSize), atomInt, &self->sequenceSize, sizeof (int32_t)),
        LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    self->optionsFeature = { LV2_OPTIONS__options, self->options.data() };
    self->boundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { urids.mapFeature(), urids.unmapFeature(), &self->optionsFeature,
                                      &self->boundedBlockFeature, nullptr };

    self->instance = lilv_plugin_instantiate (&plugin, sampleRate, features);
    if (self->instance == nullptr)
    {
        error = "the plug-in cannot be instantiated";
        return {};
    }

    const Node audioClass (world, LV2_CORE__AudioPort), cvClass (world, LV2_CORE__CVPort),
        controlClass (world, LV2_CORE__ControlPort), atomClass (world, LV2_ATOM__AtomPort),
        inputClass (world, LV2_CORE__InputPort), optional (world, LV2_CORE__connectionOptional);

    const uint32_t ports = lilv_plugin_get_num_ports (&plugin);
    std::vector<float> minimums (ports), maximums (ports), defaults (ports);
    // Fills NaN wherever a port declares no minimum, maximum or default.
    lilv_plugin_get_port_ranges_float (&plugin, minimums.data(), maximums.data(), defaults.data());
    // Reserving for every port means push_back never reallocates, so pointers to earlier control
    // values stay valid.
    self->controls.reserve (ports);
    self->outputValues.reserve (ports);

    for (uint32_t p = 0; p < ports; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (&plugin, p);
        const bool isInput = lilv_port_is_a (&plugin, port, inputClass.node);
        void* data = nullptr;

        if (lilv_port_is_a (&plugin, port, audioClass.node) || lilv_port_is_a (&plugin, port, cvClass.node))
        {
            auto& buffers = isInput ? self->audioInputs : self->audioOutputs;
            // CV ports get plain float buffers like audio ports; reallocating the outer vector
            // moves the inner vectors without moving their data, so pointers already connected
            // stay valid.
            buffers.emplace_back ((size_t) maxBlock, 0.0f);
            data = buffers.back().data();
        }
        else if (lilv_port_is_a (&plugin, port, controlClass.node) && isInput)
        {
            // Starts a control at its default, else at its minimum, else at 0.
            const float value = std::isnan (defaults[p]) ? (std::isnan (minimums[p]) ? 0.0f : minimums[p]) : defaults[p];
            self->controls.push_back ({ lilv_node_as_string (lilv_port_get_symbol (&plugin, port)), value,
                                        minimums[p], maximums[p] });
            data = &self->controls.back().value;
        }
        else if (lilv_port_is_a (&plugin, port, controlClass.node))
        {
            self->outputValues.push_back (0.0f);
            data = &self->outputValues.back();
        }
        else if (lilv_port_is_a (&plugin, port, atomClass.node))
        {
            auto& buffers = isInput ? self->eventInputs : self->eventOutputs;
            // The buffer is counted in sequence headers of 16 bytes, so 65536 bytes are 4096
            // elements, all contiguous.
            buffers.emplace_back (eventBytes / sizeof (LV2_Atom_Sequence));
            data = buffers.back().data();
        }
        else if (! lilv_port_has_property (&plugin, port, optional.node))
        {
            error = "port " + std::to_string (p) + " is of a kind this host cannot connect";
            return {};
        }
        lilv_instance_connect_port (self->instance, p, data);
    }

    // The event buffers are reset once before activation, so a plug-in that reads them early sees
    // valid headers.
    self->prepareEventPorts();
    lilv_instance_activate (self->instance);
    return self;
}

Lv2Instance::~Lv2Instance()
{
    // Stays null when instantiation failed, so the destructor then makes no lilv calls.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

Lv2Instance::Control* Lv2Instance::findControl (const std::string& symbol, std::string& error)
{
    // A linear search that returns the first port whose symbol matches.
    for (auto& control : controls)
        if (control.symbol == symbol)
            return &control;
    error = "no control input port " + symbol;
    return nullptr;
}

bool Lv2Instance::isInRange (const std::string& symbol, float value, std::string& error)
{
    const auto* control = findControl (symbol, error);
    // When a bound is NaN both comparisons are false, so a port without a declared range accepts
    // every value.
    if (control != nullptr && (value < control->minimum || value > control->maximum))
        error = symbol + "=" + std::to_string (value) + " lies outside the port's range " + std::to_string (control->minimum)
                + " .. " + std::to_string (control->maximum);
    // A missing symbol fails with the message findControl wrote.
    return control != nullptr && error.empty();
}

bool Lv2Instance::setControl (const std::string& symbol, float value, std::string& error)
{
    auto* control = findControl (symbol, error);
    if (control != nullptr)
        control->value = value;
    return control != nullptr;
}

void Lv2Instance::prepareEventPorts() noexcept
{
    for (auto& buffer : eventInputs)
    {
        // An empty sequence: its size covers only the 8-byte body header, and the unit and pad
        // fields are zero.
        buffer[0].atom = { (uint32_t) sizeof (LV2_Atom_Sequence_Body), atomSequence };
        buffer[0].body = { 0, 0 };
    }
    for (auto& buffer : eventOutputs)
        buffer[0].atom = { (uint32_t) (eventBytes - sizeof (LV2_Atom)), atomChunk };
}

void Lv2Instance::run (int frames) noexcept
{
    lilv_instance_run (instance, (uint32_t) frames);
}
