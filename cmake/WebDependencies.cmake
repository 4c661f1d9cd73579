# Third-party libraries of the web build (Emscripten): SDL2, Bullet and SQLite prebuilt from
# Debian's source packages by scripts/web.sh into RUNNER_WEB_PREFIX; the header-only libraries
# from Debian's -dev packages. The targets carry the same names as in the native build, so the
# rest of the tree does not tell the two apart.
set(RUNNER_WEB_PREFIX "" CACHE PATH "Folder with the prebuilt web libraries (scripts/web.sh)")
if(NOT EXISTS "${RUNNER_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RUNNER_WEB_PREFIX does not hold the prebuilt libraries; run scripts/web.sh")
endif()
set(RUNNER_TESTS OFF CACHE BOOL "" FORCE)
set(RUNNER_BENCH OFF CACHE BOOL "" FORCE)
set(RUNNER_FUZZ OFF CACHE BOOL "" FORCE)

# C++ exceptions are off by default in Emscripten; the game reports bad content through them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Only the header-only libraries' own folders, never all of /usr/include (the host's C library).
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(lib glm fmt nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing; run scripts/web.sh to install it")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${web_include}/${lib} SYMBOLIC)
endforeach()

function(web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFS" ${ARGN})
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${W_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${W_DEFS}")
endfunction()

set(web_lib ${RUNNER_WEB_PREFIX}/lib)
web_interface(Threads::Threads)
web_interface(glm::glm INCLUDES ${web_include})
web_interface(fmt::fmt INCLUDES ${web_include} DEFS FMT_HEADER_ONLY=1)
web_interface(nlohmann_json::nlohmann_json INCLUDES ${web_include})
web_interface(SQLite::SQLite3 INCLUDES ${RUNNER_WEB_PREFIX}/include LIBS ${web_lib}/libsqlite3.a)
web_interface(PkgConfig::BULLET INCLUDES ${RUNNER_WEB_PREFIX}/include/bullet
  LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
web_interface(PkgConfig::SDL2 INCLUDES ${RUNNER_WEB_PREFIX}/include/SDL2 LIBS ${web_lib}/libSDL2.a)
# OpenGL ES 3.0 comes from Emscripten's own headers and WebGL 2 (see cmake/Web.cmake).
web_interface(PkgConfig::EPOXY)

add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${web_include}/stb)
