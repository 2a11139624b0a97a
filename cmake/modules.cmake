# Game modules. Bytecode is made by compiling to WebAssembly, which tools/module translates.
find_program(MODULE_COMPILER NAMES clang++-16 REQUIRED)
find_program(MODULE_LINKER NAMES wasm-ld-16 REQUIRED)

add_executable(translate_module "${PROJECT_SOURCE_DIR}/tools/module/translate_main.cpp")
target_link_libraries(translate_module PRIVATE tools)

# brakk_add_module(TARGET [NAME name] SOURCES source... [DEFINITIONS name=value...])
# Builds freestanding sources, written against sample/common/module.h, into a folder laid out as a game directory:
# vm/NAME.vkm, vm/NAME.map and the native library. NAME is TARGET unless given. The target's property
# MODULE_DIRECTORY is that folder, and MODULE_BYTECODE the .vkm file.
function(brakk_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "SOURCES;DEFINITIONS")
  if(NOT arg_NAME)
    set(arg_NAME ${target})
  endif()
  set(directory "${CMAKE_CURRENT_BINARY_DIR}/${target}.module")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.wasm")
  file(MAKE_DIRECTORY "${work}")
  set(sources ${arg_SOURCES} "${PROJECT_SOURCE_DIR}/sample/common/module_runtime.cpp")
  set(freestanding -O2 -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector -fvisibility=hidden
      -ffreestanding -fno-math-errno "-I${PROJECT_SOURCE_DIR}" "-I${PROJECT_SOURCE_DIR}/src")
  list(TRANSFORM arg_DEFINITIONS PREPEND -D OUTPUT_VARIABLE definitions)

  set(objects)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source STEM stem)
    set(object "${work}/${stem}.o")
    add_custom_command(OUTPUT "${object}" DEPENDS "${source}" DEPFILE "${object}.d" VERBATIM
      COMMAND "${MODULE_COMPILER}" --target=wasm32 -mcpu=mvp -msign-ext -mnontrapping-fptoint -std=c++20
              ${freestanding} "-I${PROJECT_SOURCE_DIR}/sample/common/include" ${definitions} -ffp-contract=off
              -Wall -Wextra -Wshadow -Wglobal-constructors -Werror
              -Wno-missing-field-initializers -MD -MF "${object}.d" -c "${source}" -o "${object}")
    list(APPEND objects "${object}")
  endforeach()

  # The translator puts its jump tables below the global base.
  set(bytecode "${directory}/vm/${arg_NAME}.vkm")
  set(symbols "${directory}/vm/${arg_NAME}.map")
  add_custom_command(OUTPUT "${bytecode}" "${symbols}" DEPENDS ${objects} translate_module VERBATIM
    COMMAND "${MODULE_LINKER}" --no-entry --no-demangle --fatal-warnings --global-base=8192
            --export=vmMain --export=__global_base --export=__data_end ${objects} -o "${work}/linked.wasm"
    COMMAND translate_module "${work}/linked.wasm" "${bytecode}" "${symbols}")

  # No sanitizers: like a stranger's library, it knows nothing of the program that loads it.
  add_library(${target}_native MODULE ${sources})
  target_compile_options(${target}_native PRIVATE ${freestanding} ${definitions} -fno-sanitize=all)
  target_link_options(${target}_native PRIVATE -fno-sanitize=all)
  if(NOT WIN32)
    target_link_options(${target}_native PRIVATE -nostdlib LINKER:--no-undefined LINKER:-Bsymbolic)
  endif()
  set(processor x86)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(processor x86_64)
  endif()
  set_target_properties(${target}_native PROPERTIES
    PREFIX "" OUTPUT_NAME ${arg_NAME}${processor} LIBRARY_OUTPUT_DIRECTORY "${directory}")

  add_custom_target(${target} DEPENDS "${bytecode}" "${symbols}")
  add_dependencies(${target} ${target}_native)
  set_target_properties(${target} PROPERTIES MODULE_DIRECTORY "${directory}" MODULE_BYTECODE "${bytecode}")
endfunction()

# brakk_use_module(PROGRAM MODULE_TARGET): builds the module before the program, and gives the program its folder as
# the macro <MODULE_TARGET in capitals>_DIRECTORY, to pass to testEngine_t::putDirectory.
function(brakk_use_module program target)
  string(TOUPPER ${target}_DIRECTORY macro)
  add_dependencies(${program} ${target})
  target_compile_definitions(${program} PRIVATE ${macro}="$<TARGET_PROPERTY:${target},MODULE_DIRECTORY>")
endfunction()
