# Compiler and linker settings shared by every target of the project (not by GoogleTest).
option(KALT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# On in the presets: a new warning of a newer compiler must not stop someone who just builds.
option(KALT_WARNINGS_AS_ERRORS "Treat warnings as errors (-Werror)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# One output folder: an executable finds the DLLs beside it on Windows, and RUNPATH $ORIGIN
# does the same on Linux.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")

add_compile_options(-Wall -Wextra)
if(KALT_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O2/-O3 reports overlapping memcpy inside std::string concatenation that cannot
    # happen (a known false positive of that release's -Wrestrict).
    add_compile_options(-Wno-restrict)
endif()
# The same doubles on Linux and Windows: on x86 SSE2 arithmetic instead of the x87 unit (other
# processors have no such choice to make), no contraction into FMA, no fast-math.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86|X86)$")
    add_compile_options(-msse2 -mfpmath=sse)
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)

if(WIN32)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    # Nothing but system DLLs at run time.
    add_link_options(-static -static-libgcc -static-libstdc++)
else()
    # Five applet libraries in one process must never bind to each other's symbols.
    add_compile_options(-fvisibility=hidden -fvisibility-inlines-hidden)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-fno-gnu-unique) # a g++ option; clang makes no unique symbols
    endif()
    add_link_options(-Wl,-Bsymbolic)
endif()

if(KALT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
