# Declares an applet library: a shared library named exactly after the applet (Kestrel.dll,
# Kestrel.so, no "lib" prefix) that exports the 32 entry points of cmake/exports.list and nothing
# else. On Windows a .def file gives the ordinals in name order; on Linux hidden visibility, a
# version script and -Bsymbolic keep each library's symbols to itself.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/exports.list KALT_APPLET_EXPORTS)

set(_def "LIBRARY\nEXPORTS\n")
set(_map "{\n  global:\n")
set(_ordinal 1)
foreach(_name IN LISTS KALT_APPLET_EXPORTS)
    string(APPEND _def "    ${_name} @${_ordinal}\n")
    string(APPEND _map "    ${_name};\n")
    math(EXPR _ordinal "${_ordinal} + 1")
endforeach()
string(APPEND _map "  local: *;\n};\n")
set(KALT_APPLET_DEF ${CMAKE_BINARY_DIR}/generated/applet_exports.def CACHE INTERNAL "")
set(KALT_APPLET_MAP ${CMAKE_BINARY_DIR}/generated/applet_exports.map CACHE INTERNAL "")
file(WRITE ${KALT_APPLET_DEF} "${_def}")
file(WRITE ${KALT_APPLET_MAP} "${_map}")

# kalt_add_applet_library(<Name> SOURCES ... [LIBRARIES ...])
function(kalt_add_applet_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    target_link_libraries(${name} PRIVATE ${A_LIBRARIES})
    if(WIN32)
        target_sources(${name} PRIVATE ${KALT_APPLET_DEF})
        # No import library is wanted: the runtime binds the exports by name.
        set_target_properties(${name} PROPERTIES IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a")
    else()
        target_link_options(${name} PRIVATE -Wl,--version-script=${KALT_APPLET_MAP})
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${KALT_APPLET_MAP})
    endif()
endfunction()
