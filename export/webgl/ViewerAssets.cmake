# The viewer page's texts are kept as files under export/webgl/assets/ and
# compiled into kf_export as string constants (EXPORT::viewer_asset_<stem>)
# by a small host tool at build time.
file(GLOB KETH_VIEWER_ASSETS CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/assets/*.js ${CMAKE_CURRENT_LIST_DIR}/assets/*.css
     ${CMAKE_CURRENT_LIST_DIR}/assets/*.html)
set(KETH_VIEWER_ASSET_ARGS)
foreach(asset IN LISTS KETH_VIEWER_ASSETS)
  get_filename_component(stem ${asset} NAME_WE)
  list(APPEND KETH_VIEWER_ASSET_ARGS "${stem}=${asset}")
endforeach()
add_executable(keth_embed_viewer_assets ${CMAKE_CURRENT_LIST_DIR}/embed/embed_viewer_assets.cpp)
set(KETH_VIEWER_ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/viewer_assets.cpp)
add_custom_command(
  OUTPUT ${KETH_VIEWER_ASSETS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND keth_embed_viewer_assets ${KETH_VIEWER_ASSETS_CPP} ${KETH_VIEWER_ASSET_ARGS}
  DEPENDS keth_embed_viewer_assets ${KETH_VIEWER_ASSETS}
  COMMENT "Embedding the viewer page assets"
  VERBATIM)
target_sources(kf_export PRIVATE ${KETH_VIEWER_ASSETS_CPP})
