# Declares an applet library: a shared library named exactly after the applet (Kestrel.dll,
# Kestrel.so, no "lib" prefix) that exports the 32 entry points of cmake/exports.list and nothing
# else. On Windows a .def file gives the ordinals in name order; on Linux hidden visibility, a
# version script and -Bsymbolic keep each library's symbols to itself.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/exports.list KALT_APPLET_EXPORTS)

# No LIBRARY line: GNU ld would read the next keyword as the library name.
set(_def "EXPORTS\n")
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
# Written only when the text differs: the libraries link against these files, so rewriting them at
# every configure would relink all of them.
file(CONFIGURE OUTPUT ${KALT_APPLET_DEF} CONTENT "${_def}" @ONLY)
file(CONFIGURE OUTPUT ${KALT_APPLET_MAP} CONTENT "${_map}" @ONLY)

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
    if(KALT_BUILD_TESTS)
        kalt_add_exports_test(${name})
    endif()
endfunction()

# kalt_add_exports_test(<applet target>): a test that the library exports exactly the entry points.
function(kalt_add_exports_test target)
    if(WIN32)
        find_program(KALT_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
        set(tool ${KALT_OBJDUMP})
        set(windows ON)
    else()
        find_program(KALT_NM NAMES nm REQUIRED)
        set(tool ${KALT_NM})
        set(windows OFF)
    endif()
    add_test(NAME ${target}_exports
             COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}>
                     -DEXPECTED=${PROJECT_SOURCE_DIR}/cmake/exports.list -DTOOL=${tool} -DWINDOWS=${windows}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()

# kalt_applet_libraries(<variable>): every applet library of the build (the shared libraries the
# folders under applets/ declare), for what runs over each of them: tests, the host's run target
# and the installation.
function(kalt_applet_libraries variable)
    set(result)
    get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR}/applets PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "SHARED_LIBRARY")
                list(APPEND result ${target})
            endif()
        endforeach()
    endforeach()
    set(${variable} ${result} PARENT_SCOPE)
endfunction()

# The parameter tables an applet is compiled from (SdkParameters.def, ParameterTree.def,
# ConfigRows.def, StoredValues.inc, HxParameters.def) are expanded by cmake/ParameterTables.py
# from the applet's Parameters.toml and the capability tables it lists, into
# generated/applets/<folder>/.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
file(GLOB KALT_CAPABILITY_TABLES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/framework/wrapper/*Parameters.toml
     ${PROJECT_SOURCE_DIR}/applets/common/*/Parameters.toml)
set(KALT_GENERATED_APPLETS ${CMAKE_BINARY_DIR}/generated/applets CACHE INTERNAL "")

# kalt_applet_parameter_tables(<folder>): the rule that expands them, the target
# kalt_<folder>_parameter_tables, and in KALT_<FOLDER>_SOURCES the applet's generated sources.
function(kalt_applet_parameter_tables folder)
    set(out ${KALT_GENERATED_APPLETS}/${folder})
    set(applet ${PROJECT_SOURCE_DIR}/applets/${folder}/Parameters.toml)
    string(SUBSTRING ${folder} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${folder} 1 -1 rest)
    set(sources ${out}/${first}${rest}Applet.cpp ${out}/Info.cpp ${out}/ParameterTree.cpp ${out}/ConfigMapping.cpp)
    set(outputs ${out}/SdkParameters.def ${out}/ParameterTree.def ${out}/ConfigRows.def ${out}/StoredValues.inc
                ${out}/HxParameters.def ${sources})
    file(GLOB templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/applet/*.cpp.in)
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/ParameterTables.py
                --ids ${PROJECT_SOURCE_DIR}/framework/wrapper/SdkIds.def --applet ${applet}
                --out-dir ${out} ${KALT_CAPABILITY_TABLES}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ParameterTables.py ${applet} ${KALT_CAPABILITY_TABLES} ${templates}
                ${PROJECT_SOURCE_DIR}/framework/wrapper/SdkIds.def
        COMMENT "Expanding the ${folder} parameter tables"
        VERBATIM)
    add_custom_target(kalt_${folder}_parameter_tables DEPENDS ${outputs})
    string(TOUPPER ${folder} upper)
    set(KALT_${upper}_SOURCES ${sources} PARENT_SCOPE)
endfunction()

# kalt_add_applet(<Name> LIBRARIES ...): one of the applet libraries, from the tables and headers
# of applets/<name>/ and the sources expanded from them.
function(kalt_add_applet name)
    cmake_parse_arguments(A "" "" "LIBRARIES" ${ARGN})
    string(TOLOWER ${name} folder)
    string(TOUPPER ${name} upper)
    kalt_applet_parameter_tables(${folder})
    kalt_add_applet_library(${name} SOURCES ${KALT_${upper}_SOURCES} LIBRARIES ${A_LIBRARIES})
    # The generated sources are the library's own, so the build expands the tables before compiling.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/applets/${folder}
                                               ${KALT_GENERATED_APPLETS}/${folder})
endfunction()
