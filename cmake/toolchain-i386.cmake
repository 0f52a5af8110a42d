# Builds the project for 32-bit x86 Linux on an x86_64 Debian machine with multiarch (scripts/setup.sh --i386).
# Pass it as -DCMAKE_TOOLCHAIN_FILE, never through CFLAGS/CXXFLAGS in the environment: JUCE configures its own
# helper tools in an inner, native build that would inherit -m32 from there.

# A different system processor marks the build as cross compiling, so JUCE builds juceaide natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# SSE2 scalar maths: the same rounding and flush-to-zero as the 64-bit build, no x87 excess precision.
# Large-file calls: without them readdir fails on 64-bit inode numbers and JUCE's font scan finds nothing.
# A 64-bit time_t, so that dates after 2038 (the state chunk's save date) come out as in the 64-bit build.
set(VANTREL_I386_FLAGS "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_C_FLAGS_INIT "${VANTREL_I386_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${VANTREL_I386_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries, headers and pkg-config files of the i386 architecture only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(PKG_CONFIG_EXECUTABLE /usr/bin/i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for i386 libraries")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# The built programs (tests, JUCE's manifest helper) run natively where this kernel executes 32-bit x86 programs,
# and through qemu-i386 where it cannot (a kernel without IA-32 emulation, or with it switched off). Either way CMake
# is handed a program runner (CMAKE_CROSSCOMPILING_EMULATOR): only then does a cross build put the built program's
# path, behind the runner, into the commands that name it (JUCE's post-build step names its manifest helper by target).
# Natively the runner is linux32, the i686 personality: a 32-bit process on a 64-bit kernel otherwise reads "x86_64"
# from uname, and the VST3 module loader would look for Contents/x86_64-linux instead of the i686-linux folder that
# a 32-bit host finds. qemu-i386 reports i686 itself. A small program built with -m32 finds out once per build
# folder whether it runs under linux32 and sees i686 there; -DVANTREL_I386_NATIVE=ON or OFF sets the choice.
# try_compile projects read this file again: they are handed the answer instead of probing anew.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTREL_I386_NATIVE)
find_program(VANTREL_LINUX32 linux32)
if(NOT DEFINED VANTREL_I386_NATIVE)
    set(probe_dir "${CMAKE_BINARY_DIR}/CMakeFiles/i386-probe")
    file(WRITE "${probe_dir}/probe.c" [=[
#include <string.h>
#include <sys/utsname.h>
int main(void) { struct utsname u; return uname(&u) != 0 || strcmp(u.machine, "i686") != 0; }
]=])
    execute_process(COMMAND gcc -m32 probe.c -o probe WORKING_DIRECTORY "${probe_dir}"
                    RESULT_VARIABLE probe_built OUTPUT_QUIET ERROR_QUIET)
    set(probe_ran 1)
    if(probe_built EQUAL 0 AND VANTREL_LINUX32)
        execute_process(COMMAND "${VANTREL_LINUX32}" "${probe_dir}/probe" RESULT_VARIABLE probe_ran OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(probe_ran STREQUAL "0")
        set(native ON)
    else()
        set(native OFF)
    endif()
    set(VANTREL_I386_NATIVE ${native} CACHE BOOL "Run the built i386 programs natively under linux32 (OFF: through qemu-i386)")
    if(native)
        message(STATUS "i386 programs run natively, under linux32")
    else()
        message(STATUS "i386 programs run through qemu-i386 (this kernel does not run them)")
    endif()
endif()
if(VANTREL_I386_NATIVE)
    if(NOT VANTREL_LINUX32)
        message(FATAL_ERROR "linux32 (util-linux) not found: it runs the i386 programs with the i686 personality")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VANTREL_LINUX32}")
else()
    find_program(VANTREL_QEMU_I386 qemu-i386 REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VANTREL_QEMU_I386}")
endif()

# The VST3 module loader looks for Contents/<uname -m>-linux, and a 32-bit x86 process reports i686 (on a 32-bit
# system, and under either runner above).
set(JUCE_TARGET_ARCHITECTURE i686 CACHE INTERNAL "Architecture folder name inside the VST3 bundle")
