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
if(ZELT_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  target_compile_options(zelt_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
