# Installs the build into a scratch prefix and runs the installed programs from a folder with no
# content in it, so they can only find the installed copy.
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DXVFB_RUN=...] -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(content "${PREFIX}/share/zedfront/content")
foreach(f bin/zedfront-sim share/zedfront/content/project.json)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

# The runner plays the first scene of the installed build list for a few frames.
file(READ "${content}/project.json" project)
string(JSON first_scene GET "${project}" scenes 0)
execute_process(COMMAND "${PREFIX}/bin/zedfront-sim" --content "${content}"
    --data "${PREFIX}/sim-data" --scene "${first_scene}" --frames 5
    WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed zedfront-sim cannot run ${first_scene} from the installed "
                        "content (${rc}):\n${err}")
endif()
message(STATUS "zedfront-sim ran ${first_scene} from ${content}")

if(EXISTS "${PREFIX}/bin/zedfront")
    if(NOT XVFB_RUN)
        message(STATUS "no xvfb-run: the installed window is not started")
        return()
    endif()
    file(MAKE_DIRECTORY "${PREFIX}/home")
    # This run only checks that the installed window finds its content. Under the sanitizers the GL
    # driver's own allocations read as leaks once it is unloaded; the window's tests pin the driver
    # and check leaks, so the leak check is off here.
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "HOME=${PREFIX}/home" "XDG_DATA_HOME=${PREFIX}/home"
            "ASAN_OPTIONS=detect_leaks=0" "${XVFB_RUN}" -a "${PREFIX}/bin/zedfront" --mute --frames 3
            --screenshot "${PREFIX}/first.png"
        WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/first.png")
        message(FATAL_ERROR "installed zedfront did not start on its installed content (${rc}):\n"
                            "${out}${err}")
    endif()
    message(STATUS "zedfront drew its first frames from ${content}")
endif()
