# cmake -DFOLDER=<folder> -DFILES=<file;...> -DOWN_RUNPATH=<ON|OFF> -P CopyIntoTestFolder.cmake
# Copies each file into the folder when it is new or changed there. With OWN_RUNPATH (ELF
# libraries) a copy's RUNPATH becomes $ORIGIN alone: the build tree's folders in it would let the
# copy find libraries that the folder is meant to lack.
file(MAKE_DIRECTORY ${FOLDER})
foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    set(copy ${FOLDER}/${name})
    set(stale OFF)
    if(NOT EXISTS ${copy} OR ${file} IS_NEWER_THAN ${copy})
        set(stale ON)
    elseif(OWN_RUNPATH)
        file(READ_ELF ${copy} RUNPATH runpath)
        if(NOT runpath STREQUAL "$ORIGIN")
            set(stale ON) # copied without it
        endif()
    endif()
    if(stale)
        file(COPY_FILE ${file} ${copy})
        if(OWN_RUNPATH)
            file(RPATH_SET FILE ${copy} NEW_RPATH "$ORIGIN")
        endif()
    endif()
endforeach()
