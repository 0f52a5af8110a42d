/*
 * Loads a VST3 module's shared library the way a Linux host does and prints its factory and class
 * descriptions as TSV lines. findModuleBinary picks Contents/<machine>-linux/<name>.so using
 * uname's machine name. print opens that file through LoadedModule, calls GetPluginFactory and
 * prints the factory info. It then prints one class line per index, using PClassInfo2 when the
 * factory offers IPluginFactory2 and the basic PClassInfo otherwise. The interface references are
 * released before print returns, and only then does LoadedModule's destructor call ModuleExit and
 * dlclose.
 */
#include "FactoryInfo.h"

#include <dlfcn.h>
#include <sys/utsname.h>

// The VST3 SDK headers are compiled with these warnings silenced.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wextra-semi", "-Wunused-parameter", "-Wsign-conversion", "-Wconversion")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace
{
    using namespace Steinberg;

    juce::String text (const char8* chars, size_t capacity)
    {
        // The SDK's fixed-size character arrays need not end in a terminator, so strnlen caps the
        // length at the array's size.
        return juce::String::fromUTF8 (chars, (int) strnlen (chars, capacity));
    }

    /** The identifier as the VST3 SDK writes it (moduleinfo.json, FUID::toString): the four 32-bit words in hex. */
    juce::String canonicalId (const TUID cid)
    {
        // Holds 32 hex digits and the terminator.
        char8 buffer[33] = {};
        FUID::fromTUID (cid).toString (buffer);
        return juce::String (buffer).toUpperCase();
    }

    /** The identifier's 16 bytes as they lie in memory on this platform. */
    juce::String memoryBytes (const TUID cid)
    {
        // A group size of 0 writes the 16 bytes as one run of hex digits without separators.
        return juce::String::toHexString (cid, 16, 0).toUpperCase();
    }

    /** Keeps a module loaded, calling its Linux entry and exit functions when this holder opened it. */
    struct LoadedModule
    {
        explicit LoadedModule (const juce::File& binary)
        {
            const auto path = binary.getFullPathName();
            // RTLD_NOLOAD yields a handle only when the library is already loaded in this process.
            // ModuleEntry is then not called again and entered stays false, so the destructor
            // skips ModuleExit and dlclose only drops the reference taken here.
            handle = dlopen (path.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
            if (handle == nullptr)
            {
                handle = dlopen (path.toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
                if (handle == nullptr)
                    return;
                using Entry = bool (*) (void*);
                // entered keeps ModuleEntry's result, so ModuleExit is called only after an entry
                // that returned true.
                if (auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry")))
                    entered = entry (handle);
            }
        }

        ~LoadedModule()
        {
            if (handle == nullptr)
                return;
            using Exit = bool (*)();
            if (entered)
                if (auto exitFunction = reinterpret_cast<Exit> (dlsym (handle, "ModuleExit")))
                    exitFunction();
            dlclose (handle);
        }

        void* handle = nullptr;
        bool entered = false;
    };
} // namespace

juce::String FactoryInfo::machineName()
{
    struct utsname names {};
    // If uname fails the name is empty, and the bundle path looked for becomes Contents/-linux.
    return uname (&names) == 0 ? juce::String (names.machine) : juce::String();
}

juce::File FactoryInfo::findModuleBinary (const juce::File& bundle)
{
    return bundle.getChildFile ("Contents").getChildFile (machineName() + "-linux")
                 .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

juce::String FactoryInfo::print (const juce::File& bundle)
{
    const auto binary = findModuleBinary (bundle);
    // The module line is printed before the existence check, so the output always names the path
    // that was looked for.
    std::printf ("module\t%s\t%s\n", machineName().toRawUTF8(), binary.getRelativePathFrom (bundle).toRawUTF8());
    if (! binary.existsAsFile())
        return "no module binary in " + bundle.getFullPathName() + " for this machine (" + machineName() + ")";

    LoadedModule module (binary);
    if (module.handle == nullptr)
        return "cannot open the module: " + juce::String (dlerror());

    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (module.handle, "GetPluginFactory"));
    if (getFactory == nullptr)
        return "the module exports no GetPluginFactory";

    IPluginFactory* factory = getFactory();
    if (factory == nullptr)
        return "GetPluginFactory returned nothing";

    PFactoryInfo info {};
    factory->getFactoryInfo (&info);
    std::printf ("factory\t%s\t%s\t%s\t%d\n", text (info.vendor, sizeof (info.vendor)).toRawUTF8(),
                 text (info.url, sizeof (info.url)).toRawUTF8(), text (info.email, sizeof (info.email)).toRawUTF8(),
                 (int) info.flags);

    IPluginFactory2* factory2 = nullptr;
    // factory2 stays null when the factory lacks the interface; otherwise it holds a reference
    // that is released after the loop.
    factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));

    const int32 count = factory->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo2 classInfo {};
        if (factory2 != nullptr && factory2->getClassInfo2 (i, &classInfo) == kResultOk)
        {
            // The same eleven columns as the help text's class record, index first.
            std::printf ("class\t%d\t%s\t%s\t%s\t%s\t%d\t%s\t%s\t%s\t%u\t%s\n", (int) i,
                         canonicalId (classInfo.cid).toRawUTF8(), memoryBytes (classInfo.cid).toRawUTF8(),
                         text (classInfo.category, sizeof (classInfo.category)).toRawUTF8(),
                         text (classInfo.name, sizeof (classInfo.name)).toRawUTF8(), (int) classInfo.cardinality,
                         text (classInfo.vendor, sizeof (classInfo.vendor)).toRawUTF8(),
                         text (classInfo.version, sizeof (classInfo.version)).toRawUTF8(),
                         text (classInfo.subCategories, sizeof (classInfo.subCategories)).toRawUTF8(),
                         (unsigned int) classInfo.classFlags,
                         text (classInfo.sdkVersion, sizeof (classInfo.sdkVersion)).toRawUTF8());
        }
        else
        {
            PClassInfo basic {};
            factory->getClassInfo (i, &basic);
            // The basic struct fills the first six columns, and the five trailing tabs leave
            // vendor, version, sub-categories, class flags and SDK version empty, so every class
            // line has the same column count.
            std::printf ("class\t%d\t%s\t%s\t%s\t%s\t%d\t\t\t\t\t\n", (int) i, canonicalId (basic.cid).toRawUTF8(),
                         memoryBytes (basic.cid).toRawUTF8(), text (basic.category, sizeof (basic.category)).toRawUTF8(),
                         text (basic.name, sizeof (basic.name)).toRawUTF8(), (int) basic.cardinality);
        }
    }

    if (factory2 != nullptr)
        factory2->release();
    // Released before print returns, while the module is still loaded.
    factory->release();
    return {};
}
