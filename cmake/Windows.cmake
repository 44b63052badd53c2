# The Windows build, cross-built here with cmake/mingw-w64-x86_64.cmake.

# Programs and DLLs land in one folder, laid out as the program is deployed: the device
# library is looked up in the program's own folder, and a DLL's own dependencies too.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The mingw runtime DLLs beside them. Linked dynamically, not statically: Qt's DLLs use
# these, so the program, the device libraries and the tests share one C++ runtime (one heap,
# one exception model across DLL boundaries), the same in every build.
# QUILLON_MINGW_RUNTIME lists them for the installer.
set(QUILLON_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    list(APPEND QUILLON_MINGW_RUNTIME ${path})
endforeach()

# The window program's icon and version resource (packaging/).
enable_language(RC)

if(CMAKE_CROSSCOMPILING)
    # CTest runs every test program under wine, in the one prefix that the wine_prefix
    # fixture (tests/) makes at the start of a test run.
    set(QUILLON_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh --session
                                      ${QUILLON_WINE_SESSION})
endif()

# Puts beside the Qt programs TARGETS..., after each build, what they need to start on
# Windows: the Qt DLLs they link, the windows platform plugin (platforms/) and the Windows
# styles (styles/). The mingw runtime is there already. One step for all of them: programs
# linked side by side would otherwise copy the same file into bin/ at the same moment.
function(quillon_deploy_qt)
    set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set(dlls)
    foreach(target ${ARGN})
        list(APPEND dlls $<TARGET_RUNTIME_DLLS:${target}>)
    endforeach()
    add_custom_target(quillon_qt_deployment ALL
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${folder}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${folder}/platforms
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${folder}/styles
        COMMAND_EXPAND_LISTS VERBATIM)
    add_dependencies(quillon_qt_deployment ${ARGN})
endfunction()
