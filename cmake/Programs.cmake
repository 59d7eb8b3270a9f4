# The one helper for programs that link the pieces (apps, tests, benchmarks, fuzzers).
#
#   gl_add_program(<name> SOURCES <files...> LINKS <targets...> [INCLUDES <dirs...>])
#
# Links are private: a program exports nothing. Every program names all it uses itself.
function(gl_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;INCLUDES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "gl_add_program(${name}): unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  if(arg_INCLUDES)
    target_include_directories(${name} PRIVATE ${arg_INCLUDES})
  endif()
endfunction()

# Stops the configure when a program file of this directory (matching the glob) has no gl_add_program row,
# so that a new program is not silently left out of the build.
function(gl_require_program_rows glob)
  file(GLOB mains CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${glob})
  foreach(main ${mains})
    get_filename_component(name ${main} NAME_WE)
    if(NOT TARGET ${name})
      message(FATAL_ERROR "${main}: add a gl_add_program(${name} ...) row to ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()
