# SQLite is built into the program from its single-file source (scripts/sqlite-source.sh fetches and checks
# it): its code then sits in the program's own text, where the link places what a launch runs together
# (launch-order.ld), instead of a shared library whose every page the launch touches. The options keep what
# the store relies on from the system's build: recursive triggers on (REPLACE runs the search index's delete
# triggers), deleted content overwritten, FTS5, column metadata for the C++ wrapper, no lookaside buffers.
set(CLIPNEST_SQLITE_DIR ${CMAKE_BINARY_DIR}/sqlite CACHE PATH "Where SQLite's source is put for the build")
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/sqlite-source.sh ${CLIPNEST_SQLITE_DIR}
                RESULT_VARIABLE clipnest_sqlite_fetched)
if(NOT clipnest_sqlite_fetched EQUAL 0)
    message(FATAL_ERROR "SQLite's source is missing: scripts/sqlite-source.sh ${CLIPNEST_SQLITE_DIR} failed")
endif()

add_library(clipnest_sqlite STATIC ${CLIPNEST_SQLITE_DIR}/sqlite3.c)
target_include_directories(clipnest_sqlite SYSTEM PUBLIC ${CLIPNEST_SQLITE_DIR})
target_compile_definitions(clipnest_sqlite PRIVATE
    SQLITE_THREADSAFE=1
    SQLITE_DEFAULT_RECURSIVE_TRIGGERS=1
    SQLITE_SECURE_DELETE
    SQLITE_ENABLE_FTS5
    SQLITE_ENABLE_COLUMN_METADATA
    SQLITE_LIKE_DOESNT_MATCH_BLOBS
    SQLITE_OMIT_LOOKASIDE
    SQLITE_MAX_SCHEMA_RETRY=25
    SQLITE_MAX_VARIABLE_NUMBER=250000)
# SQLite's own code is not held to our warnings.
target_compile_options(clipnest_sqlite PRIVATE -O2 -w -ffunction-sections -fdata-sections)
target_link_libraries(clipnest_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)

# The C++ wrapper finds its SQLite through these: it gets this one.
add_library(SQLite::SQLite3 ALIAS clipnest_sqlite)
set(SQLite3_INCLUDE_DIR ${CLIPNEST_SQLITE_DIR} CACHE PATH "SQLite's header, the one built into the program" FORCE)
set(SQLite3_LIBRARY clipnest_sqlite CACHE STRING "SQLite, built into the program" FORCE)
