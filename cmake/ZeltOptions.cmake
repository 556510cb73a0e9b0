# Compiler settings shared by every target of the project.
add_library(zelt_options INTERFACE)
target_compile_options(zelt_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
                       -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(ZELT_WERROR)
  target_compile_options(zelt_options INTERFACE -Werror)
endif()
if(ZELT_SANITIZE)
  target_compile_options(zelt_options INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zelt_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZELT_SANITIZE OR ZELT_TSAN)
  # Sanitized programs start a good deal faster without position-independent loading, and the
  # test suite starts them thousands of times.
  target_link_options(zelt_options INTERFACE
                      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(ZELT_FUZZ OR ZELT_TSAN)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELT_FUZZ and ZELT_TSAN need clang (CXX=clang++)")
  endif()
endif()
if(ZELT_FUZZ)
  # Coverage for the fuzzer in every library; only the fuzz targets link its driver.
  target_compile_options(zelt_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(zelt_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(ZELT_TSAN)
  if(ZELT_SANITIZE)
    message(FATAL_ERROR "ZELT_TSAN cannot be combined with ZELT_SANITIZE")
  endif()
  target_compile_options(zelt_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zelt_options INTERFACE -fsanitize=thread)
endif()

# One static library per layer; sources are picked up from the layer's folder.
function(zelt_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(zelt_${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(zelt_${name} INTERFACE)  # a layer whose code has not been written yet
    set(scope INTERFACE)
  endif()
  target_include_directories(zelt_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(zelt_${name} ${scope} zelt_options ${L_DEPS})
endfunction()

# The runtime executables link the C++ library in (src/stub/CMakeLists.txt) unless a sanitizer's
# runtime expects the shared one.
if(ZELT_SANITIZE OR ZELT_TSAN OR ZELT_FUZZ)
  set(ZELT_RUNTIME_LINKS_CXX_LIBRARY_IN OFF)
else()
  set(ZELT_RUNTIME_LINKS_CXX_LIBRARY_IN ON)
endif()
