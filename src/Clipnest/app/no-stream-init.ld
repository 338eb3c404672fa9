/* SQLiteCpp's Column.cpp includes <iostream> for a stream operator the program never uses, and its one static
   initializer sets up the standard streams and every C++ locale facet at each launch: about 0.3 MB of the C++
   library read in for nothing. That initializer is left out of the link. The program's own code names no
   standard stream, and a library that writes to one sets them up itself. */
SECTIONS
{
    /DISCARD/ : { *libSQLiteCpp.a:Column.cpp.o(.init_array .init_array.* .ctors .ctors.*) }
}
INSERT BEFORE .init_array;
