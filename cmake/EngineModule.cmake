# engine_module(<name> [PLAIN <source>...] PYTHON <source>...)
#
# One extension module. PLAIN sources become a static library that cannot see
# a Python header and is optimised for speed; PYTHON sources are its face to the interpreter.
function(engine_module name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "PLAIN;PYTHON")
    if(ARG_PLAIN)
        add_library(${name}_plain STATIC ${ARG_PLAIN})
        target_link_libraries(${name}_plain PUBLIC engine_support)
    endif()
    if(NOT ENGINE_PYTHON)
        return()
    endif()

    nanobind_add_module(${name} NB_STATIC NB_SUPPRESS_WARNINGS NB_DOMAIN vorlane ${ARG_PYTHON})
    target_link_libraries(${name} PRIVATE engine_python $<TARGET_NAME_IF_EXISTS:${name}_plain>)
    # Side by side, as when installed: writing a stub imports the module, and that its neighbours.
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "$<1:${PROJECT_BINARY_DIR}/modules>")
    install(TARGETS ${name} LIBRARY DESTINATION .)
    set_property(GLOBAL APPEND PROPERTY ENGINE_MODULES ${name})
endfunction()

# The type stubs of all modules, with their docstrings, for the wheel.
function(engine_stubs)
    get_property(modules GLOBAL PROPERTY ENGINE_MODULES)
    foreach(name IN LISTS modules)
        nanobind_add_stub(${name}_stub MODULE ${name} OUTPUT ${name}.pyi INCLUDE_PRIVATE
                          PYTHON_PATH "${PROJECT_BINARY_DIR}/modules" DEPENDS ${modules})
        install(FILES "${PROJECT_BINARY_DIR}/${name}.pyi" DESTINATION .)
    endforeach()
endfunction()
