# cmake -DBUILD=<build folder> -DPREFIX=<folder> -DELSEWHERE=<folder> -DFILES=<file|file|...>
#       -DHOST=<host file name> [-DEMULATOR=<wine>] -DELF=<ON|OFF> -P InstallAndRun.cmake
# Installs the build into PREFIX (emptied first) and fails unless PREFIX holds exactly the FILES
# in bin/, each ELF file with RUNPATH $ORIGIN and nothing else, and the installed host program,
# started in another folder, runs every applet, writes its files there and passes the libraries'
# log lines on (the logging dispatcher is found beside the installed libraries).
file(REMOVE_RECURSE ${PREFIX} ${ELSEWHERE})
file(MAKE_DIRECTORY ${ELSEWHERE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

string(REPLACE "|" ";" files "${FILES}")
set(expected)
foreach(name IN LISTS files)
    list(APPEND expected bin/${name})
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed files differ\n  expected: ${expected}\n  installed: ${installed}")
endif()

if(ELF)
    foreach(file IN LISTS installed)
        file(READ_ELF ${PREFIX}/${file} RUNPATH runpath RPATH rpath)
        if(NOT "${runpath}" STREQUAL "$ORIGIN" OR NOT "${rpath}" STREQUAL "")
            message(FATAL_ERROR "${file}: RUNPATH '${runpath}', RPATH '${rpath}'; expected RUNPATH $ORIGIN alone")
        endif()
    endforeach()
endif()

function(run_installed expected_status)
    execute_process(COMMAND ${EMULATOR} ${PREFIX}/bin/${HOST} ${ARGN} WORKING_DIRECTORY ${ELSEWHERE}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REPLACE "\r" "" out "${out}")
    string(REPLACE "\r" "" err "${err}")
    if(NOT "${rc}" STREQUAL "${expected_status}")
        message(FATAL_ERROR "installed ${HOST} ${ARGN}: status ${rc}\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

run_installed(0 all set FG_TIMEOUT 5000 , save installed.rqc , load installed.rqc , info)
if(NOT out MATCHES "\n== summary ==\nKestrel: ok\nPlover: ok\nMerlin: ok\nAvocet: ok\nGodwit: ok\n$")
    message(FATAL_ERROR "installed host program, all applets:\n${out}\n${err}")
endif()
foreach(applet Kestrel Plover Merlin Avocet Godwit)
    if(NOT EXISTS ${ELSEWHERE}/installed-${applet}.rqc)
        message(FATAL_ERROR "installed-${applet}.rqc was not written in the folder the host program ran in")
    endif()
endforeach()

run_installed(1 --log Kestrel set FG_APPLET_VERSION 3)
if(NOT err MATCHES "log \\(level 4\\): [^\n]*read-only SDK parameter 'FG_APPLET_VERSION'")
    message(FATAL_ERROR "the installed libraries' log lines did not reach --log:\n${err}")
endif()
