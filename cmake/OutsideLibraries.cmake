# The outside links' libraries, as quillon::mosquitto (the lab's MQTT broker), quillon::curl
# (mail and webhooks) and quillon::sqlite3 (the run store). Linux: Debian's, through
# pkg-config. Windows: the cross-built kits that scripts/unpack-windows-kits.sh unpacks.

if(WIN32)
    if(DEFINED ENV{XDG_CACHE_HOME})
        set(kits "$ENV{XDG_CACHE_HOME}/quillon")
    else()
        set(kits "$ENV{HOME}/.cache/quillon")
    endif()
    set(QUILLON_WINDOWS_KITS ${kits} CACHE PATH "Where the kits for Windows are unpacked")
    # Named straight, since the toolchain re-roots every search path under its own roots.
    set(mosquitto_DIR ${QUILLON_WINDOWS_KITS}/mosquitto-mingw/lib/cmake/mosquitto
        CACHE PATH "libmosquitto for Windows")
    set(curl-sqlite_DIR ${QUILLON_WINDOWS_KITS}/curl-sqlite-mingw/lib/cmake/curl-sqlite
        CACHE PATH "libcurl and SQLite for Windows")
    find_package(mosquitto 2.0 CONFIG REQUIRED)
    find_package(curl-sqlite 7.88 CONFIG REQUIRED)
    set(mosquitto_target mosquitto::libmosquitto)
    set(curl_target kit::curl)
    set(sqlite3_target kit::sqlite3)
    # Every program in bin/ finds them there: the test programs too, which run under wine.
    file(COPY ${MOSQUITTO_RUNTIME_DLLS} ${CURL_SQLITE_RUNTIME_DLLS}
         DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(mosquitto REQUIRED IMPORTED_TARGET libmosquitto>=2.0)
    pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
    pkg_check_modules(sqlite3 REQUIRED IMPORTED_TARGET sqlite3)
    set(mosquitto_target PkgConfig::mosquitto)
    set(curl_target PkgConfig::curl)
    set(sqlite3_target PkgConfig::sqlite3)
endif()

foreach(library mosquitto curl sqlite3)
    add_library(quillon_outside_${library} INTERFACE)
    target_link_libraries(quillon_outside_${library} INTERFACE ${${library}_target})
    add_library(quillon::${library} ALIAS quillon_outside_${library})
endforeach()
