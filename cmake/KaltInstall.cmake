# What running the host program needs, and its installation and packages.
#
# The host program loads the applet libraries from its own folder, the applet libraries load the
# simulated runtime and find the logging dispatcher in the "bin" folder of their install
# directory (the parent of their own "bin" folder). Everything therefore goes into <prefix>/bin,
# and on Linux every file there finds its neighbours through RUNPATH $ORIGIN alone.
#
#   cmake --install <build> --prefix <dir>      installs them
#   cpack --preset <linux-release|windows>      a .tar.gz (Linux) or .zip (Windows) of the same files
#   cmake --build <build> --target kalt-run     builds them and nothing else (scripts/run)

kalt_applet_libraries(_kalt_applets)
set(KALT_RUNTIME_TARGETS kalt-host ${_kalt_applets} velcore5 brimrt kalt_hw kalt_sim murmur-relay)
foreach(_target IN LISTS KALT_RUNTIME_TARGETS)
    if(NOT TARGET ${_target})
        message(FATAL_ERROR "the installation lists ${_target}, which the build does not declare")
    endif()
endforeach()

add_custom_target(kalt-run)
add_dependencies(kalt-run ${KALT_RUNTIME_TARGETS})

# The installed files carry CMAKE_INSTALL_RPATH ($ORIGIN, KaltOptions.cmake) in place of the
# build tree's folders.
install(TARGETS ${KALT_RUNTIME_TARGETS}
        RUNTIME DESTINATION bin COMPONENT runtime
        LIBRARY DESTINATION bin COMPONENT runtime
        # Import libraries of the Windows DLLs: nothing links against them (everything is loaded
        # by name), so they stay out of the installation and the packages.
        ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME kalt-applets)
set(CPACK_PACKAGE_VENDOR "Torvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Applet libraries of the zr5-TS-QCL frame grabber with the simulated board and the host program")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# CPack's module leaves its own variables at the source package's values; the tests ask this one.
set(KALT_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_COMPONENTS_ALL runtime)
include(CPack)
