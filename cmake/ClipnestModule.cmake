# The engine modules, shared objects the program loads on first use (Platform::EngineModule), are built in one
# folder of the build tree; the program looks for them there and in a "modules" folder beside itself.
set(CLIPNEST_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)

# clipnest_add_module(name SOURCES a.cpp ... LIBS lib ...): the module lib<name>.so.
function(clipnest_add_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE clipnest_common ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CLIPNEST_MODULE_DIR})
    set_property(GLOBAL APPEND PROPERTY CLIPNEST_ENGINE_MODULES ${name})
    # Installed in "modules" beside the program, where it looks first.
    install(TARGETS ${name} LIBRARY DESTINATION ${CLIPNEST_INSTALL_APPDIR}/modules)
endfunction()
