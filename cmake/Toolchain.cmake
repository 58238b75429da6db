# Compiler cache, linker and warnings shared by every target.
find_program(HC_CCACHE ccache)
if(HC_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${HC_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${HC_CCACHE}")
endif()

find_program(HC_MOLD mold)
if(HC_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# In a unity batch gcc takes every source after the first for a header and warns about
# each class that uses a type of the source's anonymous namespace (test fixtures above
# all); within one source that is sound, so the warning only hides real ones.
if(HC_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# clang stamps its precompiled headers with the time they were made, which keeps ccache
# from reusing compiles that include them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
