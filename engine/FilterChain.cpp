#include "engine/MainAudioProcessor.h"

// Placeholder until the filter chain lands.
StereoSample MainAudioProcessor::processSample (StereoSample input) { return input; }
