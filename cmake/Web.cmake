# The browser build: emscripten's own SDL 1.2 (video, images, sound) in place
# of the system's, found through pkg-config on the desktop.
add_library(tarvelin_sdl INTERFACE)
target_include_directories(tarvelin_sdl INTERFACE "${EMSCRIPTEN_SYSROOT}/include/SDL")

# C++ exceptions are caught as on the desktop; the data folder is packed
# beside the page and decoded by the browser as it loads; the blits come from
# our own library.
target_compile_options(tarvelin_sdl INTERFACE -fexceptions)
target_link_options(tarvelin_sdl INTERFACE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=callMain
  "--js-library=${CMAKE_SOURCE_DIR}/src/frame/Platform.js")

# The page: the game's .js, .wasm and .data (every file of data/ at
# /data, the game's working directory being /) with our own HTML and icon,
# all in one folder to serve as it is.
function(tarvelin_web_page target)
  set(site "${CMAKE_BINARY_DIR}/site")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
    --use-preload-plugins)
  file(GLOB data CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/frame/Platform.js" ${data})
  add_custom_command(OUTPUT "${site}/index.html" "${site}/tarvelin.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dist/web/index.html" "${site}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dist/icons/128x128/tarvelin.png" "${site}/tarvelin.png"
    DEPENDS "${CMAKE_SOURCE_DIR}/dist/web/index.html" "${CMAKE_SOURCE_DIR}/dist/icons/128x128/tarvelin.png")
  add_custom_target(${target}_page ALL DEPENDS "${site}/index.html" "${site}/tarvelin.png")
  add_dependencies(${target} ${target}_page)
endfunction()
