# zlib, libpng and libimagequant for the web build: the desktop's libraries,
# compiled to WebAssembly from Debian's source packages of this release,
# which app/web/debian_sources.sh fetches once into the build folder (the
# sources stay there, and so do the libraries built from them: a second
# build fetches nothing). Each is a static library of its C files, compiled
# as their own build compiles them, without the parts the program never
# calls: zlib without its gz* file functions, libpng without what
# libpng_options.dfa leaves out, libimagequant without OpenMP and SSE.
enable_language(C)
set(TOVIK_DEBIAN_SOURCES ${CMAKE_BINARY_DIR}/debian)
execute_process(
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/debian_sources.sh ${TOVIK_DEBIAN_SOURCES} zlib libpng1.6
          libimagequant
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "Debian's sources of zlib, libpng and libimagequant could not be fetched "
                      "(app/web/debian_sources.sh; scripts/setup-web.sh installs what it needs)")
endif()
function(tovik_debian_source out package)
  file(GLOB found LIST_DIRECTORIES true ${TOVIK_DEBIAN_SOURCES}/src/${package}-[0-9]*)
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one unpacked ${package} in ${TOVIK_DEBIAN_SOURCES}/src")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
tovik_debian_source(zlib_dir zlib)
tovik_debian_source(png_dir libpng1.6)
tovik_debian_source(liq_dir libimagequant)

# Someone else's code: its warnings are not ours to mend.
set(TOVIK_C_LIBRARY_OPTIONS -w -Oz)

add_library(tovik_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c ${zlib_dir}/inflate.c
  ${zlib_dir}/inffast.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c ${zlib_dir}/zutil.c)
target_include_directories(tovik_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_options(tovik_zlib PRIVATE ${TOVIK_C_LIBRARY_OPTIONS})

# libpng's build options: its own build's (scripts/pnglibconf.dfa), less
# what libpng_options.dfa leaves out, made into pnglibconf.h by libpng's own
# scripts (awk and the C preprocessor) when that file changes.
set(png_options ${CMAKE_CURRENT_SOURCE_DIR}/libpng_options.dfa)
set(png_config_dir ${CMAKE_BINARY_DIR}/libpng)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png_options})
if(NOT EXISTS ${png_config_dir}/pnglibconf.h OR ${png_options} IS_NEWER_THAN
                                                 ${png_config_dir}/pnglibconf.h)
  find_program(TOVIK_MAKE make REQUIRED)
  file(MAKE_DIRECTORY ${png_config_dir})
  execute_process(
    COMMAND ${TOVIK_MAKE} -s -f ${png_dir}/scripts/pnglibconf.mak srcdir=${png_dir} AWK=awk
            "CPP=${CMAKE_C_COMPILER} -E" "CPPFLAGS=-I${zlib_dir}" DFA_XTRA=${png_options}
            pnglibconf.h
    WORKING_DIRECTORY ${png_config_dir}
    OUTPUT_QUIET ERROR_QUIET
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    file(REMOVE ${png_config_dir}/pnglibconf.h)
    message(FATAL_ERROR "libpng's pnglibconf.h could not be made in ${png_config_dir}")
  endif()
endif()
set(png_sources png pngerror pngget pngmem pngread pngrio pngrtran pngrutil pngset pngtrans
                pngwio pngwrite pngwtran pngwutil)
list(TRANSFORM png_sources PREPEND ${png_dir}/)
list(TRANSFORM png_sources APPEND .c)
add_library(tovik_png STATIC ${png_sources})
target_include_directories(tovik_png SYSTEM PUBLIC ${png_dir} ${png_config_dir})
target_compile_options(tovik_png PRIVATE ${TOVIK_C_LIBRARY_OPTIONS})
target_link_libraries(tovik_png PUBLIC tovik_zlib)

add_library(tovik_imagequant STATIC
  ${liq_dir}/blur.c ${liq_dir}/kmeans.c ${liq_dir}/libimagequant.c ${liq_dir}/mediancut.c
  ${liq_dir}/mempool.c ${liq_dir}/nearest.c ${liq_dir}/pam.c)
target_include_directories(tovik_imagequant SYSTEM PUBLIC ${liq_dir})
target_compile_options(tovik_imagequant PRIVATE ${TOVIK_C_LIBRARY_OPTIONS})
target_compile_definitions(tovik_imagequant PRIVATE USE_SSE=0)
