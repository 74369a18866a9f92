# kf_add_library(NAME DIRS dir... [DEPS lib...])
# Builds the static library kf_NAME from every *.cpp in the given folders
# (files ending in _main.cpp are program entry points and are left out).
# A folder without sources yet gives an interface library, so later code
# can be added without touching this file.
function(kf_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS A_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "_main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  set(deps)
  foreach(dep IN LISTS A_DEPS)
    list(APPEND deps kf_${dep})
  endforeach()
  if(sources)
    add_library(kf_${name} STATIC ${sources})
    # The standard and project headers are parsed once per batch of sources
    # instead of once per file.
    if(KETH_UNITY_BUILD)
      set_target_properties(kf_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    target_include_directories(kf_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kf_${name} PUBLIC ${deps})
  else()
    add_library(kf_${name} INTERFACE)
    target_include_directories(kf_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kf_${name} INTERFACE ${deps})
  endif()
endfunction()
