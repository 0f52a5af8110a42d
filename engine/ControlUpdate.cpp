#include "engine/MainAudioProcessor.h"

// Placeholder until the control update lands.
void MainAudioProcessor::updateControls() {}
bool MainAudioProcessor::isLfoTempoSynced (int) const { return false; }
void MainAudioProcessor::resetLfoPhase (int) {}
void MainAudioProcessor::syncLfosToHost (float, float) {}
void MainAudioProcessor::configureLfo (int, float, float, float) {}
