# The layers, as the build enforces them. Code includes its headers from the source root
# ("game/Rules.h"), yet no target sees the source root itself: each folder of sources has an include
# tree of its own in the build folder (layers/<folder>/<folder>, a link to the folder and nothing
# else), and a target publishes the trees of the folders it owns. A target thus sees its own
# folders and those of the targets it links, and the toolkit's headers only when it links Qt: a
# file of game/ that includes "window/PeltaScreen.h" or <QWidget> does not compile.
#
# pelta_layer(TARGET [FOLDERS folder...]): gives TARGET the project's compile options and the
# include trees of FOLDERS (paths from the source root). Every target of the project calls it, once
# or more; the configuration stops at a target that does not (pelta_check_layers).

# The compile options of every target of the project, its tests too.
add_library(pelta_build_options INTERFACE)
target_compile_options(pelta_build_options INTERFACE -Wall -Wextra -Wpedantic)
if(PELTA_WERROR)
    target_compile_options(pelta_build_options INTERFACE -Werror)
endif()
if(PELTA_SANITIZE)
    target_compile_options(pelta_build_options INTERFACE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(pelta_build_options INTERFACE -fsanitize=address,undefined)
endif()

set(PELTA_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

function(pelta_layer target)
    cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    elseif(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")
        set(scope PRIVATE)
    else()
        set(scope PUBLIC)
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        # Private: the options are this target's own, not handed on to what links it.
        target_link_libraries(${target} PRIVATE pelta_build_options)
    endif()
    foreach(folder ${ARG_FOLDERS})
        if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
            message(FATAL_ERROR "pelta_layer(${target}): no folder ${folder} in the sources")
        endif()
        string(MAKE_C_IDENTIFIER ${folder} tree)
        set(tree ${PELTA_LAYER_ROOT}/${tree})
        if(NOT IS_SYMLINK ${tree}/${folder})
            cmake_path(GET folder PARENT_PATH parent)
            file(MAKE_DIRECTORY ${tree}/${parent})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
        endif()
        target_include_directories(${target} ${scope} ${tree})
    endforeach()
    set_property(TARGET ${target} PROPERTY PELTA_LAYER ON)
endfunction()

# pelta_check_layers(): stops the configuration at a target of the project that did not say its
# layer (it would build without the project's warnings, or see folders by accident).
function(pelta_check_layers)
    set(folders ${CMAKE_SOURCE_DIR})
    set(missing)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            get_target_property(layer ${target} PELTA_LAYER)
            if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
               AND NOT layer)
                list(APPEND missing ${target})
            endif()
        endforeach()
    endwhile()
    if(missing)
        list(JOIN missing ", " missing)
        message(FATAL_ERROR "These targets say no layer; call pelta_layer(TARGET FOLDERS ...) for "
                            "each (cmake/PeltaLayers.cmake): ${missing}")
    endif()
endfunction()
