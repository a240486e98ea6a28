# The fuzz targets (clang only, LECTOR_FUZZ=ON): every tests/fuzz/*_fuzz.cpp
# becomes the libFuzzer program fuzz_<name>; its seed corpus is written at
# build time into fuzz-seeds/<name>/ by fuzz_seeds, from the sample book,
# its modules and pictures and the book sources. A dictionary
# tests/fuzz/<name>.dict, when there is one, goes with the target.

# The book tool's readers (everything but its main) for the cpz targets.
set(_cpz_parts ${CPZ_SOURCES})
list(FILTER _cpz_parts EXCLUDE REGEX "/main\\.cpp$")
add_library(lector_cpz_parts STATIC ${_cpz_parts} ${CMAKE_SOURCE_DIR}/tests/fuzz/cpz_stand_ins.cpp)
target_link_libraries(lector_cpz_parts PUBLIC lector_reader)

file(GLOB LECTOR_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
set(LECTOR_FUZZ_TARGETS)
foreach(src ${LECTOR_FUZZ_SOURCES})
  get_filename_component(_n ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" _n ${_n})
  add_executable(fuzz_${_n} ${src})
  target_link_libraries(fuzz_${_n} PRIVATE lector_cpz_parts lector_reader)
  target_link_options(fuzz_${_n} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${_n} PRIVATE
    LECTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LECTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(fuzz_${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_${_n} sample_book book_music)
  list(APPEND LECTOR_FUZZ_TARGETS ${_n})
endforeach()

# The seed corpora.
add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/make_seeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE lector_reader)
target_include_directories(fuzz_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
file(GLOB _seed_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/book/*.txt ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/fuzz-seeds/stamp
  COMMAND fuzz_seeds ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/fuzz-seeds
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/fuzz-seeds/stamp
  DEPENDS fuzz_seeds sample_book book_music ${CMAKE_BINARY_DIR}/13.cpz ${_seed_inputs}
  COMMENT "Writing the fuzz seed corpora"
  VERBATIM)
add_custom_target(fuzz_corpora ALL DEPENDS ${CMAKE_BINARY_DIR}/fuzz-seeds/stamp)
string(REPLACE ";" " " _targets "${LECTOR_FUZZ_TARGETS}")
file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${_targets}\n")
