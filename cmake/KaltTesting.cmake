# GoogleTest from the sources Debian ships, built with our toolchain for either build.
set(KALT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${KALT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# kalt_add_gtest(<name> SOURCES ... [LIBRARIES ...] [DEPENDS ...])
# Natively every test case is its own CTest test; under wine each executable is one CTest test,
# since starting wine once per case would dominate the run.
function(kalt_add_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gtest_main GTest::gmock)
    if(T_DEPENDS)
        add_dependencies(${name} ${T_DEPENDS})
    endif()
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    else()
        # Value-parameterised tests are named after their parameter already (Suite.Test/Kestrel).
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                             PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
    endif()
endfunction()

# kalt_add_gtest_in_folder(<name> FOLDER <folder> SOURCES ... [LIBRARIES ...] COPIES <targets>...)
# A test executable in bin/<folder>, a folder of its own, with copies of the given libraries
# beside it: a file the test writes there is seen by no other test, and a library left out of the
# copies is really missing. The executable and the copies look for libraries in that folder only
# (RUNPATH $ORIGIN, without the build tree's folders), as they do for a user. The copies follow
# every rebuilt library.
set(KALT_COPY_INTO_FOLDER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CopyIntoTestFolder.cmake)
function(kalt_add_gtest_in_folder name)
    cmake_parse_arguments(T "" "FOLDER" "SOURCES;LIBRARIES;COPIES" ${ARGN})
    set(dir ${CMAKE_BINARY_DIR}/bin/${T_FOLDER})
    kalt_add_gtest(${name} SOURCES ${T_SOURCES} LIBRARIES ${T_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
    if(NOT WIN32)
        set_target_properties(${name} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
    endif()
    set(own_runpath ON)
    if(WIN32)
        set(own_runpath OFF)
    endif()
    set(copies)
    foreach(library IN LISTS T_COPIES)
        list(APPEND copies $<TARGET_FILE:${library}>)
    endforeach()
    add_custom_target(${name}_libraries ALL
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${dir} "-DFILES=${copies}" -DOWN_RUNPATH=${own_runpath}
                -P ${KALT_COPY_INTO_FOLDER_SCRIPT}
        DEPENDS ${T_COPIES}
        VERBATIM)
    add_dependencies(${name} ${name}_libraries)
endfunction()
