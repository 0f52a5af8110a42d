#pragma once

// Placeholder until the filter lands.
struct GrungeLadder
{
};
