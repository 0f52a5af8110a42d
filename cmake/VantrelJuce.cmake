# JUCE settings shared by every target, and one static build of the JUCE modules that the tests, the benchmarks
# and the headless host link against (the plug-in compiles its own copy with the plug-in client).

set(VANTREL_JUCE_OPTIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=0)

set(VANTREL_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_audio_basics juce_audio_formats juce_audio_processors)

add_library(vantrel_juce STATIC)
target_link_libraries(vantrel_juce
    PRIVATE juce::juce_audio_processors juce::juce_audio_formats juce::juce_gui_basics
    PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(vantrel_juce PUBLIC
    ${VANTREL_JUCE_OPTIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
foreach(module IN LISTS VANTREL_JUCE_MODULES)
    target_compile_definitions(vantrel_juce PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_include_directories(vantrel_juce PUBLIC "${VANTREL_JUCE_DIR}/modules")
set_target_properties(vantrel_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
