# Files carried inside a library as read-only bytes.
#
#   kalt_embed_file(<target> <file> NAMESPACE <ns> NAME <symbol>)
#
# <target> is a static library with one generated source that defines, inside namespace <ns>,
#     extern const unsigned char <symbol>[];      the file's bytes
#     extern const std::size_t <symbol>_size;     their number
# and the header "<target>.h" with these declarations (on the target's include path). The source
# is generated at build time, so a changed file is embedded again.
include_guard(GLOBAL)

set(KALT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE} CACHE INTERNAL "")

function(kalt_embed_file target file)
    cmake_parse_arguments(E "" "NAMESPACE;NAME" "" ${ARGN})
    if(NOT E_NAMESPACE OR NOT E_NAME)
        message(FATAL_ERROR "kalt_embed_file(${target}): NAMESPACE and NAME are required")
    endif()
    get_filename_component(_file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(_gen ${CMAKE_BINARY_DIR}/generated/embed/${target})
    set(_cpp ${_gen}/${target}.cpp)
    set(_hdr ${_gen}/${target}.h)
    file(MAKE_DIRECTORY ${_gen})
    string(CONCAT _text "// Generated from ${_file}.\n#pragma once\n\n#include <cstddef>\n\nnamespace ${E_NAMESPACE} {\n"
           "extern const unsigned char ${E_NAME}[];\nextern const std::size_t ${E_NAME}_size;\n}\n")
    # Written only when the text differs, so that a configure rebuilds nothing that includes it.
    file(CONFIGURE OUTPUT ${_hdr} CONTENT "${_text}" @ONLY)
    add_custom_command(
        OUTPUT ${_cpp}
        COMMAND ${CMAKE_COMMAND} -DKALT_EMBED_INPUT=${_file} -DKALT_EMBED_OUTPUT=${_cpp}
                -DKALT_EMBED_NAMESPACE=${E_NAMESPACE} -DKALT_EMBED_NAME=${E_NAME} -DKALT_EMBED_HEADER=${target}.h
                -P ${KALT_EMBED_SCRIPT}
        DEPENDS ${_file} ${KALT_EMBED_SCRIPT}
        COMMENT "Embedding ${file}"
        VERBATIM)
    add_library(${target} STATIC ${_cpp} ${_hdr})
    target_include_directories(${target} PUBLIC ${_gen})
endfunction()

# Script mode: write the source that holds the bytes of KALT_EMBED_INPUT.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KALT_EMBED_INPUT)
    file(READ ${KALT_EMBED_INPUT} _hex HEX)
    string(LENGTH "${_hex}" _digits)
    math(EXPR _size "${_digits} / 2")
    # 16 bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " _bytes "${_bytes}")
    if(_size EQUAL 0)
        # An array needs at least one element; the size still says 0.
        set(_bytes "0x00,")
    endif()
    file(WRITE ${KALT_EMBED_OUTPUT}
        "// Generated from ${KALT_EMBED_INPUT}.\n#include \"${KALT_EMBED_HEADER}\"\n\nnamespace ${KALT_EMBED_NAMESPACE} {\n"
        "extern const unsigned char ${KALT_EMBED_NAME}[] = {\n    ${_bytes}\n};\n"
        "extern const std::size_t ${KALT_EMBED_NAME}_size = ${_size};\n}\n")
endif()
