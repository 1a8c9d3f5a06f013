# Hardware designs of the simulated board: a design description (sim/designs/FORMAT.md) becomes,
# at build time, the hardware-applet image <bin>/<Name>.hap and a static library holding the same
# image as a byte array for an applet library to embed.
#
#   kalt_add_design(<target> <description file> <Name> [NAMESPACE <ns>])
#
# <target> is a static library with one source that defines, inside namespace <ns> (default
# kalt_design_<target>):
#     extern "C++" const unsigned char kalt_design_image[];
#     extern "C++" const std::size_t kalt_design_image_size;
# and the header "<target>_image.h" with these declarations (on the target's include path).
# Each library embeds exactly one image; a program may link several under different namespaces.
include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KALT_HAPGEN ${CMAKE_CURRENT_LIST_DIR}/../sim/designs/hapgen.py CACHE INTERNAL "")

function(kalt_add_design target description name)
    cmake_parse_arguments(D "" "NAMESPACE" "" ${ARGN})
    if(NOT D_NAMESPACE)
        set(D_NAMESPACE kalt_design_${target})
    endif()
    get_filename_component(_desc ${description} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(_gen ${CMAKE_BINARY_DIR}/generated/designs/${target})
    set(_hap ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.hap)
    set(_cpp ${_gen}/${target}_image.cpp)
    set(_hdr ${_gen}/${target}_image.h)
    add_custom_command(
        OUTPUT ${_hap} ${_cpp} ${_hdr}
        COMMAND ${Python3_EXECUTABLE} ${KALT_HAPGEN} ${_desc} --hap ${_hap} --cpp ${_cpp}
                --header ${_hdr} --namespace ${D_NAMESPACE} --depfile ${_gen}/${target}.d
        DEPENDS ${_desc} ${KALT_HAPGEN}
        DEPFILE ${_gen}/${target}.d
        COMMENT "Generating hardware-applet image ${name}.hap"
        VERBATIM)
    add_library(${target} STATIC ${_cpp} ${_hdr})
    target_include_directories(${target} PUBLIC ${_gen})
    set_target_properties(${target} PROPERTIES KALT_HAP_FILE ${_hap})
endfunction()
