# Include roots by layer. No target sees the repository root: each library gets a folder in the
# build tree holding one link to its own source folder (build/include/zf_engine/engine ->
# engine/), so "engine/..." resolves for the engine and everything that links it, while an upward
# include (the engine reaching into game/ or platform/, the game into platform/) fails to compile.

# Gives TARGET (and whoever links it) the include root for the source folder DIR, relative to the
# project (engine, game, platform/ui, ...).
function(zf_include_root target dir)
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    set(link "${root}/${dir}")
    if(NOT IS_SYMLINK "${link}")
        get_filename_component(parent "${link}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${link}" SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()

# Every library defined in DIR or below gets the root of the folder it is defined in, so a new
# back end under platform/ needs no entry here.
function(zf_layer_include_roots dir)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type MATCHES "LIBRARY$")
            zf_include_root(${t} "${rel}")
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        zf_layer_include_roots("${sub}")
    endforeach()
endfunction()
