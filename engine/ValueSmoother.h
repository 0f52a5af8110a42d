#pragma once

/** A float that glides linearly toward a target by at most `step` per call of next(). */
struct ValueSmoother
{
    float target = 0.0f;
    float current = 0.0f;
    float step = 0.0001f;

    /** Moves current one step toward target, never past it, and returns it. */
    float next() noexcept
    {
        if (current < target)
        {
            current += step;
            if (current > target)
                current = target;
        }
        else if (current > target)
        {
            current -= step;
            if (current < target)
                current = target;
        }
        return current;
    }
};
