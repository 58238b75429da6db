# Sanitized builds, both off by default.
#
# HC_SANITIZE: every target with AddressSanitizer and UndefinedBehaviorSanitizer (with
# float-cast-overflow), for the test suite (HC_SANITIZE_CC=gcc scripts/test --sanitize,
# build-sanitize-gcc/). Works with gcc and clang.
#
# HC_BUILD_FUZZ: the same sanitizers, libFuzzer's coverage instrumentation on every
# target, and the fuzz targets in fuzz/. clang only. One build (build-fuzz/) serves the
# fuzz targets (scripts/fuzz) and the sanitized suite (scripts/test --sanitize), so CI
# compiles the libraries once for both. Every undefined-behaviour finding ends the
# process, so the fuzzer reports it as a crash and a test executable fails.
option(HC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HC_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

set(HC_SANITIZERS address,undefined,float-cast-overflow)

if(HC_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HC_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Optimised a little: the fuzzer runs each target many thousand times a second.
  add_compile_options(-O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,${HC_SANITIZERS}
    -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=${HC_SANITIZERS})
elseif(HC_SANITIZE)
  add_compile_options(-fno-omit-frame-pointer -fsanitize=${HC_SANITIZERS})
  add_link_options(-fsanitize=${HC_SANITIZERS})
endif()
