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
    target_include_directories(kf_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kf_${name} PUBLIC ${deps})
    # Under the sanitizers the product code is compiled at -O1: the suite runs
    # the kernel on real models many times, and unoptimised instrumented code
    # makes that several times slower. The test programs stay at -O0.
    if(KETH_SANITIZE)
      target_compile_options(kf_${name} PRIVATE -O1)
    endif()
  else()
    add_library(kf_${name} INTERFACE)
    target_include_directories(kf_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kf_${name} INTERFACE ${deps})
  endif()
endfunction()

# kf_link(FROM TO): kf_FROM also links kf_TO (used for the few cycles).
function(kf_link from to)
  get_target_property(type kf_${from} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(kf_${from} INTERFACE kf_${to})
  else()
    target_link_libraries(kf_${from} PUBLIC kf_${to})
  endif()
endfunction()
