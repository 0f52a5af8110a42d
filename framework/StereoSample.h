#pragma once

/** One sample frame of the two channels, as the block driver hands it to the per-sample process and takes it back. */
struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};
