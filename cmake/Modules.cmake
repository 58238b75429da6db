# hc_add_module(<target> DIR <folder> DEPS <libs...> [UNITY] [PREFIXED])
# One static library per folder: every .cpp below the folder, with the shared
# precompiled headers. App modules put their folder on the include path
# ("HMUserData.h"); PREFIXED modules (the platform layer) are included by path from the
# top ("platform/core/Clock.h"). A folder without sources yet becomes an interface
# library so that its dependants already link against it.
function(hc_add_module target)
  cmake_parse_arguments(ARG "UNITY;PREFIXED" "DIR" "DEPS" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}")
  if(ARG_PREFIXED)
    set(incdir "${CMAKE_SOURCE_DIR}")
  else()
    set(incdir "${dir}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${incdir}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    hc_use_pch(${target} hc_pch)
    if(ARG_UNITY OR HC_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${incdir}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# hc_add_test(<name> DIRS <folders...> DEPS <libs...>)
# One test executable per module, run by CTest as one test.
function(hc_add_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS "${d}/*.cpp" "${d}/*.h")
    list(APPEND srcs ${s})
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE hc_test_support ${ARG_DEPS})
  hc_use_pch(${name} hc_pch_tests)
  if(HC_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  # Exported symbols name the functions in a crash report's stack (tests/support/TestMain.cpp).
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  # Shuffled: every test runs in a context of its own, so order must not matter.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HC_RESOURCES=${HC_SOURCE_RESOURCES_DIR}")
endfunction()
