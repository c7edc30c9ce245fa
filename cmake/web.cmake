# The web page is the engine compiled to WebAssembly with Emscripten, in a
# build of its own (build/web) configured with Emscripten's toolchain file.
# Sets ZELKOR_PAGE to the page's path when it is built, for the tests.
#
# Debian's emscripten runs its JavaScript optimizer under node and needs the
# acorn module of the node-acorn package. A node that is not Debian's own
# does not look where Debian installs its modules, so NODE_PATH points there.

set(ZELKOR_PAGE "")
if(ZELKOR_BUILD_WEB STREQUAL "OFF")
  return()
endif()

set(why_not "")
find_program(ZELKOR_EMCC emcc)
find_file(ZELKOR_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform
        "$ENV{EMSDK}/upstream/emscripten/cmake/Modules/Platform"
  NO_DEFAULT_PATH)
find_program(ZELKOR_NODE node)
find_path(ZELKOR_NODE_MODULES acorn PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH)
if(NOT ZELKOR_EMCC OR NOT ZELKOR_EMSCRIPTEN_TOOLCHAIN)
  set(why_not "Emscripten was not found (apt-get install emscripten)")
elseif(NOT ZELKOR_NODE)
  set(why_not "node was not found (apt-get install nodejs)")
elseif(NOT ZELKOR_NODE_MODULES AND EXISTS /usr/share/emscripten/emcc.py)
  set(why_not "Debian's emscripten needs acorn (apt-get install node-acorn)")
endif()

if(ZELKOR_BUILD_WEB STREQUAL "AUTO")
  if(ZELKOR_SANITIZE OR ZELKOR_BUILD_FUZZ)
    return()  # the sanitizer and fuzzing builds check the C++ alone
  endif()
  if(why_not)
    message(STATUS "The web page is not built: ${why_not}.")
    return()
  endif()
elseif(why_not)
  message(FATAL_ERROR "ZELKOR_BUILD_WEB is ON, but ${why_not}.")
endif()

set(node_path "${ZELKOR_NODE_MODULES}")
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  set(node_path "${node_path}:$ENV{NODE_PATH}")
endif()
set(with_env ${CMAKE_COMMAND} -E env "NODE_PATH=${node_path}")
# Under make, the page's build shares the jobs of the outer one.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(build_command ${with_env} $(MAKE) -C <BINARY_DIR>)
else()
  include(ProcessorCount)
  ProcessorCount(cores)
  if(cores EQUAL 0)
    set(cores 2)
  endif()
  set(build_command ${with_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${cores})
endif()

include(ExternalProject)
set(web_dir ${PROJECT_BINARY_DIR}/web)
ExternalProject_Add(zelkor_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${web_dir}
  CONFIGURE_COMMAND ${with_env} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
    -G ${CMAKE_GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${ZELKOR_EMSCRIPTEN_TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=Release
    -DZELKOR_BUILD_TESTS=OFF
  BUILD_COMMAND ${build_command}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${web_dir}/zelkor.html
  USES_TERMINAL_BUILD ON)
set(ZELKOR_PAGE ${web_dir}/zelkor.html)
install(FILES ${ZELKOR_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/zelkor)
