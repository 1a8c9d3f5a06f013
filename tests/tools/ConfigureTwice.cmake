# cmake -DSOURCE=<source folder> -DWORK=<folder> -DCXX=<compiler> -DCC=<compiler> -DGENERATOR=<generator>
#       -P ConfigureTwice.cmake
# Configures the project in WORK (emptied first) as someone does without a preset and fails
# unless the build type is an optimised one, warnings are not errors, compile_commands.json is
# there, and a second configure leaves every generated file the libraries are built from as it was
# (a rewritten one would rebuild or relink them at the next build).
file(REMOVE_RECURSE ${WORK})
function(configure)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                            -DCMAKE_C_COMPILER=${CC} -DKALT_BUILD_TESTS=OFF
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "configure failed:\n${out}")
    endif()
endfunction()

configure()
file(STRINGS ${WORK}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type MATCHES "=Release$")
    message(FATAL_ERROR "a configure without a build type gives ${build_type}, not Release")
endif()
if(NOT EXISTS ${WORK}/compile_commands.json)
    message(FATAL_ERROR "no compile_commands.json in ${WORK}")
endif()
file(READ ${WORK}/compile_commands.json commands)
if(commands MATCHES "-Werror")
    message(FATAL_ERROR "a configure without a preset treats warnings as errors")
endif()
if(NOT commands MATCHES " -O[23s] ")
    message(FATAL_ERROR "a configure without a preset does not optimise")
endif()

# Every generated file gets an old time; the second configure must not touch one of them.
file(GLOB_RECURSE generated LIST_DIRECTORIES false ${WORK}/generated/*)
if(NOT generated)
    message(FATAL_ERROR "no generated files in ${WORK}/generated")
endif()
execute_process(COMMAND touch -d "2001-06-01 12:00:00" ${generated} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot set the time of the generated files")
endif()
configure()
foreach(file IN LISTS generated)
    file(TIMESTAMP ${file} year "%Y" UTC)
    if(NOT year STREQUAL "2001")
        message(FATAL_ERROR "the second configure rewrote ${file}")
    endif()
endforeach()
