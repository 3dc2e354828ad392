# The browser build (emscripten). The header-only libraries come from the host's Debian
# packages as on the desktop, seen through links in the build tree so the host's own C library
# headers stay out of the WebAssembly compile; Bullet is the copy scripts/web builds from
# Debian's source package (the same version as the desktop's).
set(_zf_web_include "${PROJECT_BINARY_DIR}/web-include")
foreach(dir glm nlohmann stb)
    if(NOT IS_SYMLINK "${_zf_web_include}/${dir}")
        file(MAKE_DIRECTORY "${_zf_web_include}")
        file(CREATE_LINK "/usr/include/${dir}" "${_zf_web_include}/${dir}" SYMBOLIC)
    endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${_zf_web_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_zf_web_include}")
add_library(zf_web_headers INTERFACE)  # stb, for the back end
target_include_directories(zf_web_headers SYSTEM INTERFACE "${_zf_web_include}/stb")

set(ZEDFRONT_WEB_BULLET "" CACHE PATH "Bullet built for the web: include/ and lib/ (scripts/web)")
if(NOT EXISTS "${ZEDFRONT_WEB_BULLET}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "ZEDFRONT_WEB_BULLET (${ZEDFRONT_WEB_BULLET}) holds no Bullet for the "
                        "web; bash scripts/web --build makes one")
endif()
set(BULLET_INCLUDE_DIRS "${ZEDFRONT_WEB_BULLET}/include")
set(BULLET_LIBRARIES
    "${ZEDFRONT_WEB_BULLET}/lib/libBulletDynamics.a"
    "${ZEDFRONT_WEB_BULLET}/lib/libBulletCollision.a"
    "${ZEDFRONT_WEB_BULLET}/lib/libLinearMath.a")
set(Bullet_FOUND TRUE)

# zf_node_program(TARGET): TARGET built to run in node on the host's own files (paths as given,
# from node's folder), its exit status passed on, and a command of its name in the build folder
# (build/web-sim/NAME ARGS...) to stand in for the native program. The wasm is compiled at once:
# this emscripten's asynchronous path trips over node's own fetch.
function(zf_node_program target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
    find_program(ZF_NODE node REQUIRED)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/${target}
        CONTENT "#!/bin/sh\nexec \"${ZF_NODE}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
endfunction()
