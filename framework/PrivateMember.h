#pragma once

namespace juce
{

/**
    A pointer to a private data member of a JUCE class, for the one place where the framework has to write JUCE's
    own storage.

    JUCE's parameter classes keep their value and their setValue() override private, so a subclass that overrides
    setValue() cannot hand the value on: a call through the base comes back to the override. C++ checks no access
    in the arguments of an explicit instantiation, so the member pointer is formed in one:

        struct FloatValue { using Type = std::atomic<float> AudioParameterFloat::*; friend Type memberPointer (FloatValue); };
        template struct PrivateMember<FloatValue, &AudioParameterFloat::value>;
        ...  this->*memberPointer (FloatValue{}) = newValue;

    Tag declares the friend function that the instantiation defines.
*/
template <typename Tag, typename Tag::Type member>
struct PrivateMember
{
    friend typename Tag::Type memberPointer (Tag) { return member; }
};

} // namespace juce
